#!/usr/bin/env bash
# crierbox ($1) -C DIR / --directory=DIR as cron runs it (no terminal): the
# jobs work in DIR, however the program is started; a missing folder or a
# file instead of one ends it at once with exit code 1 and one line on
# standard error, before any file is touched.
set -euo pipefail
export LC_ALL=C
crierbox=$(realpath "${1:?usage: datafolder.sh crierbox tvdemo}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- standard error:"; cat "$work/err" 2>/dev/null || true; exit 1; }
# Runs the program without a terminal from the folder "$work/elsewhere";
# its exit code in $code.
run() {
  code=0
  (cd "$work/elsewhere" && env -u TERM "$crierbox" "$@" </dev/null >"$work/out" 2>"$work/err") || code=$?
}
mkdir "$work/bbs" "$work/elsewhere"
echo "not a folder" >"$work/plain"

run -C "$work/bbs" -p -e
[ "$code" -eq 0 ] || fail "-C with a good folder exited $code"
grep -q 'CrierBox automatic purge' "$work/bbs/CBEVENT.PRC" || fail "the report was not written in the folder of -C"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "-C wrote into the working directory: $(ls -A "$work/elsewhere")"

run --directory=../bbs -e
[ "$code" -eq 0 ] || fail "--directory=../bbs exited $code"
[ "$(grep -c 'CrierBox automatic export' "$work/bbs/CBEVENT.PRC")" -eq 2 ] || fail "--directory=../bbs did not work in bbs"

version=$(cd "$work/elsewhere" && "$crierbox" -C ../bbs --version) || fail "-C ../bbs --version failed"
[[ "$version" == CrierBox\ * ]] || fail "-C ../bbs --version said: $version"

# Folders that cannot be entered, and a -C without its folder.
for args in "-C $work/nowhere -p -e" "--directory=$work/plain -e" "-p -e -C"; do
  # shellcheck disable=SC2086
  run $args
  [ "$code" -eq 1 ] || fail "crierbox $args exited $code, not 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "crierbox $args did not say why in one line"
  [ ! -s "$work/out" ] || fail "crierbox $args wrote to standard output"
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "crierbox $args wrote files: $(ls -A "$work/elsewhere")"
done
run -C "$work/nowhere" -p
grep -qF "\"$work/nowhere\"" "$work/err" || fail "the error does not name the folder"
[ ! -e "$work/nowhere" ] || fail "the missing folder was created"
echo "ok: -C and --directory with a good folder, a missing one, a file and none"
