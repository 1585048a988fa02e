#pragma once
// One bulletin file being written, with the colour codes of its code set.
// Every line ends with CR LF written here, whatever the platform; bytes go
// out as they are (code page 437). The plain file of the ANSI code set is a
// BulletinFile without codes, so a colour change written to it is empty.
//
// Output is gathered in memory and written in large blocks. A file that
// could not be created, or was never opened, drops everything silently:
// a bulletin that cannot be written must not stop the other one.
#include "data/options.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

class BulletinFile {
public:
    BulletinFile() = default;
    ~BulletinFile();
    BulletinFile(const BulletinFile&) = delete;
    BulletinFile& operator=(const BulletinFile&) = delete;

    // Creates the file, replacing one of the same name.
    void open(const std::string& path);
    // Colour changes and the reset code from now on, spelled in that code set.
    void useCodes(int16_t colorCodes, const std::array<uint8_t, 9>& newsColors);

    BulletinFile& operator<<(std::string_view text)
    {
        if (open_)
            buffer_.append(text);
        return *this;
    }
    BulletinFile& operator<<(char c)
    {
        if (open_)
            buffer_ += c;
        return *this;
    }
    void repeat(char c, std::ptrdiff_t count);
    // The text, then spaces up to width; a longer text is written whole.
    void padded(std::string_view text, std::ptrdiff_t width);
    // Spaces, then the text ending in column width.
    void rightAligned(std::string_view text, std::ptrdiff_t width);
    void colour(NewsColor item) { *this << colours_[item]; }
    void endCode() { *this << endCode_; }
    void lineEnd()
    {
        *this << "\r\n";
        if (buffer_.size() >= flushThreshold)
            flush();
    }

private:
    // Large enough that the writes cost little next to formatting the lines.
    static constexpr std::size_t flushThreshold = 64 * 1024;

    void flush();

    std::ofstream out_;
    bool open_ = false;
    std::string buffer_;
    std::array<std::string, 9> colours_;
    std::string endCode_;
};
