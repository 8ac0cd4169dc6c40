#!/usr/bin/env bash
# Installs what is missing, builds ZorbBrennor and what it loads, writes the settings an installer
# would, and starts the program. On a desktop it runs as it is; without a display it runs under
# xvfb-run and saves its start window to build/default/ZorbBrennor.png.
# scripts/run.sh faltis [FILE.cov] does the same for the cover program: its main window goes to
# build/default/ZorbFaltis.png.
set -euo pipefail
source "$(dirname "$0")/common.sh"
unset QT_QPA_PLATFORM
bash "$root/scripts/setup.sh"
build="$root/build/default"
cmake --preset default -S "$root" >/dev/null

if [[ "${1:-}" == faltis ]]; then
  shift
  cmake --build "$build" --parallel "$jobs" --target ZorbFaltis zorb_resources faltis_data zorb-regsvr
  # Installer step: the canvas is the image view library, registered in the user's registry files.
  "$build/bin/zorb-regsvr" "$build/lib/libZorbLucern2.so" >/dev/null
  # Without a CUPS printer the print dialog offers the file printer "PDF", writing here.
  if [[ -z "${ZORB_PRINT_DIR:-}" ]]; then
    mkdir -p "$build/prints"
    export ZORB_PRINT_DIR="$build/prints"
  fi
  program="$build/bin/ZorbFaltis"
  [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && exec "$program" "$@"
  shot="$build/ZorbFaltis.png"
  log="$build/ZorbFaltis.log"
  rm -f "$shot"
  # The main window is the viewable one captioned "Zorb Faltis ..."; a message box ("Error") means
  # the start failed.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    program=$1 shot=$2 log=$3; shift 3
    "$program" "$@" >"$log" 2>&1 & pid=$!
    named() {
      for id in $(xwininfo -root -tree 2>/dev/null | grep -E "$1" | awk "{ print \$1 }"); do
        xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" && { echo "$id"; return; }
      done
    }
    window=
    for _ in $(seq 1 1200); do  # up to two minutes: a cold first run
      kill -0 "$pid" 2>/dev/null || break
      [[ -n "$(named "\"Error\"")" ]] && { echo "run: the program reported an error" >>"$log"; break; }
      window=$(named "\"Zorb Faltis")
      [[ -n "$window" ]] && break
      sleep 0.1
    done
    status=1
    if [[ -n "$window" ]] && kill -0 "$pid" 2>/dev/null; then
      sleep 2  # the first show and its paint
      import -window "$window" "$shot" && status=0
    fi
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    exit $status' _ "$program" "$shot" "$log" "$@" || true
  if [[ ! -s "$shot" ]]; then
    echo "run: no main window appeared; the program's last lines:" >&2
    tail -n 20 "$log" >&2 || true
    exit 1
  fi
  echo "screenshot: $shot"
  exit 0
fi
# The program, its resources, the installer step, and the COM server libraries it creates objects
# of (those that exist in this tree).
targets=(zorb_resources brennor-install zorb-regsvr)
for target in ZorbBrennor ZorbDupliq3 ZorbCantel3 ZorbPellamy; do
  ninja -C "$build" -t query "$target" >/dev/null 2>&1 && targets+=("$target")
done
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"
program="$build/bin/ZorbBrennor"

# Installer step: writes only what is missing or different, so a second run changes nothing; the
# server libraries register their classes in the user's registry files.
"$build/bin/brennor-install" "$build"
servers=("$build"/lib/libZorb*.so)
[[ -e "${servers[0]}" ]] && "$build/bin/zorb-regsvr" "${servers[@]}" >/dev/null

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program" "$@"
fi

shot="$build/ZorbBrennor.png"
log="$build/ZorbBrennor.log"
rm -f "$shot"
# The start window is the program's one mapped 630 x 460 window; a cold first run may take a while.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  program=$1 shot=$2 log=$3
  "$program" >"$log" 2>&1 & pid=$!
  mapped() {  # the first viewable 630 x 460 window
    for id in $(xwininfo -root -tree 2>/dev/null | grep -E " 630x460\+" | awk "{ print \$1 }"); do
      xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" && { echo "$id"; return; }
    done
  }
  window=
  for _ in $(seq 1 1200); do  # up to two minutes: a cold first run
    kill -0 "$pid" 2>/dev/null || break
    window=$(mapped)
    [[ -n "$window" ]] && break
    sleep 0.1
  done
  status=1
  if [[ -n "$window" ]] && kill -0 "$pid" 2>/dev/null; then
    sleep 1  # its first paint
    import -window "$window" "$shot" && status=0
  fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  exit $status' _ "$program" "$shot" "$log" || true
if [[ ! -s "$shot" ]]; then
  echo "run: no start window appeared; the program's last lines:" >&2
  tail -n 20 "$log" >&2 || true
  exit 1
fi
echo "screenshot: $shot"
