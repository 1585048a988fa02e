# Helpers for the end-to-end scripts that drive a program in a detached
# tmux session "s" on the server named by $sock (sourced, not a test).
t() { tmux -L "$sock" "$@"; }
screen() { t capture-pane -p -t s; }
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
