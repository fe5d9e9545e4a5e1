#!/usr/bin/env bash
# Installs the Debian packages a stage needs, when they are missing (run as root).
#   scripts/deps.sh linux     compilers, CMake, GoogleTest, Google Benchmark, ALGLIB, clang, the
#                             locale sources (the host-locale test makes its own comma locales)
#   scripts/deps.sh windows   mingw-w64 i686, wine (32-bit), llvm-readobj
set -euo pipefail

missing=()
need() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' || missing+=("$1"); }

case "${1:-linux}" in
linux)
    for p in cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev libalglib-dev \
             clang-14 libclang-rt-14-dev clang-format-14 pkg-config valgrind locales; do need "$p"; done ;;
windows)
    for p in g++-mingw-w64-i686 llvm-14 wine wine64; do need "$p"; done
    dpkg --print-foreign-architectures | grep -qx i386 || { dpkg --add-architecture i386; missing+=(wine32:i386); }
    need wine32:i386 ;;
*) echo "usage: $0 linux|windows" >&2; exit 2 ;;
esac

if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
