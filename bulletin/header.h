#pragma once
// The two header layouts; both indent their lines by six spaces.
//
// Header Format (layout '3'): a double-lined strip through a date box and a
// time box above the item, then the BBS name and sign-off lines,
// "Concerning:  " and the title, the text, a line of 59 double bars.
//
// Modified Header (layout '4'): a single-lined box of two cells, the title
// (51 columns) and the creation date (20), then the BBS name and sign-off
// lines and the text as in Header Format, and a 76-column separator. Its
// title operations write the box; there is no separate date block.
//
// Neither separator writes a reset code; only the frame's closes the item.
#include "bulletin/writer.h"

#include <array>

class HeaderBulletin : public BulletinWriter {
public:
    HeaderBulletin(const ConferenceRecord& conference, const BbsOptions& options);

    void writeItem(const NewsItemRecord& item) override { writeFramed(item, false, parts); }
    void writeItemDual(const NewsItemRecord& item) override { writeFramed(item, true, parts); }

private:
    static constexpr std::array parts{Part::dateBlock, Part::bbsLine, Part::signOff,
                                      Part::title,     Part::text,    Part::separator};

    void signOff(BulletinFile& out) override;
    void dateBlock(BulletinFile& out, const NewsItemRecord& item) override;
    void bbsLine(BulletinFile& out) override;
    void title(BulletinFile& out, const NewsItemRecord& item) override;
    void text(BulletinFile& out, const NewsItemRecord& item) override { writeIndentedText(out, item); }
    void separator(BulletinFile& out) override;
};

class ModifiedHeaderBulletin final : public HeaderBulletin {
public:
    using HeaderBulletin::HeaderBulletin;

    void writeItem(const NewsItemRecord& item) override { writeFramed(item, false, parts); }
    void writeItemDual(const NewsItemRecord& item) override { writeFramed(item, true, parts); }

private:
    static constexpr std::array parts{Part::title, Part::bbsLine, Part::signOff, Part::text, Part::separator};

    void dateBlock(BulletinFile&, const NewsItemRecord&) override {}
    void title(BulletinFile& out, const NewsItemRecord& item) override;
    void separator(BulletinFile& out) override;
};
