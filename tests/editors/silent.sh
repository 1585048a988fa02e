#!/bin/sh
# A test editor that leaves without writing anything.
exit 0
