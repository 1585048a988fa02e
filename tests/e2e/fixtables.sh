#!/usr/bin/env bash
# crierbox ($1) in a real terminal after a purge was killed in the middle
# of its work: the conference dialog still opens, and File > Fix Tables
# (Alt-F, i) shows the repair's report in its window, listing what it
# found and rebuilt; OK closes it, the news table is sound again with no
# item lost that the purge did not report.
set -euo pipefail
unset TMUX
crierbox=$(realpath "${1:?usage: fixtables.sh crierbox tvdemo}")
tabletool=$(dirname "$(realpath "${2:?usage: fixtables.sh crierbox tvdemo}")")/tabletool
sock="crierbox-fixtables-$$"
work=$(mktemp -d)

source "$(dirname "$0")/tmux.bash"
trap 't kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
state() { od -An -tu2 -j18 -N2 run/CBTEXT.dt | tr -d ' '; }

cd "$work"
mkdir fixture
(cd fixture && "$tabletool" news 40 50 && mkdir BULL && "$tabletool" conferences 40 BULL)

# Kill purges until one leaves the news table changed and not closed.
left=no
for try in $(seq 1 60); do
  rm -rf run && cp -r fixture run
  (cd run && exec env -u TERM "$crierbox" -p </dev/null >/dev/null 2>&1) &
  pid=$!
  sleep "0.$(( RANDOM % 4 ))$(( RANDOM % 10 ))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ "$(state)" = 38 ]; then left=yes; break; fi
done
[ "$left" = yes ] || fail "no killed purge left the table changed"

t -f /dev/null new-session -d -s s -x 100 -y 30 -c "$work/run" \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$crierbox'; echo \"exit=\$?\"; sleep 60"
waitFor "≡  File  Configure  News" 30

keys M-f
waitFor "Fix Tables"
keys i
waitFor "CrierBox repair for" 30
waitFor "CBTEXT: data file not closed cleanly"
waitFor "CBTEXT: copies saved as CBTEXT.dt.bak and CBTEXT.nx.bak"
waitFor "CBTEXT: repaired:"
waitFor "CRIERBOX: clean: 40 records"
keys Enter
waitGone "CrierBox repair for"

# Then the conference dialog opens on the first conference.
keys M-o
waitFor "Conference Name.  Conference 1"
t kill-server

(cd run && "$tabletool" keys CBTEXT >remaining) || fail "the repaired table is not sound: $(cat run/remaining)"
grep -q "CrierBox repair for" run/CBEVENT.PRC || fail "no repair block in the report"
purged=$(tr -d '\r' <run/CBEVENT.PRC | awk 'substr($0, 13, 8) ~ /^YES /' | grep -o 'News [0-9]*/[0-9]*' | cut -c6- | sort)
(cd fixture && "$tabletool" keys CBTEXT) | sort >original
sort run/remaining >remaining.sorted
lost=$(comm -23 original remaining.sorted | comm -23 - <(echo "$purged") | wc -l)
[ "$lost" -le 1 ] || fail "$lost items lost that the purge did not report" # the one it was deleting may go
echo "ok: a purge killed after try $try, Fix Tables rebuilt CBTEXT ($(wc -l <remaining.sorted) items), the conference dialog opened"
