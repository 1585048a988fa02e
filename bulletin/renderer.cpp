/*
 * Turns bulletin bytes into coloured 80-column lines in one forward pass. Renderer keeps a read
 * position, the cursor's row and column and the current and saved attributes. At each byte, run
 * first tries a whole clear or More code line (only when nothing is shown on the cursor's line),
 * then a colour code of a set being read, and otherwise takes the byte as a character.
 * renderSettingsFor builds the settings renderBulletin takes.
 */
#include "bulletin/renderer.h"

#include "data/options.h"
#include "support/text.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr char esc = '\x1b';

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// ANSI colour numbers 0..7 (black, red, green, yellow, blue, magenta, cyan,
// white) as PC colours.
constexpr std::array<uint8_t, 8> pcColour{0, 4, 2, 6, 1, 5, 3, 7};

class Renderer {
public:
    Renderer(std::string_view bytes, const RenderSettings& settings) : in_(bytes), settings_(settings) {}

    std::vector<RenderedLine> run()
    {
        while (at_ < in_.size()) {
            // Code lines are tried before colour codes, so a clear or More code that begins with
            // '@' or ESC is matched whole. After a CR the line is not at its start, since text
            // already shows on it.
            if (atLineStart() && (codeLine(settings_.clearCode, clearScreenMarker) ||
                                  codeLine(settings_.moreCode, moreMarker)))
                continue;
            if (colourCode())
                continue;
            character(static_cast<uint8_t>(in_[at_++]));
        }
        return std::move(lines_);
    }

private:
    // Nothing shown yet on the cursor's line.
    bool atLineStart() const { return column_ == 0 && (row_ >= lines_.size() || lines_[row_].empty()); }

    // The rest of the line is `code` and then its line end (or the end of
    // the file): the line becomes the marker.
    bool codeLine(const std::string& code, std::string_view marker)
    {
        if (isBlank(code) || !in_.substr(at_).starts_with(code))
            return false;
        std::size_t end = at_ + code.size();
        // The code must be followed by CR LF, LF or the end of the input. Followed by anything
        // else, it is read as ordinary bytes.
        if (in_.substr(end).starts_with("\r\n"))
            end += 2;
        else if (in_.substr(end).starts_with('\n'))
            end += 1;
        else if (end != in_.size())
            return false;
        RenderedLine& line = currentLine();
        for (char c : marker)
            line.push_back({static_cast<uint8_t>(c), renderMarkerAttribute});
        newLine();
        at_ = end;
        return true;
    }

    // A whole code of a set being read at the current byte: applied and
    // passed over.
    bool colourCode()
    {
        const char c = in_[at_];
        // PCBoard is tried before Wildcat, so with both sets on, "@X1F@" is a PCBoard code
        // followed by a shown '@'. An "@X" code is never a Wildcat one, because X is no hex digit.
        if (c == '@')
            return pcBoardCode() || wildcatCode();
        if (c == esc && (settings_.codes & readAnsi))
            return ansiSequence();
        return false;
    }

    // "@X" and two hex digits.
    bool pcBoardCode()
    {
        if (!(settings_.codes & readPCBoard) || in_.size() - at_ < 4 || in_[at_ + 1] != 'X')
            return false;
        const int high = hexValue(in_[at_ + 2]);
        const int low = hexValue(in_[at_ + 3]);
        if (high < 0 || low < 0)
            return false;
        const auto value = static_cast<uint8_t>(high << 4 | low);
        // Example: "@X1E" sets 0x1E (background 1, foreground 14). "@X00" stores the current
        // attribute in saved_ without changing it, and "@XFF" returns to it, so this set never
        // sets 0x00 or 0xFF.
        if (value == 0x00)
            saved_ = attribute_;
        else if (value == 0xFF)
            attribute_ = saved_;
        else
            attribute_ = value;
        at_ += 4;
        return true;
    }

    // "@", two hex digits, "@".
    bool wildcatCode()
    {
        if (!(settings_.codes & readWildcat) || in_.size() - at_ < 4 || in_[at_ + 3] != '@')
            return false;
        const int high = hexValue(in_[at_ + 1]);
        const int low = hexValue(in_[at_ + 2]);
        if (high < 0 || low < 0)
            return false;
        attribute_ = static_cast<uint8_t>(high << 4 | low);
        at_ += 4;
        return true;
    }

    // ESC "[", parameter bytes 0x30..0x3F, intermediate bytes 0x20..0x2F,
    // a final byte 0x40..0x7E. Anything else before the final byte, or the
    // end of the file, leaves the ESC to be shown.
    bool ansiSequence()
    {
        if (in_.size() - at_ < 3 || in_[at_ + 1] != '[')
            return false;
        // Example: ESC "[1;31m" has the parameters "1;31". ESC "[2J" is consumed whole but changes
        // nothing.
        std::size_t i = at_ + 2;
        const std::size_t parametersBegin = i;
        while (i < in_.size() && in_[i] >= 0x30 && in_[i] <= 0x3F)
            ++i;
        const std::size_t parametersEnd = i;
        while (i < in_.size() && in_[i] >= 0x20 && in_[i] <= 0x2F)
            ++i;
        if (i >= in_.size() || in_[i] < 0x40 || in_[i] > 0x7E)
            return false;
        // With intermediate bytes before the 'm', parametersEnd falls short of i, and the sequence
        // is passed over without effect.
        if (in_[i] == 'm' && parametersEnd == i)
            selectGraphicRendition(in_.substr(parametersBegin, parametersEnd - parametersBegin));
        at_ = i + 1;
        return true;
    }

    // Each parameter in turn; an empty one is 0, one that is not a plain
    // number changes nothing.
    void selectGraphicRendition(std::string_view parameters)
    {
        // Trace of "1;31": "1" brightens, then "31" has no semicolon, so it sets red and the loop
        // ends. ESC "[m" gives one empty piece, 0, which resets.
        while (true) {
            const std::size_t semicolon = parameters.find(';');
            if (const std::optional<int> n = number(parameters.substr(0, semicolon)))
                rendition(*n);
            if (semicolon == std::string_view::npos)
                return;
            parameters.remove_prefix(semicolon + 1);
        }
    }

    static std::optional<int> number(std::string_view text)
    {
        // More than three digits is no number, so "0031" is ignored and n stays within 0..999.
        if (text.size() > 3)
            return std::nullopt;
        int n = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return n;
    }

    void rendition(int n)
    {
        // Example: 31 is pcColour[1], PC colour 4, and 44 sets background 1 as 0x10. 39 keeps the
        // bright bit, and 49 makes the background black. Unlisted numbers change nothing.
        if (n == 0)
            attribute_ = renderDefaultAttribute;
        else if (n == 1)
            attribute_ |= 0x08;
        else if (n == 5)
            attribute_ |= 0x80;
        else if (n == 22)
            attribute_ &= ~0x08;
        else if (n == 25)
            attribute_ &= ~0x80;
        else if (n >= 30 && n <= 37)
            attribute_ = static_cast<uint8_t>((attribute_ & ~0x07) | pcColour[n - 30]);
        else if (n == 39)
            attribute_ = static_cast<uint8_t>((attribute_ & ~0x07) | 0x07);
        else if (n >= 40 && n <= 47)
            attribute_ = static_cast<uint8_t>((attribute_ & ~0x70) | pcColour[n - 40] << 4);
        else if (n == 49)
            attribute_ &= ~0x70;
    }

    void character(uint8_t c)
    {
        switch (c) {
        case '\0':
        case '\a':
        case 0x1A:
            return;
        case '\r':
            column_ = 0;
            return;
        case '\n':
            // currentLine makes the row before the cursor leaves it, so "\n\n" gives two empty
            // lines.
            currentLine();
            newLine();
            return;
        case '\b':
            column_ = std::max(column_ - 1, 0);
            return;
        case '\t':
            // At least one space is written. From column 3 the tab fills columns 3..7 and stops at
            // 8. From column 79 it fills one cell and stops at 80. From column 80 the first space
            // wraps, and the tab fills to column 8 of the next line.
            do
                put(' ');
            while (column_ % 8 != 0 && column_ < renderWidth);
            return;
        default:
            put(c);
        }
    }

    void put(uint8_t c)
    {
        // The wrap comes before writing: the 80th character leaves column_ at 80, and only a
        // further character moves to a new line.
        if (column_ >= renderWidth)
            newLine();
        RenderedLine& line = currentLine();
        const auto at = static_cast<std::size_t>(column_);
        if (at < line.size())
            line[at] = {c, attribute_};
        else
            line.push_back({c, attribute_});
        ++column_;
    }

    // The cursor's line, made when first used. The cursor never stands
    // past the end of what is shown, so a cell goes in place or at the end.
    RenderedLine& currentLine()
    {
        if (row_ >= lines_.size())
            lines_.resize(row_ + 1);
        return lines_[row_];
    }

    void newLine()
    {
        ++row_;
        column_ = 0;
    }

    std::string_view in_;
    const RenderSettings& settings_;
    std::size_t at_ = 0;
    std::vector<RenderedLine> lines_;
    std::size_t row_ = 0;
    int column_ = 0;
    uint8_t attribute_ = renderDefaultAttribute;
    uint8_t saved_ = renderDefaultAttribute;
};

} // namespace

RenderSettings renderSettingsFor(const BbsOptions& options)
{
    RenderSettings settings;
    switch (options.colorCodes) {
    case ccPCBoard:
        settings.codes = readPCBoard | readAnsi;
        break;
    case ccWildcat:
        settings.codes = readWildcat | readAnsi;
        break;
    default:
        settings.codes = readAnsi;
        break;
    }
    settings.clearCode = options.clearCode.str();
    settings.moreCode = options.moreCode.str();
    return settings;
}

std::vector<RenderedLine> renderBulletin(std::string_view bytes, const RenderSettings& settings)
{
    return Renderer(bytes, settings).run();
}

std::string renderedText(const RenderedLine& line)
{
    std::string text;
    text.reserve(line.size());
    for (const RenderedCell& cell : line)
        text += static_cast<char>(cell.character);
    return text;
}
