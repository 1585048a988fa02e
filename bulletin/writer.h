#pragma once
// BulletinWriter: turns the news items of one conference into its bulletin
// files, in the layout the conference chose and the colour codes of the
// BBS package set in the options. One writer per conference written: the
// files are created (replacing old ones) when it is built and closed when
// it is destroyed.
//
// Code sets and files:
//   ccPCBoard  one file, news path + asciiName, PCBoard codes
//   ccWildcat  one file, news path + asciiName + ".BBS", Wildcat codes
//   ccAnsi     two files: news path + ansiName with ANSI escapes (colourFile)
//              and news path + asciiName with the same lines and no code
//              at all (plainFile); any code set above 2 also writes two
//              files, but spells no colours
//
// An item is framed the same way in every layout (writeItem, single file):
// "@X00" for PCBoard only; the clear code line (uoClearCode); the layout's
// parts; the More code line (uoMoreCodes); the reset code. The next item
// follows right after the reset code, on the same line. writeItemDual does
// the same for the two ANSI files: the clear code, More code and reset
// codes go to the ANSI file only, and each part is written first to the
// plain file and then, with its colours, to the ANSI file.
#include "bulletin/bulletinfile.h"
#include "data/options.h"
#include "data/records.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct BulletinFileNames {
    std::string ascii;
    std::string ansi;
};

// The news path without trailing blanks (codes below 33 read signed, so
// 128..255 too), '/' appended unless it ends with one, then each name, the
// whole again without trailing blanks; ".BBS" after the ASCII name for
// ccWildcat.
BulletinFileNames bulletinFileNames(const ConferenceRecord& conference, int16_t colorCodes);

// Whether the conference names a folder for its bulletins. An empty (or
// blank) news path, from a damaged record or one carried over from DOS,
// where it meant the current drive's root, would put them in the file
// system's root: such a conference gets no bulletin, and none is deleted.
bool hasNewsPath(const ConferenceRecord& conference);

// "Conference N has no news path -- no bulletin written"
std::string noNewsPathLine(int16_t conference);

struct SignOff {
    std::string prefix;
    std::string name;
};

// The sign-off line's texts: lead ("Brought to you by your " or "Issued by:
// Your ") and "Sysop, " with the options' SysOp name when the conference's
// host is blank or is the SysOp (ASCII letter case aside), else "Host, "
// and the host's name.
SignOff signOffFor(const ConferenceRecord& conference, const BbsOptions& options, std::string_view lead);

class BulletinWriter {
public:
    virtual ~BulletinWriter() = default;
    BulletinWriter(const BulletinWriter&) = delete;
    BulletinWriter& operator=(const BulletinWriter&) = delete;

    // Every item of the conference from the news table, newest (greatest
    // key) first, stopping at the first item of another conference. False,
    // with the reason in `error`, when the news table cannot be opened or a
    // step through it fails.
    bool writeConference(std::string& error);
    // Puts the files written in place of the old ones (their destructors
    // do so too, unasked); one line for each that could not be written,
    // whose old file then stays.
    std::vector<std::string> finish();
    // Drops the files written; the old ones stay.
    void abandon();
    // Writes one item in the frame of the code set in use.
    void write(const NewsItemRecord& item);

    // The operations of the DOS program's writer, in its slot order. The
    // Plain one of each pair writes a part of the item to plainFile, the
    // Colour one the same characters with colour codes to colourFile; both
    // go through the layout's part writer below.
    virtual void writeItem(const NewsItemRecord& item) = 0;
    virtual void writeItemDual(const NewsItemRecord& item) = 0;

protected:
    virtual void signOffPlain() { signOff(plainFile_); }
    virtual void signOffColour() { signOff(colourFile_); }
    virtual void dateBlockPlain(const NewsItemRecord& item) { dateBlock(plainFile_, item); }
    virtual void dateBlockColour(const NewsItemRecord& item) { dateBlock(colourFile_, item); }
    virtual void bbsLinePlain() { bbsLine(plainFile_); }
    virtual void bbsLineColour() { bbsLine(colourFile_); }
    virtual void titlePlain(const NewsItemRecord& item) { title(plainFile_, item); }
    virtual void titleColour(const NewsItemRecord& item) { title(colourFile_, item); }
    virtual void textPlain(const NewsItemRecord& item) { text(plainFile_, item); }
    virtual void textColour(const NewsItemRecord& item) { text(colourFile_, item); }
    virtual void separatorPlain() { separator(plainFile_); }
    virtual void separatorColour() { separator(colourFile_); }

    // The parts of an item in a layout, written to either file; a colour
    // change written to plainFile spells nothing.
    virtual void signOff(BulletinFile& out) = 0;
    virtual void dateBlock(BulletinFile& out, const NewsItemRecord& item) = 0;
    virtual void bbsLine(BulletinFile& out) = 0;
    virtual void title(BulletinFile& out, const NewsItemRecord& item) = 0;
    virtual void text(BulletinFile& out, const NewsItemRecord& item) = 0;
    virtual void separator(BulletinFile& out) = 0;

    // Creates the files; signOffLead starts the sign-off prefix.
    BulletinWriter(const ConferenceRecord& conference, const BbsOptions& options, std::string_view signOffLead);

    enum class Part { signOff, dateBlock, bbsLine, title, text, separator };

    // The whole item: the frame around the parts in the given order, each
    // through its Colour operation, and in dual mode its Plain one first.
    // The BBS name line and the sign-off line are left out unless their
    // option bits are set.
    void writeFramed(const NewsItemRecord& item, bool dual, std::span<const Part> parts);
    // The frame's opening (start code, clear code) and closing (More code,
    // reset code).
    void openItem();
    void closeItem();
    void writePart(Part part, const NewsItemRecord& item, bool dual);

    // The colour change, reset, clear and More codes, on colourFile. The
    // parts write their colour changes through BulletinFile::colour, which
    // spells nothing on the plain file.
    void writeColour(NewsColor item) { colourFile_.colour(item); }
    void writeEndCode() { colourFile_.endCode(); }
    void writeClearCode();
    void writeMoreCode();

    // {News Text}, then each text piece indented by six spaces on a line
    // of its own: the text of the Simple and both Header layouts.
    static void writeIndentedText(BulletinFile& out, const NewsItemRecord& item);

    bool uses(UseOption option) const { return (options_.useOptions & option) != 0; }
    BulletinFile& plainFile() { return plainFile_; }
    BulletinFile& colourFile() { return colourFile_; }
    bool isColourFile(const BulletinFile& out) const { return &out == &colourFile_; }

    std::string signOffPrefix;
    std::string signOffName;
    std::string bbsName;

private:
    void writeCodeLine(std::string_view code);

    BbsOptions options_;
    int16_t conferenceNumber_;
    BulletinFile plainFile_;
    BulletinFile colourFile_;
};
