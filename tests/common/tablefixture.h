#pragma once
// Keyed tables with the program's layouts, written and read through the
// engine alone, for tests that need real table files in the working folder.
#include <cstdint>
#include <string>
#include <vector>

// The news item stored for (conference, sequence): its key, conference,
// title "News <conference>/<sequence>", createdDay and retainDays as given.
std::string newsItemBytes(int conference, int sequence, int32_t createdDay = 0, int16_t retainDays = 0);
// Conference `number` with layout '1'.
std::string conferenceBytes(int number);

// Creates the table (it must not exist) and adds the records in order, so
// that the i-th record gets number i + 1. False on any engine failure.
bool createTable(const std::string& name, const std::vector<std::string>& records);
// "CBTEXT" with `conferences` x `perConference` items, conference-major.
bool createNewsTable(int conferences, int perConference);

// Every record of a closed table in key order, each with its 4-byte stamp
// first, read through isam_open; empty when the table does not open.
std::vector<std::string> tableRecords(const std::string& name);
