#!/usr/bin/env bash
# install.sh DEST: installs mdb-reader at the version tests/interop/package-lock.json
# pins into DEST, with the reader scripts beside it (Node resolves modules from the
# script's folder). A missing npm or an unreachable registry is an error, never a skip:
# the interop checks must not pass without the second reader.
set -euo pipefail
dest=${1:?usage: install.sh DEST}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
interop=$(dirname "$here")

if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
  echo "mdb-reader: node and npm are needed (Node.js 18 or later)" >&2
  exit 1
fi
mkdir -p "$dest"
cp "$interop/package.json" "$interop/package-lock.json" "$interop/read_mdb.mjs" "$here/list_tables.mjs" "$dest/"

# npm ci starts from nothing each time; skip it when this lock file is already installed.
stamp=$dest/node_modules/.installed-from-lock
if [ -f "$stamp" ] && cmp -s "$stamp" "$dest/package-lock.json"; then
  exit 0
fi
if ! (cd "$dest" && npm ci --no-audit --no-fund --loglevel=error); then
  echo "mdb-reader: npm ci failed in $dest (is the npm registry reachable?)" >&2
  exit 1
fi
cp "$dest/package-lock.json" "$stamp"
