#!/usr/bin/env bash
# The colour dialogs of crierbox ($1) in a real terminal (tmux, 80x25, a
# fresh folder), keys only. Alt-S: the desktop's foreground from blue to
# green, OK; the desktop turns green at once, CB.CFG holds it, and a new
# start shows it again. Alt-E: "Paper Edge" one foreground brighter, OK;
# byte 86 of CRIERBOX.OPT holds it and the desktop stays green.
set -euo pipefail
unset TMUX
crierbox=$(realpath "${1:?usage: colors.sh crierbox tvdemo}")
base="crierbox-colors-$$"
work=$(mktemp -d)

source "$(dirname "$0")/tmux.bash"
trap 'tmux -L "$base-1" kill-server 2>/dev/null || true; tmux -L "$base-2" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
start() {
  t -f /dev/null new-session -d -s s -x 80 -y 25 -c "$work" \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$crierbox'; echo \"exit=\$?\"; sleep 60"
  waitFor "≡  File  Configure  News" 30
}
# The colour codes of desktop row 2 (the first under the menu bar): the
# colour set at its first cell, and nothing else along the row.
desktopRow() { t capture-pane -e -p -t s | sed -n 2p; }
waitDesktop() { # code the row must start with, e.g. $'\e[32m'
  for _ in $(seq 1 50); do
    [ "$(desktopRow)" = "$1$(printf '░%.0s' $(seq 1 80))" ] && return 0
    sleep 0.1
  done
  fail "desktop row 2 is not '$(echo "$1" | cat -v)' throughout: '$(desktopRow | cat -v)'"
}
byteAt() { od -An -tx1 -j "$2" -N 1 "$1" | tr -d ' '; }

cd "$work"
sock="$base-1"
start
# 71: blue on light gray; the menu bar before it is black on light gray.
waitDesktop $'\e[34m'
[ "$(byteAt CB.CFG 1)" = 71 ] || fail "CB.CFG starts with desktop $(byteAt CB.CFG 1)"

# Alt-S: group Desktop, item Color; Tab Tab to the foreground, Right from
# blue (1) to green (2), Enter presses OK.
t send-keys -t s M-s
waitFor "═ Colors ═"
screen | grep -qF " Desktop " || fail "no Desktop group"
t send-keys -t s Tab Tab Right Enter
waitGone "═ Colors ═"
waitDesktop $'\e[32m'
[ "$(byteAt CB.CFG 1)" = 72 ] || fail "CB.CFG holds desktop $(byteAt CB.CFG 1), not 72"
[ "$(stat -c %s CB.CFG)" -eq 64 ] || fail "CB.CFG is not 64 bytes"

t send-keys -t s M-x
waitFor "exit=0"

# A new start shows the desktop as it was chosen.
sock="$base-2"
start
waitDesktop $'\e[32m'

# Alt-E: the first opening makes CBNC.CFG from the screen palette, whose
# entry 31 (Paper Edge) is 7E; Tab to the items, End to Paper Edge, Tab to
# the foreground, Right to 15: 7F.
[ -e CBNC.CFG ] && fail "CBNC.CFG exists before the first opening"
t send-keys -t s M-e
waitFor "═ Colors ═"
screen | grep -qF " News Colors " || fail "no News Colors group"
t send-keys -t s Tab End Tab Right Enter
waitGone "═ Colors ═"
for _ in $(seq 1 50); do
  [ "$(byteAt CRIERBOX.OPT 86)" = 7f ] && break
  sleep 0.1
done
[ "$(byteAt CRIERBOX.OPT 86)" = 7f ] || fail "CRIERBOX.OPT byte 86 is $(byteAt CRIERBOX.OPT 86), not 7f"
[ "$(stat -c %s CRIERBOX.OPT)" -eq 168 ] || fail "CRIERBOX.OPT is not 168 bytes"
[ "$(byteAt CBNC.CFG 31)" = 7f ] || fail "CBNC.CFG entry 31 is $(byteAt CBNC.CFG 31)"
[ "$(byteAt CBNC.CFG 1)" = 72 ] || fail "CBNC.CFG was not made from the screen palette"
waitDesktop $'\e[32m'
echo "--- after both dialogs:"
screen
t send-keys -t s M-x
waitFor "exit=0"
echo "PASS"
