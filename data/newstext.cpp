#include "data/newstext.h"

#include <algorithm>

namespace {

// The longest line the system writes into a stored text, and the longest
// piece the internal editor's loader reads at once.
constexpr std::size_t storedLineLength = 59;
constexpr std::size_t memoLineLength = 69;
constexpr std::size_t memoSize = 3310;

// A line ends at its first NUL, as the DOS program's line buffers did.
std::string_view lineText(std::string_view piece)
{
    return piece.substr(0, piece.find('\0'));
}

// The non-empty lines of a NUL-padded area, each followed by LF.
std::string nonEmptyLines(std::string_view area, std::size_t maxLength)
{
    std::string out;
    for (std::string_view piece : splitLines(area, maxLength)) {
        const std::string_view line = lineText(piece);
        if (line.empty())
            continue;
        out += line;
        out += '\n';
    }
    return out;
}

std::string everyLine(std::string_view text)
{
    std::string out;
    for (std::string_view piece : splitLines(text, storedLineLength)) {
        out += lineText(piece);
        out += '\n';
    }
    return out;
}

} // namespace

std::vector<std::string_view> splitLines(std::string_view text, std::size_t maxLength)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
        const std::size_t end = at + std::min(lineEnd - at, maxLength);
        lines.push_back(text.substr(at, end - at));
        at = end;
        if (at < text.size() && text[at] == '\n')
            ++at;
    }
    return lines;
}

std::string memoFromStored(std::string_view field)
{
    std::string text = nonEmptyLines(field, memoLineLength);
    if (!text.empty())
        text.pop_back();
    // Only stored lines longer than the loader's pieces (never written by
    // the system) make the memo text longer than the stored one.
    if (text.size() > memoSize)
        text.resize(memoSize);
    return text;
}

std::string storedFromMemo(std::string_view area)
{
    return nonEmptyLines(area, storedLineLength);
}

std::string workFileFromStored(std::string_view field)
{
    return everyLine(field.substr(0, field.find('\0')));
}

std::string storedFromWorkFile(std::string_view file)
{
    std::string text;
    text.reserve(file.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
        const bool lineEndCr = file[i] == '\r' && (i + 1 == file.size() || file[i + 1] == '\n');
        if (!lineEndCr)
            text += file[i];
    }
    return everyLine(text);
}

bool cutsText(std::string_view text, std::size_t room)
{
    if (text.size() <= room)
        return false;
    return !(text.size() == room + 1 && text.back() == '\n');
}
