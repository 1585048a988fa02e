#include "bulletin/bulletins.h"

#include "bulletin/header.h"
#include "bulletin/printerpaper.h"
#include "bulletin/simple.h"
#include "data/conferencetable.h"
#include "tv/msgbox.h"

namespace {

bool hasBulletin(char layout) { return layout >= layoutSimple && layout <= layoutModifiedHeader; }

} // namespace

// The conference is copied out and its table closed before anything is
// written: the writer needs the record, not the table.
void writeBulletins(int16_t number)
{
    ConferenceRecord conference;
    {
        ConferenceTable conferences;
        if (conferences.findConference(number) <= 0)
            return;
        conference = conferences.record;
    }
    if (!hasBulletin(conference.layout))
        return; // before loadOptions, which creates a missing options file
    if (!hasNewsPath(conference)) {
        messageBox(noNewsPathLine(number).c_str(), mfError | mfOKButton);
        return;
    }
    if (std::unique_ptr<BulletinWriter> writer = makeBulletinWriter(conference, loadOptions()))
        writer->writeConference();
}

std::unique_ptr<BulletinWriter> makeBulletinWriter(const ConferenceRecord& conference, const BbsOptions& options)
{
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
