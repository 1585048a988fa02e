/*
 * Builds records with the program's record types and writes or reads whole tables through the
 * engine calls alone. createTable chooses the record length and key description from the table
 * name, adds the given byte images in order and closes; tableRecords reopens a table and returns
 * each record with the bytes just before the buffer.
 */
#include "common/tablefixture.h"

#include <cstring>

#include "data/records.h"
#include "engine/isamv3.h"

std::string newsItemBytes(int conference, int sequence, int32_t createdDay, int16_t retainDays)
{
    NewsItemRecord item;
    // The key combines conference and sequence, so createNewsTable's items fall in
    // conference-major key order.
    item.itemKey = makeItemKey(static_cast<int16_t>(conference), static_cast<int16_t>(sequence));
    item.conference = static_cast<int16_t>(conference);
    item.title.set("News " + std::to_string(conference) + "/" + std::to_string(sequence));
    item.createdMark = 1;
    item.createdDay = createdDay;
    item.retainDays = retainDays;
    item.newsText.set("Text of item " + std::to_string(sequence) + "\n");
    std::string bytes(NewsItemRecord::size, '\0');
    item.encode(bytes.data());
    return bytes;
}

std::string conferenceBytes(int number)
{
    ConferenceRecord c;
    c.confNumber = static_cast<int16_t>(number);
    c.confName.set("Conference " + std::to_string(number));
    c.nextSeq = 1;
    c.layout = layoutSimple;
    std::string bytes(ConferenceRecord::size, '\0');
    c.encode(bytes.data());
    return bytes;
}

bool createTable(const std::string& name, const std::vector<std::string>& records)
{
    // Any name other than "CBTEXT" gets the conference layout and key.
    const bool news = name == "CBTEXT";
    const int16_t length = static_cast<int16_t>(news ? NewsItemRecord::size : ConferenceRecord::size);
    if (isam_create(name.c_str(), length, news ? newsKeyDescription.data() : conferenceKeyDescription.data()) < 0)
        return false;
    IsamTable* table = isam_open(name.c_str(), 0x4001);
    if (!table)
        return false;
    char* record = isam_alloc_record(table, 0);
    bool added = true;
    for (const std::string& bytes : records) {
        // Copies bytes.size(), so each record must be exactly the table's record length.
        std::memcpy(record, bytes.data(), bytes.size());
        // After the first failed add, later adds are skipped by the short-circuit, but the table
        // is still closed below.
        added = added && isam_add(table, record) > 0;
    }
    isam_free_record(record);
    // isam_close is evaluated first, so the table is closed even when an add failed.
    return isam_close(table) == 0 && added;
}

bool createNewsTable(int conferences, int perConference)
{
    std::vector<std::string> items;
    for (int c = 1; c <= conferences; ++c)
        for (int s = 1; s <= perConference; ++s)
            items.push_back(newsItemBytes(c, s));
    return createTable("CBTEXT", items);
}

std::vector<std::string> tableRecords(const std::string& name)
{
    std::vector<std::string> out;
    IsamTable* table = isam_open(name.c_str(), 0x4001);
    if (!table)
        return out;
    char* record = isam_alloc_record(table, 0);
    const int length = isam_first(table, record);
    if (length > 0) {
        // Starting 4 bytes before the buffer takes in each record's stamp; the first read's length
        // is reused for every record.
        out.emplace_back(record - 4, static_cast<size_t>(length) + 4);
        while (isam_next(table, record) > 0 && isam_status(table) != kIsamAtLast)
            out.emplace_back(record - 4, static_cast<size_t>(length) + 4);
    }
    isam_free_record(record);
    isam_close(table);
    return out;
}
