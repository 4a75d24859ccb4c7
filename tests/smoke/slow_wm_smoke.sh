#!/usr/bin/env bash
# Talvo's menu unrolls under a window manager that grows each frame (a white
# window) well before it grows the window inside: no step may show the frame.
set -u
talvo="$1"
tools="$(dirname "$talvo")/.."
. "$(dirname "$0")/x_display.sh"

# 300 ms between a frame's growth and its window's: far longer than any
# screen read, so a strip of frame that shows is seen.
"$tools/slow_wm" 300 >"$work/wm.out" 2>"$work/wm.log" &
until_true grep -q ready "$work/wm.out" || fail "the window manager did not start"

cp -r "$(dirname "$talvo")" "$work/talvo"
"$tools/frame_watch" 192 144 640 480 "$work/watched" >"$work/frames" 2>&1 &
watcher=$!
(cd "$work/talvo" && exec ./talvo) >>"$work/talvo.log" 2>&1 &
# The splash and the whole menu over it.
unrolled() { [ "$(xwininfo -root -tree | grep -c '"Talvo": ("talvo".*640x480+')" -ge 2 ]; }
until_true unrolled || fail "the menu did not unroll"
touch "$work/watched"
wait "$watcher" || fail "the screen could not be watched: $(cat "$work/frames")"
read -r frames white <"$work/frames"
[ "$white" -le 640 ] || fail "the frame's white showed in $white pixels while the menu unrolled ($frames frames seen)"
echo "ok: talvo menu unrolls showing pictures only under a slow window manager ($frames frames seen)"
exit 0
