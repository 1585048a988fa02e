#!/usr/bin/env bash
# Runs that overlap: `crierbox -p`, `-e` and `-p -e` ($1) started eight at
# once, several rounds, on a table of a few thousand items, with a
# `--repair` among them, all without a terminal, as cron starts them when
# an event is still running. Each run waits for the tables the others have
# open. Afterwards every run has exited 0, the tables pass the engine
# tests' structural checker, exactly the expired items are gone, the
# repair never found anything to mend, and CBEVENT.PRC holds every run's
# block whole: one block per job started, each complete and in one piece.
#
# tabletool, built beside tvdemo ($2), writes the tables and reads them.
# E2E_ROUNDS and E2E_ITEMS change the rounds and the items a conference.
set -euo pipefail
export LC_ALL=C
crierbox=$(realpath "${1:?usage: overlap.sh crierbox tvdemo}")
tool=$(dirname "$(realpath "${2:?usage: overlap.sh crierbox tvdemo}")")/tabletool
rounds=${E2E_ROUNDS:-5}
perConference=${E2E_ITEMS:-100}
conferences=30

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*"
  trap - EXIT
  echo "--- files kept in $work"
  exit 1
}

mkdir BULL
"$tool" news "$conferences" "$perConference"
"$tool" conferences "$conferences" BULL
"$tool" keys CBTEXT >original
awk -F/ '($1 + $2) % 2 == 1' original >survivors # the items that never expire here
items=$(wc -l <original)
kept=$(wc -l <survivors)

purges=0 exports=0 repairs=0 runs=0
start=$(date +%s%N)
for round in $(seq 1 "$rounds"); do
  pids=()
  for i in $(seq 1 8); do
    case $(( i == 8 ? 3 : (i + round) % 3 )) in
      0) args=(-p) ; purges=$((purges + 1)) ;;
      1) args=(-e) ; exports=$((exports + 1)) ;;
      2) args=(-p -e) ; purges=$((purges + 1)); exports=$((exports + 1)) ;;
      3) args=(--repair) ; repairs=$((repairs + 1)) ;;
    esac
    runs=$((runs + 1))
    env -u TERM "$crierbox" --wait 280 "${args[@]}" </dev/null >"run$runs.out" 2>"run$runs.err" &
    pids+=($!)
  done
  for n in "${!pids[@]}"; do
    wait "${pids[$n]}" || fail "run $((runs - 7 + n)) exited $?: $(cat "run$((runs - 7 + n)).err")"
  done
done
span=$(( ($(date +%s%N) - start) / 1000000 ))

for f in run*.err; do [ ! -s "$f" ] || fail "$f: $(cat "$f")"; done
"$tool" keys CBTEXT >remaining || fail "the news table is not sound: $(cat remaining)"
"$tool" keys CRIERBOX >/dev/null || fail "the conference table is not sound"
cmp -s remaining survivors || fail "the items left are not exactly those that never expire"
! grep -h 'repaired\|damaged\|not closed cleanly' run*.out || fail "a repair found something to mend"

tr -d '\r' <CBEVENT.PRC >report
! grep -q 'in use by another CrierBox run' report || fail "a run gave up waiting"
! grep -q 'Error opening\|FAILED\|Cannot open' report || fail "a run could not work on the tables"
# Split into blocks at the header lines and check each block's shape.
awk -v items="$items" -v kept="$kept" -v conferences="$conferences" '
  function close_block() {
    if (kind == "purge" && !(lines == 1 + items || lines == 1 + kept)) bad = bad "\npurge block at line " at " has " lines " lines"
    if (kind == "purge" && lines == 1 + kept && yes != 0) bad = bad "\nsecond purge at line " at " purged again"
    if (kind == "export" && !(lines == 1 + items + conferences || lines == 1 + kept + conferences)) bad = bad "\nexport block at line " at " has " lines " lines"
    if (kind == "repair" && lines != 2) bad = bad "\nrepair block at line " at " has " lines " lines"
  }
  /^CrierBox automatic purge for / { close_block(); kind = "purge"; lines = 0; yes = 0; at = NR; p++; next }
  /^CrierBox automatic export for / { close_block(); kind = "export"; lines = 0; at = NR; e++; next }
  /^CrierBox repair for / { close_block(); kind = "repair"; lines = 0; at = NR; r++; next }
  { lines++; if (kind == "purge" && substr($0, 13, 8) ~ /^YES /) { yes++; purged++ } }
  END { close_block(); printf "%d %d %d %d%s\n", p, e, r, purged, bad }
' report >blocks
read -r p e r purged <blocks
[ "$(wc -l <blocks)" -eq 1 ] || fail "blocks not whole:$(tail -n +2 blocks)"
[ "$p $e $r" = "$purges $exports $repairs" ] || fail "report blocks $p/$e/$r, runs asked for $purges/$exports/$repairs"
[ "$purged" -eq $((items - kept)) ] || fail "$purged items reported purged, $((items - kept)) expired"
echo "ok: $runs runs in $rounds rounds of 8 at once ($purges purges, $exports exports, $repairs repairs) on $items items in ${span} ms; $kept items left, tables sound, every block whole"
