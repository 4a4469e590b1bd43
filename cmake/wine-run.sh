#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix. Used by ctest as the
# cross-compiling emulator and by the Makefile. Needs DISPLAY for programs with windows.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LANG=${TESSARO_WINE_LANG:-zh_CN.UTF-8}
export LC_ALL=$LANG
exec wine "$@"
