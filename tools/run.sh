#!/usr/bin/env bash
# Starts tessaro.exe from its run directory. On a virtual display (no DISPLAY of our
# own) it waits until start-up has finished, saves a screenshot and closes the program.
set -uo pipefail
bin=$1 run_dir=$2 screenshot=$3
mkdir -p "$run_dir"
cp -u "$bin/tessaro.exe" "$run_dir/"
[ -f "$bin/help.mht" ] && cp -u "$bin/help.mht" "$run_dir/"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$run_dir"

if [ -z "${TESSARO_VIRTUAL_DISPLAY:-}" ]; then
  exec "$here/../cmake/wine-run.sh" tessaro.exe
fi

"$here/../cmake/wine-run.sh" tessaro.exe &
pid=$!
# Start-up has finished when the main window or a message box of the program shows.
for _ in $(seq 300); do
  xdotool search --onlyvisible --classname 'tessaro.exe' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 1  # let the windows paint
import -window root "$OLDPWD/$screenshot" && echo "Screenshot: $screenshot"
wineserver -k >/dev/null 2>&1
wait $pid 2>/dev/null
exit 0
