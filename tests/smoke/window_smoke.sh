#!/usr/bin/env bash
# Starts each program in a real X window under Xvfb, takes a screenshot and
# checks that a window of the expected size appears.
set -u
talvo="$1"
kubrin="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
for _ in $(seq 50); do
  DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
export DISPLAY="$display" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$work/data" HOME="$work/home"
mkdir -p "$XDG_DATA_HOME" "$HOME"

# $1 program path, $2 expected "WIDTHxHEIGHT" of its first window
check() {
  local prog="$1" want="$2" name
  name="$(basename "$prog")"
  local run="$work/$name"
  cp -r "$(dirname "$prog")" "$run"
  (cd "$run" && exec "./$name") >"$work/$name.log" 2>&1 &
  local pid=$! found=""
  for _ in $(seq 100); do
    if xwininfo -root -tree 2>/dev/null | grep -E "\"[^\"]*\": \(.*\)  *${want}\+" >/dev/null; then
      found=yes
      break
    fi
    sleep 0.1
  done
  xwd -root -silent -out "$work/$name.xwd" 2>/dev/null || true
  if [ -n "${SMOKE_SHOTS:-}" ] && command -v convert >/dev/null; then
    convert "xwd:$work/$name.xwd" "$SMOKE_SHOTS/$name.png" 2>/dev/null || true
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -z "$found" ]; then
    echo "FAIL: no ${want} window of $name"
    xwininfo -root -tree | head -30
    cat "$work/$name.log"
    return 1
  fi
  if [ ! -s "$work/$name.xwd" ]; then
    echo "FAIL: no screenshot of $name"
    return 1
  fi
  echo "ok: $name shows a ${want} window"
}

status=0
check "$talvo" 640x480 || status=1
check "$kubrin" 570x383 || status=1
exit $status
