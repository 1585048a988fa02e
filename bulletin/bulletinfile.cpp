#include "bulletin/bulletinfile.h"

#include "bulletin/colourcodes.h"

BulletinFile::~BulletinFile() { flush(); }

void BulletinFile::open(const std::string& path)
{
    out_.open(path, std::ios::binary | std::ios::trunc);
    open_ = out_.is_open();
    if (open_)
        buffer_.reserve(flushThreshold + 4096);
}

void BulletinFile::useCodes(int16_t colorCodes, const std::array<uint8_t, 9>& newsColors)
{
    for (std::size_t i = 0; i < colours_.size(); ++i)
        colours_[i] = colourCode(colorCodes, newsColors[i]);
    endCode_ = ::endCode(colorCodes);
}

void BulletinFile::repeat(char c, std::ptrdiff_t count)
{
    if (open_ && count > 0)
        buffer_.append(static_cast<std::size_t>(count), c);
}

void BulletinFile::padded(std::string_view text, std::ptrdiff_t width)
{
    *this << text;
    repeat(' ', width - static_cast<std::ptrdiff_t>(text.size()));
}

void BulletinFile::rightAligned(std::string_view text, std::ptrdiff_t width)
{
    repeat(' ', width - static_cast<std::ptrdiff_t>(text.size()));
    *this << text;
}

void BulletinFile::flush()
{
    if (!open_ || buffer_.empty())
        return;
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}
