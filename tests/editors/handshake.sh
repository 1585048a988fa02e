#!/bin/sh
# A test editor for the check in a real terminal: says on the terminal that
# it has it, waits (up to 20 s) for the file editor.go, then, when
# E2E_TMUX names a tmux server, makes the terminal 100x30 and waits until
# it has that size, appends its lines to the work file and exits.
echo "The editor has the terminal"
for _ in $(seq 1 200); do
  [ -e editor.go ] && break
  sleep 0.1
done
if [ -n "${E2E_TMUX:-}" ]; then
  tmux -L "$E2E_TMUX" resize-window -t s -x 100 -y 30
  for _ in $(seq 1 50); do
    [ "$(stty size </dev/tty)" = "30 100" ] && break
    sleep 0.1
  done
fi
printf 'Written in the editor\nin a real terminal\n' >> "$1"
