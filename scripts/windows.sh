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
cmake --build "$out" -j"$(nproc)" --target pelmor pelmor-run dll_probe c_numbers_probe locale_host

# Built under src/: the test folders below hold copies, which a search of all $out could find.
dll=$(find "$out/src" -name pelmor.dll | head -n1)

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

# pelmor-run.exe under wine in folder $1 on the settings file $2; the caller redirects its output.
wine_run() { (cd "$1" && timeout 120 wine pelmor-run.exe "$2" </dev/null); }
# The example's settings with the output names csvFile=$1, AGPSFile=$2, ephcsvFile=$3.
example_with_outputs() {
    sed -e "s#^csvFile.*#csvFile = ${1//\\/\\\\}#" -e "s#^AGPSFile.*#AGPSFile = ${2//\\/\\\\}#" \
        -e "s#^ephcsvFile.*#ephcsvFile = ${3//\\/\\\\}#" examples/static/settings.txt
}

work=$top/$out/winetest
rm -rf "$work"; mkdir -p "$work"
cp "$out/apps/pelmor-run.exe" "$out/tests/windows/dll_probe.exe" "$dll" "$work"/
printf 'outputRngDataIntvlMs = 100\ncsvFile = m.csv\n' >"$work/no_almanac.txt"
printf 'outputRngDataIntvlMs = 100\nAlmanac_File = missing.txt\n' >"$work/bad_almanac.txt"
printf 'no almanac entry here\n' >"$work/bad_entry.yuma"
printf 'Static = 1\nGPS_Week = 2086\nGPS_Start_Time_in_sec = 504000\nDuration_in_sec = 2\noutputRngDataIntvlMs = 1000\nAlmanac_File = bad_entry.yuma\n' \
    >"$work/bad_entry.txt"
# The first two failures also run on two threads at once, each reading its own text.
(cd "$work" && timeout 120 wine dll_probe.exe pelmor.dll \
    no_almanac.txt 8 " Error: Pelmor requires input an almanac file" \
    bad_entry.txt 5 "Almanac_File" \
    bad_almanac.txt 8 "Could not open almanac file" </dev/null)

# The "C" locale's number text and reading of the Windows build equal the Linux build's.
g++ -std=c++17 -O2 -Isrc tests/windows/c_numbers_probe.cpp src/platform/c_numbers.cpp \
    -o "$work/c_numbers_probe_linux"
"$work/c_numbers_probe_linux" "$work/numbers-linux.txt"
cp "$out/tests/windows/c_numbers_probe.exe" "$work"/
(cd "$work" && timeout 120 wine c_numbers_probe.exe numbers-wine.txt </dev/null)
cmp "$work/numbers-linux.txt" "$work/numbers-wine.txt"
echo "number text of the Windows build matches the Linux build's"

# A host whose locale writes a decimal comma gets the "C" locale's files byte for byte: the
# example, a car track, and a run from the example's ephemeris file.
locale_runs=$top/$out/locale-runs
rm -rf "$locale_runs"
iono='iono_params_alpha = 0.7451e-08 -0.1490e-07 -0.5960e-07 0.1192e-06
iono_params_beta = 0.9216e+05 -0.1147e+06 -0.1311e+06 0.7209e+06'
outputs='csvFile = measurements.csv
AGPSFile = agps.csv
ephcsvFile = ephemerides.csv'
for loc in C German_Germany.1252 Russian_Russia.1251; do
    d=$locale_runs/$loc
    mkdir -p "$d/example" "$d/track" "$d/ephemeris"
    cp examples/static/settings.txt examples/static/almanac_wk2086.yuma "$d/example"/
    cp tests/data/nmea/car_spb_2016-04-11_gga_rmc_gsv.nmea "$d/track/car.nmea"
    cp tests/data/almanac/yuma_wk1843_toa319488_2015-05-06.txt "$d/track/almanac.yuma"
    printf 'Static = 0\nSimulation_Year = 2016\nSimulation_Mon = 4\nSimulation_Day = 11\nSource_NMEA_file = car.nmea\noutputRngDataIntvlMs = 200\nMask_in_deg = 5\ndoTropo = 1\n%s\nAlmanac_File = almanac.yuma\ndopplerWindow = 300.5\ncodePhaseWindow = 10\n%s\n' \
        "$iono" "$outputs" >"$d/track/settings.txt"
    printf 'Static = 1\nLatitude_in_deg = -33.87\nLongitude_in_deg = 151.21\nAltitude_in_m = 1058.25\nGPS_Week = 2086\nGPS_Start_Time_in_sec = 504000.5\nDuration_in_sec = 300\noutputRngDataIntvlMs = 100\nMask_in_deg = 7.5\ndoTropo = 1\n%s\nAlmanac_File = ../example/almanac_wk2086.yuma\nEphemeris_File = ../example/ephemerides.csv\n%s\n' \
        "$iono" "$outputs" >"$d/ephemeris/settings.txt"
    for run in example track ephemeris; do
        (cd "$d/$run" && timeout 300 wine "$top/$out/tests/windows/locale_host.exe" "$top/$dll" "$loc" \
            settings.txt </dev/null >/dev/null) || { echo "locale $loc: run $run failed"; exit 1; }
    done
done
for loc in German_Germany.1252 Russian_Russia.1251; do
    for run in example track ephemeris; do
        for f in measurements.csv agps.csv ephemerides.csv; do
            cmp "$locale_runs/C/$run/$f" "$locale_runs/$loc/$run/$f"
        done
    done
done
echo "runs in German_Germany.1252 and Russian_Russia.1251 give the \"C\" locale's files"

# Two new outputs whose names differ in letter case and slash are one file on Windows: refused
# with code 8 before anything is written.
names=$top/$out/name-runs
rm -rf "$names"; mkdir -p "$names/out"
cp examples/static/almanac_wk2086.yuma "$out/apps/pelmor-run.exe" "$dll" "$names"/
# The first output against the last, and the later two.
example_with_outputs out/m.csv 'OUT\M.CSV' out/e.csv >"$names/case_pair.txt"
example_with_outputs 'Out\E.csv' out/a.csv out/e.CSV >"$names/case_pair_first.txt"
for pair in "case_pair:AGPSFile is the same file as csvFile: OUT\\M.CSV" \
    "case_pair_first:ephcsvFile is the same file as csvFile: out/e.CSV"; do
    name=${pair%%:*} text=${pair#*:}
    rc=0
    wine_run "$names" "$name.txt" >"$names/$name.out" 2>&1 || rc=$?
    if [ "$rc" != 8 ] || ! grep -qxF "got exception: $text with code 8" <(tr -d '\r' <"$names/$name.out") \
        || [ -n "$(ls -A "$names/out")" ]; then
        echo "$name: code $rc, files: $(ls -A "$names/out")"; cat "$names/$name.out"; exit 1
    fi
done
echo "case pairs refused with code 8, nothing written"

# A UTF-8 settings file (no mark) names an almanac in a folder with "ü" and outputs with "ä" and
# CJK characters: the files of exactly those names.
mkdir -p "$names/Jürgen"
cp examples/static/almanac_wk2086.yuma "$names/Jürgen"/
example_with_outputs Messung_ä.csv "AGPS ü.csv" 星暦.csv \
    | sed 's#^Almanac_File.*#Almanac_File = Jürgen/almanac_wk2086.yuma#' >"$names/utf8.txt"
wine_run "$names" utf8.txt >/dev/null
for f in Messung_ä.csv "AGPS ü.csv" 星暦.csv; do
    [ -s "$names/$f" ] || { echo "not written: $f"; ls "$names"; exit 1; }
done
if ls "$names" | grep -q 'Ã'; then
    echo "names written as ANSI text:"; ls "$names"; exit 1
fi
echo "UTF-8 names open as named"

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
wine_run "$work" short.txt >/dev/null
cp "$work"/[mae].csv "$work/earlier/"
rc=0
wine_run "$work" refused.txt >/dev/null 2>&1 || rc=$?
[ "$rc" = 5 ] || { echo "refused wine run ended $rc, not 5"; exit 1; }
for f in m a e; do
    cmp -s "$work/$f.csv" "$work/earlier/$f.csv" || { echo "refused wine run changed $f.csv"; exit 1; }
done
no_new_files
wine_run "$work" longer.txt >/dev/null
for f in m a e; do
    if cmp -s "$work/$f.csv" "$work/earlier/$f.csv"; then echo "wine run did not replace $f.csv"; exit 1; fi
done
no_new_files
echo "wine outputs replaced whole, kept on a refusal"

# NUL is a device: written at its place, and two outputs may name it. A file with a second hard
# link is written at its place, so both names see the new file.
sed -e 's/^csvFile = .*/csvFile = NUL/' -e 's/^AGPSFile = .*/AGPSFile = nul/' "$work/short.txt" \
    >"$work/devices.txt"
cp "$work/e.csv" "$work/earlier/e.csv"
wine_run "$work" devices.txt >/dev/null || { echo "wine run to NUL failed"; exit 1; }
if cmp -s "$work/e.csv" "$work/earlier/e.csv" || ls -A "$work" | grep -qix 'nul'; then
    echo "wine run to NUL: e.csv not written, or a file named NUL made"; exit 1
fi
no_new_files
ln -f "$work/a.csv" "$work/a_link.csv"
inode=$(stat -c %i "$work/a.csv")
wine_run "$work" longer.txt >/dev/null
if [ "$(stat -c %i "$work/a.csv")" != "$inode" ] || ! cmp -s "$work/a.csv" "$work/a_link.csv"; then
    echo "wine run replaced a hard-linked output instead of writing it at its place"; exit 1
fi
no_new_files
echo "wine outputs to NUL and to a hard-linked file written at their place"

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
