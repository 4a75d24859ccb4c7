#!/usr/bin/env bash
# Starts each program in a real X window under Xvfb, takes a screenshot and
# checks that a window of the expected size appears and shows a picture.
set -u
talvo="$1"
kubrin="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

# Xvfb picks a free display itself and names it once it takes connections,
# so the programs never land on another server's display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "FAIL: Xvfb did not start"
  cat "$work/xvfb.log"
  exit 1
fi
display=":$(head -1 "$work/display")"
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
  local pid=$! geometry=""
  for _ in $(seq 100); do
    geometry="$(xwininfo -root -tree 2>/dev/null |
      grep -oE "\"[^\"]*\": \(.*\)  *${want}\+[0-9]+\+[0-9]+" | grep -oE "${want}\+[0-9]+\+[0-9]+" | head -1)"
    [ -n "$geometry" ] && break
    sleep 0.1
  done
  sleep 2  # past the splash
  # import reads the screen in one request; xwd -root can miss windows that
  # stack exactly over one another.
  import -window root "$work/$name.png" 2>/dev/null
  [ -n "${SMOKE_SHOTS:-}" ] && cp "$work/$name.png" "$SMOKE_SHOTS/$name.png"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -z "$geometry" ]; then
    echo "FAIL: no ${want} window of $name"
    xwininfo -root -tree | head -30
    cat "$work/$name.log"
    return 1
  fi
  local spread
  spread="$(convert "$work/$name.png" -crop "$geometry" +repage -format "%[fx:standard_deviation]" info: 2>/dev/null)"
  if [ -z "$spread" ] || ! awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }'; then
    echo "FAIL: the ${want} window of $name shows no picture (spread ${spread:-none})"
    return 1
  fi
  echo "ok: $name shows a ${want} window"
}

status=0
check "$talvo" 640x480 || status=1
check "$kubrin" 570x383 || status=1
exit $status
