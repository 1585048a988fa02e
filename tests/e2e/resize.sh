#!/usr/bin/env bash
# Dialogs while the terminal changes size, in a real terminal, keys only:
# the conference dialog opened at 80x25, the terminal made 40x12 and then
# 80x25 again, and the dialog is whole, its buttons where they were; the
# dialog opened in a 40x12 terminal keeps its frame's top-left corner in
# sight and is whole once the terminal is 80x25. Each time a conference is
# then saved with the dialog's keys and lands in the table.
set -euo pipefail
unset TMUX
crierbox=$(realpath "${1:?usage: resize.sh crierbox tvdemo}")
tabletool="$(dirname "$(realpath "${2:?usage: resize.sh crierbox tvdemo}")")/tabletool"
sock="crierbox-resize-$$"
work=$(mktemp -d)

source "$(dirname "$0")/tmux.bash"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
# The terminal made W x H, waited out until the program has laid itself
# out anew: its clock ends the menu bar at the new width (tmux alone only
# crops or pads what was drawn).
size() { # W H
  t resize-window -t s -x "$1" -y "$2"
  waitRow 1 "^  ≡  File  Configure  News {$(($1 - 35))}[0-9]{2}:[0-9]{2}:[0-9]{2} *$"
  waitRow "$2" "^ Alt-X Exit"
}
# The dialog's button row and its frame's bottom, as at 80x25.
whole() {
  waitFor "║      Save ▄    Next ▄    Prev ▄    Add  ▄    Drop ▄    ║"
  waitFor "╚════════════════════════════════════════════════════════╝"
}
# A new conference typed into the empty form, then Enter presses Save.
saveConference() { # number
  text "$1"; keys Tab
  text "Conference $1"; keys Enter
  text "Host"; keys Enter
  text "."; keys Enter
  keys Enter
  waitFor "Conference No...  $(printf '%4d' "$1")"
}

cd "$work"
t -f /dev/null new-session -d -s s -x 80 -y 25 -c "$work" \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$crierbox'; echo \"exit=\$?\"; sleep 60"
waitFor "≡  File  Configure  News" 30

keys M-o
whole
size 40 12
size 80 25
whole
saveConference 3

# Closed (Tab leaves the name field for the host, the path, then the layout buttons,
# where Esc reaches the dialog), then opened again in a small terminal.
keys Tab Tab Tab Escape
waitGone "Conference No"
size 40 12
keys M-o
waitRow 2 "^╔═\[■\]═"
size 80 25
whole
keys M-a
waitFor "Conference No...       "
saveConference 4
keys Tab Tab Tab Escape
waitGone "Conference No"
keys M-x
waitFor "exit=0"

stored=$("$tabletool" show-conferences | cut -d'|' -f1,2 | tr '\n' ' ')
[ "$stored" = "3|Conference 3 4|Conference 4 " ] || fail "CRIERBOX holds $stored"
echo "PASS"
