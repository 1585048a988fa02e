#!/usr/bin/env bash
# The bulletin preview of crierbox ($1) on tables written by tabletool
# (built beside tvdemo, $2), options set to ANSI codes with news colours, a
# More code, and the bulletins written by crierbox -e.
# Command line: --preview NUMBER into a file gives the text of the plain
# twin with a "-- more --" line after each item and no escape; in a real
# terminal (tmux) the title is coloured, --plain takes the colours away,
# and CP437 box characters show as their glyphs; a missing conference or
# file ends with exit code 1 and one line on standard error.
# Desktop, keys only: F5, Enter on the first conference shows its ANSI file
# in a window titled with its name, the title in colour; Tab shows the plain
# twin; Esc, Esc, Alt-X. No file of the folder has changed.
set -euo pipefail
unset TMUX
export LC_ALL=C
crierbox=$(realpath "${1:?usage: preview.sh crierbox tvdemo}")
tool=$(dirname "$(realpath "${2:?usage: preview.sh crierbox tvdemo}")")/tabletool
sock="crierbox-preview-$$"
work=$(mktemp -d)

source "$(dirname "$0")/tmux.bash"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

cd "$work"
"$tool" news 2 2
"$tool" conferences 2 BULL
mkdir BULL
# colorCodes 2 (ANSI) at 72; the nine news colours at 78 (News Title 0x0E,
# Constants 0x02); useOptions at 90: More code, BBS and SysOp lines; the
# More code "@PAUSE@" at 92.
patch() { printf "$2" | dd of=CRIERBOX.OPT bs=1 seek="$1" conv=notrunc status=none; }
patch 72 '\x02\x00'
patch 78 '\x1f\x8c\x0e\x30\x07\x05\x02\x0b\x78'
patch 90 '\x0d\x00@PAUSE@\x00'
env -u TERM "$crierbox" -e </dev/null >/dev/null 2>&1
[ -s BULL/NEWS1G ] && [ -s BULL/NEWS1 ] || fail "crierbox -e wrote no bulletins"

# Not a terminal: plain text, the markers where the ANSI file has its More lines.
"$crierbox" --preview 1 >out 2>err || fail "--preview 1 exited $?: $(cat err)"
[ ! -s err ] || fail "--preview 1 wrote to standard error: $(cat err)"
grep -q $'\e' out && fail "--preview into a file wrote escapes: $(cat -v out)"
diff <(grep -vx -- '-- more --' out) <(tr -d '\r' <BULL/NEWS1) || fail "the preview's text is not the plain twin's"
[ "$(grep -cx -- '-- more --' out)" -eq 2 ] || fail "not one More marker per item: $(cat out)"
"$crierbox" --preview BULL/NEWS1G --plain >file.out || fail "--preview FILE exited $?"
cmp -s out file.out || fail "the file's preview differs from the conference's"

# Missing conference, missing file: exit code 1, one line on standard error.
for target in 9 BULL/NOPE; do
  if "$crierbox" --preview "$target" >out 2>err; then fail "--preview $target succeeded"; fi
  [ ! -s out ] || fail "--preview $target wrote: $(cat out)"
  [ "$(wc -l <err)" -eq 1 ] || fail "--preview $target: not one line on standard error: $(cat err)"
done
grep -q "no conference 9" <("$crierbox" --preview 9 2>&1) || fail "no reason given for conference 9"
if "$crierbox" --preview 1 >/dev/full 2>err; then fail "--preview into a full disk succeeded"; fi
[ "$(wc -l <err)" -eq 1 ] || fail "a failed write: not one line on standard error: $(cat err)"

# A terminal: colours (News Title is bold yellow), UTF-8 glyphs.
printf '@X1E\xc9\xcd\xbb\r\n' >BOX
t -f /dev/null new-session -d -s s -x 80 -y 25 -c "$work" \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$crierbox' --preview 1; echo \"exit=\$?\"; sleep 60"
waitFor "exit=0"
subject() { t capture-pane -e -p -t s | grep -F "News 1/2" | head -1; }
line=$(subject)
[[ "$line" == *$'\e['*"News 1/2"* ]] || fail "the title is not coloured: $(cat -v <<<"$line")"
t respawn-window -k -t s "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$crierbox' --preview 1 --plain; echo \"exit=\$?\"; sleep 60"
waitFor "exit=0"
line=$(subject)
[[ "$line" != *$'\e['* ]] || fail "--plain left colours: $(cat -v <<<"$line")"
t respawn-window -k -t s "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$crierbox' --preview BOX; echo \"exit=\$?\"; sleep 60"
waitFor "exit=0"
screen | grep -qxF "╔═╗" || fail "the box characters are not shown as glyphs"

# The desktop.
# CB.CFG is the screen palette every desktop start writes when missing.
sums() { find . -type f ! -name out ! -name err ! -name file.out ! -name CB.CFG -exec md5sum {} + | sort; }
before=$(sums)
t respawn-window -k -t s "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$crierbox'; echo \"exit=\$?\"; sleep 60"
waitFor "≡  File  Configure  News" 30
t send-keys -t s F5
waitFor "═ Preview ═"
waitFor "Conference 1"
t send-keys -t s Enter
waitFor " BULL/NEWS1G "
waitFor "║Subject:  News 1/2"
line=$(subject)
[[ "$line" == *$'\e['*"News 1/2"* ]] || fail "the window's title line is not coloured: $(cat -v <<<"$line")"
screen | grep -qF "║-- more --" || fail "no More marker in the ANSI file's window"
t send-keys -t s Tab
waitFor " BULL/NEWS1 "
screen | grep -qF "║-- more --" && fail "the plain twin shows a More marker"
t send-keys -t s Escape
waitFor "═ Preview ═"
t send-keys -t s Escape
t send-keys -t s M-x
waitFor "exit=0"
[ "$(sums)" = "$before" ] || fail "the preview changed a file"

echo "ok: --preview into a file and on a terminal; F5 on the desktop"
