#!/usr/bin/env bash
# The framework in a real terminal: tvdemo ($2) runs in a detached tmux
# session of 80x25. Checks the dialog's glyphs and colours, a terminal
# resize, that the idle program sleeps, typing, Tab, arrows, an Alt key,
# a mouse click, suspend and resume around a shell command, and that the
# terminal is given back on exit.
set -euo pipefail
unset TMUX
demo=${2:?usage: tv_dialog.sh crierbox tvdemo}
sock="tvdemo-$$"

source "$(dirname "$0")/tmux.bash"
trap 't kill-server 2>/dev/null || true' EXIT
# Colour checks read the screen with its escape sequences, a few times
# over while the program may still be drawing.
retry() {
  for _ in $(seq 1 50); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
lineMatches() { t capture-pane -p -e -t s | grep -F -- "$2" | grep -qE -- "$1"; }
rowMatchesWithColours() { t capture-pane -p -e -t s | sed -n "$1p" | grep -qE -- "$2"; }
expectLine() { # pattern text: some line holding text also matches pattern
  retry lineMatches "$1" "$2" || fail "no line with '$2' matching /$1/"
}
expectRow() { # row (from 1) pattern
  retry rowMatchesWithColours "$1" "$2" || fail "row $1 does not match /$2/"
}
# A quick click as the terminal sends it once the program asked for SGR
# reports, its press and release in one burst: column, row (from 0).
click() {
  local at
  at=$(printf '0;%d;%d' $(($1 + 1)) $(($2 + 1)))
  t send-keys -t s -l "$(printf '\033[<%sM\033[<%sm' "$at" "$at")"
}
cpuTicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

t -f /dev/null -u new-session -d -s s -x 80 -y 25 \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$demo'; echo \"exit=\$?\"; stty -a | tr ' ;' '\n\n' | grep -qx echo && echo echo-on; sleep 60"
waitFor "Test Dialog" 30

echo "--- the dialog as drawn:"
screen

# Glyphs: box drawing, the close icon, shadows, clusters, the desktop.
waitFor "╔═[■]══════════ Test Dialog ═══════════════╗"
waitFor "║  Name     tv"
waitFor "║   ( ) Red            [ ] Loud"
waitFor "║   (•) Green          [ ] Fast"
waitFor "▀▀▀▀▀▀▀▀       ▀▀▀▀▀▀▀▀"
waitFor "╚══════════════════════════════════════════╝░░"
waitFor " Alt-X Exit  F2 Dialog  F3 Shell"

# Colours (BIOS order mapped to the terminal's; tmux writes only the
# changes): the active frame white (bright, or bold with 8 colours), the
# close icon light green, green buttons, a gray menu bar with a red hot
# key, a blue-on-gray desktop, a red hot key on the status line.
expectLine '(97|1)m' "Test Dialog"
expectLine '(92|32)m' "Test Dialog"
expectLine '42m' "Cancel"
expectRow 1 '30m.*47m.*31mF'
expectRow 25 '31mAlt-X'
expectLine '34m' "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░"

# A resized terminal re-lays the desktop, menu bar and status line.
t resize-window -t s -x 100 -y 30
waitFor "$(printf '░%.0s' $(seq 1 100))"
expectRow 30 'Alt-X'
t resize-window -t s -x 80 -y 25
expectRow 25 'Alt-X'

# An idle program sleeps: under 1% of a core over three seconds.
pid=$(pgrep -P "$(t display -p -t s '#{pane_pid}')" | head -n1)
[ -n "$pid" ] || fail "no demo process"
before=$(cpuTicks "$pid")
sleep 3
after=$(cpuTicks "$pid")
ticks=$((after - before))
echo "idle: $ticks clock ticks in 3 s (of $(getconf CLK_TCK) a second)"
[ $((ticks * 100)) -le $((3 * $(getconf CLK_TCK))) ] || fail "idle program used $ticks ticks in 3 s"

# Keys: typing replaces the selected text, Tab, an arrow, Alt+letter.
t send-keys -t s hello
waitFor "║  Name     hello"
t send-keys -t s Tab Down
waitFor "║   (•) Blue"
t send-keys -t s M-f
waitFor "[X] Fast"

# The mouse: a click on Loud.
row=$(screen | grep -nF "[ ] Loud" | cut -d: -f1)
col=$(screen | sed -n "${row}p" | sed 's/\[ \] Loud.*//' | wc -m)
click "$((col + 2))" "$((row - 1))"
waitFor "[X] Loud"

# Enter presses OK; the answer comes back in a message box.
t send-keys -t s Enter
waitFor "command 10 name=hello colour=2"
waitFor "options=3"
echo "--- the message box:"
screen

# Enter closes it. F3 hands the terminal to a shell command and takes it
# back, drawn in full.
t send-keys -t s Enter
waitGone "Information"
t send-keys -t s F3
waitFor "external program ran"
screen | grep -qF "Alt-X Exit" && fail "the program's screen is still shown while suspended"
t send-keys -t s Enter
waitFor " Alt-X Exit  F2 Dialog  F3 Shell"
waitFor "  File"

# Alt-X on the status line ends the program; the shell's screen and
# terminal modes are back.
t send-keys -t s M-x
waitFor "exit=0"
waitFor "tvdemo ended: command 10 name=hello colour=2 options=3"
waitFor "echo-on"
screen | grep -qF "╔" && fail "the program's screen is still shown"
echo "--- after exit:"
screen | sed '/^$/d'
echo "PASS"
