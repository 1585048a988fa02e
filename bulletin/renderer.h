#pragma once
// A bulletin file as a caller's ANSI terminal shows it: lines of coloured
// cells, each a CP437 character and a PC text attribute (low nibble
// foreground, bits 4..6 background, bit 7 blink), 80 columns wide.
//
// The renderer reads the three code sets the writer produces:
//   PCBoard  "@X" and two hex digits, background then foreground. As the
//            BBS reads them, "@X00" saves the current colour and "@XFF"
//            brings it back: the writer opens every item with the one and
//            closes it with the other.
//   Wildcat  "@", two hex digits, "@".
//   ANSI     ESC "[" ... "m" (SGR): 0 reset, 1 bold (bright foreground),
//            5 blink, 22 and 25 their ends, 30..37 and 40..47 the colours,
//            39 and 49 the default ones. Every other complete CSI sequence
//            (cursor moves, erase) changes nothing and shows nothing.
// A line whose whole text is the clear code or the More code of the
// options becomes a dim marker line, "-- clear screen --" or "-- more --":
// that is where the caller's screen is cleared or waits for a key.
//
// Anything that is not a whole code of a set being read is text: an "@X"
// without two hex digits, an ESC not starting a complete CSI sequence (the
// ESC shows as its CP437 picture). Like a terminal, CR goes back to column
// 0, LF starts a new line, BS steps back, TAB goes to the next multiple of
// 8, NUL, BEL and Ctrl-Z show nothing, and a line longer than 80 columns
// goes on at the start of the next one (the 81st character wraps, so a
// line of exactly 80 leaves no empty line behind it). Other control codes
// show as their pictures. Any input renders in one pass over its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct BbsOptions;

struct RenderedCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
    bool operator==(const RenderedCell&) const = default;
};

using RenderedLine = std::vector<RenderedCell>;

// Which code sets are read; an ESC sequence reaches the caller's terminal
// whatever the BBS package, so the options' sets always include ANSI.
enum RenderCodes : unsigned {
    readPCBoard = 1,
    readWildcat = 2,
    readAnsi = 4,
    readEveryCode = readPCBoard | readWildcat | readAnsi,
};

struct RenderSettings {
    unsigned codes = readEveryCode;
    // A blank code (spaces only, or empty) marks no line, as the writer
    // writes no line for it.
    std::string clearCode;
    std::string moreCode;
};

inline constexpr int renderWidth = 80;
// Light grey on black: the caller's screen before any code.
inline constexpr uint8_t renderDefaultAttribute = 0x07;
// Dark grey on black.
inline constexpr uint8_t renderMarkerAttribute = 0x08;
inline constexpr std::string_view clearScreenMarker = "-- clear screen --";
inline constexpr std::string_view moreMarker = "-- more --";

// The code set of the options (with ANSI) and their clear and More codes.
RenderSettings renderSettingsFor(const BbsOptions& options);

// The lines the file's bytes show. A line end at the very end of the file
// adds no empty line; an empty file shows no line.
std::vector<RenderedLine> renderBulletin(std::string_view bytes, const RenderSettings& settings);

// The characters of a line, without attributes.
std::string renderedText(const RenderedLine& line);
