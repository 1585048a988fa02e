#pragma once
// A keyed table's two files as bytes, to take a copy while a table is open
// and changed (the copy then carries the crash mark) and put it back after
// the table was closed: what a program that crashed leaves behind.
#include "common/tempdir.h"

#include <string>

struct TableFiles {
    std::string data;
    std::string index;
};

inline TableFiles readTableFiles(const std::string& name)
{
    return {readFileBytes(name + ".dt"), readFileBytes(name + ".nx")};
}

inline void writeTableFiles(const std::string& name, const TableFiles& files)
{
    writeFileBytes(name + ".dt", files.data);
    writeFileBytes(name + ".nx", files.index);
}
