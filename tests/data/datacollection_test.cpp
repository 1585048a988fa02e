/*
 * Tests a sorted collection of raw entries that owns and frees what it holds. Text keys compare
 * without regard to letter case, and a second equal entry is refused and freed unless `duplicates`
 * is set; with `duplicates` set, equal texts are all kept and ordered by their number. With the
 * number-key flag, conference entries sort by their signed number instead. Each test builds a
 * collection from a starting limit, a growth step, an entry size and that flag, inserts entries
 * made by the helper factories, and reads the stored order back through forEach.
 */
#include "data/datacollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> names(TDataCollection& collection)
{
    std::vector<std::string> out;
    // Reads each entry as a C string from its first byte, so this helper depends on every entry
    // starting with its NUL-terminated name.
    collection.forEach([&](void* entry) { out.emplace_back(static_cast<const char*>(entry)); });
    return out;
}

std::vector<int> numbers(TDataCollection& collection)
{
    std::vector<int> out;
    collection.forEach([&](void* entry) { out.push_back(conferenceEntryNumber(entry)); });
    return out;
}

} // namespace

TEST(TDataCollection, TextKeysSortWithoutRegardToLetterCase)
{
    struct Case {
        std::vector<std::string> inserted;
        std::vector<std::string> listed;
    };
    // In the second case, the later spellings compare equal to "alpha" and are refused, so only
    // the first one inserted stays. In the third, the space sorts before "B", and "ab" equals "AB"
    // and is refused.
    const Case cases[] = {
        {{"Zeta", "alpha", "Beta"}, {"alpha", "Beta", "Zeta"}},
        {{"alpha", "ALPHA", "Alpha"}, {"alpha"}},
        {{"AB", "A B", "ab"}, {"A B", "AB"}},
        {{"\x82t\x82", "Zoo", "zo"}, {"zo", "Zoo", "\x82t\x82"}}, // accented letters by their code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.inserted));
        // The limit is sized to the inserted count, and false selects text keys, so only the name
        // decides the order.
        TDataCollection collection(static_cast<ccIndex>(c.inserted.size()), 1, conferenceEntrySize, false);
        for (std::size_t i = 0; i < c.inserted.size(); ++i)
            collection.insertEntry(makeConferenceEntry(c.inserted[i], static_cast<int16_t>(i)));
        EXPECT_EQ(names(collection), c.listed);
    }
}

TEST(TDataCollection, DuplicatesAreRefusedAndFreed)
{
    TDataCollection collection(2, 1, newsEntrySize, false);
    EXPECT_TRUE(collection.insertEntry(makeNewsEntry("Storm warning", 7)));
    // This text differs from the stored one only in case, so it is refused: the count stays 1 and
    // the kept record is still number 7.
    EXPECT_FALSE(collection.insertEntry(makeNewsEntry("STORM WARNING", 9)));
    EXPECT_EQ(collection.getCount(), 1);
    EXPECT_EQ(newsEntryRecordNumber(collection.at(0)), 7);

    // The classic insert leaves a refused entry with the caller.
    auto entry = makeNewsEntry("storm Warning", 3);
    // The classic insert returns the index of the equal entry already held, 0, and does not store
    // the new pointer. `entry` still owns the refused entry and frees it.
    const ccIndex at = collection.insert(entry.get());
    EXPECT_EQ(at, 0);
    EXPECT_NE(collection.at(at), entry.get());
}

TEST(TDataCollection, NumberKeysSortConferencesByNumber)
{
    // true selects number keys, so the shared name plays no part, and a second 5 is refused as a
    // duplicate.
    TDataCollection collection(20, 1, conferenceEntrySize, true);
    for (int16_t number : {5, 2, 5, -1})
        collection.insertEntry(makeConferenceEntry("Same name", number));
    EXPECT_EQ(numbers(collection), (std::vector<int>{-1, 2, 5}));

    // The empty name does not matter under number keys. In the stored order [-1, 2, 5], the number
    // 2 is found at index 1.
    auto key = makeConferenceEntry("", 2);
    ccIndex index = -1;
    EXPECT_TRUE(collection.search(key.get(), index));
    EXPECT_EQ(index, 1);
}

TEST(TDataCollection, OwnsItsEntries)
{
    // Leaks would show under the address sanitizer.
    auto* collection = new TDataCollection(1, 1, conferenceEntrySize, false);
    for (const char* name : {"One", "Two", "Three"})
        collection->insertEntry(makeConferenceEntry(name, 1));
    // Three single inserts into a limit of 1 with a step of 1 grow the limit to 3.
    EXPECT_EQ(collection->getLimit(), 3);
    // Text order is One, Three, Two, so index 1 frees "Three".
    collection->atFree(1);
    EXPECT_EQ(names(*collection), (std::vector<std::string>{"One", "Two"}));
    // The collection goes through destroy, and the stack one below goes out of scope. Either way
    // its remaining entries must be freed for the sanitizer to stay quiet.
    TObject::destroy(collection);

    TDataCollection onStack(1, 1, newsEntrySize, false);
    onStack.insertEntry(makeNewsEntry("Kept until the end", 1));
}

TEST(TDataCollection, WithDuplicatesEqualTextsAreAllKeptInNumberOrder)
{
    TDataCollection conferences(4, 1, conferenceEntrySize, false);
    // The flag is set after construction but before any insert, so every later insert keeps equal
    // texts.
    conferences.duplicates = True;
    for (auto [name, number] : {std::pair{"news", 9}, {"Beta", 1}, {"NEWS", 3}, {"News", -2}, {"news", 5}})
        EXPECT_TRUE(conferences.insertEntry(makeConferenceEntry(name, static_cast<int16_t>(number))));
    // The four "news" spellings compare equal and fall in number order: "News" (-2), "NEWS" (3),
    // "news" (5), "news" (9). "Beta" sorts before all of them.
    EXPECT_EQ(names(conferences), (std::vector<std::string>{"Beta", "News", "NEWS", "news", "news"}));
    EXPECT_EQ(numbers(conferences), (std::vector<int>{1, -2, 3, 5, 9}));

    // A search for the text lands on the first of the equal entries.
    ccIndex at = -1;
    // A bare text buffer works as a key because text keys are read from the start of an entry.
    char key[64] = "NEWS";
    EXPECT_TRUE(conferences.search(key, at));
    // Index 1 is "News" (-2), the first of the four equal texts.
    EXPECT_EQ(at, 1);

    TDataCollection items(2, 1, newsEntrySize, false);
    items.duplicates = True;
    for (int32_t record : {70000, 12, 3000})
        items.insertEntry(makeNewsEntry("Meeting", record));
    std::vector<int32_t> records;
    items.forEach([&](void* entry) { records.push_back(newsEntryRecordNumber(entry)); });
    // News entries with equal texts order by their 32-bit record number, so 70000 sorts last.
    EXPECT_EQ(records, (std::vector<int32_t>{12, 3000, 70000}));
}
