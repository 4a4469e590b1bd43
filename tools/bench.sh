#!/usr/bin/env bash
# Runs every benchmark: the native ones (Google Benchmark) and the whole-program ones
# under Wine. Results go to standard output.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shopt -s nullglob
for bench in "$here"/build/native-bench/bench/*_bench; do
  echo "== $(basename "$bench")"
  "$bench"
done
echo "== startup_bench (under Wine)"
(cd "$here/build/windows/bin" && "$here/cmake/wine-run.sh" startup_bench.exe)
