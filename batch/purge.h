#pragma once
// The purge job (switch -p): deletes the news items whose retain period has
// run out and lists every item in the batch report with the decision taken.
// It changes only the news table; the bulletins are rewritten by the export.
//
// Expiry: retain is the item's retainDays, or the options' expirationDays
// when that is 0; the item is purged when retain is above 0 and createdDay
// + retain (a 32-bit day count) is today or earlier. So an item created on
// day D with retain R stays on days D to D + R - 1.
//
// Its block in "CBEVENT.PRC" (batch/report.h), after the header line
// "CrierBox automatic purge for mm/dd/yyyy":
//   headings     "Created" (12) "Purged" (8) "Conf" (6) "Title" (40) " "
//                "Will Purge" (12)
//   purged item  created date (12) "YES" (8) conference (6) title (40)
//   kept item    created date (12) "NO" (8) conference (6) title (40), then
//                " " and the first day a purge removes it, or " NEVER"
//   failed item  created date (12) "FAILED" (8) conference (6) title (40)
//                " " and the engine's error text (with the system's reason
//                when there is one); the purge stops there
// A step to the next item that fails (a damaged index, an unreadable page)
// ends the list with "Error reading news file - terminating purge: " and
// the engine's error text. A failed delete and a failed step are followed
// by "News database damaged -- run crierbox --repair", which alone ends a
// walk longer than the table's record count. A close that cannot write the
// deletes ends the block with "Error writing news file - run crierbox
// --repair: " and the error text; the table is then left not closed
// cleanly.
// Or, instead of the headings and items, one of the lines
//   "Invalid value in days to purge in options -- exiting"
//                (expirationDays 0: the news table is not touched)
//   "Error opening news file - terminating purge"
//                (followed by the damaged line when the table is damaged)
//   "News database empty--no news to purge"
#include "batch/report.h"
#include "batch/status.h"

void runPurge(ReportStream& reportStream, StatusSink& status);
