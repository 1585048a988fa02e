#!/usr/bin/env bash
# `make install` and `make uninstall` with PREFIX and DESTDIR, from the
# build tree of the program ($1): exactly the program, its manual page and
# the README are installed, the installed program runs, man finds the page,
# and uninstall takes exactly those away again.
set -euo pipefail
export LC_ALL=C
# An outer `make test` must not hand its own flags and variables down.
unset MAKEFLAGS MFLAGS MAKELEVEL DESTDIR PREFIX BUILD_DIR
crierbox=$(realpath "${1:?usage: install.sh crierbox tvdemo}")
build=$(dirname "$crierbox")
src=$(realpath "$(dirname "$0")/../..")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- make's output:"
  cat "$work/log" 2>/dev/null || true
  exit 1
}
files() { (cd "$1" && find . ! -type d | sort); }
domake() { make -s -C "$src" BUILD_DIR="$build" "$@" >"$work/log" 2>&1 || fail "make $* failed"; }

# The default prefix, below DESTDIR.
stage="$work/stage"
domake install DESTDIR="$stage"
diff <(files "$stage") - <<END || fail "make install did not install exactly the listed files"
./usr/local/bin/crierbox
./usr/local/share/doc/crierbox/README.md
./usr/local/share/man/man1/crierbox.1
END
cmp "$stage/usr/local/share/man/man1/crierbox.1" "$src/doc/crierbox.1" || fail "the installed manual page differs"
cmp "$stage/usr/local/share/doc/crierbox/README.md" "$src/README.md" || fail "the installed README differs"
[ -x "$stage/usr/local/bin/crierbox" ] || fail "the installed program cannot be run"
version=$(cd "$work" && "$stage/usr/local/bin/crierbox" --version) || fail "the installed program's --version failed"
[[ "$version" =~ ^CrierBox\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the installed program's --version said: $version"
[ "$(MANPATH="$stage/usr/local/share/man" man -w crierbox)" = "$stage/usr/local/share/man/man1/crierbox.1" ] ||
  fail "man does not find the installed page"

# Uninstall leaves what is not ours, and the folders others share.
echo mine >"$stage/usr/local/bin/other"
domake uninstall DESTDIR="$stage"
diff <(files "$stage") - <<END || fail "make uninstall did not remove exactly the installed files"
./usr/local/bin/other
END
[ ! -e "$stage/usr/local/share/doc/crierbox" ] || fail "the README's folder was left behind"
[ -d "$stage/usr/local/share/man/man1" ] || fail "uninstall removed a shared folder"

# Another prefix.
domake install DESTDIR="$work/opt" PREFIX=/opt/crierbox
diff <(files "$work/opt") - <<END || fail "make install PREFIX=/opt/crierbox did not install below that prefix"
./opt/crierbox/bin/crierbox
./opt/crierbox/share/doc/crierbox/README.md
./opt/crierbox/share/man/man1/crierbox.1
END
domake uninstall DESTDIR="$work/opt" PREFIX=/opt/crierbox
[ -z "$(files "$work/opt")" ] || fail "make uninstall PREFIX=/opt/crierbox left files"
echo "ok: make install and make uninstall with PREFIX and DESTDIR"
