#!/usr/bin/env bash
# Runs every benchmark: the native ones (Google Benchmark) and the whole-program ones
# under Wine. Results go to standard output.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tree=$here/build/native-bench

# Card files of realistic cards, made afresh each run; the 100,000-card one is the one
# the card database benchmarks read.
data=$tree/bench-data
echo "== card files (file size against the number of cards)"
made=0
"$tree/bench/make_bench_cards" "$data" || made=$?
if [ "$made" -eq 3 ]; then
  # The engine stopped early: measure on the largest file it made, and say so.
  largest=$(ls "$data"/cards_*.mdb | sed 's/.*cards_\([0-9]*\)\.mdb/\1/' | sort -n | tail -1)
  echo "!! NOT the 100,000-card file: the benchmarks below read $largest cards"
  export TESSARO_BENCH_CARDS=$data/cards_$largest.mdb
elif [ "$made" -ne 0 ]; then
  exit "$made"
else
  export TESSARO_BENCH_CARDS=$data/cards_100000.mdb
fi

shopt -s nullglob
for bench in "$tree"/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench" --benchmark_out="$data/$(basename "$bench").json" --benchmark_out_format=json
done

echo "== export of mb_data: jetdb against mdbtools and mdb-reader"
"$here/tests/interop/mdb_reader/install.sh" "$data/node"
password=$(sed -n 's/^TESSARO_DATABASE_PASSWORD:[A-Z]*=//p' "$tree/CMakeCache.txt")
EXPORT_RESULTS=$data/export.txt "$here/bench/export_bench.sh" "$tree/tools/jetdb/jetdb" "$TESSARO_BENCH_CARDS" "$password" "$data/node"
echo "== card database summary"
python3 "$here/bench/card_summary.py" "$data"

echo "== startup_bench (under Wine)"
(cd "$here/build/windows/bin" && "$here/cmake/wine-run.sh" startup_bench.exe)

for cards in 10000 100000; do
  echo "== card_list_bench (under Wine): $cards cards"
  (cd "$here/build/windows/bin" && "$here/cmake/wine-run.sh" card_list_bench.exe "Z:$(echo "$data/cards_$cards.mdb" | tr / '\\')" "$password")
done

echo "== typing_bench (under Wine)"
(cd "$here/build/windows/bin" && "$here/cmake/wine-run.sh" typing_bench.exe)
