#pragma once
// The export job (switch -e): writes the bulletins of each conference that
// has news (writeBulletins) and deletes those of every other conference,
// so that a conference left without news loses its old bulletin; lists
// every news item in the batch report. Expiry is not looked at; the purge
// runs first when both are asked for.
//
// A bulletin being rewritten is replaced only once the new one is written
// whole; one that cannot be written, or an old one that cannot be deleted,
// stays, with a line in the report naming the file and the reason. When
// the news table cannot be opened or read, no bulletin is touched.
//
// Its block in "CBEVENT.PRC" (batch/report.h), after the header line
// "CrierBox automatic export for mm/dd/yyyy":
//   headings          "Created" (12) "Export" (8) "Conf" (6) "Title" (30)
//   item, key order   created date (12) "YES" (8) conference (6) title (30)
//   after the first item of each conference
//                     conference (6) "YES" (8)
// Or, instead of the headings and items, one of the lines
//   "Cannot open conference database"   (no file is deleted)
//   "Conference database is empty--no news to export"   (no file is deleted)
//   "Error opening news database"   (no file is deleted)
//   "News database is empty--no news to export"   (every bulletin deleted)
// each of the opening lines followed by "Conference database damaged -- run
// crierbox --repair" or "News database damaged -- run crierbox --repair"
// when the table is damaged.
// A conference whose news path is empty gets, after the items, the line
//   "Conference N has no news path -- no bulletin written"
// and nothing is deleted or written for it (its files would be in the file
// system's root).
// Then a line for each failure:
//   "Error reading conference database: " / "Error reading news database: "
//                and the engine's error text (a step that failed; no file
//                is deleted or written), then the table's damaged line; a
//                walk longer than the table's record count gives the
//                damaged line alone
//   "Bulletin PATH could not be deleted: REASON"
//   "Bulletin PATH cannot be created: REASON", "... could not be written:
//   REASON", "... could not replace the old bulletin: REASON"
//   "Error opening news database -- bulletins of conference N not written"
//   "News database damaged -- bulletins of conference N not written; run
//   crierbox --repair" (the walk back through its items went round)
#include "batch/report.h"
#include "batch/status.h"

void runExport(ReportStream& reportStream, StatusSink& status);
