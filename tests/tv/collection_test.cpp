/*
 * Exercises the collection classes through their public members: sorted insertion with and without
 * duplicate keys, search and indexOf, growth and capping of the limit, overflow and bad-index
 * errors passed to error, and which removals free an owned item. CountingCollection counts each
 * freeItem call into a counter the test owns and records each error code, so a test can check both
 * the stored items and these side effects after the collection is gone. Items are heap ints, or
 * strings from newString that the string collection frees while shouldDelete stays on.
 */
#include "tv/collection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Makes a new[] copy of s, the form the string collection's items take; a string the collection
// refuses, such as an equal key, stays the caller's to delete[].
char* newString(const char* s)
{
    char* p = new char[std::strlen(s) + 1];
    std::strcpy(p, s);
    return p;
}

// Reads every item as a C string in stored order through forEach, so it suits only collections
// whose items are char*.
std::vector<std::string> texts(TNSCollection& c)
{
    std::vector<std::string> out;
    c.forEach([&](void* item) { out.emplace_back(static_cast<const char*>(item)); });
    return out;
}

// Counts what it frees and the errors it is told of; frees its items in its
// own destructor as the collection's contract asks of an overriding class.
class CountingCollection : public TCollection {
public:
    // limit and delta go straight to TCollection; a limit of 0 with delta 1 makes every insert
    // grow the array by one.
    CountingCollection(int& freed, ccIndex limit = 4, ccIndex delta = 4)
        : TCollection(limit, delta), freed_(freed) {}
    // shutDown runs here, while this class still exists, because a virtual call made from the base
    // destructor would no longer reach the freeItem override below.
    ~CountingCollection() override { shutDown(); }

    // Only the code is kept; the second argument is ignored, and tests compare the list with
    // coOverflow or count its entries.
    void error(ccIndex code, ccIndex) override { errors.push_back(code); }
    std::vector<ccIndex> errors;

protected:
    // Each owned item in these tests is a new int, hence the delete through int*.
    void freeItem(void* item) override
    {
        ++freed_;
        delete static_cast<int*>(item);
    }

private:
    // A reference, so the count stays readable after the collection is destroyed.
    int& freed_;
};

} // namespace

// Keys compare case-sensitively by byte, so every capital sorts before any lower-case letter:
// Alpha, Beta, Zeta, alpha. The limit of 2 with delta 1 forces the array to grow while inserting.
TEST(StringCollection, KeepsOrderAndRefusesADuplicateKey)
{
    TStringCollection c(2, 1);
    for (const char* s : {"Zeta", "alpha", "Beta", "Alpha"})
        c.insert(newString(s));
    EXPECT_EQ(texts(c), (std::vector<std::string>{"Alpha", "Beta", "Zeta", "alpha"}));

    char* again = newString("Beta");
    // With duplicates off, an equal key returns the index of the item already there (Beta at 1)
    // and is not stored, so the caller still owns again.
    const ccIndex at = c.insert(again);
    EXPECT_EQ(at, 1);
    EXPECT_NE(c.at(at), again) << "an equal key is not stored again";
    EXPECT_EQ(c.getCount(), 4);
    delete[] again;

    ccIndex index = -1;
    EXPECT_TRUE(c.search(const_cast<char*>("Zeta"), index));
    EXPECT_EQ(index, 2);
    // A failed search still sets index, to the place the key would be inserted: Gamma between Beta
    // (1) and Zeta (2) gives 2, and zz after every item gives the count, 4.
    EXPECT_FALSE(c.search(const_cast<char*>("Gamma"), index));
    EXPECT_EQ(index, 2) << "where Gamma would go";
    EXPECT_FALSE(c.search(const_cast<char*>("zz"), index));
    EXPECT_EQ(index, 4);
    // A sorted collection's indexOf searches by key, so a literal with a different address still
    // finds alpha; beta is absent because case matters.
    EXPECT_EQ(c.indexOf(const_cast<char*>("alpha")), 3) << "found by key";
    EXPECT_EQ(c.indexOf(const_cast<char*>("beta")), ccNotFound);
}

TEST(StringCollection, DuplicatesKeepsEveryItemAndFindsTheFirst)
{
    TStringCollection c(4, 4);
    // With duplicates on, equal keys are all kept, search reports the first of them, and indexOf
    // still tells the two equal items apart by pointer.
    c.duplicates = True;
    char* first = newString("b");
    char* second = newString("b");
    c.insert(newString("c"));
    c.insert(first);
    c.insert(newString("a"));
    c.insert(second);
    EXPECT_EQ(texts(c), (std::vector<std::string>{"a", "b", "b", "c"}));
    ccIndex index = -1;
    EXPECT_TRUE(c.search(const_cast<char*>("b"), index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(c.at(c.indexOf(second)), second) << "indexOf finds the very item";
    EXPECT_EQ(c.at(c.indexOf(first)), first);
}

// Each case starts from limit 0, delta 1: a request below the count is raised to the count (3
// asked 1 gives 3), one above maxCollectionSize is capped, and a negative one gives 0 on an empty
// collection.
TEST(Collection, SetLimitIsRaisedToTheCountAndCapped)
{
    struct Case {
        int count;
        ccIndex asked;
        ccIndex expected;
    };
    const Case cases[] = {
        {0, 0, 0}, {0, 10, 10}, {3, 1, 3}, {3, 3, 3}, {2, 20000, maxCollectionSize}, {0, -5, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "count " << k.count << ", setLimit(" << k.asked << ")");
        int freed = 0;
        CountingCollection c(freed, 0, 1);
        for (int i = 0; i < k.count; ++i)
            c.insert(new int(i));
        c.setLimit(k.asked);
        EXPECT_EQ(c.getLimit(), k.expected);
        ASSERT_EQ(c.getCount(), k.count);
        for (int i = 0; i < k.count; ++i)
            EXPECT_EQ(*static_cast<int*>(c.at(i)), i) << "items survive the move";
    }
}

// Every slot holds the same static marker and shouldDelete is off, so filling and destroying the
// collection frees nothing. Both insert and atInsert then refuse extra, each reporting coOverflow,
// and extra is left unstored for the caller.
TEST(Collection, AFullCollectionRefusesAndLeavesTheItemToTheCaller)
{
    int freed = 0;
    CountingCollection c(freed, maxCollectionSize, 16);
    static int marker = 0;
    c.shouldDelete = False;
    for (ccIndex i = 0; i < maxCollectionSize; ++i)
        ASSERT_EQ(c.insert(&marker), i);
    int extra = 0;
    EXPECT_EQ(c.insert(&extra), ccNotFound);
    c.atInsert(0, &extra);
    EXPECT_EQ(c.getCount(), maxCollectionSize);
    EXPECT_EQ(c.indexOf(&extra), ccNotFound);
    EXPECT_EQ(c.errors, (std::vector<ccIndex>{coOverflow, coOverflow}));
}

// The index 3 given to atInsert is beyond the count of 1, whereas atInsert at exactly the count
// appends, as WalksInsertsAndPacks shows. at returns nullptr without an error; each of the other
// four bad calls reports one error and frees nothing.
TEST(Collection, BadIndexesChangeNothing)
{
    int freed = 0;
    CountingCollection c(freed);
    c.insert(new int(1));
    EXPECT_EQ(c.at(-1), nullptr);
    EXPECT_EQ(c.at(1), nullptr);
    c.atFree(1);
    c.atRemove(-1);
    c.atPut(5, nullptr);
    c.atInsert(3, nullptr);
    EXPECT_EQ(c.getCount(), 1);
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(c.errors.size(), 4u);
}

TEST(Collection, OwnedItemsAreFreedByAtFreeFreeAndDestruction)
{
    int freed = 0;
    {
        // Starting from limit 1 with delta 1, five inserts grow the limit step by step to 5.
        CountingCollection c(freed, 1, 1);
        int* items[5];
        for (int i = 0; i < 5; ++i)
            c.insert(items[i] = new int(i));
        EXPECT_EQ(c.getLimit(), 5) << "grown by delta";

        c.atFree(0);
        EXPECT_EQ(freed, 1) << "atFree frees at once";
        c.free(items[3]);
        EXPECT_EQ(freed, 2);
        // atRemove(0) now drops items[1], which is why the test deletes it itself; items 2 and 4
        // remain for destruction to free.
        c.atRemove(0);
        EXPECT_EQ(freed, 2) << "atRemove only drops it";
        delete items[1];
        EXPECT_EQ(c.getCount(), 2);
    }
    EXPECT_EQ(freed, 4) << "destruction frees the two left";

    freed = 0;
    auto* c = new CountingCollection(freed);
    c->insert(new int(1));
    c->insert(new int(2));
    // A collection on the heap freed through TObject::destroy still frees its two owned items.
    TObject::destroy(c);
    EXPECT_EQ(freed, 2);
}

TEST(Collection, ANonOwningCollectionFreesNothing)
{
    int a = 1, b = 2;
    int freed = 0;
    {
        CountingCollection c(freed);
        c.shouldDelete = False;
        c.insert(&a);
        c.insert(&b);
        // With shouldDelete off, shutDown empties the array and sets the limit to 0 without
        // freeing, and the destructor's own shutDown then finds nothing.
        c.shutDown();
        EXPECT_EQ(c.getCount(), 0);
        EXPECT_EQ(c.getLimit(), 0);
    }
    EXPECT_EQ(freed, 0);
}

TEST(Collection, WalksInsertsAndPacks)
{
    int values[] = {10, 20, 30, 40};
    int freed = 0;
    CountingCollection c(freed);
    c.shouldDelete = False;
    // A plain TCollection's insert appends: 10, 30; atInsert(1) gives 10, 20, 30, and atInsert(3),
    // at the count, appends 40.
    c.insert(&values[0]);
    c.insert(&values[2]);
    c.atInsert(1, &values[1]);
    c.atInsert(3, &values[3]);
    ASSERT_EQ(c.getCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.at(i), &values[i]);

    // Items above 15 are 20, 30 and 40: firstThat gives 20, lastThat 40, and the sum over all four
    // items is 100.
    auto over15 = [](void* item, void*) -> Boolean { return *static_cast<int*>(item) > 15; };
    EXPECT_EQ(c.firstThat(over15, nullptr), &values[1]);
    EXPECT_EQ(c.lastThat(over15, nullptr), &values[3]);
    EXPECT_EQ(c.firstThat([](void* item) { return *static_cast<int*>(item) > 99; }), nullptr);
    int sum = 0;
    c.forEach([](void* item, void* arg) { *static_cast<int*>(arg) += *static_cast<int*>(item); }, &sum);
    EXPECT_EQ(sum, 100);

    c.atPut(1, nullptr);
    c.atPut(2, nullptr);
    // pack drops the two null slots, leaving 10 then 40; remove then drops 10 without freeing it,
    // so 40 moves to index 0.
    c.pack();
    EXPECT_EQ(c.getCount(), 2);
    EXPECT_EQ(c.at(1), &values[3]);
    c.remove(&values[0]);
    EXPECT_EQ(c.indexOf(&values[3]), 0);
    c.removeAll();
    EXPECT_EQ(c.getCount(), 0);
}
