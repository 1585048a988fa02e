/*
 * Reads and writes the 168-byte options record. decode and encode walk one offset table in the
 * same field order: 16-bit numbers go through the little-endian helpers, and text fields and raw
 * byte arrays are copied whole, so bytes the program never interprets are written back unchanged.
 * loadOptions decodes the file or falls back to the defaults, then derives dateDisplayFormat.
 * saveOptions encodes into a buffer and writes it through a temporary file.
 */
#include "data/options.h"

#include "platform/file.h"
#include "support/littleendian.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

namespace at {
// Each offset is the previous one plus that field's width; for example, bbsName at 2 is 40 wide,
// so sysopName starts at 42.
constexpr std::size_t stamp = 0, bbsName = 2, sysopName = 42, colorCodes = 72, dateFormat = 74,
                      timeFormat = 76, newsColors = 78, unused87 = 87, useOptions = 90, moreCode = 92,
                      dateOptions = 105, clearCode = 107, expirationDays = 120, reserved122 = 122,
                      swapMode = 124, reserved126 = 126, reserved132 = 132, externalEditor = 137;
// The last field's 31 bytes must end exactly at the record size, 137 + 31 = 168, so a shifted
// externalEditor offset fails to compile.
static_assert(externalEditor + 31 == BbsOptions::size);
} // namespace at

// Copies exactly N bytes whatever the element type; each char is converted to T, so uint8_t
// colours keep their values from 0 to 255.
template <std::size_t N, typename T>
void loadBytes(std::array<T, N>& field, const char* from)
{
    std::copy_n(from, N, field.begin());
}

// The inverse of loadBytes: each element is converted back to char, so a byte read in is written
// out as the same byte.
template <std::size_t N, typename T>
void storeBytes(const std::array<T, N>& field, char* to)
{
    std::transform(field.begin(), field.end(), to, [](T b) { return static_cast<char>(b); });
}

// Only 1 gives day month year; any other value, even one out of range, gives the numeric format.
int16_t displayFormatFor(int16_t dateFormat) { return dateFormat == 1 ? dfDayMonthYear : dfNumeric; }

} // namespace

void BbsOptions::decode(const char* in)
{
    stamp = getLe16(in + at::stamp);
    bbsName.load(in + at::bbsName);
    sysopName.load(in + at::sysopName);
    colorCodes = getLe16s(in + at::colorCodes);
    dateFormat = getLe16s(in + at::dateFormat);
    timeFormat = getLe16s(in + at::timeFormat);
    loadBytes(newsColors, in + at::newsColors);
    loadBytes(unused87, in + at::unused87);
    useOptions = getLe16(in + at::useOptions);
    moreCode.load(in + at::moreCode);
    dateOptions = getLe16(in + at::dateOptions);
    clearCode.load(in + at::clearCode);
    expirationDays = getLe16s(in + at::expirationDays);
    reserved122 = getLe16s(in + at::reserved122);
    swapMode = getLe16s(in + at::swapMode);
    loadBytes(reserved126, in + at::reserved126);
    loadBytes(reserved132, in + at::reserved132);
    externalEditor.load(in + at::externalEditor);
}

void BbsOptions::encode(char* out) const
{
    putLe16(out + at::stamp, stamp);
    bbsName.store(out + at::bbsName);
    sysopName.store(out + at::sysopName);
    putLe16(out + at::colorCodes, colorCodes);
    putLe16(out + at::dateFormat, dateFormat);
    putLe16(out + at::timeFormat, timeFormat);
    storeBytes(newsColors, out + at::newsColors);
    storeBytes(unused87, out + at::unused87);
    putLe16(out + at::useOptions, useOptions);
    moreCode.store(out + at::moreCode);
    putLe16(out + at::dateOptions, dateOptions);
    clearCode.store(out + at::clearCode);
    putLe16(out + at::expirationDays, expirationDays);
    putLe16(out + at::reserved122, reserved122);
    putLe16(out + at::swapMode, swapMode);
    storeBytes(reserved126, out + at::reserved126);
    storeBytes(reserved132, out + at::reserved132);
    externalEditor.store(out + at::externalEditor);
}

BbsOptions loadOptions()
{
    BbsOptions options;
    std::ifstream in(optionsFileName, std::ios::binary);
    // A file that cannot be opened is replaced by the defaults, which setDefaultOptions also
    // writes to disk.
    if (!in) {
        setDefaultOptions(options);
    } else {
        std::array<char, BbsOptions::size> bytes{}; // a short file leaves the rest zero
        // A shorter file stops the read early, but the bytes it did read stay in the buffer. For
        // example, a 100-byte file fills the fields up to newsColors, and externalEditor decodes
        // as empty.
        in.read(bytes.data(), bytes.size());
        options.decode(bytes.data());
    }
    // This is set on both paths because it is never stored in the file.
    options.dateDisplayFormat = displayFormatFor(options.dateFormat);
    return options;
}

// The record goes to a temporary file that replaces the old one only when
// written whole, so a failure leaves the old settings, not a cut file. A
// file that is a symbolic link is replaced where the link points.
bool saveOptions(const BbsOptions& options)
{
    std::array<char, BbsOptions::size> bytes{};
    options.encode(bytes.data());
    const std::string target = platform::linkTarget(optionsFileName);
    std::string temporary;
    platform::File file = platform::File::createTemporary(target + ".tmp", temporary);
    if (!file.isOpen())
        return false;
    // The write counts as done only when every byte reached the file.
    bool saved = file.writeAt(0, bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size());
    // close runs first so the file is closed even after a failed write.
    saved = file.close() == 0 && saved;
    // The rename runs only when both the write and the close succeeded, so the old file is never
    // replaced by a partial one.
    saved = saved && platform::renameFile(temporary, target);
    if (!saved)
        platform::removeFile(temporary);
    return saved;
}

void setDefaultOptions(BbsOptions& options)
{
    options = BbsOptions{};
    saveOptions(options);
}
