#include "bulletin/bulletinfile.h"

#include "bulletin/colourcodes.h"

#include <algorithm>

BulletinFile::~BulletinFile() { flush(); }

void BulletinFile::open(const std::string& path)
{
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_.is_open())
        return;
    size_ = capacity;
    buffer_ = std::make_unique_for_overwrite<char[]>(size_);
    end_ = buffer_.get();
    limit_ = end_ + size_;
}

bool BulletinFile::finish()
{
    flush();
    out_.flush();
    return out_.is_open() && out_.good();
}

BulletinFile::Code BulletinFile::codeOf(const std::string& text)
{
    Code c;
    c.length = std::min(text.size(), c.bytes.size());
    std::copy_n(text.begin(), c.length, c.bytes.begin());
    return c;
}

void BulletinFile::useCodes(int16_t colorCodes, const std::array<uint8_t, 9>& newsColors)
{
    static_assert(longestColourCode <= sizeof(Code::bytes));
    for (std::size_t i = 0; i < colours_.size(); ++i)
        colours_[i] = codeOf(colourCode(colorCodes, newsColors[i]));
    endCode_ = codeOf(::endCode(colorCodes));
}

BulletinFile::Snippet BulletinFile::snippet(NewsColor item, std::string_view text) const
{
    const Code& code = colours_[item];
    Snippet s;
    auto* out = std::copy_n(code.bytes.data(), code.length, s.bytes.data());
    out = std::copy_n(text.data(), std::min(text.size(), s.bytes.size() - code.length), out);
    s.length = static_cast<std::size_t>(out - s.bytes.data());
    return s;
}

bool BulletinFile::makeRoom(std::size_t n)
{
    if (!buffer_)
        return false;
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
    out_.write(buffer_.get(), end_ - buffer_.get());
    end_ = buffer_.get();
}
