#!/usr/bin/env bash
# Runs every libFuzzer program in a folder for a while, one after the other.
#   tools/fuzz.sh FOLDER [NAME...]   (make fuzz passes build/fuzz/fuzz; NAMEs pick programs)
# TESSARO_FUZZ_SECONDS: time per program (default 60). Builds nothing. The engine's
# program ends with its runs per second as a "[figure]" line, as make bench shows them.
# Seeds: fuzz/corpus/NAME/ when present; for jet_fuzz also the Jet 4 sample files
# (TESSARO_JET_FIXTURES, default ../shared/fixtures/jet4) and card files made here
# with jetdb when the fuzz tree has it. Each program's corpus grows in
# build/fuzz-corpus/NAME; crashes land in build/fuzz-artifacts/. Ends non-zero when
# any program found a crash.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=${1:?usage: tools/fuzz.sh FOLDER [NAME...]}
shift
only=("$@")
seconds=${TESSARO_FUZZ_SECONDS:-60}
fixtures=${TESSARO_JET_FIXTURES:-$here/../shared/fixtures/jet4}
corpus_root=$here/build/fuzz-corpus
artifacts=$here/build/fuzz-artifacts
mkdir -p "$corpus_root" "$artifacts"

# Card files in the shapes the engine writes: empty, full, and worn by deletes and
# growing rows; then compacted.
make_card_seeds() {
  local jetdb=$1 out=$2
  mkdir -p "$out"
  "$jetdb" "$out/empty.mdb" create cards >/dev/null || return
  "$jetdb" --password pw "$out/password.mdb" create cards >/dev/null || return
  cp "$out/empty.mdb" "$out/worn.mdb"
  local i memo
  memo=$(head -c 6000 /dev/zero | tr '\0' 'm')
  for i in $(seq 1 12); do
    "$jetdb" "$out/worn.mdb" sql "INSERT INTO mb_data (mb_type, mb_account, mb_sn, mb_xandy, mb_text, mb_letter) VALUES (?, ?, ?, ?, ?, ?)" \
      "type$i" "acct$i" "sn$i" "x" "${memo:0:$((i * i * 40))}" "A,B" >/dev/null || return
  done
  "$jetdb" "$out/worn.mdb" sql "INSERT INTO mb_types (mb_type) VALUES (?)" "t" >/dev/null || return
  "$jetdb" "$out/worn.mdb" sql "UPDATE mb_data SET mb_xandy = ? WHERE mb_account = ?" "${memo:0:200}" "acct3" >/dev/null || return
  "$jetdb" "$out/worn.mdb" sql "DELETE FROM mb_data WHERE ID = ?" int:5 >/dev/null || return
  cp "$out/worn.mdb" "$out/compacted.mdb"
  "$jetdb" "$out/compacted.mdb" compact >/dev/null || return
}

status=0
shopt -s nullglob
for program in "$folder"/*_fuzz; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then continue; fi
  corpus=$corpus_root/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "$here/fuzz/corpus/$name" ] && seeds+=("$here/fuzz/corpus/$name")
  if [ "$name" = jet_fuzz ]; then
    [ -d "$fixtures" ] && seeds+=("$fixtures")
    jetdb=$(dirname "$folder")/tools/jetdb/jetdb
    if [ -x "$jetdb" ] && make_card_seeds "$jetdb" "$corpus_root/jet_seeds"; then
      seeds+=("$corpus_root/jet_seeds")
    fi
  fi
  echo "== $name for ${seconds}s"
  log=$artifacts/$name.log
  "$program" -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/$name-" "$corpus" "${seeds[@]}" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  if [ "$name" = jet_fuzz ]; then
    runs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    verdict="NOT met"
    [ -n "$runs" ] && [ "$runs" -ge 1000 ] && verdict=met
    echo "[figure] engine fuzz throughput: ${runs:-?} runs/s / >= 1000 runs/s $verdict"
  fi
done
exit $status
