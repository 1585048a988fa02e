/*
 * Implements the collections declared in collection.h over one array of item pointers. items holds
 * limit slots, of which the first count are in use. Inserting shifts the later items up and grows
 * the array by delta when it is full, and removing shifts them down. The sorted collection finds
 * positions by binary search through keyOf and compare, and then inserts with the same atInsert.
 */
#include "tv/collection.h"

#include <algorithm>
#include <cstring>

TNSCollection::TNSCollection(ccIndex aLimit, ccIndex aDelta) : delta(aDelta)
{
    // count is still 0 here, so this allocates aLimit slots, up to maxCollectionSize.
    setLimit(aLimit);
}

TNSCollection::~TNSCollection()
{
    if (shouldDelete)
        freeAll();
}

void TNSCollection::shutDown()
{
    if (shouldDelete)
        freeAll();
    else
        removeAll();
    // count is 0 by now, so this frees the array itself.
    setLimit(0);
}

void* TNSCollection::at(ccIndex index) const
{
    if (!validIndex(index))
        return nullptr;
    return items[index];
}

ccIndex TNSCollection::indexOf(void* item)
{
    // Compares pointers, not contents, and returns the first match.
    for (ccIndex i = 0; i < count; ++i)
        if (items[i] == item)
            return i;
    return ccNotFound;
}

void TNSCollection::atFree(ccIndex index)
{
    if (!validIndex(index)) {
        error(coIndexError, index);
        return;
    }
    void* item = items[index];
    // The item is taken out before it is freed, so freeItem never sees it still in the collection.
    atRemove(index);
    freeItem(item);
}

void TNSCollection::atRemove(ccIndex index)
{
    if (!validIndex(index)) {
        error(coIndexError, index);
        return;
    }
    void** p = items.get();
    // Moves the items after index down one slot; the last slot keeps a stale copy, outside count.
    std::copy(p + index + 1, p + count, p + index);
    --count;
}

void TNSCollection::remove(void* item)
{
    atRemove(indexOf(item));
}

void TNSCollection::removeAll()
{
    // The items are dropped without being freed, and the array keeps its size.
    count = 0;
}

void TNSCollection::free(void* item)
{
    const ccIndex index = indexOf(item);
    // An item that isn't present is neither removed nor freed.
    if (index == ccNotFound)
        return;
    atRemove(index);
    freeItem(item);
}

void TNSCollection::freeAll()
{
    // Emptied first, so a freeItem that looks back at the collection sees
    // no dangling items.
    const ccIndex n = count;
    count = 0;
    for (ccIndex i = 0; i < n; ++i)
        freeItem(items[i]);
}

void TNSCollection::atInsert(ccIndex index, void* item)
{
    if (index < 0 || index > count) {
        error(coIndexError, index);
        return;
    }
    // Example: a full collection with limit 4 and delta 4 grows to 8. With delta 0, or at
    // maxCollectionSize, it stays full and the item is refused.
    if (count == limit)
        setLimit(count + delta);
    if (count == limit) {
        error(coOverflow, index);
        return;
    }
    void** p = items.get();
    // Moves the items from index onward up one slot to open a gap.
    std::copy_backward(p + index, p + count, p + count + 1);
    items[index] = item;
    ++count;
}

void TNSCollection::atPut(ccIndex index, void* item)
{
    if (!validIndex(index)) {
        error(coIndexError, index);
        return;
    }
    items[index] = item;
}

ccIndex TNSCollection::insert(void* item)
{
    const ccIndex before = count;
    atInsert(count, item);
    // Success is detected by whether count grew, since atInsert reports failure only through
    // error.
    return count > before ? before : ccNotFound;
}

void* TNSCollection::firstThat(ccTestFunc test, void* arg)
{
    return firstThat([&](void* item) { return test(item, arg); });
}

void* TNSCollection::lastThat(ccTestFunc test, void* arg)
{
    return lastThat([&](void* item) { return test(item, arg); });
}

void TNSCollection::forEach(ccAppFunc action, void* arg)
{
    forEach([&](void* item) { action(item, arg); });
}

void TNSCollection::pack()
{
    void** p = items.get();
    // Keeps the non-null items in their order.
    count = static_cast<ccIndex>(std::remove(p, p + count, nullptr) - p);
}

void TNSCollection::setLimit(ccIndex aLimit)
{
    // Example: 2 with count 5 becomes 5, and 20000 becomes 16380. An unchanged limit keeps the
    // array as it is, and 0 with no items leaves no array.
    aLimit = std::min(std::max(aLimit, count), maxCollectionSize);
    if (aLimit == limit)
        return;
    std::unique_ptr<void*[]> grown;
    if (aLimit > 0) {
        grown = std::make_unique<void*[]>(static_cast<size_t>(aLimit));
        std::copy(items.get(), items.get() + count, grown.get());
    }
    items = std::move(grown);
    limit = aLimit;
}

void TNSCollection::error(ccIndex, ccIndex) {}

void TNSCollection::freeItem(void* item)
{
    delete[] static_cast<char*>(item);
}

Boolean TSortedCollection::search(void* key, ccIndex& index)
{
    ccIndex low = 0;
    ccIndex high = count - 1;
    Boolean found = False;
    while (low <= high) {
        // Equal keys keep narrowing to the left, so a run of duplicates is found at its first
        // item.
        const ccIndex mid = (low + high) / 2;
        const int c = compare(keyOf(items[mid]), key);
        if (c < 0) {
            low = mid + 1;
            continue;
        }
        high = mid - 1;
        if (c == 0) {
            found = True;
            // Without duplicates, low = mid ends the loop right away, since high is now mid - 1.
            if (!duplicates)
                low = mid;
        }
    }
    // On a miss, low is the insertion point. Example: for keys a, b, d and key c, low goes 0 to 2
    // and high goes 2 to 1, so index is 2.
    index = low;
    return found;
}

ccIndex TSortedCollection::indexOf(void* item)
{
    ccIndex i;
    if (!search(keyOf(item), i))
        return ccNotFound;
    if (duplicates)
        while (i < count && items[i] != item)
            ++i;
    return i < count ? i : ccNotFound;
}

ccIndex TSortedCollection::insert(void* item)
{
    ccIndex i;
    // With duplicates off, an existing key returns its index and the item is not stored.
    if (search(keyOf(item), i) && !duplicates)
        return i;
    const ccIndex before = count;
    atInsert(i, item);
    return count > before ? i : ccNotFound;
}

int TStringCollection::compare(void* key1, void* key2)
{
    // Ordered by unsigned byte values, as strcmp compares them.
    return std::strcmp(static_cast<const char*>(key1), static_cast<const char*>(key2));
}
