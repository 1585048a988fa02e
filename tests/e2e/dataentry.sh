#!/usr/bin/env bash
# crierbox ($1) in a real terminal, as a sysop sets it up in a fresh folder:
# Alt-O, two conferences typed in (Tab and Enter between the entries, the
# layout chosen with the arrow keys, Save by Alt-S and by Enter on the
# focused button), Next and Prev between them, one changed and saved through
# the change question, Esc, then Alt-B: the BBS name and the colour codes
# changed, OK; the terminal made larger, the clock and the memory figure
# at its new right edge; Alt-X. The CRIERBOX table then holds exactly what was typed
# and CRIERBOX.OPT the two options.
set -euo pipefail
unset TMUX
crierbox=$(realpath "${1:?usage: dataentry.sh crierbox tvdemo}")
# tabletool is built beside tvdemo ($2).
tabletool=$(dirname "$(realpath "${2:?usage: dataentry.sh crierbox tvdemo}")")/tabletool
sock="crierbox-dataentry-$$"
work=$(mktemp -d)

source "$(dirname "$0")/tmux.bash"
trap 't kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

cd "$work"
mkdir news1 news2
t -f /dev/null new-session -d -s s -x 80 -y 25 -c "$work" \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$crierbox'; echo \"exit=\$?\"; sleep 60"
waitFor "≡  File  Configure  News" 30

# The first conference: the empty form opens on the number line.
keys M-o
waitFor "Conference No..."
waitFor "Next Seq...     1"
text "12"; keys Tab
text "Main Board"; keys Enter
text "Sam Host"; keys Enter
text "news1"; keys Enter
keys Down            # Printer Paper
keys Tab
text "main"; keys Enter
text "maing"
keys M-s
waitFor "Conference No...    12"

# The second: Add, the number line again; Header Format; Enter moves from
# the ANSI name to Save, and Enter presses the focused button.
keys M-a
waitGone "Conference No...    12"
text "7"; keys Tab
text "Second"; keys Tab
text "Host Two"; keys Tab
text "news2"; keys Tab
keys Down Down       # Header Format
keys Tab
text "two"; keys Enter
text "twog"; keys Enter
keys Enter
waitFor "Conference No...     7"

# Next and Prev step between them in number order.
keys M-n
waitFor "Main Board"
waitFor "Conference No...    12"
keys M-p
waitFor "Conference No...     7"
waitFor "Second"

# A change, then Next: the question; Yes saves it and shows conference 12.
keys BTab            # from Save back to the ANSI name
text "twox"
keys M-n
waitFor "Record has been changed.  Save?"
keys M-y
waitFor "Conference No...    12"
echo "--- the conference dialog:"
screen | sed -n 5,21p

# Esc ends the dialog from outside a field: Tab to Save first.
keys Tab Tab
keys Escape
waitGone "Conference No..."

# The BBS options: the name and the colour codes.
keys M-b
waitFor "BBS Options"
text "Crier Point BBS"
keys M-c Down        # Wildcat
echo "--- the options dialog:"
screen | sed -n 2,24p
keys M-k
waitGone "BBS Options"

# A larger terminal: the clock and the memory figure move to its right edge.
t resize-window -t s -x 100 -y 30
clock='[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'
for _ in $(seq 1 50); do
  screen | sed -n 1p | grep -qE "^  ≡  File  Configure  News {65}$clock$" &&
    screen | sed -n 30p | grep -qE ' *[1-9][0-9]{0,11}$' &&
    [ "$(screen | sed -n 30p | wc -m)" -eq 100 ] && break
  sleep 0.1
done
screen | sed -n 1p | grep -qE "^  ≡  File  Configure  News {65}$clock$" || fail "the clock left the right edge"
[ "$(screen | sed -n 30p | wc -m)" -eq 100 ] || fail "the memory figure left the right edge"

keys M-x
waitFor "exit=0"

expected="7|Second|Host Two|news2|TWO|TWOX|1|3
12|Main Board|Sam Host|news1|MAIN|MAING|1|2"
got=$("$tabletool" show-conferences) || fail "the conference table is not sound: $got"
[ "$got" = "$expected" ] || fail "the conference table holds:
$got"

[ "$(stat -c %s CRIERBOX.OPT)" -eq 168 ] || fail "CRIERBOX.OPT is not 168 bytes"
name=$(dd if=CRIERBOX.OPT bs=1 skip=2 count=16 2>/dev/null | od -An -c | tr -s ' ')
[ "$name" = " C r i e r P o i n t B B S \\0" ] || fail "bbsName: '$name'"
codes=$(dd if=CRIERBOX.OPT bs=1 skip=72 count=2 2>/dev/null | od -An -tu1 | tr -s ' ')
[ "$codes" = " 1 0" ] || fail "colorCodes: '$codes'"
uses=$(dd if=CRIERBOX.OPT bs=1 skip=90 count=2 2>/dev/null | od -An -tu1 | tr -s ' ')
[ "$uses" = " 12 0" ] || fail "useOptions changed: '$uses'"
echo "PASS"
