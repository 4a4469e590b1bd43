#!/usr/bin/env bash
# export_bench.sh JETDB CARDS_FILE PASSWORD MDB_READER_DIR [RUNS]: times the CSV export of
# mb_data by `jetdb dump`, by mdb-export (mdbtools) and by mdb-reader (Node), each into
# /dev/null, best of RUNS whole-process runs, after checking that the three give the
# same number of rows. Prints the times and how many times faster jetdb is; with
# EXPORT_RESULTS set, also writes "exporter microseconds" lines to that file.
set -euo pipefail
export LC_ALL=C
jetdb=${1:?usage: export_bench.sh JETDB CARDS_FILE PASSWORD MDB_READER_DIR [RUNS]}
file=${2:?}
password=${3:?}
reader_dir=${4:?}
runs=${5:-5}
target_ratio=5

exporters=(jetdb mdb-export mdb-reader)
run_export() {
  case $1 in
    jetdb) "$jetdb" --password "$password" "$file" dump mb_data ;;
    mdb-export) mdb-export "$file" mb_data ;;
    mdb-reader) node "$reader_dir/read_mdb.mjs" "$file" mb_data "$password" ;;
  esac
}

# Microseconds of the fastest of $runs runs.
best_of() {
  local best= start end elapsed
  for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/./}
    run_export "$1" >/dev/null
    end=${EPOCHREALTIME/./}
    elapsed=$((end - start))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  echo "$best"
}

# Same rows: every export has one line per card here (the bench cards hold no line
# breaks), plus the header.
declare -A micros
for exporter in "${exporters[@]}"; do
  lines=$(run_export "$exporter" | wc -l)
  echo "$exporter: $((lines - 1)) rows"
  [ "$lines" -eq "$(run_export jetdb | wc -l)" ] || { echo "export_bench: $exporter gives another number of rows" >&2; exit 1; }
  micros[$exporter]=$(best_of "$exporter")
done

echo
echo "Export of mb_data as CSV into /dev/null, $(basename "$file"), best of $runs:"
printf '  %-11s %10s %13s\n' exporter "time (ms)" "jetdb faster"
short=()
for exporter in "${exporters[@]}"; do
  ratio=$(awk -v a="${micros[$exporter]}" -v b="${micros[jetdb]}" 'BEGIN { printf "%.1f", a / b }')
  printf '  %-11s %10.1f %12sx\n' "$exporter" "$(awk -v m="${micros[$exporter]}" 'BEGIN { print m / 1000 }')" "$ratio"
  if [ "$exporter" != jetdb ] && awk -v r="$ratio" -v t="$target_ratio" 'BEGIN { exit !(r < t) }'; then
    short+=("$exporter")
  fi
done
if [ -n "${EXPORT_RESULTS:-}" ]; then
  for exporter in "${exporters[@]}"; do echo "$exporter ${micros[$exporter]}"; done >"$EXPORT_RESULTS"
fi
if [ ${#short[@]} -eq 0 ]; then
  echo "  target met: jetdb at least ${target_ratio}x faster than each"
else
  echo "  BELOW TARGET (${target_ratio}x) against: ${short[*]}"
fi
