#include "bulletin/printerpaper.h"

#include "bulletin/colourcodes.h"
#include "bulletin/textpieces.h"

#include <algorithm>

namespace {

constexpr std::string_view leftEdge = "\xB3  O  | ";
constexpr std::string_view rightEdgeAndLineEnd = "|  O  \xB3\r\n";
static_assert(longestColourCode + rightEdgeAndLineEnd.size() <= sizeof(BulletinFile::Snippet::bytes));
constexpr std::ptrdiff_t contentWidth = 60;

std::ptrdiff_t width(std::string_view text) { return static_cast<std::ptrdiff_t>(text.size()); }

} // namespace

PrinterPaperBulletin::PrinterPaperBulletin(const ConferenceRecord& conference, const BbsOptions& options)
    : BulletinWriter(conference, options, "Brought to you by your ")
{
    for (BulletinFile* file : {&plainFile(), &colourFile()}) {
        Edges& e = isColourFile(*file) ? colourEdges_ : plainEdges_;
        e.left = file->snippet(ncPaperEdge, leftEdge);
        e.right = file->snippet(ncPaperEdge, rightEdgeAndLineEnd);
    }
}

// The blank lines between the parts belong to the item, not to a part.
void PrinterPaperBulletin::writeWhole(const NewsItemRecord& item, bool dual)
{
    paperLineCount = 0;
    currentTextColour = 1;
    openItem();
    blankLines(dual);
    writePart(Part::dateBlock, item, dual);
    writePart(Part::bbsLine, item, dual);
    writePart(Part::signOff, item, dual);
    blankLines(dual);
    writePart(Part::title, item, dual);
    blankLines(dual);
    writePart(Part::text, item, dual);
    writePart(Part::separator, item, dual);
    closeItem();
}

void PrinterPaperBulletin::blankLines(bool dual)
{
    if (dual)
        blankLine(plainFile());
    blankLine(colourFile());
}

void PrinterPaperBulletin::beginPaperLine(BulletinFile& out)
{
    out << edges(out).left;
}

void PrinterPaperBulletin::endPaperLine(BulletinFile& out)
{
    out << edges(out).right;
    if (!isColourFile(out))
        return;
    if (++paperLineCount == 3) {
        paperLineCount = 0;
        currentTextColour = currentTextColour == 1 ? 2 : 1;
    }
}

void PrinterPaperBulletin::blankLine(BulletinFile& out)
{
    beginPaperLine(out);
    out.colour(currentText());
    out.repeat(' ', contentWidth);
    endPaperLine(out);
}

// The time ends in the last content column.
void PrinterPaperBulletin::dateBlock(BulletinFile& out, const NewsItemRecord& item)
{
    const std::string_view date = item.createdDate.view();
    beginPaperLine(out);
    out.colour(ncDateTime);
    out << date << "  ";
    out.rightAligned(item.createdTime.view(), contentWidth - 2 - width(date));
    endPaperLine(out);
}

void PrinterPaperBulletin::bbsLine(BulletinFile& out)
{
    constexpr std::string_view label = "Bulletin Board News from: ";
    beginPaperLine(out);
    out.colour(currentText());
    out << label;
    out.colour(ncBbsName);
    out.padded(bbsName, contentWidth - width(label));
    endPaperLine(out);
}

// The name is centred in the room the longest prefix ("Brought to you by
// your Sysop, ", 30 columns) leaves: with "Host, " the line comes out one
// column short of 60, as the DOS program writes it.
void PrinterPaperBulletin::signOff(BulletinFile& out)
{
    signOffRoom = static_cast<int16_t>(29 - width(signOffName));
    signOffLead = static_cast<int16_t>(signOffRoom / 2);
    beginPaperLine(out);
    out.colour(currentText());
    out.repeat(' ', std::max<std::ptrdiff_t>(signOffLead, 1));
    out << signOffPrefix;
    out.colour(ncSysopName);
    out << signOffName;
    out.colour(currentText());
    out.repeat(' ', std::max<std::ptrdiff_t>(signOffRoom - signOffLead + 1, 1));
    endPaperLine(out);
}

// The text colour after the title colours nothing; it is kept because the
// DOS program writes it.
void PrinterPaperBulletin::title(BulletinFile& out, const NewsItemRecord& item)
{
    beginPaperLine(out);
    out.colour(ncNewsTitle);
    out.padded(item.title.view(), contentWidth);
    out.colour(currentText());
    endPaperLine(out);
}

void PrinterPaperBulletin::text(BulletinFile& out, const NewsItemRecord& item)
{
    forEachTextPiece(item, [this, &out](const TextPiece& piece) {
        beginPaperLine(out);
        out.colour(currentText());
        out.padded(piece, contentWidth);
        endPaperLine(out);
    });
}

// The dashes are written in the edge colour the left edge leaves on.
void PrinterPaperBulletin::separator(BulletinFile& out)
{
    blankLine(out);
    beginPaperLine(out);
    out.repeat('-', contentWidth);
    endPaperLine(out);
    out.endCode();
}
