/*
 * Builds the repair's view of the two tables: name, record length and the key's offset, length and
 * type taken from the key description, plus a fault test that decodes a slot's bytes and returns
 * why they cannot be a record, or an empty text when they can.
 */
#include "data/tableshape.h"

#include <algorithm>
#include <cstdio>

#include "data/conferencetable.h"
#include "data/newstable.h"
#include "data/records.h"

namespace {

TableShape shape(const char* name, std::size_t recordLength, const std::array<int16_t, 4>& key)
{
    TableShape s;
    s.name = name;
    s.recordLength = static_cast<int16_t>(recordLength);
    s.keyOffset = key[0];
    s.keyLength = key[1];
    s.keyType = key[2];
    return s;
}

} // namespace

TableShape conferenceTableShape()
{
    TableShape s = shape(ConferenceTable::tableName, ConferenceRecord::size, conferenceKeyDescription);
    s.fault = [](const char* bytes) -> std::string {
        ConferenceRecord record;
        record.decode(bytes);
        // Layouts '1' to '4' pass, and so does any other printable byte, which only gets no
        // bulletin.
        const auto layout = static_cast<unsigned char>(record.layout);
        if (layout >= 0x20 && layout <= 0x7E)
            return {};
        char text[64];
        std::snprintf(text, sizeof text, "layout byte %u is not a printable character", layout);
        return text;
    };
    return s;
}

TableShape newsTableShape()
{
    TableShape s = shape(NewsTable::tableName, NewsItemRecord::size, newsKeyDescription);
    s.fault = [](const char* bytes) -> std::string {
        NewsItemRecord record;
        record.decode(bytes);
        const auto& b = record.itemKey.bytes();
        // The first 8 key bytes must all be non-NUL and the ninth a NUL.
        if (std::find(b.begin(), b.end() - 1, '\0') == b.end() - 1 && b.back() == '\0')
            return {};
        return "item key is not 8 characters and a NUL";
    };
    return s;
}
