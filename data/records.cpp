/*
 * Converts conference and news item records between their fixed disk layouts and their structs,
 * and prints the item keys. Each decode and encode pair uses one offset table in the same order:
 * 16- and 32-bit numbers are little-endian, text fields go through load and store, and single
 * bytes are copied as they are.
 */
#include "data/records.h"

#include "support/littleendian.h"

#include <cstdio>
#include <string_view>

namespace {

namespace conferenceAt {
// conferenceAt gives the field offsets; the static_assert checks that the one-byte layout field
// closes the record.
constexpr std::size_t confNumber = 0, confName = 2, hostName = 32, newsPath = 62, ansiName = 127,
                      asciiName = 136, nextSeq = 145, layout = 147;
static_assert(layout + 1 == ConferenceRecord::size);
} // namespace conferenceAt

namespace itemAt {
// createdDay takes 4 bytes, so retainDays starts at 100. newsText takes its 3310 bytes from 102,
// so 102 + 3310 = 3412 gives the record length.
constexpr std::size_t itemKey = 0, conference = 9, createdDate = 11, reserved = 31, title = 32,
                      createdTime = 83, createdMark = 95, createdDay = 96, retainDays = 100, newsText = 102;
static_assert(newsText + 3310 == NewsItemRecord::size);
} // namespace itemAt

// Whatever the numbers, the key holds their first 8 printed characters.
ItemKey keyFrom(const char* printed)
{
    ItemKey key;
    // substr on a shorter string takes all of it. A wider number pushes the rest out: conference
    // 12345 with sequence 1 prints "12345   1", and the key keeps "12345   ".
    key.set(std::string_view(printed).substr(0, 8));
    return key;
}

} // namespace

void ConferenceRecord::decode(const char* in)
{
    confNumber = getLe16s(in + conferenceAt::confNumber);
    confName.load(in + conferenceAt::confName);
    hostName.load(in + conferenceAt::hostName);
    newsPath.load(in + conferenceAt::newsPath);
    ansiName.load(in + conferenceAt::ansiName);
    asciiName.load(in + conferenceAt::asciiName);
    nextSeq = getLe16s(in + conferenceAt::nextSeq);
    layout = in[conferenceAt::layout];
}

void ConferenceRecord::encode(char* out) const
{
    putLe16(out + conferenceAt::confNumber, confNumber);
    confName.store(out + conferenceAt::confName);
    hostName.store(out + conferenceAt::hostName);
    newsPath.store(out + conferenceAt::newsPath);
    ansiName.store(out + conferenceAt::ansiName);
    asciiName.store(out + conferenceAt::asciiName);
    putLe16(out + conferenceAt::nextSeq, nextSeq);
    out[conferenceAt::layout] = layout;
}

void NewsItemRecord::decode(const char* in)
{
    itemKey.load(in + itemAt::itemKey);
    conference = getLe16s(in + itemAt::conference);
    createdDate.load(in + itemAt::createdDate);
    reserved = in[itemAt::reserved];
    title.load(in + itemAt::title);
    createdTime.load(in + itemAt::createdTime);
    createdMark = static_cast<uint8_t>(in[itemAt::createdMark]);
    createdDay = getLe32s(in + itemAt::createdDay);
    retainDays = getLe16s(in + itemAt::retainDays);
    newsText.load(in + itemAt::newsText);
}

void NewsItemRecord::encode(char* out) const
{
    itemKey.store(out + itemAt::itemKey);
    putLe16(out + itemAt::conference, conference);
    createdDate.store(out + itemAt::createdDate);
    out[itemAt::reserved] = reserved;
    title.store(out + itemAt::title);
    createdTime.store(out + itemAt::createdTime);
    out[itemAt::createdMark] = static_cast<char>(createdMark);
    putLe32(out + itemAt::createdDay, createdDay);
    putLe16(out + itemAt::retainDays, retainDays);
    newsText.store(out + itemAt::newsText);
}

ItemKey makeItemKey(int16_t conference, int16_t sequence)
{
    char printed[16];
    // Both numbers are right-aligned in four columns; conference 5 with sequence 12 gives "   5
    // 12".
    std::snprintf(printed, sizeof printed, "%4d%4d", conference, sequence);
    return keyFrom(printed);
}

ItemKey makeConferenceSearchKey(int16_t conference)
{
    char printed[16];
    // The four blanks stand where a sequence is printed. A blank sorts before any digit or minus
    // sign, so "   5    " is not greater than any key for conference 5, and a nearest-key search
    // from it reaches that conference's first item.
    std::snprintf(printed, sizeof printed, "%4d    ", conference);
    return keyFrom(printed);
}
