/*
 * Builds and orders the fixed-size entries of TDataCollection. makeEntry zero-fills a new[] block
 * and copies the text, leaving at least one NUL before the number slot, where the number is then
 * written little-endian. compare orders by number or by case-folded text. For duplicates, insert
 * places a new entry after every equal-text entry whose number is not greater, and insertEntry
 * hands the block over only when it was stored.
 */
#include "data/datacollection.h"

#include "support/littleendian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t conferenceNumberAt = 30;
constexpr std::size_t recordNumberAt = 51;

std::unique_ptr<char[]> makeEntry(int16_t size, std::string_view text, std::size_t textRoom)
{
    auto entry = std::make_unique<char[]>(static_cast<std::size_t>(size));
    // The last byte before the number stays zero: a 40-character name in a conference entry is cut
    // to 29 characters, with the NUL at 29.
    std::memcpy(entry.get(), text.data(), std::min(text.size(), textRoom - 1));
    return entry;
}

int upper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

} // namespace

std::unique_ptr<char[]> makeConferenceEntry(std::string_view name, int16_t number)
{
    auto entry = makeEntry(conferenceEntrySize, name, conferenceNumberAt);
    putLe16(entry.get() + conferenceNumberAt, number);
    return entry;
}

std::unique_ptr<char[]> makeNewsEntry(std::string_view title, int32_t recordNumber)
{
    auto entry = makeEntry(newsEntrySize, title, recordNumberAt);
    putLe32(entry.get() + recordNumberAt, recordNumber);
    return entry;
}

int16_t conferenceEntryNumber(const void* entry)
{
    return getLe16s(static_cast<const char*>(entry) + conferenceNumberAt);
}

int32_t newsEntryRecordNumber(const void* entry)
{
    return getLe32s(static_cast<const char*>(entry) + recordNumberAt);
}

TDataCollection::TDataCollection(ccIndex aLimit, ccIndex aDelta, int16_t anEntrySize, bool numberKeys)
    : TStringCollection(aLimit, aDelta), entrySize_(anEntrySize), numberKeys_(numberKeys)
{
}

TDataCollection::~TDataCollection()
{
    shutDown();
}

int TDataCollection::compare(void* key1, void* key2)
{
    if (numberKeys_) {
        const int16_t a = conferenceEntryNumber(key1);
        const int16_t b = conferenceEntryNumber(key2);
        return (a > b) - (a < b);
    }
    const auto* a = static_cast<const unsigned char*>(key1);
    const auto* b = static_cast<const unsigned char*>(key2);
    // An entry's text is NUL-terminated within the entry; the entry's end
    // stops a text that is not.
    for (int16_t i = 0; i < entrySize_; ++i) {
        const int difference = upper(a[i]) - upper(b[i]);
        // Stops at the first difference or at a NUL both share; a text that ends sooner compares
        // lower, since its NUL is below any other code.
        if (difference != 0 || a[i] == '\0')
            return difference;
    }
    return 0;
}

void TDataCollection::freeItem(void* item)
{
    delete[] static_cast<char*>(item);
}

// The number that orders entries of equal text: the conference number or
// the record number, by the entry's layout.
int32_t TDataCollection::entryNumber(const void* entry) const
{
    if (entrySize_ == conferenceEntrySize)
        return conferenceEntryNumber(entry);
    if (entrySize_ == newsEntrySize)
        return newsEntryRecordNumber(entry);
    // Any other size gives every entry 0, so equal texts keep their insertion order.
    return 0;
}

ccIndex TDataCollection::insert(void* item)
{
    if (!duplicates || numberKeys_)
        return TStringCollection::insert(item);
    ccIndex i = 0;
    search(keyOf(item), i);
    const int32_t number = entryNumber(item);
    // Example: equal-text entries numbered 3, 5, 5, 8 and a new 5: the loop passes 3 and both 5s
    // and stops before 8.
    while (i < count && compare(items[i], item) == 0 && entryNumber(items[i]) <= number)
        ++i;
    const ccIndex before = count;
    atInsert(i, item);
    // atInsert may leave the item out; the unchanged count shows it.
    return count > before ? i : ccNotFound;
}

bool TDataCollection::insertEntry(std::unique_ptr<char[]> entry)
{
    const ccIndex at = insert(entry.get());
    // The entry at the answered place must be this one; otherwise it was refused and the
    // unique_ptr frees it on return.
    if (at == ccNotFound || this->at(at) != entry.get())
        return false;
    entry.release();
    return true;
}
