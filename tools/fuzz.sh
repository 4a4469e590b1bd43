#!/usr/bin/env bash
# Runs every libFuzzer program in a folder for a while, one after the other.
#   tools/fuzz.sh FOLDER [NAME...]   (make fuzz passes build/fuzz/fuzz; NAMEs pick programs)
# TESSARO_FUZZ_SECONDS: time per program (default 60). Builds nothing. The engine's
# programs end with their runs per second and CPU time per run; jet_fuzz's runs per
# second is a "[figure]" line, as make bench shows them.
# Seeds: fuzz/corpus/NAME/ when present. jet_fuzz takes whole files of at most
# TESSARO_JET_FUZZ_PAGES pages (default 32): card files made here with jetdb when the
# fuzz tree has it, cut after their last used page, and those Jet 4 sample files
# (TESSARO_JET_FIXTURES, default ../shared/fixtures/jet4) that fit; mutations stay
# within that size, so a run costs what a small file costs. Each program's corpus
# grows in build/fuzz-corpus/NAME; crashes land in build/fuzz-artifacts/. Ends
# non-zero when any program found a crash or a leak.
# The engine's programs run lighter (see engine_options); their leaks are looked for
# afterwards, in one pass over the corpus they grew.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=${1:?usage: tools/fuzz.sh FOLDER [NAME...]}
shift
only=("$@")
seconds=${TESSARO_FUZZ_SECONDS:-60}
fixtures=${TESSARO_JET_FIXTURES:-$here/../shared/fixtures/jet4}
page_size=4096
jet_pages=${TESSARO_JET_FUZZ_PAGES:-32}
corpus_root=$here/build/fuzz-corpus
artifacts=$here/build/fuzz-artifacts
mkdir -p "$corpus_root" "$artifacts"

# Drops a file's trailing all-zero pages: room a template leaves for later rows, which
# opens the same without them.
cut_free_tail() {
  local file=$1 pages
  pages=$(($(stat -c %s "$file") / page_size))
  while [ "$pages" -gt 1 ] &&
    cmp -s <(dd if="$file" bs=$page_size skip=$((pages - 1)) count=1 2>/dev/null) <(head -c $page_size /dev/zero); do
    pages=$((pages - 1))
  done
  truncate -s $((pages * page_size)) "$file"
}

# Card files in the shapes the engine writes: only the catalog, empty, full, and worn
# by deletes and growing rows; then compacted.
make_card_seeds() {
  local jetdb=$1 out=$2
  mkdir -p "$out"
  "$jetdb" "$out/catalog.mdb" create empty >/dev/null || return
  "$jetdb" "$out/empty.mdb" create cards >/dev/null || return
  "$jetdb" --password pw "$out/password.mdb" create cards >/dev/null || return
  cp "$out/empty.mdb" "$out/worn.mdb"
  local i memo
  memo=$(head -c 6000 /dev/zero | tr '\0' 'm')
  for i in $(seq 1 12); do
    "$jetdb" "$out/worn.mdb" sql "INSERT INTO mb_data (mb_type, mb_account, mb_sn, mb_xandy, mb_text, mb_letter) VALUES (?, ?, ?, ?, ?, ?)" \
      "type$i" "acct$i" "sn$i" "x" "${memo:0:$((i * i * 12))}" "A,B" >/dev/null || return
  done
  "$jetdb" "$out/worn.mdb" sql "INSERT INTO mb_types (mb_type) VALUES (?)" "t" >/dev/null || return
  "$jetdb" "$out/worn.mdb" sql "UPDATE mb_data SET mb_xandy = ? WHERE mb_account = ?" "${memo:0:200}" "acct3" >/dev/null || return
  "$jetdb" "$out/worn.mdb" sql "DELETE FROM mb_data WHERE ID = ?" int:5 >/dev/null || return
  cp "$out/worn.mdb" "$out/compacted.mdb"
  "$jetdb" "$out/compacted.mdb" compact >/dev/null || return
  local file
  for file in "$out"/*.mdb; do cut_free_tail "$file"; done
}

# What the engine's runs leave out, as most of a run went to it: libFuzzer's
# entropic schedule (per-feature bookkeeping on every run; the plain schedule
# instead), and in AddressSanitizer the leak check (done afterwards), the allocation
# stack of each block (a crash's input, run again, gives it), the fill of new
# blocks and most of the quarantine of freed ones (a use after free within the
# last 16 MiB of frees is still caught).
engine_options=(-entropic=0)
engine_asan=detect_leaks=0:malloc_context_size=0:max_malloc_fill_size=0:quarantine_size_mb=16

status=0
shopt -s nullglob
for program in "$folder"/*_fuzz; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then continue; fi
  corpus=$corpus_root/$name
  mkdir -p "$corpus"
  seeds=()
  options=()
  asan=${ASAN_OPTIONS:-}
  case $name in
    jet_*) options+=("${engine_options[@]}") asan=$engine_asan ;;
  esac
  [ -d "$here/fuzz/corpus/$name" ] && seeds+=("$here/fuzz/corpus/$name")
  if [ "$name" = jet_fuzz ]; then
    options+=(-max_len=$((jet_pages * page_size)))
    small=$corpus_root/jet_seeds
    rm -rf "$small"
    jetdb=$(dirname "$folder")/tools/jetdb/jetdb
    if [ -x "$jetdb" ]; then make_card_seeds "$jetdb" "$small" || echo "card seeds incomplete" >&2; fi
    mkdir -p "$small"
    for file in "$fixtures"/*.mdb; do
      [ "$(stat -c %s "$file")" -le $((jet_pages * page_size)) ] && cp "$file" "$small/"
    done
    seeds+=("$small")
  fi
  echo "== $name for ${seconds}s"
  log=$artifacts/$name.log
  TIMEFORMAT='%U %S'
  { time ASAN_OPTIONS=$asan "$program" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/$name-" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; } 2>"$log.user" ||
    status=1
  cat "$log"
  case $name in
    jet_*)
      echo "== $name: leaks over its corpus"
      ASAN_OPTIONS=${ASAN_OPTIONS:-} "$program" -runs=0 -rss_limit_mb=2048 -artifact_prefix="$artifacts/$name-leak-" \
        "$corpus" >"$log.leaks" 2>&1 || { status=1; tail -40 "$log.leaks"; }
      ;;
  esac
  case $name in
    jet_fuzz | jet_card_edit_fuzz)
      runs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
      done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
      read -r user sys < <(tail -1 "$log.user")
      per_run=? per_run_all=?
      if [ -n "$done_runs" ] && [ "$done_runs" -gt 0 ]; then
        per_run=$(awk -v u="$user" -v n="$done_runs" 'BEGIN { printf "%.3f", u * 1000 / n }')
        per_run_all=$(awk -v u="$user" -v s="$sys" -v n="$done_runs" 'BEGIN { printf "%.3f", (u + s) * 1000 / n }')
      fi
      echo "$name: ${runs:-?} runs/s, ${per_run} ms of CPU (user) per run, ${per_run_all} with the system's, over ${done_runs:-?} runs; load $(cut -d' ' -f1-3 /proc/loadavg)"
      if [ "$name" = jet_fuzz ]; then
        verdict="NOT met"
        [ -n "$runs" ] && [ "$runs" -ge 1000 ] && verdict=met
        echo "[figure] engine fuzz throughput: ${runs:-?} runs/s / >= 1000 runs/s $verdict"
      fi
      ;;
  esac
done
exit $status
