#!/usr/bin/env bash
# crierbox ($1) with an external editor, in a detached tmux session of
# 80x25 in a fresh folder holding conference 1 (written by tabletool, built
# beside tvdemo, $2). The sysop names the editor through Configure -> BBS
# Common, typed in mixed case, then writes a news item through F4 -> New:
# title, retain days, OK. The editor (a script from tests/editors) shows
# that it has the terminal with the desktop gone, makes the terminal
# 100x30 while it runs and appends its lines to NEWS.WRK. The desktop must
# come back whole at the new size (menu bar, clock, status line), the item
# must be in CBTEXT with the editor's text, and NEWS.WRK and CB.SWP must
# not be left behind.
set -euo pipefail
unset TMUX
crierbox=$(realpath "${1:?usage: editor.sh crierbox tvdemo}")
tool=$(dirname "$(realpath "${2:?usage: editor.sh crierbox tvdemo}")")/tabletool
editors=$(cd "$(dirname "$0")/../editors" && pwd)
sock="crierbox-editor-$$"
work=$(mktemp -d)

source "$(dirname "$0")/tmux.bash"
trap 't kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
row() { screen | sed -n "$1p"; }

cd "$work"
"$tool" conferences 1 "$work" >/dev/null
cp "$editors/handshake.sh" NewsEditor.sh
t -f /dev/null new-session -d -s s -x 80 -y 25 -c "$work" \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 E2E_TMUX='$sock' '$crierbox'; echo \"exit=\$?\"; sleep 60"
waitFor "≡  File  Configure  News" 30

# Configure -> BBS Common: ten Tabs from the BBS name reach the external
# editor; Enter moves on to the swap options, Enter there is OK.
t send-keys -t s M-c
waitFor "BBS Common"
t send-keys -t s b
waitFor "BBS Options"
for _ in $(seq 1 10); do t send-keys -t s Tab; done
t send-keys -t s -l "./NewsEditor.sh"
waitFor "./NewsEditor.sh"
t send-keys -t s Enter
t send-keys -t s Enter
for _ in $(seq 1 50); do
  screen | grep -qF "BBS Options" || break
  sleep 0.1
done
screen | grep -qF "BBS Options" && fail "the options dialog did not close"
[ "$(dd if=CRIERBOX.OPT bs=1 skip=137 count=16 2>/dev/null | tr '\0' '.')" = "./NewsEditor.sh." ] ||
  fail "CRIERBOX.OPT does not hold the editor as typed: $(od -c -j 137 -N 31 CRIERBOX.OPT)"

# F4 -> New: the title, Tab, the retain days, Tab to OK, Enter.
t send-keys -t s F4
waitFor "Conference 1"
t send-keys -t s M-n
waitFor "News Information"
t send-keys -t s -l "Editor news"
t send-keys -t s Tab
t send-keys -t s -l "21"
t send-keys -t s Tab
t send-keys -t s Enter

# The editor has the terminal; the desktop is gone from it.
waitFor "The editor has the terminal"
echo "--- while the editor runs:"
screen | sed '/^$/d'
screen | grep -qF "News Information" && fail "the form is still on the screen while the editor runs"
screen | grep -qF "Alt-X Exit" && fail "the desktop is still on the screen while the editor runs"
touch editor.go

# Back on the desktop, laid out for the terminal's new size.
clock='[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'
for _ in $(seq 1 100); do
  row 1 | grep -qE "^  ≡  File  Configure  News {65}$clock$" && break
  sleep 0.1
done
row 1 | grep -qE "^  ≡  File  Configure  News {65}$clock$" || fail "menu bar and clock at 100 columns: '$(row 1)'"
waitFor "Conferences"
row 30 | grep -qE '^ Alt-X Exit  F4 News Manager +[1-9][0-9]*$' || fail "status line on row 30: '$(row 30)'"
[ "$(row 30 | wc -m)" -eq 100 ] || fail "the status line does not span 100 columns"
echo "--- after the editor:"
screen
screen | grep -qF "The editor has the terminal" && fail "the editor's screen was not drawn over"

t send-keys -t s Escape
t send-keys -t s M-x
waitFor "exit=0"

[ "$("$tool" item 1 1)" = "$(printf 'Editor news\n21\nWritten in the editor\nin a real terminal')" ] ||
  fail "CBTEXT holds: $("$tool" item 1 1)"
"$tool" keys CBTEXT >/dev/null || fail "CBTEXT is not sound"
[ ! -e NEWS.WRK ] || fail "NEWS.WRK was left behind"
[ ! -e CB.SWP ] || fail "CB.SWP was made"
echo "PASS"
