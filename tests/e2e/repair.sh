#!/usr/bin/env bash
# A crash in the middle of a purge: `crierbox -p` ($1) runs without a
# terminal on a large news table and is killed with SIGKILL at a random
# moment, many times, each time on a fresh copy of the table. After each
# kill `crierbox --repair` must succeed, the table must pass the engine
# tests' structural checker, and no item may be gone but those the purge
# reported as purged (the item it was working on may be present or gone);
# none may come back. The repaired table must then purge to the end.
#
# tabletool, built beside tvdemo ($2), writes the table and reads it back.
# The seed is fixed and printed on failure; E2E_SEED and E2E_KILLS change
# the seed and the number of kills.
set -euo pipefail
export LC_ALL=C
crierbox=$(realpath "${1:?usage: repair.sh crierbox tvdemo}")
tool=$(dirname "$(realpath "${2:?usage: repair.sh crierbox tvdemo}")")/tabletool
seed=${E2E_SEED:-1992}
kills=${E2E_KILLS:-40}
RANDOM=$seed
kill=0
delay=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL (seed $seed, kill $kill after ${delay} ms): $*"
  echo "--- end of run/CBEVENT.PRC:"
  tr -d '\r' <run/CBEVENT.PRC 2>/dev/null | tail -15 || true
  trap - EXIT
  echo "--- files kept in $work"
  exit 1
}

purge() { (cd run && env -u TERM "$crierbox" -p </dev/null >purge.out 2>purge.err); }
keys() { (cd run && "$tool" keys CBTEXT); }
fresh() { rm -rf run && cp -r fixture run; }
# The items of the report's purge lines with the decision given: c/s a line.
reported() { tr -d '\r' <run/CBEVENT.PRC | awk -v d="$1" 'substr($0, 13, 8) ~ d' | grep -o 'News [0-9]*/[0-9]*' | cut -c6- || true; }

mkdir fixture
(cd fixture && "$tool" news 80 50)
(cd fixture && "$tool" keys CBTEXT) >original
awk -F/ '($1 + $2) % 2 == 1' original >survivors # the items that never expire here

# A whole purge: the items that survive it, and how long it takes, so that
# the kills are spread over a run.
fresh
start=$(date +%s%N)
purge || fail "the purge exited $?"
span=$(( ($(date +%s%N) - start) / 1000000 ))
keys >remaining || fail "a whole purge left an unsound table: $(cat remaining)"
cmp -s remaining survivors || fail "a whole purge did not leave exactly the items that never expire"

repaired=0
for kill in $(seq 1 "$kills"); do
  fresh
  delay=$(( RANDOM % (span + 1) ))
  (cd run && exec env -u TERM "$crierbox" -p </dev/null >purge.out 2>purge.err) &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  (cd run && "$crierbox" --repair >repair.out 2>&1) || fail "--repair exited $?: $(cat run/repair.out)"
  if grep -q 'CBTEXT: repaired' run/repair.out; then repaired=$((repaired + 1)); fi
  keys >remaining || fail "the repaired table is not sound: $(cat remaining)"
  reported 'YES' | sort >purged
  { reported 'YES'; reported 'NO'; } >decided
  working=$(grep -vxFf decided original | head -n 1 || true) # the first item not yet decided
  sort remaining >remaining.sorted
  sort original >original.sorted
  extra=$(comm -13 original.sorted remaining.sorted)
  [ -z "$extra" ] || fail "items that were never stored: $extra"
  back=$(comm -12 purged remaining.sorted)
  [ -z "$back" ] || fail "purged items came back: $back"
  lost=$(comm -23 original.sorted remaining.sorted | comm -23 - purged | grep -vxF "${working:-none}" || true)
  [ -z "$lost" ] || fail "items lost that were not reported as purged (working on ${working:-none}): $lost"

  purge || fail "the purge after the repair exited $?"
  keys >remaining || fail "the purge after the repair left an unsound table: $(cat remaining)"
  cmp -s remaining survivors || fail "the purge after the repair did not leave exactly the items that never expire"
done
# Kills that all missed the purge would prove nothing.
[ "$repaired" -gt 0 ] || fail "no kill left the table to repair"
echo "ok: $kills kills during a purge of $(wc -l <original) items (${span} ms a run), $repaired repaired, seed $seed"
