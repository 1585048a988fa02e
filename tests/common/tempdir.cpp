/*
 * Makes a fresh temporary folder the working directory for one object's life, then restores the
 * old directory and deletes the folder; readFileBytes and writeFileBytes move whole files as byte
 * strings.
 */
#include "common/tempdir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir() : previous_(std::filesystem::current_path())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "crierbox-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so `pattern` becomes the created folder's path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overloads keep the destructor from throwing; the directory is left first so
    // it can be removed.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
