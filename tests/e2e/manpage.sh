#!/usr/bin/env bash
# The manual page doc/crierbox.1 formats without a warning from man, and
# names the same switches as `crierbox --help` ($1): every switch in its
# SYNOPSIS and OPTIONS must be in --help, and every switch of --help in
# them. A switch added to one must be added to the other.
set -euo pipefail
export LC_ALL=C
crierbox=$(realpath "${1:?usage: manpage.sh crierbox tvdemo}")
page=$(realpath "$(dirname "$0")/../../doc/crierbox.1")

fail() { echo "FAIL: $*"; exit 1; }

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man could not format the page: $warnings"
[ -z "$warnings" ] || fail "man warns about the page:"$'\n'"$warnings"

# The switches named in a text, one per line: a long option without its
# "=value", a short one by its first letter (as the program reads it, so
# -export is -e and -Cdir is -C).
switches() {
  grep -oE '(^|[^[:alnum:]_-])--?[[:alpha:]][[:alnum:]-]*' |
    sed -E 's/^[^-]*//; s/^(-[[:alpha:]]).*/\1/' | sort -u
}
# The roff source of SYNOPSIS and OPTIONS, fonts dropped, \- read as -.
manText() {
  awk '/^\.SH /{ section = $2 } section == "SYNOPSIS" || section == "OPTIONS"' "$page" |
    grep -v '^\.SH' | sed -E 's/\\f[BIRP]//g; s/\\-/-/g'
}

help=$("$crierbox" --help) || fail "crierbox --help failed"
inHelp=$(switches <<<"$help")
inMan=$(manText | switches)
[ -n "$inHelp" ] || fail "found no switch in --help"
missing=$(comm -13 <(echo "$inMan") <(echo "$inHelp"))
extra=$(comm -23 <(echo "$inMan") <(echo "$inHelp"))
[ -z "$missing" ] || fail "the manual page does not name what --help names: "$missing
[ -z "$extra" ] || fail "--help does not name what the manual page names: "$extra
echo "ok: the manual page formats cleanly and names the switches of --help:" $inHelp
