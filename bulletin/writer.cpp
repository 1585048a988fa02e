/*
 * Builds a conference's bulletin files from its news items and holds the parts every layout
 * shares. writeConference walks the news table backwards from the conference's newest item and
 * hands each item to write, which chooses the layout's single or dual path. finish commits the
 * files and abandon discards them. writeFramed frames each item with openItem and closeItem.
 */
#include "bulletin/writer.h"

#include "bulletin/textpieces.h"
#include "data/newstable.h"
#include "engine/error.h"
#include "support/text.h"

#include <algorithm>

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator form is false when the lengths differ, so a prefix never matches.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

} // namespace

BulletinFileNames bulletinFileNames(const ConferenceRecord& conference, int16_t colorCodes)
{
    const std::string path = withSeparator(trimRight(conference.newsPath.str()));
    BulletinFileNames names{trimRight(path + conference.asciiName.str()), trimRight(path + conference.ansiName.str())};
    if (colorCodes == ccWildcat)
        names.ascii += ".BBS";
    return names;
}

bool hasNewsPath(const ConferenceRecord& conference)
{
    return !trimRight(conference.newsPath.str()).empty();
}

std::string noNewsPathLine(int16_t conference)
{
    return "Conference " + std::to_string(conference) + " has no news path -- no bulletin written";
}

SignOff signOffFor(const ConferenceRecord& conference, const BbsOptions& options, std::string_view lead)
{
    const std::string host = conference.hostName.str();
    const std::string sysop = options.sysopName.str();
    // Example: with the lead "Brought to you by your ", a blank host, or a host equal to the sysop
    // name in any case, gives "Brought to you by your Sysop, " and the sysop name. Any other host
    // gives the "Host, " prefix and the host name.
    if (isBlank(host) || equalIgnoringCase(host, sysop))
        return {std::string(lead) + "Sysop, ", sysop};
    return {std::string(lead) + "Host, ", host};
}

BulletinWriter::BulletinWriter(const ConferenceRecord& conference, const BbsOptions& options,
                               std::string_view signOffLead)
    : bbsName(options.bbsName.str()), options_(options), conferenceNumber_(conference.confNumber)
{
    const BulletinFileNames names = bulletinFileNames(conference, options.colorCodes);
    // Below ANSI, only colourFile_ is opened, under the plain name, and only it is given the code
    // set, so a single-file bulletin carries the colour codes.
    if (options.colorCodes >= ccAnsi) {
        plainFile_.open(names.ascii);
        colourFile_.open(names.ansi);
    } else {
        colourFile_.open(names.ascii);
    }
    colourFile_.useCodes(options.colorCodes, options.newsColors);
    SignOff signOff = signOffFor(conference, options, signOffLead);
    signOffPrefix = std::move(signOff.prefix);
    signOffName = std::move(signOff.name);
}

// The search key is the conference with the greatest sequence number
// ("   59999" for conference 5), so the walk backwards starts at its newest
// item. A find that finds nothing ends the walk: the record then holds no
// item of this conference, whatever its fields. A step that fails is no
// end: the bulletin would lack items.
bool BulletinWriter::writeConference(std::string& error)
{
    NewsTable news;
    const std::string which = "conference " + std::to_string(conferenceNumber_);
    if (news.openFailed()) {
        error = "Error opening news database -- bulletins of " + which + " not written";
        return false;
    }
    news.record.itemKey = makeItemKey(conferenceNumber_, 9999);
    int read = news.findAtMost();
    // No item is written twice: a walk longer than the table is a damaged
    // index going round.
    for (int32_t left = news.recordCount(); read > 0 && news.record.conference == conferenceNumber_; --left) {
        // Example: with recordCount 3, at most three items are written. A fourth record still of
        // this conference reaches left 0 and stops with this error.
        if (left == 0) {
            error = "News database damaged -- bulletins of " + which + " not written; run crierbox --repair";
            return false;
        }
        write(news.record);
        read = news.readPrev();
        if (read > 0 && news.atBeginning())
            return true;
    }
    // A read result above zero is a record, zero ends the walk, and below zero is a failure.
    if (read >= 0)
        return true;
    error = "Error reading news database -- bulletins of " + which + " not written: " + eng_failure_text();
    return false;
}

std::vector<std::string> BulletinWriter::finish()
{
    std::vector<std::string> failures;
    // Both files are committed even when the first fails, and each failure adds one message.
    for (BulletinFile* file : {&plainFile_, &colourFile_}) {
        std::string error;
        if (!file->commit(error))
            failures.push_back("Bulletin " + error);
    }
    return failures;
}

void BulletinWriter::abandon()
{
    plainFile_.discard();
    colourFile_.discard();
}

void BulletinWriter::write(const NewsItemRecord& item)
{
    // The dual path is taken for ccAnsi and above, the same test under which the constructor opens
    // both files.
    if (options_.colorCodes >= ccAnsi)
        writeItemDual(item);
    else
        writeItem(item);
}

void BulletinWriter::writeFramed(const NewsItemRecord& item, bool dual, std::span<const Part> parts)
{
    openItem();
    for (Part part : parts)
        writePart(part, item, dual);
    closeItem();
}

void BulletinWriter::openItem()
{
    if (options_.colorCodes == ccPCBoard)
        colourFile_ << "@X00";
    if (uses(uoClearCode))
        writeClearCode();
}

void BulletinWriter::closeItem()
{
    if (uses(uoMoreCodes))
        writeMoreCode();
    writeEndCode();
}

void BulletinWriter::writePart(Part part, const NewsItemRecord& item, bool dual)
{
    // In dual mode the plain file is written before the colour one. The sign-off and BBS name
    // lines appear only when the options use them; the other parts are always written.
    switch (part) {
    case Part::signOff:
        if (!uses(uoSysopName))
            return;
        if (dual)
            signOffPlain();
        signOffColour();
        return;
    case Part::dateBlock:
        if (dual)
            dateBlockPlain(item);
        dateBlockColour(item);
        return;
    case Part::bbsLine:
        if (!uses(uoBbsName))
            return;
        if (dual)
            bbsLinePlain();
        bbsLineColour();
        return;
    case Part::title:
        if (dual)
            titlePlain(item);
        titleColour(item);
        return;
    case Part::text:
        if (dual)
            textPlain(item);
        textColour(item);
        return;
    case Part::separator:
        if (dual)
            separatorPlain();
        separatorColour();
        return;
    }
}

void BulletinWriter::writeClearCode() { writeCodeLine(options_.clearCode.view()); }

void BulletinWriter::writeMoreCode() { writeCodeLine(options_.moreCode.view()); }

void BulletinWriter::writeCodeLine(std::string_view code)
{
    // A blank code writes no line, and code lines go only to the colour file.
    if (isBlank(code))
        return;
    colourFile_ << code;
    colourFile_.lineEnd();
}

void BulletinWriter::writeIndentedText(BulletinFile& out, const NewsItemRecord& item)
{
    // The colour is set once before the pieces. Each piece is indented by six spaces, and empty
    // pieces never reach the lambda.
    out.colour(ncNewsText);
    forEachTextPiece(item, [&out](const TextPiece& piece) {
        out << "      " << piece;
        out.lineEnd();
    });
}
