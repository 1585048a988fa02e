#!/usr/bin/env bash
# The manual page doc/crierbox.1 formats without a warning from man, and
# names the same switches and commands as `crierbox --help` ($1): every
# switch in its SYNOPSIS, OPTIONS and COMMANDS must be in --help, and every
# switch of --help in them; every command its COMMANDS section describes
# must be in the Commands of --help, and the other way round. A switch or
# command added to one must be added to the other.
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
# The roff source of SYNOPSIS, OPTIONS and COMMANDS, fonts dropped, \- read
# as -.
manText() {
  awk '/^\.SH /{ section = $2 } section == "SYNOPSIS" || section == "OPTIONS" || section == "COMMANDS"' "$page" |
    grep -v '^\.SH' | sed -E 's/\\f[BIRP]//g; s/\\-/-/g'
}
# The command words: in --help the first word of each entry of its
# Commands block, in the page the bold word that begins each tag of COMMANDS.
helpCommands() {
  awk '/^Commands/{ block = 1; next } block && /^$/{ block = 0 } block && /^  [a-z]/{ print $1 }' | sort -u
}
manCommands() {
  awk '/^\.SH /{ section = $2 } section == "COMMANDS" && tag { print } { tag = /^\.TP/ }' "$page" |
    sed -nE 's/^\\fB([a-z]+)\\fR.*/\1/p' | sort -u
}

help=$("$crierbox" --help) || fail "crierbox --help failed"
inHelp=$(switches <<<"$help")
inMan=$(manText | switches)
[ -n "$inHelp" ] || fail "found no switch in --help"
missing=$(comm -13 <(echo "$inMan") <(echo "$inHelp"))
extra=$(comm -23 <(echo "$inMan") <(echo "$inHelp"))
[ -z "$missing" ] || fail "the manual page does not name what --help names: "$missing
[ -z "$extra" ] || fail "--help does not name what the manual page names: "$extra

commandsInHelp=$(helpCommands <<<"$help")
commandsInMan=$(manCommands)
[ -n "$commandsInHelp" ] || fail "found no command in --help"
[ "$commandsInHelp" = "$commandsInMan" ] || fail "--help names the commands" $commandsInHelp "and the manual page" $commandsInMan
echo "ok: the manual page formats cleanly and names the switches of --help:" $inHelp
echo "ok: and its commands:" $commandsInHelp
