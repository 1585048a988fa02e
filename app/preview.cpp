#include "app/preview.h"

#include "bulletin/previewsource.h"
#include "tv/driver/cp437.h"
#include "tv/msgbox.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>

namespace {

// PC colours 0..7 (black, blue, green, cyan, red, magenta, brown, grey) as
// ANSI colour numbers.
constexpr char ansiDigit[] = "04261537";

std::string sgr(uint8_t attribute)
{
    std::string code = "\x1b[0;";
    if (attribute & 0x08)
        code += "1;";
    if (attribute & 0x80)
        code += "5;";
    code += '3';
    code += ansiDigit[attribute & 0x07];
    code += ";4";
    code += ansiDigit[(attribute >> 4) & 0x07];
    code += 'm';
    return code;
}

// Digits only, and a conference number a table can hold.
std::optional<int16_t> conferenceNumber(const std::string& target)
{
    if (target.empty() || target.size() > 5 || !std::all_of(target.begin(), target.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return std::nullopt;
    int value = 0;
    std::from_chars(target.data(), target.data() + target.size(), value);
    if (value > INT16_MAX)
        return std::nullopt;
    return static_cast<int16_t>(value);
}

// The conference's files, or none with the reason in `reason`. The table's
// own message boxes are caught so the reason stays one line.
std::optional<PreviewSource> sourceFor(const std::string& target, std::string& reason)
{
    const std::optional<int16_t> number = conferenceNumber(target);
    if (!number)
        return filePreview(target);
    tv::MessageBoxRecorder boxes;
    std::optional<PreviewSource> source = conferencePreview(*number);
    if (!source)
        reason = boxes.shown().empty() ? "there is no conference " + target : boxes.lastText();
    return source;
}

bool readable(const std::string& path)
{
    std::string reason;
    return readBulletinFile(path, reason).has_value();
}

} // namespace

int runPreview(const std::string& target, bool colours, std::ostream& out, std::ostream& errors)
{
    if (target.empty()) {
        errors << "crierbox: --preview needs a conference number or a bulletin file\n";
        return 1;
    }
    std::string reason;
    const std::optional<PreviewSource> source = sourceFor(target, reason);
    if (!source) {
        errors << "crierbox: " << tv::cp437ToUtf8(reason) << '\n';
        return 1;
    }
    const std::string& path = source->paths.front();
    const std::optional<std::string> bytes = readBulletinFile(path, reason);
    if (!bytes) {
        errors << "crierbox: cannot preview " << path << ": " << reason
               << (conferenceNumber(target) && !readable(path) ? " -- export this conference first" : "") << '\n';
        return 1;
    }
    writeRendered(renderBulletin(*bytes, source->settings), colours, out);
    if (!out.flush()) {
        errors << "crierbox: the preview could not be written (standard output failed)\n";
        return 1;
    }
    return 0;
}

// Each line in colour ends with the reset, so no background runs on to the
// end of the terminal's line.
void writeRendered(const std::vector<RenderedLine>& lines, bool colours, std::ostream& out)
{
    std::string text;
    for (const RenderedLine& line : lines) {
        text.clear();
        int shown = -1;
        for (const RenderedCell& cell : line) {
            if (colours && cell.attribute != shown) {
                text += sgr(cell.attribute);
                shown = cell.attribute;
            }
            tv::appendUtf8(text, tv::cp437Glyph(cell.character));
        }
        if (colours && shown >= 0)
            text += "\x1b[0m";
        text += '\n';
        out << text;
    }
}
