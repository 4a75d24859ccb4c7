# Sourced by the measuring scripts, after root and program are set: the window
# tests' display of its own (a work folder removed at exit, fail, until_true,
# Xvfb) with openbox, and Talvo's first start in a copy of the program folder.
# SDL_AUDIODRIVER from outside picks a real sound device (default: none).
driver="${SDL_AUDIODRIVER:-dummy}"
. "$root/tests/smoke/x_display.sh"
export SDL_AUDIODRIVER="$driver"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
until_true wm_ready || fail "openbox did not start"

# A top-level window whose line in the window tree matches $1.
shown() {
  local tree
  tree="$(xwininfo -root -tree)"
  grep -q "$1" <<<"$tree"
}

# The program folder copied to $work/talvo, without settings or scores: the
# program's next start is a first start.
copy_talvo() {
  cp -r "$program" "$work/talvo"
  sync  # a freshly copied program's pages would count as its own written memory
  rm -f "$work/talvo/Sound/Talvo.ini" "$work/talvo/Talvo.dat"
}

# Answers a first start once Talvo shows: the owner's name, then Yes to the
# disclaimer; the menu is left resting.
answer_first_start() {
  until_true shown '"Talvo"' || fail "Talvo did not start"
  sleep 4  # the splash and the menu unrolling
  xdotool mousemove 512 401 click 1
  sleep 0.3
  xdotool type --delay 30 "Ace"
  xdotool key Return
  until_true shown '"DISCLAIMER"' || fail "no disclaimer after the name"
  sleep 0.5
  xdotool key y
  sleep 1
}
