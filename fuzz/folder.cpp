/*
 * Turns fuzz input into named data files plus operation bytes, packs such files back into input
 * form, and runs each input in an emptied per-process scratch working directory. The scratch path
 * is a function-local static shared by enterEmptyScratch and the exit handler that removes it.
 */
#include "fuzz/folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace {

// A file's id byte is its index here, so parseFolder and packFolder depend on this order.
constexpr const char* kNames[] = {"CRIERBOX.dt", "CRIERBOX.nx", "CBTEXT.dt", "CBTEXT.nx", "CRIERBOX.OPT"};
constexpr size_t kNameCount = std::size(kNames);

std::filesystem::path& scratch()
{
    static std::filesystem::path path;
    return path;
}

void removeScratch()
{
    std::error_code ec;
    if (!scratch().empty())
        std::filesystem::remove_all(scratch(), ec);
}

} // namespace

FolderInput parseFolder(const uint8_t* data, size_t size)
{
    FolderInput in;
    size_t at = 0;
    // Parsing of files stops at the first byte that is not an id (5 or more) or at the end of the
    // input.
    while (at < size && data[at] < kNameCount) {
        const char* name = kNames[data[at]];
        // The length is little-endian and missing bytes count as 0: the bytes 04 10 00 name
        // CRIERBOX.OPT with 16 bytes.
        size_t length = at + 1 < size ? data[at + 1] : 0;
        length |= at + 2 < size ? size_t{data[at + 2]} << 8 : 0;
        at = std::min(at + 3, size);
        // A length running past the input is cut to what is left.
        length = std::min(length, size - at);
        std::string bytes(reinterpret_cast<const char*>(data + at), length);
        at += length;
        bool replaced = false;
        // A repeated name overwrites the earlier bytes but keeps the earlier position in the list.
        for (auto& [n, b] : in.files)
            if (n == name) {
                b = bytes;
                replaced = true;
            }
        if (!replaced)
            in.files.emplace_back(name, std::move(bytes));
    }
    if (at < size)
        ++at; // the end byte
    // ops points into data, so data must outlive the returned input.
    in.ops = std::string_view(reinterpret_cast<const char*>(data + at), size - at);
    return in;
}

std::string packFolder(const FolderFiles& files, std::string_view ops)
{
    std::string out;
    for (const auto& [name, bytes] : files) {
        for (size_t id = 0; id < kNameCount; ++id) {
            // Unknown names and files over 65535 bytes, whose length cannot fit in two bytes, are
            // dropped.
            if (name != kNames[id] || bytes.size() > 0xFFFF)
                continue;
            out += static_cast<char>(id);
            out += static_cast<char>(bytes.size() & 0xFF);
            out += static_cast<char>(bytes.size() >> 8);
            out += bytes;
        }
    }
    // The end byte is always written, so ops that start with an id byte are not read as a file.
    out += '\xFF';
    out += ops;
    return out;
}

FolderFiles folderFiles()
{
    FolderFiles out;
    for (const char* name : kNames) {
        std::ifstream in(name, std::ios::binary);
        if (in)
            out.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return out;
}

void enterEmptyScratch()
{
    if (scratch().empty()) {
        // mkdtemp fills in the XXXXXX in place, so the buffer becomes the folder's path.
        std::string pattern = (std::filesystem::temp_directory_path() / "crierbox-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            finding("no scratch folder");
        scratch() = pattern;
        // Registered only once, with the first call that makes the folder.
        std::atexit(removeScratch);
    }
    // Entered before being emptied, so relative names in writeFolder and folderFiles resolve
    // inside it.
    std::filesystem::current_path(scratch());
    for (const auto& entry : std::filesystem::directory_iterator(scratch()))
        std::filesystem::remove_all(entry.path());
}

void writeFolder(const FolderFiles& files)
{
    for (const auto& [name, bytes] : files) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

void finding(const std::string& what)
{
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    // Aborting rather than exiting lets libFuzzer count it as a crash.
    std::abort();
}
