# Sourced by the window tests: a work folder removed at exit with every job
# started, fail and until_true, and a display of its own on a fresh Xvfb with
# the programs' environment; xvfb holds the server's process.

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  [ -n "${SMOKE_SHOTS:-}" ] && import -window root "$SMOKE_SHOTS/failure.png" 2>/dev/null
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -20 "$log"; }
  done
  exit 1
}

# Polls "$@" every 0.1 s until it succeeds, for at most $limit seconds.
limit=30
until_true() {
  local tries=$((limit * 10))
  while ! "$@" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Xvfb picks a free display itself and names it once it takes connections,
# so the programs never land on another server's display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
until_true test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$work/data" HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_DATA_HOME" "$HOME" "$XDG_CONFIG_HOME"
