#!/usr/bin/env bash
# export_bench.sh JETDB PASSWORD MDB_READER_DIR LAYOUT=FILE...: times the CSV export of
# mb_data by `jetdb dump`, by mdb-export (mdbtools) and by mdb-reader (Node), each into
# /dev/null, best of EXPORT_RUNS (5) whole-process runs, on each card file after checking
# that the three give the same number of rows. Prints the times, how many times faster
# jetdb is, and one "[figure]" line per file; with EXPORT_RESULTS set, also writes
# "layout exporter microseconds" lines to that file.
set -euo pipefail
export LC_ALL=C
usage="usage: export_bench.sh JETDB PASSWORD MDB_READER_DIR LAYOUT=FILE..."
jetdb=${1:?$usage}
password=${2:?$usage}
reader_dir=${3:?$usage}
shift 3
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
runs=${EXPORT_RUNS:-5}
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

[ -z "${EXPORT_RESULTS:-}" ] || : >"$EXPORT_RESULTS"
figures=()
for pair in "$@"; do
  layout=${pair%%=*}
  file=${pair#*=}
  echo "-- $layout: $(basename "$file")"
  # Same rows: every export has one line per card here (the bench cards hold no line
  # breaks), plus the header.
  declare -A micros=()
  jetdb_lines=$(run_export jetdb | wc -l)
  for exporter in "${exporters[@]}"; do
    lines=$(run_export "$exporter" | wc -l)
    echo "$exporter: $((lines - 1)) rows"
    [ "$lines" -eq "$jetdb_lines" ] || { echo "export_bench: $exporter gives another number of rows" >&2; exit 1; }
    micros[$exporter]=$(best_of "$exporter")
  done

  echo "Export of mb_data as CSV into /dev/null, best of $runs:"
  printf '  %-11s %10s %13s\n' exporter "time (ms)" "jetdb faster"
  declare -A ratios=()
  met=met
  for exporter in "${exporters[@]}"; do
    ratios[$exporter]=$(awk -v a="${micros[$exporter]}" -v b="${micros[jetdb]}" 'BEGIN { printf "%.1f", a / b }')
    printf '  %-11s %10.1f %12sx\n' "$exporter" "$(awk -v m="${micros[$exporter]}" 'BEGIN { print m / 1000 }')" "${ratios[$exporter]}"
    if [ "$exporter" != jetdb ] && awk -v r="${ratios[$exporter]}" -v t="$target_ratio" 'BEGIN { exit !(r < t) }'; then
      met="NOT met"
    fi
    [ -z "${EXPORT_RESULTS:-}" ] || echo "$layout $exporter ${micros[$exporter]}" >>"$EXPORT_RESULTS"
  done
  figures+=("[figure] CSV export, $layout: ${ratios[mdb-export]}x mdb-export, ${ratios[mdb-reader]}x mdb-reader / >= ${target_ratio}x both $met")
  echo
done
printf '%s\n' "${figures[@]}"
