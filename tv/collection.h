#pragma once
// The classic collections: a growable array of untyped item pointers.
//
// TNSCollection   items in insertion order; limit (capacity), delta
//                 (growth step), count. It owns its items when
//                 shouldDelete is set (the default): atFree, free, freeAll
//                 and destruction release them through freeItem.
// TCollection     the same (the class the program derives from).
// TSortedCollection  kept ordered by compare(keyOf(item)); a key already
//                 present is not inserted again unless duplicates is set.
// TStringCollection  sorted NUL-terminated strings allocated with new[].
//
// The array never holds more than maxCollectionSize items: an insertion
// into a full collection stores nothing (the caller still owns the item;
// insert then answers ccNotFound). An index out of range reads as a null
// item and changes nothing.
//
// Ownership and destruction: freeItem is virtual, but a destructor cannot
// reach an override in a class that is already gone. The base destructor
// frees the remaining items with the base rule (delete[] of a char block).
// A derived class whose freeItem differs releases its items itself by
// calling shutDown() in its own destructor (shutDown frees them only when
// shouldDelete is set, and a second call finds nothing left);
// TObject::destroy() reaches the override in any case.
#include "tv/object.h"
#include "tv/ttypes.h"

#include <memory>

constexpr ccIndex maxCollectionSize = 16380;

// Classic error codes passed to TNSCollection::error.
constexpr ccIndex coIndexError = -1;
constexpr ccIndex coOverflow = -2;

using ccTestFunc = Boolean (*)(void* item, void* arg);
using ccAppFunc = void (*)(void* item, void* arg);

class TNSCollection : public TObject {
public:
    TNSCollection(ccIndex aLimit, ccIndex aDelta);
    ~TNSCollection() override;

    // Frees (or, when not owning, drops) every item and the array.
    void shutDown() override;

    void* at(ccIndex index) const;
    virtual ccIndex indexOf(void* item);

    void atFree(ccIndex index);
    void atRemove(ccIndex index);
    void remove(void* item);
    void removeAll();
    void free(void* item);
    void freeAll();

    void atInsert(ccIndex index, void* item);
    void atPut(ccIndex index, void* item);
    // Appends; answers the new item's index (ccNotFound when full).
    virtual ccIndex insert(void* item);

    void* firstThat(ccTestFunc test, void* arg);
    void* lastThat(ccTestFunc test, void* arg);
    void forEach(ccAppFunc action, void* arg);

    // Callable forms of the three walks above, for lambdas with captures.
    template <class Test> void* firstThat(Test&& test);
    template <class Test> void* lastThat(Test&& test);
    template <class Action> void forEach(Action&& action);

    // Drops the null items.
    void pack();
    // Resizes the array: raised to count, capped at maxCollectionSize.
    virtual void setLimit(ccIndex aLimit);

    ccIndex getCount() const { return count; }
    ccIndex getLimit() const { return limit; }

    // Called on an index out of range or an overflow; the collection has
    // already refused the operation, so the default does nothing more.
    virtual void error(ccIndex code, ccIndex info);

    Boolean shouldDelete = True;

protected:
    std::unique_ptr<void*[]> items;
    ccIndex count = 0;
    ccIndex limit = 0;
    ccIndex delta;

    Boolean validIndex(ccIndex index) const { return index >= 0 && index < count; }

protected:
    // The base rule for owned items: each is a char block from new[].
    virtual void freeItem(void* item);
};

class TCollection : public TNSCollection {
public:
    using TNSCollection::TNSCollection;
};

class TSortedCollection : public TCollection {
public:
    TSortedCollection(ccIndex aLimit, ccIndex aDelta) : TCollection(aLimit, aDelta) {}

    // True when an item with this key is present; index is then its
    // position (the first of equal keys), otherwise where it would go.
    virtual Boolean search(void* key, ccIndex& index);
    ccIndex indexOf(void* item) override;
    // Inserts at the sorted position. With duplicates off an item whose
    // key is already present is not stored, and the answer is the index of
    // the one present: the item was stored only when at(answer) == item.
    ccIndex insert(void* item) override;

    virtual void* keyOf(void* item) { return item; }

    // Negative, zero or positive as key1 sorts before, with or after key2.
    virtual int compare(void* key1, void* key2) = 0;

    Boolean duplicates = False;
};

class TStringCollection : public TSortedCollection {
public:
    using TSortedCollection::TSortedCollection;

    int compare(void* key1, void* key2) override;
};

template <class Test> void* TNSCollection::firstThat(Test&& test)
{
    for (ccIndex i = 0; i < count; ++i)
        if (test(items[i]))
            return items[i];
    return nullptr;
}

template <class Test> void* TNSCollection::lastThat(Test&& test)
{
    for (ccIndex i = count - 1; i >= 0; --i)
        if (test(items[i]))
            return items[i];
    return nullptr;
}

template <class Action> void TNSCollection::forEach(Action&& action)
{
    for (ccIndex i = 0; i < count; ++i)
        action(items[i]);
}
