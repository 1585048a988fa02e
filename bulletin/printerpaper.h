#pragma once
// Printer Paper (layout '2'): each item drawn as a strip of tractor-feed
// paper. Every line is a paper line: the left edge "│  O  | " (8 columns),
// 60 content columns, the right edge "|  O  │" (7), 75 in all while the
// content fits. The text colour alternates between "News Text" and
// "2nd Text Color" every three lines, like green-bar listing paper.
//
// Parts of an item, each one paper line: blank, date and time, BBS name
// (uoBbsName), sign-off (uoSysopName), blank, title, blank, one line per
// text piece, then the separator: blank, 60 dashes in the edge colour,
// the reset code.
#include "bulletin/writer.h"

#include <cstdint>
#include <string_view>

class PrinterPaperBulletin final : public BulletinWriter {
public:
    PrinterPaperBulletin(const ConferenceRecord& conference, const BbsOptions& options);

    void writeItem(const NewsItemRecord& item) override { writeWhole(item, false); }
    void writeItemDual(const NewsItemRecord& item) override { writeWhole(item, true); }

private:
    void writeWhole(const NewsItemRecord& item, bool dual);
    void blankLines(bool dual);

    void signOff(BulletinFile& out) override;
    void dateBlock(BulletinFile& out, const NewsItemRecord& item) override;
    void bbsLine(BulletinFile& out) override;
    void title(BulletinFile& out, const NewsItemRecord& item) override;
    void text(BulletinFile& out, const NewsItemRecord& item) override;
    void separator(BulletinFile& out) override;
    void blankLine(BulletinFile& out);

    // A paper line is the left edge, content written by the caller, and
    // the right edge; only lines written to colourFile count for the bands.
    void beginPaperLine(BulletinFile& out);
    void endPaperLine(BulletinFile& out);
    NewsColor currentText() const { return currentTextColour == 1 ? ncNewsText : ncSecondText; }

    // The edge colour and the left edge, and the edge colour, the right
    // edge and the line end, spelled for each file.
    struct Edges {
        BulletinFile::Snippet left;
        BulletinFile::Snippet right;
    };
    const Edges& edges(const BulletinFile& out) const { return isColourFile(out) ? colourEdges_ : plainEdges_; }
    Edges plainEdges_;
    Edges colourEdges_;

    // Set each time the sign-off line is written: the columns the name
    // leaves free of its 29, and half of them (before the prefix).
    int16_t signOffRoom = 0;
    int16_t signOffLead = 0;
    // Paper lines since the text colour last changed (0..2), and the text
    // colour: 1 "News Text", 2 "2nd Text Color". Every item starts at 0, 1.
    int16_t paperLineCount = 0;
    int16_t currentTextColour = 1;
};
