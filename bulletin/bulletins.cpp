#include "bulletin/bulletins.h"

#include "bulletin/header.h"
#include "bulletin/printerpaper.h"
#include "bulletin/simple.h"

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
