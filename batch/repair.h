#pragma once
// crierbox --repair: repairs the conference table "CRIERBOX" and then the
// news table "CBTEXT" in the working directory after a crash, a power loss
// or a kill left them "not closed cleanly" (engine/repair.h tells how). It
// runs without a terminal and never asks.
//
// First every existing file of both tables is locked (an exclusive flock,
// held to the end); when another process holds a lock, the command says so
// on `errors` and stops before anything is changed. What was found and done
// goes to `console` and, as a block under the line "CrierBox repair for "
// and the date, to the batch report "CBEVENT.PRC".
#include <iosfwd>

// The exit code: 0 when both tables are usable afterwards, 1 otherwise.
int runRepair(std::ostream& console, std::ostream& errors);
