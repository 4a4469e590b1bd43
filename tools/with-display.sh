#!/usr/bin/env bash
# Runs a command with an X display: the current one when DISPLAY is set, otherwise a
# private Xvfb that ends with the command. Also makes sure the Wine prefix exists and
# stops its wineserver afterwards, so no Wine process outlives the command.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

xvfb_pid=
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n" TESSARO_VIRTUAL_DISPLAY=1
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    kill -0 "$xvfb_pid" 2>/dev/null && break
    xvfb_pid=
  done
  [ -n "$xvfb_pid" ] || { echo "could not start Xvfb" >&2; exit 1; }
fi

if [ ! -f "$WINEPREFIX/.tessaro-ready" ]; then
  echo "Creating the Wine prefix (once)..."
  mkdir -p "$WINEPREFIX"
  LANG=zh_CN.UTF-8 wineboot -i >/dev/null 2>&1
  # Fonts with Chinese for Wine's own dialogs, window frames drawn by Wine.
  LANG=zh_CN.UTF-8 wine regedit /S "$(winepath -w "$here/tools/wine-prefix.reg")" >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.tessaro-ready"
fi
# Wine draws the caption buttons with its own Marlett font, which Debian keeps outside
# the prefix; without it they show as letters.
marlett=/usr/share/wine/fonts/marlett.ttf
[ -f "$marlett" ] && { cp -u "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true; }

"$@"
