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
// A step to the next item that fails (a damaged index) ends the list.
// After the list, one line for each conference whose bulletin files could
// not be created or written in full:
//   "Conference n: bulletin files could not be written -- check its news path"
// Or, instead of the headings and items, one of the lines
//   "Cannot open conference database"   (no file is deleted)
//   "Conference database is empty--no news to export"   (no file is deleted)
//   "Error opening news database"
//   "News database is empty--no news to export"
#include "batch/report.h"
#include "batch/status.h"

void runExport(ReportStream& reportStream, StatusSink& status);
