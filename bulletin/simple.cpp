/*
 * Writes the Simple layout's parts for each item. Each line starts with its colour codes: labels
 * in the constants colour, the names and the title in their own colours. The separator ends with
 * the reset code.
 */
#include "bulletin/simple.h"

SimpleBulletin::SimpleBulletin(const ConferenceRecord& conference, const BbsOptions& options)
    : BulletinWriter(conference, options, "Brought to you by your ")
{
}

void SimpleBulletin::bbsLine(BulletinFile& out)
{
    out.colour(ncConstants);
    out << "Bulletin Board News from: ";
    out.colour(ncBbsName);
    out << bbsName;
    out.lineEnd();
}

void SimpleBulletin::signOff(BulletinFile& out)
{
    out.colour(ncConstants);
    out << signOffPrefix;
    out.colour(ncSysopName);
    out << signOffName;
    out.lineEnd();
}

void SimpleBulletin::title(BulletinFile& out, const NewsItemRecord& item)
{
    out.colour(ncConstants);
    out << "Subject:  ";
    out.colour(ncNewsTitle);
    out << item.title.view();
    out.lineEnd();
    // The second line end leaves a blank line between the title and the text.
    out.lineEnd();
}

// 59, not 60: the width of the DOS program's separator.
void SimpleBulletin::separator(BulletinFile& out)
{
    out.colour(ncConstants);
    out.repeat('=', 59);
    out.lineEnd();
    out.endCode();
}
