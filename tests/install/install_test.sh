#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses it as another project would: the files in their
# places, a C program built with pkg-config, a C++ program built with find_package, the installed
# host and the exports of the installed shared library.
# usage: install_test.sh BUILD_DIR WORK_DIR LIBDIR VERSION CC CXX C_FLAGS CXX_FLAGS LINK_FLAGS GENERATOR
set -euo pipefail
build=$1 work=$2 libdir=$3 version=$4 cc=$5 cxx=$6 cflags=$7 cxxflags=$8 ldflags=$9 generator=${10}
here=$(cd "$(dirname "$0")" && pwd)
prefix=$work/prefix
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cmake --build "$build" --target pelmor pelmor-run >/dev/null
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

major=${version%%.*}
lib=$prefix/$libdir
for f in include/pelmor.h "$libdir/libpelmor.so.$version" bin/pelmor-run share/man/man1/pelmor-run.1 \
    "$libdir/pkgconfig/pelmor.pc" "$libdir/cmake/Pelmor/PelmorConfig.cmake" \
    "$libdir/cmake/Pelmor/PelmorConfigVersion.cmake" "$libdir/cmake/Pelmor/PelmorTargets.cmake"; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ "$(readlink "$lib/libpelmor.so")" = "libpelmor.so.$major" ] || fail "libpelmor.so link"
[ "$(readlink "$lib/libpelmor.so.$major")" = "libpelmor.so.$version" ] || fail "libpelmor.so.$major link"
soname=$(readelf -d "$lib/libpelmor.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libpelmor.so.$major" ] || fail "soname is '$soname'"
"$here/../api/check_exports.sh" "$lib/libpelmor.so.$version"

# The installed host runs without help from the environment.
"$prefix/bin/pelmor-run" --help | grep -q '^usage: pelmor-run SETTINGS_FILE' || fail "pelmor-run --help"

# C with pkg-config.
export PKG_CONFIG_PATH=$lib/pkgconfig
[ "$(pkg-config --modversion pelmor)" = "$version" ] || fail "pkg-config version"
# shellcheck disable=SC2046,SC2086
"$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror $cflags "$here/consumer_c/main.c" \
    -o "$work/consumer_c" $ldflags $(pkg-config --cflags --libs pelmor)
LD_LIBRARY_PATH=$lib "$work/consumer_c"

# C++ with find_package.
cmake -S "$here/consumer_cpp" -B "$work/consumer_cpp" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DPELMOR_EXPECTED_VERSION="$version" >"$work/consumer_cpp.log" || { cat "$work/consumer_cpp.log"; fail "configure"; }
cmake --build "$work/consumer_cpp" >>"$work/consumer_cpp.log" || { cat "$work/consumer_cpp.log"; fail "build"; }
"$work/consumer_cpp/consumer_cpp"
echo "install ok: $prefix"
