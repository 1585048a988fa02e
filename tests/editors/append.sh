#!/bin/sh
# A test editor: appends two lines to the work file it is given.
printf 'Written in the editor\nSecond line\n' >> "$1"
