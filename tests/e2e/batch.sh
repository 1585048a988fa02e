#!/usr/bin/env bash
# `crierbox -e -p` ($1) as a BBS event runs it: no terminal (input from
# /dev/null, output to files, TERM unset). It must end with exit code 0,
# print nothing on standard output, append the purge block and then the
# export block to CBEVENT.PRC with CR LF line ends, and leave the right
# items and bulletins: first in a fresh folder, then on tables written by
# tabletool (built beside tvdemo, $2).
set -euo pipefail
export LC_ALL=C
crierbox=$(realpath "${1:?usage: batch.sh crierbox tvdemo}")
tool=$(dirname "$(realpath "${2:?usage: batch.sh crierbox tvdemo}")")/tabletool

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL in $PWD: $*"
  echo "--- CBEVENT.PRC:"
  cat -A CBEVENT.PRC 2>/dev/null || true
  echo "--- standard error:"
  cat err 2>/dev/null || true
  exit 1
}

# Runs the program as cron would; the exit code must be 0.
event() {
  env -u TERM "$crierbox" "$@" </dev/null >out 2>err || fail "crierbox $* exited $?"
  [ ! -s out ] || fail "crierbox $* wrote to standard output: $(cat out)"
}

# Every line feed of the file comes after a carriage return.
crlfOnly() {
  [ "$(tr -cd '\n' <"$1" | wc -c)" -eq "$(grep -c $'\r$' "$1")" ] || fail "a line of $1 does not end with CR LF"
}

# The report with its CR LF line ends checked and taken off; it ends with
# a whole line.
report() {
  crlfOnly CBEVENT.PRC
  [ "$(tail -c 2 CBEVENT.PRC | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "the report's last line has no CR LF"
  tr -d '\r' <CBEVENT.PRC
}

# A fresh folder: the purge finds no news, the export no conference table.
mkdir "$work/fresh" && cd "$work/fresh"
today=$(date +%m/%d/%Y)
event -p -e
diff <(report) - <<END || fail "unexpected report in a fresh folder"
CrierBox automatic purge for $today
News database empty--no news to purge
CrierBox automatic export for $today
Cannot open conference database
END
grep -q 'Cannot open conference database' err || fail "the table's box did not go to standard error"
[ ! -e CRIERBOX.dt ] || fail "the export created the conference table"

# Conferences 1 to 3 writing to BULL/, news in 1 and 2, created 10 days
# ago: items c/s with c + s even keep 5 days and are purged, the others
# keep 200 days. Conference 3 has none, so it only loses its old bulletins.
mkdir "$work/tables" && cd "$work/tables"
iso=$(date +%F)
today=$(date -d "$iso 12:00" +%m/%d/%Y)
created=$(date -d "$iso 12:00 10 days ago" +%-m/%-d/%Y)
expiry=$(date -d "$iso 12:00 190 days" +%-m/%-d/%Y)
"$tool" news 2 3
"$tool" conferences 3 BULL
mkdir BULL
for c in 1 2 3; do echo old >"BULL/NEWS$c"; echo old >"BULL/NEWS${c}G"; done
event -e -p

{
  echo "CrierBox automatic purge for $today"
  printf '%-12s%-8s%-6s%-40s %-12s\n' Created Purged Conf Title 'Will Purge'
  for item in 1/1 1/2 1/3 2/1 2/2 2/3; do
    conf=${item%/*} seq=${item#*/}
    if (( (conf + seq) % 2 == 0 )); then
      printf '%-12s%-8s%-6s%-40s\n' "$created" YES "$conf" "News $item"
    else
      printf '%-12s%-8s%-6s%-40s %s\n' "$created" NO "$conf" "News $item" "$expiry"
    fi
  done
  echo "CrierBox automatic export for $today"
  printf '%-12s%-8s%-6s%-30s\n' Created Export Conf Title
  printf '%-12s%-8s%-6s%-30s\n' "$created" YES 1 'News 1/2'
  printf '%-6s%-8s\n' 1 YES
  printf '%-12s%-8s%-6s%-30s\n' "$created" YES 2 'News 2/1'
  printf '%-6s%-8s\n' 2 YES
  printf '%-12s%-8s%-6s%-30s\n' "$created" YES 2 'News 2/3'
} >expected
diff <(report) expected || fail "unexpected report (expected above with >)"

printf '1/2\n2/1\n2/3\n' >kept
"$tool" keys CBTEXT >remaining || fail "the purged table is not sound: $(cat remaining)"
diff remaining kept || fail "the purge did not keep exactly the items that had not run out"

# PCBoard codes (the default options): one file per conference, its ASCII
# name, newest item first.
for gone in BULL/NEWS1G BULL/NEWS2G BULL/NEWS3 BULL/NEWS3G; do
  [ ! -e "$gone" ] || fail "$gone was not deleted"
done
crlfOnly BULL/NEWS1
crlfOnly BULL/NEWS2
grep -q 'News 1/2' BULL/NEWS1 || fail "BULL/NEWS1 lacks its item"
! grep -q -e 'News 1/1' -e old BULL/NEWS1 || fail "BULL/NEWS1 holds a purged item or its old text"
[ "$(grep -o 'News 2/[0-9]' BULL/NEWS2 | tr '\n' ' ')" = 'News 2/3 News 2/1 ' ] ||
  fail "BULL/NEWS2 does not hold 2/3 then 2/1"

# --strict: a failure gives exit code 1 (schedulers that want it), said on
# standard error too when the report itself cannot be written; the same
# run without it ends with 0, and a run where nothing failed with 0.
env -u TERM "$crierbox" -e --strict </dev/null >out 2>err || fail "crierbox -e --strict exited $? after a clean run"
mkdir "$work/strict" && cd "$work/strict"
mkdir CBEVENT.PRC
if env -u TERM "$crierbox" -e --strict </dev/null >out 2>err; then fail "crierbox -e --strict exited 0 after failures"; fi
grep -q 'crierbox: CBEVENT.PRC: Is a directory: Cannot open conference database' err ||
  fail "the refused report line did not go to standard error"
event -e
cd "$work/tables"

# Without a switch and without a terminal there is no desktop to show: the
# program says so on standard error instead of ending without a word.
env -u TERM "$crierbox" </dev/null >out 2>err || fail "crierbox without a switch exited $?"
grep -q 'needs a terminal' err || fail "crierbox without a terminal gave no reason"
echo "ok: -p -e without a terminal, in a fresh folder and on written tables"
