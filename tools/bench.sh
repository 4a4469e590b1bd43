#!/usr/bin/env bash
# Runs every benchmark: the native ones (Google Benchmark) and the whole-program ones
# under Wine. Results go to standard output and to bench.log in the bench data folder,
# and end with every "[figure] what: now / target met|NOT met" line the benchmarks
# printed, in order, under "== figures (now / target)".
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tree=$here/build/native-bench
data=$tree/bench-data
log=$data/bench.log

# The benchmarks run in a process of their own, so that the first failure stops them
# and the figures printed until then are still summed up.
if [ "${1:-}" != --run ]; then
  mkdir -p "$data"
  status=0
  "${BASH_SOURCE[0]}" --run 2>&1 | tee "$log" || status=$?
  {
    echo
    echo "== figures (now / target)"
    grep '^\[figure\]' "$log" || echo "(no benchmark printed a figure)"
  } | tee -a "$log"
  exit "$status"
fi

# Card files of realistic cards, made afresh each run; the 100,000-card one is the one
# the card database benchmarks read.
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
layouts=("program's layout=$TESSARO_BENCH_CARDS")
if [ -f "$data/other_cards_100000.mdb" ]; then
  layouts+=("other layout=$data/other_cards_100000.mdb")
else
  echo "!! no card file in the other layout (see make_bench_cards above): its export is not measured"
fi
EXPORT_RESULTS=$data/export.txt "$here/bench/export_bench.sh" "$tree/tools/jetdb/jetdb" "$password" "$data/node" "${layouts[@]}"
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

# The engine's fuzz target for a minute on small files, for its runs per second.
echo "== jet_fuzz throughput"
TESSARO_FUZZ_SECONDS=${TESSARO_BENCH_FUZZ_SECONDS:-60} "$here/tools/fuzz.sh" "$here/build/fuzz/fuzz" jet_fuzz
