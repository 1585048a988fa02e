#pragma once
// The entry point of bulletin output for the rest of the program.
#include "bulletin/writer.h"

#include <memory>

// The writer of the conference's layout ('1' Simple Format, '2' Printer
// Paper, '3' Header Format, '4' Modified Header), its files already
// created; none for any other layout, which gets no bulletin.
std::unique_ptr<BulletinWriter> makeBulletinWriter(const ConferenceRecord& conference, const BbsOptions& options);
