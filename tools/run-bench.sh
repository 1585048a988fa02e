#!/usr/bin/env bash
# Runs every benchmark program and script; $1 is the benchmark build folder.
set -euo pipefail
dir=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
for b in "$dir"/bench/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
for s in "$root"/bench/*.sh; do
  echo "== $(basename "$s" .sh)"
  bash "$s" "$root"
done
