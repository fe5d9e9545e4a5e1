#!/usr/bin/env bash
# Builds the library and the command-line host, runs the bundled static example and says where
# its files are.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/deps.sh linux
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target pelmor-run
out=$top/build/example
rm -rf "$out"
cp -r examples/static "$out"
cd "$out"
"$top/build/apps/pelmor-run" settings.txt
rows=$(($(wc -l <measurements.csv) - 2))
sats=$(awk -F, 'NR > 2 { for (i = 2; i <= NF; i += 7) if ($i != "") seen[$i] = 1 }
                END { print length(seen) }' measurements.csv)
echo "measurement rows: $rows, satellites seen: $sats"
for f in measurements.csv agps.csv ephemerides.csv; do
    echo "  $out/$f"
done
