#!/usr/bin/env bash
# News written the way a sysop writes it, in a real terminal (80x25, keys
# only): a conference defined in the conference dialog (File, Conferences),
# then F4, New, a title, retain days and three lines of text, one longer
# than 59 characters, OK, and Export. The item is stored under conference
# 12 with sequence 1, the bulletin holds it in the Simple Format (the long
# line cut at 59 characters), and `crierbox -e` afterwards writes the same
# bytes.
set -euo pipefail
unset TMUX
crierbox=$(realpath "${1:?usage: news.sh crierbox tvdemo}")
tabletool="$(dirname "$(realpath "${2:?usage: news.sh crierbox tvdemo}")")/tabletool"
sock="crierbox-news-$$"
work=$(mktemp -d)

source "$(dirname "$0")/tmux.bash"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

cd "$work"
mkdir NEWS
t -f /dev/null new-session -d -s s -x 80 -y 25 -c "$work" \
  "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$crierbox'; echo \"exit=\$?\"; sleep 60"
waitFor "≡  File  Configure  News" 30

# The conference dialog opens on the empty form with the number focused.
keys M-o
waitFor "Conference No"
text "12"; keys Tab
text "Local News"; keys Enter
text "Joe Sysop"; keys Enter
text "NEWS"; keys Enter
# Simple Format stays chosen; on to the two file names, then Save.
keys Tab
text "BULL"; keys Enter
text "BULLA"; keys Enter
keys Enter
keys Escape
waitGone "Conference No"

# F4: the conference is listed; New opens the news item form.
keys F4
waitFor "═ Conferences ═"
waitFor "Local News"
keys M-n
waitFor "═ Conference News ═"
long="This line is longer than fifty-nine characters and is cut at 59 when stored"
text "Board meeting"; keys Enter
text "10"; keys Enter
text "Monday at eight"; keys Enter
text "$long"; keys Enter
text "Bring coffee"
waitFor "Bring coffee"
keys Tab Enter
waitGone "═ Conference News ═"
waitFor "═ Conferences ═"

# Export: Tab past Edit and New to Export; the dialog stays.
keys Tab Tab Tab Enter
for _ in $(seq 1 100); do
  [ -s NEWS/BULL ] && break
  sleep 0.1
done
[ -s NEWS/BULL ] || fail "Export wrote no NEWS/BULL"
screen | grep -qF "═ Conferences ═" || fail "the Conferences dialog did not stay"
keys Escape
waitGone "═ Conferences ═"
keys M-x
waitFor "exit=0"

[ "$("$tabletool" keys CBTEXT)" = "12/1" ] || fail "CBTEXT holds $("$tabletool" keys CBTEXT | tr '\n' ' ')"
# The lines without their PCBoard colour codes.
bulletin=$(tr -d '\r' < NEWS/BULL | sed 's/@X[0-9A-F][0-9A-F]//g')
for want in "Subject:  Board meeting" "      Monday at eight" "      ${long:0:59}" "      ${long:59}" \
  "      Bring coffee" "$(printf '=%.0s' $(seq 1 59))"; do
  grep -qF -- "$want" <<<"$bulletin" || fail "the bulletin lacks '$want':
$bulletin"
done
[ "$(grep -c $'\r$' NEWS/BULL)" -eq "$(wc -l < NEWS/BULL)" ] || fail "a bulletin line does not end with CR LF"
echo "--- the bulletin:"
cat -v NEWS/BULL

cp NEWS/BULL exported
"$crierbox" -e </dev/null >/dev/null 2>&1 || fail "crierbox -e failed"
cmp exported NEWS/BULL || fail "crierbox -e wrote other bytes than Export"
echo "PASS"
