#pragma once
// The data blocks the news item forms exchange with their controls
// (getData/setData walk the controls in tab order, each taking its own
// bytes in turn), so each block is a plain run of bytes with no padding.
// Numbers are 16-bit in the machine's own order, as the controls copy them.
//
// FormBlock, 3365 bytes, the internal-editor form's data:
//   offset width
//        0    51 title        NUL-terminated, at most 50 characters (a
//                             TField of size 51)
//       51     2 retainDays   int16 (a TIntField)
//       53     2 textLength   uint16, characters of text (the memo's data:
//                             length, then buffer)
//       55  3310 text         the memo's text, lines separated by CR LF,
//                             then NUL bytes up to the end
//
// EditorBlock, 53 bytes, the external-editor form's data: title and
// retainDays at the same offsets as in FormBlock.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace formblock {

constexpr std::size_t titleAt = 0, titleSize = 51, retainDaysAt = 51, textLengthAt = 53, textAt = 55,
                      textSize = 3310;

template <std::size_t N>
class Bytes {
public:
    static constexpr std::size_t size = N;

    char* data() { return bytes_.data(); }
    const char* data() const { return bytes_.data(); }

    // The title up to its NUL.
    std::string title() const { return std::string(data() + titleAt, ::strnlen(data() + titleAt, titleSize)); }
    // Stores at most 50 characters and fills the rest of the title with NUL.
    void setTitle(std::string_view text)
    {
        std::memset(data() + titleAt, 0, titleSize);
        std::memcpy(data() + titleAt, text.data(), std::min(text.size(), titleSize - 1));
    }

    int16_t retainDays() const { return get<int16_t>(retainDaysAt); }
    void setRetainDays(int16_t days) { put(retainDaysAt, days); }

protected:
    template <class T>
    T get(std::size_t at) const
    {
        T value;
        std::memcpy(&value, data() + at, sizeof value);
        return value;
    }
    template <class T>
    void put(std::size_t at, T value)
    {
        std::memcpy(data() + at, &value, sizeof value);
    }

private:
    std::array<char, N> bytes_{};
};

} // namespace formblock

class FormBlock : public formblock::Bytes<formblock::textAt + formblock::textSize> {
public:
    uint16_t textLength() const { return get<uint16_t>(formblock::textLengthAt); }
    void setTextLength(uint16_t length) { put(formblock::textLengthAt, length); }

    // All 3310 bytes of the text area.
    std::string_view textArea() const { return {data() + formblock::textAt, formblock::textSize}; }
    // The first textLength characters.
    std::string_view text() const { return textArea().substr(0, std::min<std::size_t>(textLength(), formblock::textSize)); }
    // Stores at most 3310 characters, sets textLength and fills the rest of
    // the text area with NUL.
    void setText(std::string_view text)
    {
        const std::size_t length = std::min(text.size(), formblock::textSize);
        std::memset(data() + formblock::textAt, 0, formblock::textSize);
        std::memcpy(data() + formblock::textAt, text.data(), length);
        setTextLength(static_cast<uint16_t>(length));
    }
};

using EditorBlock = formblock::Bytes<formblock::retainDaysAt + 2>;

static_assert(FormBlock::size == 3365);
static_assert(EditorBlock::size == 53);
