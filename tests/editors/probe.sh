#!/bin/sh
# A test program for the spawn: writes what it was given into probe.out in
# the working directory (argument count, arguments, working directory, the
# signals it ignores, the signals its parent catches), interrupts and quits its parent, and exits with
# $PROBE_EXIT.
{
  echo "$#"
  echo "$@"
  pwd
  grep '^SigIgn:' /proc/$$/status
  grep '^SigCgt:' /proc/$PPID/status
} > probe.out
kill -INT $PPID
kill -QUIT $PPID
exit "${PROBE_EXIT:-0}"
