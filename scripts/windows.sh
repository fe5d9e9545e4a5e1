#!/usr/bin/env bash
# Cross-builds the 32-bit Windows DLL and host, checks the DLL's export and import tables, and
# runs the host under wine: exports by name and ordinal, failure codes and texts, and the bundled
# example, whose files must equal the Linux run's (line ends aside).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
out=build-win32
deps=$out/_deps
mkdir -p "$deps"

# ALGLIB has no mingw package: build Debian's source package, fetched with a private apt state.
alglib_src=$(ls -d "$deps"/alglib-*/src 2>/dev/null | head -n1 || true)
if [ -z "$alglib_src" ]; then
    apt_dir=$top/$deps/aptsrc
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    # The source entry is the machine's own deb entry for its release, with the type changed.
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    entry=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
        "Created-By: Packages" "Release: $codename" | sort -u | awk '
        { uri = $1; comps[$3] = 1 }
        END { if (uri == "") exit 1; printf "%s %s", uri, rel; for (c in comps) printf " %s", c; print "" }
        ' rel="$codename") || { echo "no apt deb entry for $codename" >&2; exit 1; }
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    opts=""
    [ -f "$keyring" ] && opts="[signed-by=$keyring] "
    echo "deb-src $opts$entry" >"$apt_dir/src.list"
    A="-o Dir::Etc::SourceList=$apt_dir/src.list -o Dir::Etc::SourceParts=/dev/null -o Dir::State::Lists=$apt_dir/lists -o Dir::Cache=$apt_dir/cache"
    # shellcheck disable=SC2086
    apt-get $A update -qq
    # shellcheck disable=SC2086
    (cd "$deps" && apt-get $A source --download-only alglib >/dev/null)
    tar xzf "$deps"/alglib_*.orig.tar.gz -C "$deps"
    alglib_src=$(ls -d "$deps"/alglib-*/src | head -n1)
fi

cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake \
    -DCMAKE_BUILD_TYPE=Release -DPELMOR_ALGLIB_SOURCE_DIR="$top/$alglib_src" >/dev/null
cmake --build "$out" -j"$(nproc)" --target pelmor pelmor-run dll_probe

dll=$(find "$out" -name pelmor.dll | head -n1)
bin=$(dirname "$dll")

# Exactly the three exports with their ordinals.
exports=$(llvm-readobj-14 --coff-exports "$dll" | awk '/Ordinal:/{o=$2} /Name:/{print o, $2}' | sort)
want=$'1 getZelErrorText\n2 pelmor_go\n3 toGPSTime'
if [ "$exports" != "$want" ]; then
    echo "unexpected exports of $dll:"; echo "$exports"; exit 1
fi
imports=$(llvm-readobj-14 --coff-imports "$dll" | awk '/Name:/{print toupper($2)}' | sort -u | tr '\n' ' ')
if [ "$imports" != "KERNEL32.DLL MSVCRT.DLL " ]; then
    echo "unexpected imports of $dll: $imports"; exit 1
fi
echo "exports ok: $(echo "$exports" | tr '\n' ' ')"

# Installed: the DLL, its import library and the .def file; a C program links against the install.
prefix=$top/$out/install-check
rm -rf "$prefix"
cmake --install "$out" --prefix "$prefix" >/dev/null
for f in bin/pelmor.dll lib/pelmor.dll.a include/pelmor.def include/pelmor.h lib/pkgconfig/pelmor.pc \
    lib/cmake/Pelmor/PelmorConfig.cmake; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# shellcheck disable=SC2046
i686-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -Wpedantic -Werror tests/install/consumer_c/main.c \
    -o "$out/consumer_c.exe" $(PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig pkg-config --cflags --libs pelmor)
echo "install ok: $prefix"

export WINEPREFIX=$top/$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# wine's helpers inherit the output pipe: start them detached and stop them at the end.
wineserver -p </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
timeout 120 wine wineboot </dev/null >/dev/null 2>&1 || true

work=$top/$out/winetest
rm -rf "$work"; mkdir -p "$work"
cp "$out/apps/pelmor-run.exe" "$out/tests/windows/dll_probe.exe" "$dll" "$work"/
printf 'outputRngDataIntvlMs = 100\ncsvFile = m.csv\n' >"$work/no_almanac.txt"
printf 'outputRngDataIntvlMs = 100\nAlmanac_File = missing.txt\n' >"$work/bad_almanac.txt"
(cd "$work" && timeout 120 wine dll_probe.exe pelmor.dll \
    no_almanac.txt 8 " Error: Pelmor requires input an almanac file" \
    bad_almanac.txt 8 "Could not open almanac file" </dev/null)

# Outputs through the same rule as on Linux: a refused run keeps the earlier outputs byte for
# byte, a run replaces them whole (a replacing move onto existing files), and neither leaves a new
# file behind.
cp tests/data/almanac/yuma_wk2086_toa503808_2020-01-03.txt "$work/almanac.txt"
receiver='Static = 1
Latitude_in_deg = 37.4275
Longitude_in_deg = -122.1697
Altitude_in_m = 30
GPS_Week = 2086
GPS_Start_Time_in_sec = 504000
outputRngDataIntvlMs = 100
Almanac_File = almanac.txt
csvFile = m.csv
AGPSFile = a.csv
ephcsvFile = e.csv'
printf '%s\nDuration_in_sec = 3\n' "$receiver" >"$work/short.txt"
printf '%s\nDuration_in_sec = 5\n' "$receiver" >"$work/longer.txt"
printf '%s\nDuration_in_sec = 5\nEphemeris_File = empty.csv\n' "$receiver" >"$work/refused.txt"
: >"$work/empty.csv"
no_new_files() {
    if ls -A "$work" | grep -q '^\.[mae]\.csv\.'; then
        echo "wine run left new files: $(ls -A "$work" | grep '^\.')"; exit 1
    fi
}
mkdir -p "$work/earlier"
(cd "$work" && timeout 120 wine pelmor-run.exe short.txt </dev/null >/dev/null)
cp "$work"/[mae].csv "$work/earlier/"
rc=0
(cd "$work" && timeout 120 wine pelmor-run.exe refused.txt </dev/null >/dev/null 2>&1) || rc=$?
[ "$rc" = 5 ] || { echo "refused wine run ended $rc, not 5"; exit 1; }
for f in m a e; do
    cmp -s "$work/$f.csv" "$work/earlier/$f.csv" || { echo "refused wine run changed $f.csv"; exit 1; }
done
no_new_files
(cd "$work" && timeout 120 wine pelmor-run.exe longer.txt </dev/null >/dev/null)
for f in m a e; do
    if cmp -s "$work/$f.csv" "$work/earlier/$f.csv"; then echo "wine run did not replace $f.csv"; exit 1; fi
done
no_new_files
echo "wine outputs replaced whole, kept on a refusal"

# The bundled example: same files as the Linux build of the same tree gives.
linux_host=$top/build/apps/pelmor-run
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target pelmor-run >/dev/null
lin=$top/$out/example-linux win=$top/$out/example-wine
rm -rf "$lin" "$win"; cp -r examples/static "$lin"; cp -r examples/static "$win"
(cd "$lin" && "$linux_host" settings.txt >/dev/null)
cp "$out/apps/pelmor-run.exe" "$dll" "$win"/
(cd "$win" && timeout 600 wine pelmor-run.exe settings.txt </dev/null >/dev/null)
for f in "$lin"/*.csv; do
    name=$(basename "$f")
    tr -d '\r' <"$win/$name" >"$win/$name.lf"
    if ! awk -F, -f scripts/compare_csv.awk "$f" "$win/$name.lf"; then
        echo "wine run differs from Linux run: $name"
        exit 1
    fi
done
echo "wine example run matches the Linux run"
