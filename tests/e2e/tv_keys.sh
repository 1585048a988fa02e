#!/usr/bin/env bash
# Keys and the mouse as tmux sends them, under each terminal description a
# program may be given (the description tmux sets, and the common others):
# tvdemo ($2) in a detached tmux session of 80x25. In the dialog's input
# line Home, End, Ctrl-Left and Alt-Left move the cursor and the dialog
# stays open (so do Alt-Enter and Alt-.); the dialog is dragged by its
# frame; the mouse modes are on while the program has the terminal, off
# while a shell command runs, after exit and after SIGTERM.
set -euo pipefail
unset TMUX
demo=${2:?usage: tv_keys.sh crierbox tvdemo}
base="tvkeys-$$"

source "$(dirname "$0")/tmux.bash"
trap 'for s in $(seq 0 4); do tmux -L "$base-$s" kill-server 2>/dev/null || true; done' EXIT

# Whether tmux has been asked by the program for button-motion tracking
# with SGR reports.
mouseFlags() { t display -p -t s '#{mouse_button_flag}#{mouse_sgr_flag}'; }
mouseIs() { [ "$(mouseFlags)" = "$1" ]; }
expectMouse() { # 11 or 00
  waitUntil 10 mouseIs "$1" || fail "mouse modes are $(mouseFlags), not $1"
}
# An SGR mouse report: button code, column and row from 0, M or m.
sgr() { t send-keys -t s -l "$(printf '\033[<%d;%d;%d%s' "$1" $(($2 + 1)) $(($3 + 1)) "$4")"; }
# Where the dialog's top left corner is: "column row", both from 0.
corner() {
  local r
  r=$(screen | grep -nF "Test Dialog" | head -n1 | cut -d: -f1)
  [ -n "$r" ] || return 1
  echo "$(screen | sed -n "${r}p" | sed 's/╔.*//' | wc -m | awk '{ print $1 - 1 }') $((r - 1))"
}
cornerIs() { [ "$(corner)" = "$1" ]; }
open() { screen | grep -qF "Test Dialog"; }
stillOpen() { # after what
  open || fail "the dialog closed after $1"
}

n=0
for term in tmux-256color xterm-256color screen-256color linux; do
  echo "--- TERM=$term"
  sock="$base-$n"
  n=$((n + 1))
  t -f /dev/null -u new-session -d -s s -x 80 -y 25 \
    "env TERM=$term LANG=C.UTF-8 LC_ALL=C.UTF-8 '$demo'; echo \"exit=\$?\"; sleep 60"
  waitFor "Test Dialog" 30
  expectMouse 11

  # "tv" is selected: typing replaces it.
  t send-keys -t s -l "one two"
  waitFor "Name     one two "
  t send-keys -t s Home
  t send-keys -t s -l "A"
  waitFor "Name     Aone two "
  t send-keys -t s End
  t send-keys -t s -l "Z"
  waitFor "Name     Aone twoZ"
  t send-keys -t s C-Left
  t send-keys -t s -l "B"
  waitFor "Name     Aone BtwoZ"
  t send-keys -t s M-Left
  t send-keys -t s -l "C"
  waitFor "Name     Aone CBtwoZ"
  stillOpen "Home, End, Ctrl-Left and Alt-Left"
  t send-keys -t s M-Enter
  t send-keys -t s M-.
  t send-keys -t s -l "D"
  waitFor "Name     Aone CDBtwoZ"
  stillOpen "Alt-Enter and Alt-."

  # A drag by the title bar moves the dialog by the same distance.
  read -r x y < <(corner)
  sgr 0 $((x + 6)) "$y" M
  sgr 32 $((x + 3)) $((y + 2)) M
  sgr 32 $((x + 1)) $((y + 3)) M
  sgr 0 $((x + 1)) $((y + 3)) m
  waitUntil 10 cornerIs "$((x - 5)) $((y + 3))" || fail "the dialog at $(corner), not $((x - 5)) $((y + 3)), after a drag"

  # Enter accepts; the answer's box is closed with Enter.
  t send-keys -t s Enter
  waitFor "name=Aone CDBtwoZ"
  t send-keys -t s Enter
  waitGone "name=Aone CDBtwoZ"

  # A shell command has the terminal without the mouse modes.
  t send-keys -t s F3
  waitFor "external program ran"
  expectMouse 00
  t send-keys -t s Enter
  waitFor " Alt-X Exit  F2 Dialog  F3 Shell"
  expectMouse 11

  t send-keys -t s M-x
  waitFor "exit=0"
  expectMouse 00
  t kill-server
done

# Ended by SIGTERM, the program leaves the terminal without mouse reporting.
sock="$base-$n"
t -f /dev/null -u new-session -d -s s -x 80 -y 25 \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$demo'; echo \"exit=\$?\"; sleep 60"
waitFor "Test Dialog" 30
expectMouse 11
pid=$(pgrep -P "$(t display -p -t s '#{pane_pid}')" | head -n1)
[ -n "$pid" ] || fail "no demo process"
kill -TERM "$pid"
waitFor "exit="
expectMouse 00
t kill-server
echo "PASS"
