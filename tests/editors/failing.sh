#!/bin/sh
# A test editor that writes its line, then exits with status 1.
printf 'Saved before the error\n' >> "$1"
exit 1
