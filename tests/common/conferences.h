#pragma once
// Conferences written and read through the program's own ConferenceTable,
// as the conference dialog stores them, for tests of what uses them.
#include "data/records.h"

#include <cstdint>

// Adds `record` as a new conference (the table is created when missing);
// the answer is the table's saveCurrent result, 148 when stored.
int storeConference(const ConferenceRecord& record);

// The next sequence number on file for conference `number`; a test failure
// when the conference is not on file.
int16_t nextSeqOf(int16_t number);
