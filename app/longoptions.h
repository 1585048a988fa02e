#pragma once
// --help, --version, --repair and --preview: each runs alone and ends the program
// before anything else is looked at, with no screen, so they work from a
// script, a pipe or cron. --help wins over --version, which wins over
// --repair, which wins over --preview. A --wait without a number of seconds
// ends the program first, with one line on standard error and exit code 1.
//
// True when one of them was on the command line; exitCode is then the
// process's exit code.
bool runLongOption(int argc, const char* const* argv, int& exitCode);
