#pragma once
// The export job (switch -e): deletes the bulletin files of every
// conference, so that a conference left without news loses its old
// bulletin, lists every news item in the batch report, and then writes the
// bulletins of each conference that has news (writeBulletins). Expiry is
// not looked at; the purge runs first when both are asked for.
//
// Its block in "CBEVENT.PRC" (batch/report.h), after the header line
// "CrierBox automatic export for mm/dd/yyyy":
//   headings          "Created" (12) "Export" (8) "Conf" (6) "Title" (30)
//   item, key order   created date (12) "YES" (8) conference (6) title (30)
//   after the first item of each conference
//                     conference (6) "YES" (8)
// A conference whose news path is empty gets, before the headings, the line
//   "Conference N has no news path -- no bulletin written"
// and nothing is deleted or written for it (its files would be in the file
// system's root).
// A step that fails (a damaged index), or a walk longer than the table's
// record count, ends the walk with "Conference database damaged -- run
// crierbox --repair" or "News database damaged -- run crierbox --repair";
// the export goes on with what it has.
// Or, instead of the headings and items, one of the lines
//   "Cannot open conference database"   (no file is deleted)
//   "Conference database is empty--no news to export"   (no file is deleted)
//   "Error opening news database"
//   "News database is empty--no news to export"
// each of the opening lines followed by the damaged line when the table is
// damaged.
#include "batch/report.h"
#include "batch/status.h"

void runExport(ReportStream& reportStream, StatusSink& status);
