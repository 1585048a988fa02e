/*
 * Writes one bulletin through a temporary file beside the link target. open() creates that file
 * and the buffer, the inline operators fill the buffer, and makeRoom() and flush() move it to the
 * file at the running offset written_. commit() closes the file, renames it over the target and
 * then calls discard(). discard() puts end_ and limit_ back on none_, so room() is false and all
 * output is dropped until open() is called again.
 */
#include "bulletin/bulletinfile.h"

#include "bulletin/colourcodes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

BulletinFile::~BulletinFile()
{
    // The reason is thrown away, so callers who want it commit first. A file never opened or
    // already committed has an empty path_, so commit() returns at once.
    std::string ignored;
    commit(ignored);
}

void BulletinFile::open(const std::string& path)
{
    path_ = path;
    // Beside the file itself (where a link points), so the rename stays on
    // one file system and a linked bulletin stays linked.
    target_ = platform::linkTarget(path);
    file_ = platform::File::createTemporary(target_ + ".tmp", temporary_);
    if (!file_.isOpen()) {
        failed("cannot be created");
        return;
    }
    // When creation fails, buffer_ stays null and end_ and limit_ stay on none_, so every write is
    // dropped. path_ is already set, so commit() still reports why.
    size_ = capacity;
    buffer_ = std::make_unique_for_overwrite<char[]>(size_);
    end_ = buffer_.get();
    limit_ = end_ + size_;
}

BulletinFile::Code BulletinFile::codeOf(const std::string& text)
{
    Code c;
    // Longer text is cut to the block's 16 bytes; the static_assert in useCodes() keeps real codes
    // from being cut.
    c.length = std::min(text.size(), c.bytes.size());
    std::copy_n(text.begin(), c.length, c.bytes.begin());
    return c;
}

void BulletinFile::useCodes(int16_t colorCodes, const std::array<uint8_t, 9>& newsColors)
{
    static_assert(longestColourCode <= sizeof(Code::bytes));
    // Each of the nine news colours gets the code of its own attribute byte.
    for (std::size_t i = 0; i < colours_.size(); ++i)
        colours_[i] = codeOf(colourCode(colorCodes, newsColors[i]));
    endCode_ = codeOf(::endCode(colorCodes));
}

BulletinFile::Snippet BulletinFile::snippet(NewsColor item, std::string_view text) const
{
    const Code& code = colours_[item];
    Snippet s;
    auto* out = std::copy_n(code.bytes.data(), code.length, s.bytes.data());
    // The text gets what the code leaves of the 32 bytes: a 14-byte ANSI code leaves 18, and text
    // past that is not copied.
    out = std::copy_n(text.data(), std::min(text.size(), s.bytes.size() - code.length), out);
    s.length = static_cast<std::size_t>(out - s.bytes.data());
    return s;
}

bool BulletinFile::makeRoom(std::size_t n)
{
    if (!buffer_)
        return false;
    // Flushing empties the buffer first. Only a request larger than the whole buffer replaces it,
    // with one of exactly n bytes, which keeps that size from then on.
    flush();
    if (n > size_) {
        size_ = n;
        buffer_ = std::make_unique_for_overwrite<char[]>(size_);
        end_ = buffer_.get();
        limit_ = end_ + size_;
    }
    return true;
}

void BulletinFile::flush()
{
    if (!buffer_ || end_ == buffer_.get())
        return;
    const std::size_t length = static_cast<std::size_t>(end_ - buffer_.get());
    // Once an error is kept, nothing more reaches the file. Still, written_ advances and the
    // buffer empties, so later output is accepted and dropped.
    if (error_.empty() && file_.writeAt(written_, buffer_.get(), length) != static_cast<int64_t>(length))
        failed("could not be written");
    written_ += static_cast<int64_t>(length);
    end_ = buffer_.get();
}

void BulletinFile::failed(const char* what)
{
    // errno is read here, so this must be called straight after the failing call.
    if (error_.empty())
        error_ = path_ + " " + what + ": " + std::strerror(errno);
}

bool BulletinFile::commit(std::string& error)
{
    if (path_.empty())
        return true;
    flush();
    // A failing close counts as a failed write.
    if (file_.isOpen() && file_.close() != 0)
        failed("could not be written");
    // The rename happens only when every earlier step succeeded, so a partly written file never
    // replaces the old bulletin.
    if (error_.empty() && !platform::renameFile(temporary_, target_))
        failed("could not replace the old bulletin");
    const bool done = error_.empty();
    // Clearing temporary_ first keeps discard() from removing the file that now stands at target_.
    if (done)
        temporary_.clear();
    else
        error = error_;
    discard();
    // With error_ cleared, the object can be opened for another file.
    error_.clear();
    return done;
}

void BulletinFile::discard()
{
    file_.close();
    if (!temporary_.empty())
        platform::removeFile(temporary_);
    temporary_.clear();
    buffer_.reset();
    end_ = limit_ = none_;
    path_.clear();
}
