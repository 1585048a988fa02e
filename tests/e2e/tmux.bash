# Helpers for the end-to-end scripts that drive a program in a detached
# tmux session "s" on the server named by $sock (sourced, not a test).
t() { tmux -L "$sock" "$@"; }
screen() { t capture-pane -p -t s; }
keys() { t send-keys -t s "$@"; }
# Typed text, sent literally.
text() { t send-keys -t s -l "$1"; }
fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  screen || true
  exit 1
}
waitFor() { # text [seconds]
  local tries=$(( ${2:-10} * 10 ))
  for _ in $(seq 1 "$tries"); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the screen never showed: $1"
}
# Polls until a command succeeds, at most the seconds given; the scripts
# never assert after a fixed sleep, which fails under load for no fault.
waitUntil() { # seconds command...
  local tries=$(( $1 * 10 ))
  shift
  for _ in $(seq 1 "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
notShown() { ! screen | grep -qF -- "$1"; }
waitGone() { # text [seconds]
  waitUntil "${2:-10}" notShown "$1" || fail "the screen still shows: $1"
}
rowMatches() { screen | sed -n "$1p" | grep -qE -- "$2"; }
waitRow() { # row (from 1) pattern [seconds]
  waitUntil "${3:-10}" rowMatches "$1" "$2" || fail "row $1 never matched /$2/: '$(screen | sed -n "$1p")'"
}
