#pragma once
// One bulletin file being written, with the colour codes of its code set.
// Every line ends with CR LF written here, whatever the platform; bytes go
// out as they are (code page 437). The plain file of the ANSI code set is a
// BulletinFile without codes, so a colour change written to it is empty.
//
// Output is gathered in a buffer of its own and written in large blocks
// whenever it fills, so formatting a line costs a few copies into memory
// and no system call. The bytes go to a temporary file in the bulletin's
// folder, which replaces the bulletin only when commit() finds every byte
// written: a bulletin that cannot be written whole leaves the old one in
// place. A file that could not be created, or was never opened, drops its
// output, so a bulletin that cannot be written does not stop the other
// one; commit() then says why.
#include "bulletin/textpieces.h"
#include "data/options.h"
#include "platform/file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

class BulletinFile {
public:
    BulletinFile() = default;
    // Commits a file still open; a caller that wants to know commits first.
    ~BulletinFile();
    BulletinFile(const BulletinFile&) = delete;
    BulletinFile& operator=(const BulletinFile&) = delete;

    // Starts the file that is to replace the one at path.
    void open(const std::string& path);
    // Puts the file written in place of the old one. False, with `error`
    // naming the file and the reason, when it could not be written whole;
    // the old file then stays. Nothing to do (true) for a file never opened.
    bool commit(std::string& error);
    // Drops what was written; the old file stays.
    void discard();
    // Colour changes and the reset code from now on, spelled in that code set.
    void useCodes(int16_t colorCodes, const std::array<uint8_t, 9>& newsColors);

    BulletinFile& operator<<(std::string_view text)
    {
        if (room(text.size())) {
            std::memcpy(end_, text.data(), text.size());
            end_ += text.size();
        }
        return *this;
    }
    BulletinFile& operator<<(char c)
    {
        if (room(1))
            *end_++ = c;
        return *this;
    }
    void repeat(char c, std::ptrdiff_t count)
    {
        if (count <= 0 || !room(static_cast<std::size_t>(count)))
            return;
        std::memset(end_, c, static_cast<std::size_t>(count));
        end_ += count;
    }
    // The text, then spaces up to width; a longer text is written whole.
    void padded(std::string_view text, std::ptrdiff_t width)
    {
        *this << text;
        repeat(' ', width - static_cast<std::ptrdiff_t>(text.size()));
    }
    // A text piece, written straight from where it is stored.
    BulletinFile& operator<<(const TextPiece& piece)
    {
        if (room(TextPiece::span)) {
            piece.copyTo(end_);
            end_ += piece.length();
        }
        return *this;
    }
    // The piece, then spaces up to width, as above: one fixed-size run of
    // spaces covers the padding of any piece that is no more than that
    // many columns short.
    void padded(const TextPiece& piece, std::ptrdiff_t width)
    {
        const std::size_t columns = static_cast<std::size_t>(std::max<std::ptrdiff_t>(width, 0));
        if (columns > piece.length() + spaceRun) {
            padded(std::string_view(piece), width);
            return;
        }
        if (!room(piece.length() + std::max(TextPiece::span, spaceRun)))
            return;
        piece.copyTo(end_);
        std::memset(end_ + piece.length(), ' ', spaceRun);
        end_ += std::max(piece.length(), columns);
    }
    // Spaces, then the text ending in column width.
    void rightAligned(std::string_view text, std::ptrdiff_t width)
    {
        repeat(' ', width - static_cast<std::ptrdiff_t>(text.size()));
        *this << text;
    }
    void colour(NewsColor item) { *this << colours_[item]; }
    void endCode() { *this << endCode_; }
    void lineEnd() { *this << std::string_view("\r\n", 2); }

    // Short bytes kept in a block of fixed size and copied with the whole
    // block, of which only `length` bytes count: one move however long.
    template <std::size_t N>
    struct Block {
        std::array<char, N> bytes{};
        std::size_t length = 0;
    };
    template <std::size_t N>
    BulletinFile& operator<<(const Block<N>& b)
    {
        if (room(N)) {
            std::memcpy(end_, b.bytes.data(), N);
            end_ += b.length;
        }
        return *this;
    }

    // A colour change and a fixed text after it, spelled once for this
    // file: the parts every line of a layout repeats. The colour's code and
    // the text must fit.
    using Snippet = Block<32>;
    Snippet snippet(NewsColor item, std::string_view text) const;

private:
    // Large, so the writes are few: each costs a system call and the file
    // system's bookkeeping.
    static constexpr std::size_t capacity = 1024 * 1024;

    // A code of any set fits (longestColourCode).
    using Code = Block<16>;
    static Code codeOf(const std::string& text);
    static constexpr std::size_t spaceRun = 64;

    // True when n more bytes fit in the buffer, writing it out first if
    // need be; false for a file that is not open, whose output is dropped
    // (even an empty text: there is no buffer to copy it to).
    bool room(std::size_t n)
    {
        return (n <= static_cast<std::size_t>(limit_ - end_) && end_ != nullptr) || makeRoom(n);
    }
    bool makeRoom(std::size_t n);
    void flush();
    // The first failure, with the system's reason, kept for commit().
    void failed(const char* what);

    platform::File file_;
    std::string path_;
    std::string target_;
    std::string temporary_;
    int64_t written_ = 0;
    std::string error_;
    // Allocated when the file is opened; none while it is not. The bytes
    // before end_ are output not yet written; those from end_ to limit_
    // are scratch, which the fixed-size copies fill past what they count.
    // Without a buffer both point at `none_`, so that an empty copy into a
    // file that is not open still has a valid place to go.
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    char none_[1] = {};
    char* end_ = none_;
    char* limit_ = none_;
    std::array<Code, 9> colours_;
    Code endCode_;
};
