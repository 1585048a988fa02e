#!/usr/bin/env bash
# The commands for scripts through the real binary ($1), without a
# terminal (TERM unset, standard input a file or a pipe): a table of cases
# of post, news, conferences and delete, each judged by its exit status,
# its standard output and standard error, and, when refused, by one line
# on standard error and table files left byte for byte as they were. The
# lists are read back in text and as JSON (parsed by python3). A table
# locked by another process refuses a command, or makes it wait with
# --wait. Last, post
# --export writes the same bulletin bytes as the desktop's Export button
# (F4, the conference, Export) in a real terminal, and delete --export the
# same as crierbox -e.
set -euo pipefail
unset TMUX
crierbox=$(realpath "${1:?usage: commands.sh crierbox tvdemo}")
tabletool="$(dirname "$(realpath "${2:?usage: commands.sh crierbox tvdemo}")")/tabletool"
sock="crierbox-commands-$$"
work=$(mktemp -d)

source "$(dirname "$0")/tmux.bash"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

cd "$work"
mkdir NEWS
"$tabletool" conferences 2 NEWS

tables() { { cat CRIERBOX.dt CRIERBOX.nx CBTEXT.dt CBTEXT.nx 2>/dev/null || true; } | md5sum; }

# run NAME INPUT STATUS OUT ERR -- ARGUMENTS: runs crierbox ARGUMENTS with
# INPUT on standard input; the status must be STATUS, standard output OUT
# exactly and standard error ERR exactly ("" for none). A refused command
# (status 1) must leave the tables as they were.
run() {
  local name=$1 input=$2 status=$3 out=$4 err=$5
  shift 6
  local before after got=0
  before=$(tables)
  printf '%s' "$input" > input
  env -u TERM "$crierbox" "$@" < input > out 2> err || got=$?
  after=$(tables)
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, not $status; stderr: $(cat err)"
  [ "$(cat out)" = "$out" ] || fail "$name: standard output was:
$(cat out)"
  [ "$(cat err)" = "$err" ] || fail "$name: standard error was:
$(cat err)"
  if [ "$status" -ne 0 ]; then
    [ "$(wc -l < err)" -eq 1 ] || fail "$name: not one line on standard error"
    [ "$before" = "$after" ] || fail "$name: a table changed"
  fi
  echo "ok: $name"
}

long=$(printf 'L%.0s' $(seq 1 70))
title51=$(printf 't%.0s' $(seq 1 51))
tooLong=$(printf 'y%.0s' $(seq 1 4000))
today=$(date +%F)
week=$(date -d "+7 days" +%F)
month=$(date -d "+30 days" +%F)

run "post to conference 1" $'All tapes verified.\n'"$long"$'\n' 0 "1 1" "" -- \
  post 1 --title "Backups ran at 03:00" --retain 7
run "a title that looks like a switch" "" 0 "1 2" "" -- post 1 --title "-export" --retain -1
run "characters without a code page 437 form" $'Café 😀 ☃\nüß\n' 0 "2 1" \
  "crierbox post: 3 characters with no code page 437 form stored as '?'" -- post 2 --title "Grüße 🎉"
run "post to a missing conference" "x" 1 "" "crierbox post: conference 9 is not on file" -- \
  post 9 --title "Lost"
run "a text too long" "$tooLong" 1 "" \
  "crierbox post: the text is too long: 4068 bytes stored, a news item holds at most 3310; nothing was stored" -- \
  post 1 --title "Long"
run "a title over 50 characters" "x" 1 "" \
  "crierbox post: the title is 51 characters long; a title holds at most 50; nothing was stored" -- \
  post 1 --title "$title51"
run "post without a title" "x" 1 "" "crierbox post: needs --title TITLE (see crierbox --help)" -- post 1
run "retain days out of range" "x" 1 "" \
  "crierbox post: --retain needs a whole number of days from -99 to 999" -- post 1 --title T --retain 1000
run "delete a missing item" "" 1 "" "crierbox delete: conference 1 has no item 9" -- delete 1 9
run "news of a missing conference" "" 1 "" "crierbox news: conference 5 is not on file" -- news 5
run "a batch switch with a command" "" 1 "" "crierbox: news cannot be combined with -p or -e" -- -e news
run "an unknown option" "" 1 "" "crierbox news: unknown option --all (see crierbox --help)" -- news --all

run "the conferences" "" 0 $'1\tConference 1\t1\t3\tNEWS\n2\tConference 2\t1\t2\tNEWS' "" -- conferences
run "the news of all conferences" "" 0 \
  "1	1	$today	7	$week	Backups ran at 03:00
1	2	$today	-1	never	-export
2	1	$today	0	$month	Grüße ?" "" -- news
run "the news of conference 2" "" 0 "2	1	$today	0	$month	Grüße ?" "" -- news 2

# The JSON lists, parsed back.
env -u TERM "$crierbox" news --json > news.json
env -u TERM "$crierbox" conferences --json > conferences.json
python3 - "$today" "$week" "$long" <<'PY' || fail "the JSON lists are not what was posted"
import json, sys
today, week, long = sys.argv[1], sys.argv[2], sys.argv[3]
news = json.load(open("news.json", encoding="utf-8"))
assert [(i["conference"], i["sequence"]) for i in news] == [(1, 1), (1, 2), (2, 1)], news
first = news[0]
assert first["title"] == "Backups ran at 03:00" and first["retainDays"] == 7, first
assert first["created"] == today and first["expires"] == week, first
# The 70-character line was cut at 59, as the news item form cuts it.
assert first["text"] == "All tapes verified.\n" + long[:59] + "\n" + long[59:] + "\n", first["text"]
assert news[1]["expires"] == "never" and news[1]["text"] == "", news[1]
assert news[2]["title"] == "Grüße ?" and news[2]["text"] == "Café ? ?\nüß\n", news[2]
conferences = json.load(open("conferences.json", encoding="utf-8"))
assert conferences == [
    {"number": 1, "name": "Conference 1", "layout": "1", "nextSeq": 3, "newsPath": "NEWS"},
    {"number": 2, "name": "Conference 2", "layout": "1", "nextSeq": 2, "newsPath": "NEWS"},
], conferences
PY
echo "ok: the JSON lists"

run "delete an item" "" 0 "" "" -- delete 1 2
run "the news after the delete" "" 0 "1	1	$today	7	$week	Backups ran at 03:00" "" -- news 1
[ "$("$tabletool" keys CBTEXT)" = $'1/1\n2/1' ] || fail "CBTEXT holds $("$tabletool" keys CBTEXT | tr '\n' ' ')"

# A table another process has locked (as every CrierBox run locks the
# tables it has open): refused at once, or waited for with --wait.
holdNews() { # holds CBTEXT.dt until the file "release" appears (or the folder goes)
  rm -f held release
  flock CBTEXT.dt -c 'touch held; while [ -e held ] && [ ! -e release ]; do sleep 0.1; done' &
  holder=$!
  for _ in $(seq 1 100); do
    [ -e held ] && return 0
    sleep 0.1
  done
  fail "flock never held CBTEXT.dt"
}
holdNews
inUse="The tables are in use by another CrierBox run -- try again in a moment"
run "post while another run has the news table" "x" 1 "" "crierbox post: $inUse" -- post 1 --title "Busy"
run "the conferences need only their own table" "" 0 $'1\tConference 1\t1\t3\tNEWS\n2\tConference 2\t1\t2\tNEWS' "" -- \
  conferences
printf 'Waited\n' | env -u TERM "$crierbox" --wait 30 post 1 --title "Patient" > out 2> err &
poster=$!
touch release
wait "$holder"
got=0
wait "$poster" || got=$?
[ "$got" -eq 0 ] && [ "$(cat out)" = "1 3" ] || fail "post --wait: status $got, output $(cat out), $(cat err)"
echo "ok: post --wait waits for the table"
run "delete the waiting post" "" 0 "" "" -- delete 1 3

# post --export and delete --export rewrite the conference's bulletin.
run "post with --export" $'Winners: Ann, Bo\n' 0 "2 2" "" -- post 2 --title "Weekly winners" --export
[ -s NEWS/NEWS2 ] || fail "post --export wrote no NEWS/NEWS2"
grep -qF "Weekly winners" NEWS/NEWS2 || fail "the bulletin lacks the new item"
cp NEWS/NEWS2 posted

# The desktop's Export of conference 2 writes the same bytes.
rm NEWS/NEWS2
t -f /dev/null new-session -d -s s -x 80 -y 25 -c "$work" \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$crierbox'; echo \"exit=\$?\"; sleep 60"
waitFor "≡  File  Configure  News" 30
keys F4
waitFor "═ Conferences ═"
waitFor "Conference 2"
keys Down
keys Tab Tab Tab Enter
for _ in $(seq 1 100); do
  [ -s NEWS/NEWS2 ] && break
  sleep 0.1
done
[ -s NEWS/NEWS2 ] || fail "Export wrote no NEWS/NEWS2"
keys Escape
waitGone "═ Conferences ═"
keys M-x
waitFor "exit=0"
cmp posted NEWS/NEWS2 || fail "post --export and the desktop's Export wrote other bytes"
echo "ok: the desktop's Export writes the bytes of post --export"

run "delete with --export" "" 0 "" "" -- delete 2 1 --export
LC_ALL=C grep -qF $'Gr\x81\xe1e' NEWS/NEWS2 && fail "the bulletin still holds the deleted item"
grep -qF "Weekly winners" NEWS/NEWS2 || fail "the bulletin lost the item that stays"
cp NEWS/NEWS2 afterDelete

"$crierbox" -e </dev/null >/dev/null 2>&1 || fail "crierbox -e failed"
cmp afterDelete NEWS/NEWS2 || fail "delete --export and crierbox -e wrote other bytes"
echo "PASS"
