#include "bulletin/header.h"

namespace {

// Code page 437 box characters.
constexpr char doubleBar = '\xCD';       // ═
constexpr char doubleTopLeft = '\xC9';   // ╔
constexpr char doubleTopRight = '\xBB';  // ╗
constexpr char doubleLowLeft = '\xC8';   // ╚
constexpr char doubleLowRight = '\xBC';  // ╝
constexpr char doubleTeeLeft = '\xB9';   // ╣
constexpr char doubleTeeRight = '\xCC';  // ╠
constexpr char singleBar = '\xC4';       // ─
constexpr char singleUpright = '\xB3';   // │
constexpr char singleTopLeft = '\xDA';   // ┌
constexpr char singleTopRight = '\xBF';  // ┐
constexpr char singleLowLeft = '\xC0';   // └
constexpr char singleLowRight = '\xD9';  // ┘
constexpr char singleTeeRight = '\xC3';  // ├
constexpr char singleTeeLeft = '\xB4';   // ┤

constexpr const char* indent = "      ";

// The top or bottom edges of the date box (inner width 21) and the time box
// (13), 19 columns apart.
void boxEdges(BulletinFile& out, char left, char right)
{
    out << indent << left;
    out.repeat(doubleBar, 21);
    out << right;
    out.repeat(' ', 19);
    out << left;
    out.repeat(doubleBar, 13);
    out << right;
    out.lineEnd();
}

// The top or bottom edges of the title cell (51 columns) and the date
// cell (20), side by side.
void cellEdges(BulletinFile& out, char left, char right)
{
    out << left;
    out.repeat(singleBar, 51);
    out << right << left;
    out.repeat(singleBar, 20);
    out << right;
    out.lineEnd();
}

} // namespace

HeaderBulletin::HeaderBulletin(const ConferenceRecord& conference, const BbsOptions& options)
    : BulletinWriter(conference, options, "Issued by: Your ")
{
}

void HeaderBulletin::bbsLine(BulletinFile& out)
{
    out.colour(ncConstants);
    out << indent << "Bulletin Board News from:  ";
    out.colour(ncBbsName);
    out << bbsName;
    out.lineEnd();
}

void HeaderBulletin::signOff(BulletinFile& out)
{
    out.colour(ncConstants);
    out << indent << signOffPrefix;
    out.colour(ncSysopName);
    out << signOffName;
    out.lineEnd();
    out.lineEnd();
}

// The strip runs through both boxes; the date takes 20 columns after a
// space, the time 12. Line 2 is 68 columns while both fit.
void HeaderBulletin::dateBlock(BulletinFile& out, const NewsItemRecord& item)
{
    out.colour(ncConstants);
    boxEdges(out, doubleTopLeft, doubleTopRight);

    out.repeat(doubleBar, 6);
    out << doubleTeeLeft << ' ';
    out.colour(ncDateTime);
    out.padded(item.createdDate.view(), 20);
    out.colour(ncConstants);
    out << doubleTeeRight;
    out.repeat(doubleBar, 19);
    out << doubleTeeLeft;
    out.colour(ncDateTime);
    out << ' ';
    out.padded(item.createdTime.view(), 12);
    out.colour(ncConstants);
    out << doubleTeeRight;
    out.repeat(doubleBar, 5);
    out.lineEnd();

    boxEdges(out, doubleLowLeft, doubleLowRight);
    out.lineEnd();
}

void HeaderBulletin::title(BulletinFile& out, const NewsItemRecord& item)
{
    out.colour(ncConstants);
    out << indent << "Concerning:  ";
    out.colour(ncNewsTitle);
    out << item.title.view();
    out.lineEnd();
    out.lineEnd();
}

void HeaderBulletin::separator(BulletinFile& out)
{
    out.colour(ncConstants);
    out.repeat(doubleBar, 59);
    out.lineEnd();
    out.lineEnd();
}

// All three lines are 75 columns while title and date fit their cells; the
// title cell closes with ├ and the date cell opens with ┤, in that order.
void ModifiedHeaderBulletin::title(BulletinFile& out, const NewsItemRecord& item)
{
    out.colour(ncConstants);
    cellEdges(out, singleTopLeft, singleTopRight);

    out << singleUpright;
    out.colour(ncNewsTitle);
    out.padded(item.title.view(), 51);
    out.colour(ncConstants);
    out << singleTeeRight << singleTeeLeft;
    out.colour(ncDateTime);
    out.padded(item.createdDate.view(), 20);
    out.colour(ncConstants);
    out << singleUpright;
    out.lineEnd();

    cellEdges(out, singleLowLeft, singleLowRight);
    out.lineEnd();
}

void ModifiedHeaderBulletin::separator(BulletinFile& out)
{
    out.colour(ncConstants);
    out << singleTeeRight;
    out.repeat(singleBar, 74);
    out << singleTeeLeft;
    out.lineEnd();
    out.lineEnd();
}
