#pragma once
// The small news fixture the bulletin tests write: two items of conference
// 5, and options with a distinct colour in every news colour item (bright,
// blinking and background colours among them), a blank clear code and a
// More code.
#include "bulletin/bulletins.h"
#include "data/options.h"
#include "data/records.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr const char* newsDir = "NEWS";

inline BbsOptions fixtureOptions(int16_t colorCodes)
{
    BbsOptions options;
    options.bbsName.set("The Crier BBS");
    options.sysopName.set("John Smith");
    options.colorCodes = colorCodes;
    // BBS Name, SysOp/Host Name, News Title, Date and Time, News Text,
    // Seperator (never used), Constants, 2nd Text Color, Paper Edge.
    options.newsColors = {0x1F, 0x8C, 0x0E, 0x30, 0x07, 0x05, 0x02, 0x0B, 0x78};
    options.useOptions = uoMoreCodes | uoClearCode | uoBbsName | uoSysopName;
    options.clearCode.set("   ");
    options.moreCode.set("@PAUSE@");
    return options;
}

// The host differs from the SysOp only in letter case: signed as the SysOp.
inline ConferenceRecord fixtureConference(char layout)
{
    ConferenceRecord conference;
    conference.confNumber = 5;
    conference.confName.set("Main");
    conference.hostName.set("john smith");
    conference.newsPath.set(newsDir);
    conference.asciiName.set("NEWS1");
    conference.ansiName.set("NEWS1G");
    conference.nextSeq = 3;
    conference.layout = layout;
    return conference;
}

inline NewsItemRecord fixtureItem(int16_t sequence, const std::string& title, const std::string& date,
                                  const std::string& time, const std::string& text)
{
    NewsItemRecord item;
    item.itemKey = makeItemKey(5, sequence);
    item.conference = 5;
    item.title.set(title);
    item.createdDate.setPadded(date);
    item.createdTime.set(time);
    item.createdMark = 1;
    item.newsText.setPadded(text);
    return item;
}

// Newest first, as the writer meets them: a 50-character title and a text
// with an empty stored line and a CR LF line; then a text that fills all
// 3310 bytes (mostly empty lines) without a final line feed.
inline std::vector<NewsItemRecord> fixtureItems()
{
    return {
        fixtureItem(2, "Board upgrade: new modems on all four nodes today!", "25 May 92", "4:30p",
                    "Plain line\n\nCRLF line\r\n"),
        fixtureItem(1, "Welcome", "05/26/1992", "4:30 PM", "Hello\r\n" + std::string(3300, '\n') + "Bye"),
    };
}

// Writes the items through the writer of the conference's layout and
// closes the files.
inline void writeItems(const ConferenceRecord& conference, const BbsOptions& options,
                       const std::vector<NewsItemRecord>& items)
{
    std::unique_ptr<BulletinWriter> writer = makeBulletinWriter(conference, options);
    if (!writer)
        return;
    for (const NewsItemRecord& item : items)
        writer->write(item);
}
