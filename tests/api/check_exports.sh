#!/usr/bin/env bash
# The shared library exports exactly the three C entry points.
set -euo pipefail
got=$(nm -D --defined-only "$1" | awk '$2 ~ /^[TtWwDdBbRrVviu]$/ {print $3}' | sort | tr '\n' ' ')
want="getZelErrorText pelmor_go toGPSTime "
if [ "$got" != "$want" ]; then
    echo "exports of $1: $got"
    echo "expected:        $want"
    exit 1
fi
echo "exports ok: $got"
