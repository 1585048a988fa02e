#pragma once
// The commands scripts run over the tables, without a screen:
//
//   crierbox conferences [--json]
//   crierbox news [CONF] [--json]
//   crierbox post CONF --title TITLE [--retain DAYS] [--export]
//   crierbox delete CONF SEQ [--export]
//
// The command word ends the program's own switches: -C DIR and --directory
// may come before it, and everything after it belongs to the command, so a
// title such as "-export" is never read as a switch. A batch switch before
// the word is a usage error.
//
// Lists are tab-separated lines, or a JSON array with --json; text goes out
// and comes in as UTF-8 and is kept in code page 437. post stores its item
// through the same function as the news item form (data/itemstore.h), its
// text cut into lines as the form cuts them; --export then rewrites the
// conference's bulletins as the desktop's Export button does.
//
// A command takes the tables it works on (batch/tablelocks.h) before it
// opens them and keeps them to its end, so no other CrierBox run comes
// between its steps. While another run has one, it waits as long as
// --wait (before the command word) says, not at all unless told, and is
// then refused with the desktop's "tables in use" text.
//
// Every command ends with exit code 0 when done, or 1 after a usage or data
// error, told in one line on standard error, with no table changed: post
// checks its title, its text, the conference and the key of the new item
// before anything is stored, and gives its sequence number back when the
// store itself fails. Listing and deleting never create a missing table.
// A table box (a table that cannot be opened) becomes that one line.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// "conferences", "news", "post" and "delete".
bool isScriptCommand(std::string_view word);

// Runs the command named by arguments[0] with the rest as its arguments,
// waiting at most waitSeconds for tables in use. The exit code.
int runScriptCommand(const std::vector<std::string>& arguments, int waitSeconds, std::istream& in,
                     std::ostream& out, std::ostream& errors);

// True when the command line names a command (after the data folder was
// entered); exitCode is then the process's exit code.
bool runScriptCommand(int argc, const char* const* argv, int& exitCode);
