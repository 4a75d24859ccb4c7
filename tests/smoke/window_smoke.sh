#!/usr/bin/env bash
# Starts each program in real X windows under Xvfb with a window manager
# (openbox), as a desktop user runs them, and checks where each screen lands,
# that it shows a picture, which screens stay out of the task bar, and that the
# menu has the keyboard. Waits poll for a condition within generous bounds.
set -u
talvo="$1"
kubrin="$2"
frame_watch="$(dirname "$talvo")/../frame_watch"
. "$(dirname "$0")/x_display.sh"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
until_true wm_ready || fail "openbox did not start"

# Every change of place or size of a top-level window, as the window manager
# carries it out: "x y width height" per line (written out line by line).
stdbuf -oL xev -root -event substructure >"$work/xev.txt" 2>&1 &
configures() {
  grep -A2 ConfigureNotify "$work/xev.txt" | grep -oE '\(-?[0-9]+,-?[0-9]+\), width [0-9]+, height [0-9]+' |
    sed -E 's/\((-?[0-9]+),(-?[0-9]+)\), width ([0-9]+), height ([0-9]+)/\1 \2 \3 \4/'
}

# The managed windows of a program, bottom to top, and the active one.
clients() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | grep -oE '0x[0-9a-f]+'); do
    xprop -id "$id" WM_CLASS 2>/dev/null | grep -qi "\"$1\"" && echo "$id"
  done
}
top_client() { clients "$1" | tail -1; }
active() { printf '0x%x\n' "$(xprop -root _NET_ACTIVE_WINDOW | grep -oE '0x[0-9a-f]+')"; }

# "x y width height" of a client's own area, and of its frame's outer edge.
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
outer_place() {
  local x y w h extents
  read -r x y w h <<<"$(client_geometry "$1")"
  extents="$(xprop -id "$1" _NET_FRAME_EXTENTS | grep -oE '[0-9]+, [0-9]+, [0-9]+, [0-9]+')"
  IFS=', ' read -r left _ top _ <<<"${extents:-0, 0, 0, 0}"
  echo "$((x - left)) $((y - top))"
}

# The program's windows once there are $2 of them and the top one has the
# client size $3, bottom to top.
settled() {
  local ids
  ids="$(clients "$1")"
  [ "$(grep -c . <<<"$ids")" -eq "$2" ] || return 1
  [ "$(client_geometry "$(tail -1 <<<"$ids")" | cut -d' ' -f3-)" = "$3" ] || return 1
  echo "$ids"
}
wait_settled() {
  local ids tries=$((limit * 10))
  until ids="$(settled "$@" 2>/dev/null)"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
  echo "$ids"
}

# Waits until the program's top window is a new one (not in $2) of the given
# client size; prints its id.
new_top() {
  local prog="$1" before="$2" size="$3" id
  id="$(top_client "$prog")"
  [ -n "$id" ] && ! grep -qx "$id" <<<"$before" || return 1
  [ "$(client_geometry "$id" | cut -d' ' -f3-)" = "$size" ] || return 1
  echo "$id"
}
wait_new_top() {
  local id tries=$((limit * 10))
  until id="$(new_top "$@" 2>/dev/null)"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
  echo "$id"
}

# The window stands at "x y" once the window manager is done with it.
placed_at() { [ "$(client_geometry "$1" | cut -d' ' -f1-2)" = "$2" ]; }
outer_at() { [ "$(outer_place "$1")" = "$2" ]; }
out_of_taskbar() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; }
in_taskbar() { ! out_of_taskbar "$1"; }
is_active() { [ "$(active)" = "$1" ]; }

shows_picture() {
  local shot="$work/shot.png" spread
  import -window root "$shot" 2>/dev/null
  [ -n "${SMOKE_SHOTS:-}" ] && cp "$shot" "$SMOKE_SHOTS/$2.png"
  spread="$(convert "$shot" -crop "$1" +repage -format "%[fx:standard_deviation]" info: 2>/dev/null)"
  [ -n "$spread" ] && awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }'
}

# A screen of Talvo: centred on the 1024 by 768 screen, out of the task bar,
# showing a picture.
check_talvo_screen() {
  local id="$1" what="$2"
  until_true placed_at "$id" "192 144" || fail "$what is at $(client_geometry "$id"), not centred at 192 144"
  out_of_taskbar "$id" || fail "$what is shown in the task bar"
  shows_picture 640x480+192+144 "talvo-$what" || fail "$what shows no picture"
  echo "ok: talvo $what centred, out of the task bar"
}

click() { xdotool mousemove "$1" "$2" click 1; }

start() {
  local name="$1"
  (cd "$work/$name" && exec "./$name") >>"$work/$name.log" 2>&1 &
  echo $!
}
ended() { ! kill -0 "$1" 2>/dev/null; }

# ---------------------------------------------------------------- Talvo
cp -r "$(dirname "$talvo")" "$work/talvo"

# First start: splash, the menu unrolling over it, the owner's name, the
# disclaimer; then the menu has the keyboard: Esc ends the program.
# The screens' place is watched frame by frame meanwhile: no white ground
# (the window manager's) shows while the menu grows, only pictures.
"$frame_watch" 192 144 640 480 "$work/watched" >"$work/frames" 2>&1 &
watcher=$!
pid="$(start talvo)"
# The splash stays beneath the menu until the name is entered.
windows="$(wait_settled talvo 2 "640 480")" || fail "no splash and menu of Talvo"
touch "$work/watched"
wait "$watcher" || fail "the screen could not be watched: $(cat "$work/frames")"
read -r frames white <"$work/frames"
[ "$white" -le 640 ] || fail "a white ground of $white pixels showed while the menu unrolled ($frames frames seen)"
echo "ok: talvo menu unrolls showing pictures only ($frames frames seen)"
logo="$(head -1 <<<"$windows")"
main="$(tail -1 <<<"$windows")"
until_true placed_at "$logo" "192 144" || fail "the splash is at $(client_geometry "$logo"), not centred"
out_of_taskbar "$logo" || fail "the splash is shown in the task bar"
check_talvo_screen "$main" menu

# Each step of the unrolling stands at the centred place, 40 pixels a step.
heights="$(configures | awk '$3 == 640 && $4 < 480 { print $4 }' | sort -un | tr '\n' ' ')"
[ "$heights" = "40 80 120 160 200 240 280 320 360 400 440 " ] ||
  fail "the menu unrolled through the heights ${heights:-none}; the screens stood at:
$(configures | awk '$3 == 640')"
elsewhere="$(configures | awk '$3 == 640 && !($1 == 192 && $2 == 144)')"
[ -z "$elsewhere" ] || fail "a Talvo screen stood elsewhere than centred: $elsewhere"
echo "ok: talvo menu unrolls in place, step by step"

click 512 401  # into the name box
xdotool type --delay 30 "Ace"
xdotool key Return
box_shown() { xwininfo -root -tree | grep -q '"DISCLAIMER"'; }
box_gone() { ! box_shown; }
until_true box_shown || fail "no disclaimer after the name"
box="$(xwininfo -root -tree | grep '"DISCLAIMER"' | grep -oE '0x[0-9a-f]+' | head -1)"
until_true is_active "$box" || fail "the disclaimer does not have the keyboard"
xdotool key y  # Yes
until_true box_gone || fail "the disclaimer stayed after Yes"
placed_at "$main" "192 144" || fail "after the first start the menu is at $(client_geometry "$main")"
until_true is_active "$main" || fail "after the first start the menu does not have the keyboard"
# Another program's window over the menu: once it closes, the menu has the
# keyboard again.
xmessage -geometry 300x100+362+334 "In front of the menu" >/dev/null 2>&1 &
cover=$!
cover_active() { is_active "$(top_client xmessage)"; }
until_true cover_active || fail "another program's window did not take the keyboard"
kill "$cover"
until_true is_active "$main" || fail "after another window closed the menu does not have the keyboard"
xdotool key Escape
until_true ended "$pid" || fail "Esc on the menu after the first start did not end Talvo"
echo "ok: talvo menu has the keyboard after the name and the disclaimer"

# Second start: Options and High Score open centred, and Esc goes back to the
# menu, which has the keyboard again each time.
pid="$(start talvo)"
# The splash goes once the menu has unrolled, and the menu takes the
# keyboard (the splash never does).
menu_alone() {
  local ids
  ids="$(settled talvo 1 "640 480")" && is_active "$ids" && echo "$ids"
}
until_true menu_alone >/dev/null || fail "no menu with the keyboard after the splash at the second start"
main="$(menu_alone)"
until_true placed_at "$main" "192 144" || fail "at the second start the menu is at $(client_geometry "$main")"

# Another desktop and back, several times: the switch leaves the menu on its
# own desktop alone (a window activated from elsewhere asks for attention, or
# takes the player back to its desktop), and back there the menu has the
# keyboard. A wrong activation shows within moments of a switch, and not at
# every one: each switch is watched for half a second (a slow machine only
# sees less), and the menu's window state is recorded throughout.
desktop() { xprop -root _NET_CURRENT_DESKTOP | grep -oE '[0-9]+$'; }
on_desktop() { [ "$(desktop)" = "$1" ]; }
asks_attention() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; }
[ "$(xprop -root _NET_NUMBER_OF_DESKTOPS | grep -oE '[0-9]+$')" -ge 2 ] || fail "openbox offers one desktop only"
home="$(desktop)"
away=$(((home + 1) % 2))
stdbuf -oL xev -id "$main" -event property >"$work/menu-properties.txt" 2>&1 &
properties=$!
for switch in 1 2 3 4 5 6 7 8 9 10; do
  xdotool set_desktop "$away"
  until_true on_desktop "$away" || fail "switch $switch: no other desktop"
  for look in 1 2 3 4 5; do
    asks_attention "$main" && fail "switch $switch: the menu asks for attention from its desktop"
    on_desktop "$away" || fail "switch $switch: the menu took the player back to its desktop"
    sleep 0.1
  done
  xdotool set_desktop "$home"
  until_true on_desktop "$home" || fail "switch $switch: no way back to the menu's desktop"
  until_true is_active "$main" || fail "switch $switch: back on its desktop the menu does not have the keyboard"
done
kill "$properties"
! grep -q '(_NET_WM_STATE)' "$work/menu-properties.txt" ||
  fail "the menu's window state changed while the desktops switched"
echo "ok: talvo menu left alone by switches to another desktop, with the keyboard back on its own"

before="$(clients talvo)"
click 512 440  # Options
options="$(wait_new_top talvo "$before" "640 480")" || fail "Options did not open"
check_talvo_screen "$options" options
until_true is_active "$options" || fail "Options does not have the keyboard"
# High Score In without an export file: a box centred on Options, frame and
# all; once it is answered Options has the keyboard again.
box_named() { xwininfo -root -tree | grep "\"$1\"" | grep -oE '0x[0-9a-f]+' | head -1; }
scorefile_box() { [ -n "$(box_named ScoreFile)" ]; }
click 620 484  # High Score In
until_true scorefile_box || fail "no box after High Score In without an export file"
box="$(box_named ScoreFile)"
until_true is_active "$box" || fail "the ScoreFile box does not have the keyboard"
centred_on_options() {
  local x y w h extents
  read -r x y w h <<<"$(client_geometry "$box")"
  extents="$(xprop -id "$box" _NET_FRAME_EXTENTS | grep -oE '[0-9]+, [0-9]+, [0-9]+, [0-9]+')"
  [ -n "$extents" ] || return 1
  IFS=', ' read -r left right top bottom <<<"$extents"
  # Twice the centre of the frame's outer edge against twice Options' centre.
  local cx=$((2 * (x - left) + w + left + right)) cy=$((2 * (y - top) + h + top + bottom))
  [ $((cx - 1024)) -ge -2 ] && [ $((cx - 1024)) -le 2 ] && [ $((cy - 768)) -ge -2 ] && [ $((cy - 768)) -le 2 ]
}
until_true centred_on_options ||
  fail "the ScoreFile box is at $(client_geometry "$box") with a frame of $(xprop -id "$box" _NET_FRAME_EXTENTS), not centred on Options"
xdotool key Return
until_true is_active "$options" || fail "after the ScoreFile box Options does not have the keyboard"
echo "ok: talvo box centred on its screen, which has the keyboard back after it"
xdotool key Escape
until_true is_active "$main" || fail "back from Options the menu does not have the keyboard"

before="$(clients talvo)"
click 512 376  # High Score
score="$(wait_new_top talvo "$before" "640 480")" || fail "the High Score screen did not open"
check_talvo_screen "$score" "high score"
until_true is_active "$score" || fail "the High Score screen does not have the keyboard"
xdotool key Escape
until_true is_active "$main" || fail "back from High Score the menu does not have the keyboard"
placed_at "$main" "192 144" || fail "back from High Score the menu is at $(client_geometry "$main")"
xdotool key Escape
until_true ended "$pid" || fail "Esc on the menu did not end Talvo"

# Third start with the settings but no high-score file: the owner's name is
# asked again, without the disclaimer. A click on the splash during its pause
# leaves the menu to come up in front of it, with the keyboard; once the name
# is entered the menu has the keyboard: Esc ends the program.
rm -f "$work/talvo/Talvo.dat"
pid="$(start talvo)"
splash_seen() { [ -n "$(top_client talvo)" ]; }
until_true splash_seen || fail "no splash at the third start"
click 300 200
# The splash's window is made first: it has the lower number.
menu_in_front() {
  local ids top
  ids="$(clients talvo)"
  [ "$(grep -c . <<<"$ids")" -eq 2 ] || return 1
  top="$(tail -1 <<<"$ids")"
  [ $((top)) -gt $(($(head -1 <<<"$ids"))) ] && is_active "$top"
}
until_true menu_in_front || fail "after a click on the splash the menu is not in front with the keyboard"
main="$(top_client talvo)"
click 512 401  # into the name box
xdotool type --delay 30 "Bea"
xdotool key Return
splash_gone() { [ "$(clients talvo)" = "$main" ]; }
until_true splash_gone || fail "the name did not end the prompt at the third start"
until_true is_active "$main" || fail "after the name the menu does not have the keyboard"
xdotool key Escape
until_true ended "$pid" || fail "Esc on the menu after the name did not end Talvo"
echo "ok: talvo menu in front of a clicked splash, and has the keyboard after the name"

# ---------------------------------------------------------------- Kubrin
# Its forms have a frame; the frame's outer corner stands at the form's place.
cp -r "$(dirname "$kubrin")" "$work/kubrin"
pid="$(start kubrin)"
menu="$(wait_new_top kubrin "" "570 383")" || fail "no menu window of Kubrin"
until_true outer_at "$menu" "38 41" || fail "Kubrin's menu is at $(outer_place "$menu"), not 38 41"
in_taskbar "$menu" || fail "Kubrin's menu is left out of the task bar"
shows_picture 570x383+$(client_geometry "$menu" | awk '{print $1 "+" $2}') kubrin-menu ||
  fail "Kubrin's menu shows no picture"
until_true is_active "$menu" || fail "Kubrin's menu does not have the keyboard"
xdotool type --delay 30 "Bo"
xdotool key Return  # PLAY!
play="$(wait_new_top kubrin "$menu" "531 417")" || fail "Kubrin's play form did not open"
until_true outer_at "$play" "46 25" || fail "Kubrin's play form is at $(outer_place "$play"), not 46 25"
shows_picture 531x417+$(client_geometry "$play" | awk '{print $1 "+" $2}') kubrin-play ||
  fail "Kubrin's play form shows no picture"
echo "ok: kubrin menu and play form in place"
kill "$pid"
exit 0
