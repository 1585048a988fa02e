#pragma once
// Simple Format (layout '1'): per item the BBS name line, the sign-off
// line, "Subject:  " and the title, the indented text, and a line of 59
// "=" followed by the reset code. No date.
#include "bulletin/writer.h"

#include <array>

class SimpleBulletin final : public BulletinWriter {
public:
    SimpleBulletin(const ConferenceRecord& conference, const BbsOptions& options);

    void writeItem(const NewsItemRecord& item) override { writeFramed(item, false, parts); }
    void writeItemDual(const NewsItemRecord& item) override { writeFramed(item, true, parts); }

private:
    static constexpr std::array parts{Part::bbsLine, Part::signOff, Part::title, Part::text, Part::separator};

    void signOff(BulletinFile& out) override;
    void dateBlock(BulletinFile&, const NewsItemRecord&) override {}
    void bbsLine(BulletinFile& out) override;
    void title(BulletinFile& out, const NewsItemRecord& item) override;
    void text(BulletinFile& out, const NewsItemRecord& item) override { writeIndentedText(out, item); }
    void separator(BulletinFile& out) override;
};
