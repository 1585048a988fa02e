#!/usr/bin/env bash
# Idle cost of the desktop: the Release build ($1 is the checkout root)
# runs in a detached tmux session of 80x25 in a fresh folder and is left
# alone for 10 seconds. Prints the CPU time it used as a percentage of one
# core (goal: under 1%) and its peak resident memory.
set -euo pipefail
unset TMUX
crierbox="${1:?usage: idle.sh checkout-root}/build-bench/crierbox"
[ -x "$crierbox" ] || { echo "no $crierbox: run make bench"; exit 1; }
sock="crierbox-idle-$$"
work=$(mktemp -d)
t() { tmux -L "$sock" "$@"; }
trap 't kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

t -f /dev/null new-session -d -s s -x 80 -y 25 -c "$work" "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$crierbox'; sleep 60"
pid=""
for _ in $(seq 1 100); do
  pid=$(pgrep -P "$(t display -p -t s '#{pane_pid}')" | head -n1 || true)
  [ -n "$pid" ] && t capture-pane -p -t s | grep -qF "Alt-X Exit" && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "crierbox did not start"; exit 1; }
sleep 1 # past start-up

# CPU time in nanoseconds: the scheduler's own count, finer than clock ticks.
cpuNs() { cut -d' ' -f1 "/proc/$pid/schedstat"; }
seconds=10
before=$(cpuNs)
sleep "$seconds"
after=$(cpuNs)
peak=$(awk '/^VmHWM:/ { print $2, $3 }' "/proc/$pid/status")
t send-keys -t s M-x

awk -v ns=$((after - before)) -v s="$seconds" -v peak="$peak" 'BEGIN {
  printf "idle for %d s: %.3f ms of CPU, %.3f%% of one core (goal: under 1%%)\n", s, ns / 1e6, ns / (s * 1e7)
  printf "peak resident memory: %s\n", peak
}'
