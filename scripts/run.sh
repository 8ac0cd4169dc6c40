#!/usr/bin/env bash
# Installs what is missing, builds, and starts ZorbBrennor. Without a display it runs under
# xvfb-run and saves a screenshot to build/default/ZorbBrennor.png.
set -euo pipefail
source "$(dirname "$0")/common.sh"
unset QT_QPA_PLATFORM
bash "$root/scripts/setup.sh"
configure_and_build default
program="$root/build/default/bin/ZorbBrennor"
if [[ ! -x "$program" ]]; then
  echo "ZorbBrennor is not built yet: the libraries and tests are, see scripts/test.sh." >&2
  exit 0
fi
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program" "$@"
fi
shot="$root/build/default/ZorbBrennor.png"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" & pid=$!
  sleep 5
  import -window root "$2" 2>/dev/null || xwd -root -silent | convert xwd:- "$2"
  kill $pid; wait $pid 2>/dev/null || true' _ "$program" "$shot"
echo "screenshot: $shot"
