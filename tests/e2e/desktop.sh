#!/usr/bin/env bash
# crierbox ($1) in a real terminal: a detached tmux session of 80x25 in a
# fresh folder. Checks the desktop (menu bar, status line, the clock
# ticking at the top right, the free-memory figure at the bottom right),
# that CB.CFG is created, the About dialog opening and closing, Alt-X
# ending the program with exit code 0 and the terminal given back; then
# `crierbox -e` in a terminal: the Information window's run ends with exit
# code 0, the report written, its message box on the restored terminal.
set -euo pipefail
unset TMUX
crierbox=$(realpath "${1:?usage: desktop.sh crierbox tvdemo}")
base="crierbox-$$"
work=$(mktemp -d)

source "$(dirname "$0")/tmux.bash"
# One tmux server per run of the program: a new session on a server that is
# still shutting down can fail.
trap 'tmux -L "$base-desktop" kill-server 2>/dev/null || true; tmux -L "$base-batch" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
row() { screen | sed -n "$1p"; }
# The program ($@) in a fresh tmux session; afterwards its exit code and
# whether the terminal echoes again.
start() {
  t -f /dev/null new-session -d -s s -x 80 -y 25 -c "$work" \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 $*; echo \"exit=\$?\"; stty -a | tr ' ;' '\n\n' | grep -qx echo && echo echo-on; sleep 60"
}

cd "$work"
sock="$base-desktop"
start "'$crierbox'"
waitFor "≡  File  Configure  News" 30
clock='[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'
# The first idle draws the clock and the figure.
waitRow 1 "$clock\$"
waitRow 25 '[1-9][0-9]{0,11}$'
echo "--- the desktop as drawn:"
screen

row 1 | grep -qE "^  ≡  File  Configure  News {45}$clock$" || fail "menu bar and clock: '$(row 1)'"
row 25 | grep -qE '^ Alt-X Exit  F4 News Manager {39} *[1-9][0-9]{0,11}$' ||
  fail "status line and free-memory figure: '$(row 25)'"
[ "$(row 25 | wc -m)" -eq 80 ] || fail "the figure does not end in column 79 (the 13th column is a blank)"
for r in $(seq 2 24); do
  [ "$(row "$r")" = "$(printf '░%.0s' $(seq 1 80))" ] || fail "desktop row $r is not all background"
done
first=$(row 1 | grep -oE "$clock")
clockMoved() { [ "$(row 1 | grep -oE "$clock")" != "$first" ]; }
waitUntil 10 clockMoved || fail "the clock stood still at $first"

[ "$(stat -c %s CB.CFG)" -eq 64 ] || fail "CB.CFG is not 64 bytes"
[ "$(head -c 1 CB.CFG | od -An -tu1 | tr -d ' ')" = 63 ] || fail "CB.CFG does not begin with 63"

# F10, Enter opens the ≡ menu, Enter chooses About; Enter presses OK.
t send-keys -t s F10
t send-keys -t s Enter
waitFor "About..."
t send-keys -t s Enter
waitFor "═ About ═"
waitFor "║              CrierBox               ║"
waitFor "Version "
echo "--- About:"
screen | sed -n 7,19p
t send-keys -t s Enter
waitGone "═ About ═"

# Alt-X ends the program; the shell's screen and terminal modes are back.
t send-keys -t s M-x
waitFor "exit=0"
waitFor "echo-on"
screen | grep -qF "Alt-X Exit" && fail "the program's screen is still shown"

# A batch run from a terminal: the jobs behind the Information window, then
# the terminal restored and the table's message box written to it.
sock="$base-batch"
start "'$crierbox' -e"
waitFor "exit=0" 30
waitFor "echo-on"
screen | grep -qF "Error: Cannot open conference database" || fail "the message box was not written to the terminal"
screen | grep -qF "Information" && fail "the program's screen is still shown"
grep -qF "CrierBox automatic export for $(date +%m/%d/%Y)" CBEVENT.PRC || fail "no export block in the report"
grep -qF "Cannot open conference database" CBEVENT.PRC || fail "the report lacks the export's line"
echo "--- after crierbox -e:"
screen | sed '/^$/d'
echo "PASS"
