/*
 * Turns the golden templates into the bytes they stand for, and shows bytes back in template form
 * for failure messages. expandGolden walks a template once: it drops comment lines and the
 * template's own line breaks, passes backslashes to escaped, and passes braces to expandBrace,
 * which either repeats the last byte written or inserts a caller token. readGolden loads a
 * template from the source tree and expands it. sameBytes compares two byte strings and, only on a
 * mismatch, renders both through showBytes and splits them into lines to report the first line
 * that differs.
 */
#include "golden.h"

#include "common/tempdir.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// Accepts either letter case. Any other character throws, so a malformed \x escape fails the test
// instead of giving a wrong byte.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    throw std::invalid_argument(std::string("bad hex digit ") + c);
}

// at points just past the backslash and is moved over the escape letter and, for \x, its two hex
// digits. golden.at throws if the template ends mid-escape. Example: \x1b gives 1 * 16 + 11 = 27.
char escaped(std::string_view golden, std::size_t& at)
{
    const char c = golden.at(at++);
    switch (c) {
    case 'r':
        return '\r';
    case 'n':
        return '\n';
    case 'e':
        return '\x1b';
    case 'x': {
        const int value = hexValue(golden.at(at)) * 16 + hexValue(golden.at(at + 1));
        at += 2;
        return static_cast<char>(value);
    }
    default:
        // Any other letter is returned as it stands, so \q yields q without complaint.
        return c; // \\ and \{
    }
}

// at starts just after the '{' and ends just after the matching '}'.
void expandBrace(std::string_view golden, std::size_t& at, const GoldenTokens& tokens, std::string& out)
{
    const std::size_t close = golden.find('}', at);
    if (close == std::string_view::npos)
        throw std::invalid_argument("unclosed {");
    const std::string_view name = golden.substr(at, close - at);
    at = close + 1;
    // Only a name made entirely of digits is a repeat count; an empty "{}" falls through to the
    // token lookup and throws there.
    const bool digits = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (digits) {
        const std::size_t count = std::stoul(std::string(name));
        // N counts the byte already written, so N - 1 copies are added: "={59}" has one '=' in out
        // and appends 58. The byte repeated is whatever was written last, which can be the last
        // byte of a token's text. A count at the very start, or {0}, throws.
        if (out.empty() || count == 0)
            throw std::invalid_argument("repeat without a byte");
        out.append(count - 1, out.back());
        return;
    }
    // GoldenTokens compares with std::less<>, so find takes the string_view without building a
    // std::string.
    const auto token = tokens.find(name);
    if (token == tokens.end())
        throw std::invalid_argument("unknown token {" + std::string(name) + "}");
    out += token->second;
}

// Backslash and '{' start escapes and repeats in a template, so they count as unprintable and get
// an escape of their own.
bool printable(char c) { return c >= 0x20 && c < 0x7F && c != '\\' && c != '{'; }

std::string shownByte(char c)
{
    if (printable(c))
        return std::string(1, c);
    switch (c) {
    case '\r':
        return "\\r";
    case '\n':
        return "\\n";
    case '\x1b':
        return "\\e";
    case '\\':
        return "\\\\";
    case '{':
        return "\\{";
    default: {
        // The escape is a backslash, 'x', two hex digits and a NUL, five bytes in all, so eight is
        // enough.
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
        return hex;
    }
    }
}

// getline drops each '\n', and a trailing newline adds no empty last line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

} // namespace

std::string expandGolden(std::string_view golden, const GoldenTokens& tokens)
{
    std::string out;
    // Starts true and is set again after every raw '\n'. A '#' reached through an escape never
    // counts, because lineStart is then false.
    bool lineStart = true;
    for (std::size_t at = 0; at < golden.size();) {
        const char c = golden[at];
        if (lineStart && c == '#') {
            const std::size_t end = golden.find('\n', at);
            at = end == std::string_view::npos ? golden.size() : end + 1;
            continue;
        }
        lineStart = c == '\n';
        ++at;
        // Raw CR and LF in the template produce nothing; a CR LF pair still leaves lineStart true
        // for the next line.
        if (c == '\n' || c == '\r')
            continue;
        if (c == '\\')
            out += escaped(golden, at);
        else if (c == '{')
            expandBrace(golden, at, tokens, out);
        else
            out += c;
    }
    return out;
}

std::string readGolden(const std::string& name, const GoldenTokens& tokens)
{
    // The path comes from the source directory rather than the working directory, which the tests
    // move into a temporary one.
    const std::string path = std::string(CRIERBOX_SOURCE_DIR) + "/tests/bulletin/golden/" + name;
    const std::string golden = readFileBytes(path);
    // An empty read is reported as a missing file, so an empty template can never pass a
    // comparison.
    if (golden.empty())
        throw std::runtime_error("missing golden file " + path);
    return expandGolden(golden, tokens);
}

std::string showBytes(std::string_view bytes)
{
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t run = 1;
        // Counts how many times the current byte occurs in a row.
        while (at + run < bytes.size() && bytes[at + run] == bytes[at])
            ++run;
        out += shownByte(bytes[at]);
        // Runs of four or more bytes collapse to the byte plus {N}; shorter runs are shown byte by
        // byte, so "===" stays as it is and 59 '=' become ={59}. CR and LF are never collapsed, so
        // every line break is still shown.
        if (run >= 4 && bytes[at] != '\r' && bytes[at] != '\n') {
            out += "{" + std::to_string(run) + "}";
            at += run;
            continue;
        }
        // After the LF of a CR LF pair a real newline follows, so each bulletin line becomes one
        // shown line.
        if (bytes[at] == '\n' && at > 0 && bytes[at - 1] == '\r')
            out += '\n';
        ++at;
    }
    return out;
}

testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    const std::vector<std::string> got = lines(showBytes(actual));
    const std::vector<std::string> want = lines(showBytes(expected));
    std::size_t line = 0;
    // Finds the first shown line that differs. When one side is a prefix of the other, the shorter
    // side is reported as "(end of file)", and line + 1 is the 1-based line number.
    while (line < got.size() && line < want.size() && got[line] == want[line])
        ++line;
    auto at = [](const std::vector<std::string>& all, std::size_t i) {
        return i < all.size() ? all[i] : std::string("(end of file)");
    };
    return testing::AssertionFailure() << "bytes differ (" << actual.size() << " written, " << expected.size()
                                       << " expected) at line " << line + 1 << "\n  written:  " << at(got, line)
                                       << "\n  expected: " << at(want, line);
}
