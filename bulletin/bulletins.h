#pragma once
// The entry point of bulletin output for the rest of the program.
#include "bulletin/writer.h"

#include <memory>
#include <string>
#include <vector>

// Writes the bulletin files of conference `number` afresh from the news
// table, in its layout and the code set of the options. A conference that
// is not in the conference table, or whose layout is none of the four,
// gets nothing: no file is created or touched. Nor does a conference
// without a news path, whose bulletins would be in the file system's root:
// the answer says so ("Conference N has no news path -- no bulletin
// written"). Each bulletin replaces the old one only once it is written
// whole; the answer has a line for each that was not (the old one stays),
// naming the file and the reason.
std::vector<std::string> writeBulletins(int16_t number);

// The writer of the conference's layout ('1' Simple Format, '2' Printer
// Paper, '3' Header Format, '4' Modified Header), its files already
// created; none for any other layout, which gets no bulletin.
std::unique_ptr<BulletinWriter> makeBulletinWriter(const ConferenceRecord& conference, const BbsOptions& options);
