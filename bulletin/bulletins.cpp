/*
 * Finds the conference, picks the writer for its layout and runs it. Each way output can stop
 * becomes a line of the returned list; an empty list means nothing to report.
 */
#include "bulletin/bulletins.h"

#include "bulletin/header.h"
#include "bulletin/printerpaper.h"
#include "bulletin/simple.h"
#include "data/conferencetable.h"

namespace {

bool hasBulletin(char layout) { return layout >= layoutSimple && layout <= layoutModifiedHeader; }

} // namespace

// The conference is copied out and its table closed before anything is
// written: the writer needs the record, not the table.
std::vector<std::string> writeBulletins(int16_t number)
{
    ConferenceRecord conference;
    {
        ConferenceTable conferences;
        const int found = conferences.findConference(number);
        // findConference() below zero means the table could not be read; zero means the conference
        // is not in it.
        if (found < 0 || conferences.openFailed())
            return {"Error reading conference database -- bulletins of conference " + std::to_string(number) +
                    " not written"};
        if (found == 0)
            return {};
        // The record is copied out, and the table closes at the end of this block.
        conference = conferences.record;
    }
    if (!hasBulletin(conference.layout))
        return {}; // before loadOptions, which creates a missing options file
    if (!hasNewsPath(conference))
        return {noNewsPathLine(number)};
    std::unique_ptr<BulletinWriter> writer = makeBulletinWriter(conference, loadOptions());
    if (!writer)
        return {};
    std::string error;
    // A failure while writing abandons the files, so no bulletin is replaced. Otherwise finish()
    // returns its own lines.
    if (!writer->writeConference(error)) {
        writer->abandon();
        return {error};
    }
    return writer->finish();
}

std::unique_ptr<BulletinWriter> makeBulletinWriter(const ConferenceRecord& conference, const BbsOptions& options)
{
    // hasBulletin() tests the same four layouts as a range, so a new layout must be added to both.
    switch (conference.layout) {
    case layoutSimple:
        return std::make_unique<SimpleBulletin>(conference, options);
    case layoutPrinterPaper:
        return std::make_unique<PrinterPaperBulletin>(conference, options);
    case layoutHeader:
        return std::make_unique<HeaderBulletin>(conference, options);
    case layoutModifiedHeader:
        return std::make_unique<ModifiedHeaderBulletin>(conference, options);
    default:
        return nullptr;
    }
}
