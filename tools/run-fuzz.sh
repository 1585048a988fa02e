#!/usr/bin/env bash
# tools/run-fuzz.sh BUILD SECONDS: runs each fuzz target of the libFuzzer
# build in BUILD for SECONDS, one after the other, on its growing corpus
# (BUILD/corpus/<target>), the seed corpus fuzzseeds writes afresh
# (BUILD/seeds/<target>) and the inputs kept in fuzz/regressions/<target>.
# An input that crashes, hangs or trips an oracle lands in
# BUILD/findings/<target>-*; the run then ends with exit code 1. A line per
# target tells how many inputs it ran. Paths are absolute: the targets
# work in a scratch folder of their own.
set -euo pipefail
build=$(realpath "${1:?usage: run-fuzz.sh BUILD SECONDS}")
seconds=${2:?usage: run-fuzz.sh BUILD SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
# The targets write and sync table files for every input: in memory when
# the machine offers a tmpfs.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

rm -rf "$build/seeds"
"$build/fuzz/fuzzseeds" "$build/seeds" >/dev/null
mkdir -p "$build/findings"
status=0
summary=()
for target in tables repair loaders; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  inputs=("$corpus" "$build/seeds/$target")
  [ -d "$root/fuzz/regressions/$target" ] && inputs+=("$root/fuzz/regressions/$target")
  log="$build/findings/$target.log"
  echo "fuzz_$target: $seconds s"
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "${inputs[@]}" >"$log" 2>&1; then
    status=1
    grep -E 'FINDING|ERROR|SUMMARY|Test unit written' "$log" || tail -20 "$log"
  fi
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo "?")
  summary+=("fuzz_$target: $runs inputs run, corpus $(find "$corpus" -type f | wc -l) files")
done
printf '%s\n' "${summary[@]}"
[ "$status" -eq 0 ] && echo "no findings" || echo "findings in $build/findings"
exit "$status"
