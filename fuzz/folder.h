#pragma once
// What the table targets read: the files of a data folder, then the bytes
// that choose the operations run on it.
//
//   input := file* end ops
//   file  := id (1 byte, 0 to 4) length (2 bytes, little-endian) bytes
//   end   := any other byte (0xFF by convention), or the end of the input
//
// The ids name CRIERBOX.dt, CRIERBOX.nx, CBTEXT.dt, CBTEXT.nx and
// CRIERBOX.OPT. A length reaching past the input takes what is left; a
// file named twice keeps its last bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using FolderFiles = std::vector<std::pair<std::string, std::string>>;

struct FolderInput {
    FolderFiles files;
    std::string_view ops;
};

FolderInput parseFolder(const uint8_t* data, size_t size);
// The input that parses back to these files (names from the list above
// only) and ops.
std::string packFolder(const FolderFiles& files, std::string_view ops);

// The files of the working directory that an input can hold.
FolderFiles folderFiles();

// Makes the process's own scratch folder the working directory and
// empties it; the folder is made on the first call and removed at exit.
void enterEmptyScratch();
// Writes the files into the working directory.
void writeFolder(const FolderFiles& files);

// The operation bytes, read one at a time; 0 once they run out.
class Ops {
public:
    explicit Ops(std::string_view bytes) : bytes_(bytes) {}
    uint8_t byte() { return at_ < bytes_.size() ? static_cast<uint8_t>(bytes_[at_++]) : 0; }
    int16_t number() { return static_cast<int16_t>(byte() | byte() << 8); }
    bool empty() const { return at_ >= bytes_.size(); }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

// Ends the process with a message on standard error: a target's oracle
// found what must never happen. libFuzzer keeps the input.
[[noreturn]] void finding(const std::string& what);
