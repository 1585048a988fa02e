/*
 * Keeps a B-tree index in the page slots of a file member, on top of the rf_ page functions, and
 * reports failures through eng_error with a function number, a code and a place, code 23 marking a
 * broken tree. Every operation shares the one process-wide state bt: the search key, the grow or
 * underflow flag, the entry passed up and a pool of 20 page images that ImageScope hands back when
 * an operation ends. Insertion, lookup and seek go through searchTree, which descends recursively
 * and splits full pages on the way back up. Deletion walks its own trail and repairs pages that
 * fall below the order. bt_next and bt_prev step from the member's current_key along its saved
 * root-to-page path, which resync rebuilds by a fresh search when the file changed or the path was
 * dropped.
 */
#include "engine/btreev33.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engine/error.h"
#include "engine/flen3.h"
#include "support/littleendian.h"

namespace {

constexpr const char* kModule = "btreev33";
// Orders run from 1 to 12 (bt_set_order); a page holds at most twice the order in keys.
constexpr int kMaxOrder = 12;
constexpr int kMaxKeyLength = 100;
constexpr int kMaxEntry = kMaxKeyLength + 8;
constexpr int kMaxImages = 20;

// Returns what eng_error returns; callers test results for a negative value, and code 0 with place
// 0 is used where a called step has already failed.
int fail(int function, int code, int line) { return eng_error(kModule, function, code, line); }

// One page image: count, leftmost child and the entries in page layout
// (key, right child, record), so a page is read and written by copying.
struct Node {
    int32_t page = 0;
    int16_t count = 0;
    int32_t left = 0;
    int keyLength = 0;
    // stride = keyLength + 8: the key, its right child page and its record reference; on the page,
    // byte 0 holds the count, bytes 1 to 4 the leftmost child, and entries start at byte 5.
    int stride = 0;
    std::array<char, (2 * kMaxOrder + 1) * kMaxEntry> entries{};

    char* entry(int i) { return entries.data() + i * stride; }
    char* key(int i) { return entry(i); }
    int32_t child(int i) { return getLe32s(entry(i) + keyLength); }
    void setChild(int i, int32_t v) { putLe32(entry(i) + keyLength, v); }
    int32_t record(int i) { return getLe32s(entry(i) + keyLength + 4); }
    void put(int i, const char* e) { std::memcpy(entry(i), e, static_cast<size_t>(stride)); }
    // Moves n entries from position `from` to position `to` (ranges may overlap).
    void move(int from, int to, int n)
    {
        if (n > 0)
            std::memmove(entry(to), entry(from), static_cast<size_t>(n * stride));
    }
};

// Process-wide state of this layer.
struct Btree {
    int16_t defaultOrder = 7;
    char search[kMaxKeyLength + 8] = {}; // the key searched for, stamp included
    bool inserting = false;
    bool grow = false;         // grow flag of an insertion, underflow flag of a deletion
    bool present = false;      // the last search found the key
    int32_t insertRecord = 0;
    int32_t result = 0;        // record reference found or inserted
    char passUp[kMaxEntry] = {}; // entry handed up to the parent
    // A slot is taken while its inUse flag is set; allocateNode takes the first free one and
    // ImageScope frees them all at once.
    std::array<Node, kMaxImages> nodes;
    std::array<bool, kMaxImages> inUse{};
    BtComparator comparator = nullptr;
} bt;

// Every operation gives its page images back when it ends, also on failure.
struct ImageScope {
    ImageScope() = default;
    ImageScope(const ImageScope&) = delete;
    ImageScope& operator=(const ImageScope&) = delete;
    // Frees every image, also those of an enclosing operation, so an image pointer taken before a
    // call that opens its own scope must not be used after it; the shown callers read pages again
    // instead.
    ~ImageScope() { bt.inUse.fill(false); }
};

struct InsertScope {
    // bt_compare numbers duplicates and searchStep links in the new key only while inserting is
    // set; the destructor clears it on every exit.
    explicit InsertScope(int32_t record)
    {
        bt.inserting = true;
        bt.insertRecord = record;
    }
    InsertScope(const InsertScope&) = delete;
    InsertScope& operator=(const InsertScope&) = delete;
    ~InsertScope() { bt.inserting = false; }
};

int orderOf(FileMember* m) { return m->hdr().order(); }
int keyLengthOf(FileMember* m) { return m->hdr().keyLength(); }
bool hasDuplicates(FileMember* m) { return m->hdr().duplicates() != 0; }

// Node key storage (220).
Node* allocateNode(FileMember* m)
{
    // Fails with code 236 when all 20 images are taken; stride comes from the member's key length,
    // so one pool serves members with different keys.
    for (int i = 0; i < kMaxImages; ++i) {
        if (bt.inUse[static_cast<size_t>(i)])
            continue;
        bt.inUse[static_cast<size_t>(i)] = true;
        Node* node = &bt.nodes[static_cast<size_t>(i)];
        node->keyLength = keyLengthOf(m);
        node->stride = node->keyLength + 8;
        node->count = 0;
        node->left = 0;
        node->page = 0;
        return node;
    }
    fail(220, 236, 644);
    return nullptr;
}

// Page read (218). A page outside the member's page area, or whose key
// count the page cannot hold, is a broken tree: code 23.
Node* readNode(FileMember* m, int32_t page)
{
    const int slot = m->hdr().slotLength();
    // Under recovery access only the lower bound is checked, so slots past the recorded end can
    // still be read.
    const bool inArea = page >= m->header_bytes &&
                        ((m->owner->mode & kModeRecovery) || int64_t{page} + slot <= m->hdr0().endOffset());
    if (!inArea) {
        fail(218, 23, 1160);
        return nullptr;
    }
    Node* node = allocateNode(m);
    if (!node)
        return nullptr;
    const char* bytes = rf_fetch_page(m, page);
    if (!bytes) {
        fail(218, 0, 0);
        return nullptr;
    }
    // The count byte is read as signed, so a byte of 128 or more shows as negative and is rejected
    // like a count above 2 * order; with order 7 a count of 15 fails.
    const int count = static_cast<signed char>(bytes[0]);
    if (count < 0 || count > 2 * orderOf(m)) {
        fail(218, 23, 1166);
        return nullptr;
    }
    node->page = page;
    node->count = static_cast<int16_t>(count);
    node->left = getLe32s(bytes + 1);
    // Only count entries are copied; the image beyond them holds whatever an earlier page left
    // there.
    std::memcpy(node->entries.data(), bytes + 5, static_cast<size_t>(count * node->stride));
    return node;
}

// Page write (219): into the page's buffer, to disk at once under
// write-through, mode bit 3 or recovery access.
int writeNode(FileMember* m, Node* node)
{
    // The count is stored in a single byte, which holds every count up to 2 * 12.
    char* bytes = rf_get_page(m, node->page);
    if (!bytes)
        return fail(219, 0, 0);
    bytes[0] = static_cast<char>(node->count);
    putLe32(bytes + 1, node->left);
    std::memcpy(bytes + 5, node->entries.data(), static_cast<size_t>(node->count * node->stride));
    const int mode = m->owner->mode;
    // Without one of these modes the change stays in the page buffer only; with one, a write
    // shorter than a slot counts as failure.
    if ((mode & (kModeWriteThrough | kModeCleanMark | kModeRecovery)) &&
        rf_write(m, node->page, bytes) != m->hdr().slotLength())
        return fail(219, 0, 0);
    // The file is marked changed whether or not the page went to disk.
    m->hdr0().setState(kStateChanged);
    return 0;
}

Node* newNode(FileMember* m)
{
    Node* node = allocateNode(m);
    if (!node)
        return nullptr;
    // rf_alloc gives the byte offset of a free page slot; on failure the image stays taken until
    // the scope ends.
    const int32_t page = rf_alloc(m);
    if (page < 0)
        return nullptr;
    node->page = page;
    return node;
}

// A child may only lead further down: not past the path's 10 levels and
// never back to a page already on the way from the root.
bool childAllowed(const int32_t* path, int depth, int32_t child)
{
    if (depth >= kMaxDepth)
        return false;
    for (int i = 0; i < depth; ++i)
        if (path[i] == child)
            return false;
    return true;
}

// Pushes a child onto the member's path and reads it.
Node* descend(FileMember* m, int32_t child, int function, int line)
{
    // Code 23 at the caller's place when the child would loop or go too deep; the child is pushed
    // before the read, so a failed read leaves it on the path.
    if (!childAllowed(m->path, m->depth, child)) {
        fail(function, 23, line);
        return nullptr;
    }
    m->path[m->depth++] = child;
    return readNode(m, child);
}

struct Position {
    bool found = false;
    int k = 0;  // the key when found
    int r = -1; // last key smaller than the one searched (-1: none)
};

// Narrows l..r until they cross; at the end r is the last key below the one searched and k the
// last probe. Keys 10, 20, 30: searching 20 probes k = 1, d = 0, giving found, k = 1, r = 0;
// searching 25 probes 20 then 30 and ends not found with r = 1, so a descent takes the child right
// of 20.
Position binarySearch(FileMember* m, Node* node, const char* key)
{
    Position pos;
    int l = 0;
    int r = node->count - 1;
    int d = 1;
    int k = 0;
    while (r >= l) {
        k = (l + r) / 2;
        d = bt_compare(m, key, node->key(k));
        if (d <= 0)
            r = k - 1;
        if (d >= 0)
            l = k + 1;
    }
    pos.found = node->count > 0 && d == 0;
    pos.k = k;
    pos.r = r;
    return pos;
}

// Child left of key i and child right of key r; position -1, and 0 for the left side, mean the
// page's leftmost child.
int32_t childLeftOf(Node* node, int i) { return i <= 0 ? node->left : node->child(i - 1); }
int32_t childRightOf(Node* node, int r) { return r < 0 ? node->left : node->child(r); }

void setCurrentKey(FileMember* m, const char* key)
{
    std::memcpy(m->current_key.data(), key, m->current_key.size());
}

// Makes key i the cursor's current key, copies its user part out when asked, and returns its
// record reference.
int32_t handBack(FileMember* m, Node* node, int i, char* keyOut)
{
    setCurrentKey(m, node->key(i));
    if (keyOut)
        std::memcpy(keyOut, node->key(i), static_cast<size_t>(m->user_key_length));
    return node->record(i);
}

// A step's key: it must lie beyond the current key in the step's direction
// (+1 forward, -1 back). In a sound tree it always does; a subtree whose
// keys are on the wrong side of their parent would otherwise lead a walk
// back to keys it has passed, round and round.
int32_t stepTo(FileMember* m, Node* node, int i, char* keyOut, int direction, int function, int line)
{
    if (bt_compare(m, node->key(i), m->current_key.data()) * direction <= 0)
        return fail(function, 23, line);
    return handBack(m, node, i, keyOut);
}

// ---- insertion ----

// Insertion into a page (226): the passed-up entry goes after key r;
// a full page splits and passes its middle entry up.
int insertInto(FileMember* m, Node* a, int r)
{
    const int n = orderOf(m);
    const int p = r + 1;
    // Room left: entries from p up move one place, the passed-up entry takes p, and grow drops so
    // the pages above stay as they are.
    if (a->count < 2 * n) {
        a->move(p, p + 1, a->count - p);
        a->put(p, bt.passUp);
        a->count++;
        bt.grow = false;
        return 0;
    }
    // Full page: its 2n keys and the new one make 2n + 1; the middle one v goes up, a keeps the
    // lower n and the new page b the upper n. With n = 2 and keys 10 20 30 40, inserting 25 (p = 2
    // = n) sends 25 up and gives b 30 40; inserting 35 (p = 3) sends 30 up and gives b 35 40.
    Node* b = newNode(m);
    if (!b)
        return fail(226, 0, 0);
    char u[kMaxEntry];
    char v[kMaxEntry];
    std::memcpy(u, bt.passUp, sizeof u);
    if (p <= n) {
        if (p == n) {
            std::memcpy(v, u, sizeof v);
        } else {
            std::memcpy(v, a->entry(n - 1), static_cast<size_t>(a->stride));
            a->move(p, p + 1, n - 1 - p);
            a->put(p, u);
        }
        std::memcpy(b->entry(0), a->entry(n), static_cast<size_t>(n * a->stride));
    } else {
        std::memcpy(v, a->entry(n), static_cast<size_t>(a->stride));
        const int before = p - n - 1;
        std::memcpy(b->entry(0), a->entry(n + 1), static_cast<size_t>(before * a->stride));
        b->put(before, u);
        std::memcpy(b->entry(before + 1), a->entry(p), static_cast<size_t>((2 * n - p) * a->stride));
    }
    a->count = static_cast<int16_t>(n);
    b->count = static_cast<int16_t>(n);
    // b's leftmost child is the child that was right of v, and v now points right to b, so the
    // parent places v between a and b.
    b->left = getLe32s(v + a->keyLength);
    putLe32(v + a->keyLength, b->page);
    // Only b is written here; the caller writes a.
    if (writeNode(m, b) < 0)
        return fail(226, 0, 0);
    std::memcpy(bt.passUp, v, sizeof v);
    return 0;
}

// Recursive step (225) on page a; a null image stands for the empty
// subtree below a leaf.
int searchStep(FileMember* m, Node* a)
{
    const int kl = keyLengthOf(m);
    // Below a leaf: the new entry is built with no right child and the record to insert, and grow
    // asks the page above to take it in. A plain search ends here too, leaving current_key at the
    // key sought so bt_next from there finds the first key above it.
    if (!a) {
        bt.grow = true;
        setCurrentKey(m, bt.search);
        std::memcpy(bt.passUp, bt.search, static_cast<size_t>(kl));
        putLe32(bt.passUp + kl, int32_t{0});
        putLe32(bt.passUp + kl + 4, bt.insertRecord);
        // Only an insertion counts the key; the result is then the record being inserted.
        if (bt.inserting) {
            FileHeader h = m->hdr();
            h.setKeyCount(h.keyCount() + 1);
            bt.result = bt.insertRecord;
        }
        return 0;
    }
    const Position pos = binarySearch(m, a, bt.search);
    // Key present: its record is returned and nothing is added, also during an insertion; present
    // tells bt_find of the exact match.
    if (pos.found) {
        bt.result = a->record(pos.k);
        bt.present = true;
        setCurrentKey(m, bt.search);
        bt.grow = false;
        return 0;
    }
    const int32_t child = childRightOf(a, pos.r);
    Node* c = nullptr;
    // A zero child means a leaf, and the recursion goes on with a null image.
    if (child != 0 && !(c = descend(m, child, 225, 571)))
        return fail(225, 0, 0);
    if (searchStep(m, c) < 0)
        return fail(225, 0, 0);
    // On the way back each page takes in the entry passed up from below, which may split it in
    // turn.
    if (bt.grow && bt.inserting) {
        if (insertInto(m, a, pos.r) < 0 || writeNode(m, a) < 0)
            return fail(225, 0, 0);
    }
    if (!bt.inserting)
        bt.grow = false;
    return 0;
}

// Search driver (213). fromCursor searches for current_key as it stands,
// stamp bytes included.
int32_t searchTree(FileMember* m, const char* key, bool fromCursor)
{
    ImageScope images;
    FileHeader h = m->hdr();
    const int kl = h.keyLength();
    if (fromCursor) {
        std::memcpy(bt.search, m->current_key.data(), static_cast<size_t>(kl));
    } else {
        std::memcpy(bt.search, key, static_cast<size_t>(m->user_key_length));
        // A zero stamp is what bt_compare takes as not yet numbered; an insertion numbers it,
        // while a lookup leaves it zero, so it matches no numbered key exactly and bt_find goes on
        // to the next key.
        if (hasDuplicates(m))
            std::memset(bt.search + m->user_key_length, 0, 4);
    }
    // The path and current key are rebuilt from the root: depth 1 holds the root and each descend
    // pushes the next page.
    std::fill(std::begin(m->path), std::end(m->path), 0);
    std::memset(m->current_key.data(), 0, m->current_key.size());
    const int32_t oldRoot = h.root();
    m->path[0] = oldRoot;
    m->depth = 1;
    bt.grow = false;
    bt.present = false;
    bt.result = 0;
    Node* rootNode = nullptr;
    if (oldRoot != 0 && !(rootNode = readNode(m, oldRoot)))
        return fail(213, 0, 0);
    if (searchStep(m, rootNode) < 0)
        return fail(213, 0, 0);
    // The root split, or the tree was empty: a new root with one entry takes the old root as its
    // leftmost child, so the tree grows a level at the top; for an empty tree the old root is 0
    // and the new page is the only leaf.
    if (bt.grow && bt.inserting) {
        if (rootNode && writeNode(m, rootNode) < 0)
            return fail(213, 0, 0);
        Node* top = newNode(m);
        if (!top)
            return fail(213, 0, 0);
        top->count = 1;
        top->left = oldRoot;
        top->put(0, bt.passUp);
        if (writeNode(m, top) < 0)
            return fail(213, 0, 0);
        h.setRoot(top->page);
    }
    // The record found or inserted; 0 when a plain search found nothing.
    return bt.result;
}

// ---- deletion ----

// Pages on the way down of a deletion, which keeps no cursor path.
struct Trail {
    int32_t pages[kMaxDepth] = {};
    int depth = 0;
};

Node* readBelow(FileMember* m, Trail& trail, int32_t page)
{
    if (!childAllowed(trail.pages, trail.depth, page)) {
        fail(221, 23, 1190);
        return nullptr;
    }
    trail.pages[trail.depth++] = page;
    return readNode(m, page);
}

// Underflow repair (223) of child a of page c, a being the child right of
// key s of c (s = -1: the leftmost child). a holds fewer than n keys.
int repair(FileMember* m, Node* c, Node* a, int s)
{
    const int n = orderOf(m);
    const int mc = c->count;
    const int na = a->count;
    // A right sibling exists, so keys come from it: the separator moves down to the end of a with
    // b's leftmost child, and k = (mb - n + 1) / 2 keys move in all. With n = 2, a of 1 key and b
    // of 4 keys, k = 1: a gets the separator and b's first key goes up. With b of 2 keys, k = 0
    // and a, separator and b merge into 4 keys.
    if (s + 1 < mc) {
        const int s1 = s + 1;
        Node* b = readNode(m, c->child(s1));
        if (!b)
            return fail(223, 0, 0);
        int mb = b->count;
        const int k = (mb - n + 1) / 2;
        a->put(na, c->entry(s1));
        a->setChild(na, b->left);
        if (k > 0) {
            std::memcpy(a->entry(na + 1), b->entry(0), static_cast<size_t>((k - 1) * a->stride));
            c->put(s1, b->entry(k - 1));
            // The key moving up points right to b again, and b's new leftmost child is the child
            // that key had.
            c->setChild(s1, b->page);
            b->left = b->child(k - 1);
            mb -= k;
            b->move(k, 0, mb);
            b->count = static_cast<int16_t>(mb);
            a->count = static_cast<int16_t>(na + k);
            if (writeNode(m, b) < 0)
                return fail(223, 0, 0);
            bt.grow = false;
        } else {
            std::memcpy(a->entry(na + 1), b->entry(0), static_cast<size_t>(mb * a->stride));
            c->move(s1 + 1, s1, mc - 1 - s1);
            c->count = static_cast<int16_t>(mc - 1);
            a->count = static_cast<int16_t>(na + 1 + mb);
            // b's keys now sit in a, so its page is freed; c lost a key and may underflow in turn.
            if (rf_free(m, b->page) < 0)
                return fail(223, 0, 0);
            bt.grow = c->count < n;
        }
        return writeNode(m, a) < 0 ? fail(223, 0, 0) : 0;
    }
    // a is the rightmost child: its sibling is on the left.
    if (s < 0)
        return fail(223, 23, 1375);
    // Here a is the rightmost child, so its left sibling gives the keys; s = -1 there means c held
    // no keys, reported as code 23 above.
    Node* b = readNode(m, childLeftOf(c, s));
    if (!b)
        return fail(223, 0, 0);
    // mb counts b's keys plus the separator and k = (mb - n) / 2. With n = 2 and b of 2 keys, mb =
    // 3 and k = 0, so a joins b behind the separator; with b of 4 keys, k = 1, the separator moves
    // into a and b's last key goes up.
    int mb = b->count + 1;
    const int k = (mb - n) / 2;
    if (k > 0) {
        a->move(0, k, na);
        a->put(k - 1, c->entry(s));
        a->setChild(k - 1, a->left);
        mb -= k;
        std::memcpy(a->entry(0), b->entry(mb), static_cast<size_t>((k - 1) * a->stride));
        a->left = b->child(mb - 1);
        c->put(s, b->entry(mb - 1));
        c->setChild(s, a->page);
        b->count = static_cast<int16_t>(mb - 1);
        a->count = static_cast<int16_t>(na + k);
        if (writeNode(m, a) < 0)
            return fail(223, 0, 0);
        bt.grow = false;
    } else {
        // Merge into b: the separator follows b's keys with a's leftmost child, then a's keys; a's
        // page is freed.
        b->put(mb - 1, c->entry(s));
        b->setChild(mb - 1, a->left);
        std::memcpy(b->entry(mb), a->entry(0), static_cast<size_t>(na * a->stride));
        b->count = static_cast<int16_t>(mb + na);
        c->count = static_cast<int16_t>(mc - 1);
        if (rf_free(m, a->page) < 0)
            return fail(223, 0, 0);
        bt.grow = c->count < n;
    }
    // c itself is left for the caller to write.
    return writeNode(m, b) < 0 ? fail(223, 0, 0) : 0;
}

// Replacement (224): key k of page a gives way to the largest key of the
// subtree whose page image is p.
int replaceWithLargest(FileMember* m, Trail& trail, Node* a, int k, Node* p)
{
    const int last = p->count - 1;
    if (last < 0)
        return fail(224, 23, 1210);
    // Follows rightmost children down; on the way back each level repairs its child if the child
    // fell short.
    const int32_t q = p->child(last);
    if (q != 0) {
        Node* qn = readBelow(m, trail, q);
        if (!qn || replaceWithLargest(m, trail, a, k, qn) < 0)
            return fail(224, 0, 0);
        if (bt.grow && (repair(m, p, qn, last) < 0 || writeNode(m, p) < 0))
            return fail(224, 0, 0);
        return 0;
    }
    // At the leaf its last entry moves up into slot k of a, keeping a's right child, which the
    // copied entry would otherwise overwrite; a is written by deleteFrom.
    const int32_t rightChild = a->child(k);
    a->put(k, p->entry(last));
    a->setChild(k, rightChild);
    p->count--;
    bt.grow = p->count < orderOf(m);
    return writeNode(m, p) < 0 ? fail(224, 0, 0) : 0;
}

// Recursive deletion (221) of the key in the search buffer from page a.
int deleteFrom(FileMember* m, Trail& trail, Node* a)
{
    const Position pos = binarySearch(m, a, bt.search);
    const int32_t q = childRightOf(a, pos.r);
    // Key not on this page: the descent goes to the child that would hold it, and a zero child
    // there means the key is absent and nothing changes.
    if (!pos.found) {
        if (q == 0) {
            bt.grow = false;
            return 0;
        }
        Node* qn = readBelow(m, trail, q);
        if (!qn || deleteFrom(m, trail, qn) < 0)
            return fail(221, 0, 0);
        if (bt.grow && (repair(m, a, qn, pos.r) < 0 || writeNode(m, a) < 0))
            return fail(221, 0, 0);
        return 0;
    }
    // Found: its record becomes the result and the key count drops by one.
    bt.result = a->record(pos.k);
    FileHeader h = m->hdr();
    h.setKeyCount(h.keyCount() - 1);
    // On a leaf the entry is removed; higher up it is replaced by the largest key of the subtree
    // left of it (the child right of key r = k - 1), whose leaf then loses a key.
    if (q == 0) {
        a->move(pos.k + 1, pos.k, a->count - pos.k - 1);
        a->count--;
        bt.grow = a->count < orderOf(m);
    } else {
        Node* qn = readBelow(m, trail, q);
        if (!qn || replaceWithLargest(m, trail, a, pos.k, qn) < 0)
            return fail(221, 0, 0);
        // The repair covers that same child, which replaceWithLargest may have left short.
        if (bt.grow && repair(m, a, qn, pos.r) < 0)
            return fail(221, 0, 0);
    }
    return writeNode(m, a) < 0 ? fail(221, 0, 0) : 0;
}

// ---- walking ----

// Descents of bt_first (215) and bt_last (216).
int32_t edge(FileMember* m, char* keyOut, bool last)
{
    ImageScope images;
    FileHeader h = m->hdr();
    const int function = last ? 207 : 206;
    // An empty tree reports code 238 but returns 0 rather than a failure value.
    if (h.root() == 0) {
        fail(function, 238, last ? 1691 : 1610);
        return 0;
    }
    // Unlike searchTree, depth starts at 0, because descend pushes the root as well.
    std::fill(std::begin(m->path), std::end(m->path), 0);
    std::memset(m->current_key.data(), 0, m->current_key.size());
    m->depth = 0;
    const int descent = last ? 216 : 215;
    int32_t page = h.root();
    Node* node = nullptr;
    for (;;) {
        if (!(node = descend(m, page, descent, 1640)))
            return fail(descent, 0, 0);
        if (node->count < 1)
            return fail(descent, 23, 1645);
        page = last ? node->child(node->count - 1) : node->left;
        if (page == 0)
            break;
    }
    return handBack(m, node, last ? node->count - 1 : 0, keyOut);
}

// Resynchronising the cursor after changes the member did not make.
int resync(FileMember* m)
{
    FileMember* m0 = m->owner;
    const int16_t counter = m->hdr0().changeCounter();
    // The path is used as it stands only when no change was counted since the owner last looked,
    // no resync was asked for and a path exists; otherwise current_key, stamp included, is
    // searched again to rebuild it.
    if (m0->seen_change == counter && !m->resync && m->depth > 0)
        return 0;
    m0->seen_change = counter;
    m->resync = 0;
    if (m->hdr().root() != 0 && searchTree(m, nullptr, true) < 0)
        return -1;
    return 0;
}

Node* readTop(FileMember* m, int function, int line)
{
    Node* node = readNode(m, m->path[m->depth - 1]);
    if (node && node->count < 1) {
        fail(function, 23, line);
        return nullptr;
    }
    return node;
}

} // namespace

int bt_set_order(int order)
{
    // 0 only asks for the default; 1 to 12 set and return it; anything else is error 20.
    if (order == 0)
        return bt.defaultOrder;
    if (order < 0 || order > kMaxOrder)
        return fail(212, 20, 222);
    bt.defaultOrder = static_cast<int16_t>(order);
    return order;
}

BtComparator bt_set_comparator(BtComparator routine)
{
    // A null routine keeps the current one, so the call then only asks for it.
    if (routine)
        bt.comparator = routine;
    return bt.comparator;
}

int bt_has_duplicates(FileMember* member)
{
    if (member->isData())
        return fail(229, 20, 263);
    return member->hdr().duplicates();
}

namespace {

// Letters a-z folded to A-Z, every byte read as 0 to 255.
constexpr std::array<unsigned char, 256> kFolded = [] {
    // Only ASCII letters fold; bytes from 128 up, the CP437 letters among them, stay as they are.
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<size_t>(c)] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return t;
}();

// Text keys: letters folded to upper case, up to and including the first
// NUL of a. Equal bytes fold equal, so the comparison leaps to the first
// byte that differs or is NUL, eight at a time (the lowest flagged byte of
// a little-endian word; the NUL test is exact for the first NUL), and only
// from there does it go byte by byte through the table.
int compareText(int length, const char* a, const char* b)
{
    static_assert(std::endian::native == std::endian::little);
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highs = 0x8080808080808080;
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        // nul flags the zero bytes of x; borrows can flag bytes above the first zero but never
        // below it, so the lowest flag is exact.
        const uint64_t nul = (x - ones) & ~x & highs;
        const uint64_t differ = x ^ y;
        if ((nul | differ) != 0) {
            // countr_zero / 8 turns the lowest flagged bit into a byte index of the little-endian
            // word.
            const int toNul = nul ? std::countr_zero(nul) / 8 : 8;
            const int toDiffer = differ ? std::countr_zero(differ) / 8 : 8;
            // i lands on the first byte that differs or is NUL in a; every byte before it is equal
            // and non-zero, so it folds equal too. Example: "abc" against "ABD" stops at byte 0,
            // then a-A and b-B fold equal and c-D gives 'C' - 'D' = -1.
            i += std::min(toNul, toDiffer);
            break;
        }
    }
    // The tail under 8 bytes, and everything after the jump, goes byte by byte; equal bytes end
    // the comparison at a's NUL.
    for (; i < length; ++i) {
        if (a[i] == b[i]) {
            if (a[i] == 0)
                return 0;
            continue;
        }
        const int d = kFolded[static_cast<unsigned char>(a[i])] - kFolded[static_cast<unsigned char>(b[i])];
        if (d != 0)
            return d;
    }
    return 0;
}

} // namespace

int key_compare(int16_t length, int16_t type, const char* a, const char* b)
{
    auto fold = [](char c) -> int { return kFolded[static_cast<unsigned char>(c)]; };
    auto sign = [](auto x, auto y) { return (x > y) - (x < y); };
    // Only the low four bits choose: 1 text, 3 and 4 signed 16- and 32-bit little-endian numbers
    // giving -1, 0 or 1, 5 every byte of the length folded with no stop at NUL; any other type
    // goes to the caller's routine when one is set.
    switch (type & 0x0F) {
    case 1:
        return compareText(length, a, b);
    case 3:
        if (length >= 2)
            return sign(getLe16s(a), getLe16s(b));
        break;
    case 4:
        if (length >= 4)
            return sign(getLe32s(a), getLe32s(b));
        break;
    case 5:
        for (int i = 0; i < length; ++i) {
            const int d = fold(a[i]) - fold(b[i]);
            if (d != 0)
                return d;
        }
        return 0;
    default:
        if (bt.comparator)
            return bt.comparator(length, type, a, b);
        break;
    }
    // A number shorter than its type, or a caller-defined type without a
    // routine: plain byte order.
    for (int i = 0; i < length; ++i) {
        const int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        if (d != 0)
            return d;
    }
    return 0;
}

int bt_compare(FileMember* member, const char* a, const char* b)
{
    FileHeader h = member->hdr();
    const int direction = h.direction();
    const int offset = member->user_key_offset;
    // Only the user part, from user_key_offset up to user_key_length, is compared, and the
    // header's direction multiplies the result.
    const int16_t length = static_cast<int16_t>(member->user_key_length - offset);
    const int d = key_compare(length, h.kind(), a + offset, b + offset) * direction;
    if (d != 0 || !h.duplicates())
        return d;
    // With duplicates, equal user parts are ordered by a 4-byte stamp: the first 4 key bytes when
    // the user part starts at 4, else the last 4.
    const int stampAt = offset == 4 ? 0 : h.keyLength() - 4;
    // An insertion numbers its key the first time it meets an equal user
    // part, so equal user parts keep their insertion order.
    if (bt.inserting && a == bt.search && offset == 0 && getLe32s(a + stampAt) == 0) {
        // The stamp is written into bt.search itself, so the later comparisons of the same
        // insertion see it and do not number it again.
        h.setStampCounter(h.stampCounter() + 1);
        putLe32(bt.search + stampAt, h.stampCounter());
    }
    const int32_t sa = getLe32s(a + stampAt);
    const int32_t sb = getLe32s(b + stampAt);
    return ((sa > sb) - (sa < sb)) * direction;
}

int32_t bt_insert(FileMember* member, const char* key, int32_t record)
{
    ImageScope images;
    InsertScope inserting(record);
    member->resync = 0;
    // Returns the record given, or the record already stored under an equal key, which is then not
    // added.
    const int32_t r = searchTree(member, key, false);
    return r < 0 ? fail(211, 0, 0) : r;
}

int32_t bt_find(FileMember* member, const char* key)
{
    ImageScope images;
    if (member->hdr().root() == 0)
        return fail(200, 238, 1112);
    const int32_t r = searchTree(member, key, false);
    if (r < 0)
        return fail(200, 0, 0);
    if (bt.present)
        return r;
    // Without duplicates a miss is 0. With them the search key carried a zero stamp and matched
    // nothing exactly; the cursor sits where it would go, so the next key is the first with an
    // equal user part if one exists, and its user part is compared with the one given.
    if (!hasDuplicates(member))
        return 0;
    char next[kMaxEntry];
    const int32_t following = bt_next(member, next);
    if (following < 0)
        return fail(200, 0, 0);
    const int offset = member->user_key_offset;
    const int16_t length = static_cast<int16_t>(member->user_key_length - offset);
    const bool equal =
        key_compare(length, member->hdr().kind(), member->current_key.data() + offset, key + offset) == 0;
    return equal ? following : 0;
}

int32_t bt_delete(FileMember* member, const char* key)
{
    ImageScope images;
    FileHeader h = member->hdr();
    if (h.root() == 0)
        return 0;
    // With a key, bt_find puts the cursor on the first matching entry and 0 means there is nothing
    // to delete; without one, the cursor's current key is deleted.
    if (key) {
        const int32_t r = bt_find(member, key);
        if (r <= 0)
            return r;
    }
    // The whole current key, stamp included, is searched, so with duplicates exactly that entry
    // goes.
    std::memcpy(bt.search, member->current_key.data(), member->current_key.size());
    std::fill(std::begin(member->path), std::end(member->path), 0);
    // depth 0 drops the cursor path, so the next walk searches again from current_key.
    member->depth = 0;
    bt.grow = false;
    bt.result = 0;
    Trail trail;
    Node* root = readBelow(member, trail, h.root());
    if (!root || deleteFrom(member, trail, root) < 0)
        return fail(210, 23, 1236);
    if (bt.grow) {
        // A root left without keys gives way to its leftmost child, 0 when the tree is now empty,
        // and the tree loses a level.
        if (root->count == 0) {
            h.setRoot(root->left);
            if (rf_free(member, root->page) < 0)
                return fail(210, 0, 0);
        } else if (writeNode(member, root) < 0) {
            return fail(210, 0, 0);
        }
    }
    return bt.result;
}

int32_t bt_first(FileMember* member, char* key_out) { return edge(member, key_out, false); }

int32_t bt_last(FileMember* member, char* key_out) { return edge(member, key_out, true); }

int32_t bt_next(FileMember* member, char* key_out)
{
    ImageScope images;
    if (resync(member) < 0)
        return fail(208, 0, 0);
    if (member->hdr().root() == 0)
        return fail(208, 238, 1505);
    Node* p = readTop(member, 208, 1510);
    if (!p)
        return fail(208, 0, 0);
    const char* current = member->current_key.data();
    // d becomes the last key not above the current one. Keys 10 20 30 with current 20: d = 1, so a
    // leaf steps to 30, while an inner page descends right of 20 to the leftmost leaf of that
    // subtree.
    int d = p->count - 1;
    while (d >= 0 && bt_compare(member, p->key(d), current) > 0)
        --d;
    const int32_t child = childRightOf(p, d);
    if (child == 0 && d < p->count - 1)
        return stepTo(member, p, d + 1, key_out, 1, 208, 1515);
    if (child == 0) {
        for (;;) {
            // Climbing, each parent on the path is searched for the first key above the current
            // one; past the root there is none, and bt_last moves to the last key.
            if (--member->depth == 0)
                return bt_last(member, key_out);
            if (!(p = readTop(member, 208, 1530)))
                return fail(208, 0, 0);
            for (int i = 0; i < p->count; ++i)
                if (bt_compare(member, p->key(i), current) > 0)
                    return stepTo(member, p, i, key_out, 1, 208, 1535);
        }
    }
    if (!(p = descend(member, child, 208, 1540)))
        return fail(208, 0, 0);
    while (p->left != 0)
        if (!(p = descend(member, p->left, 208, 1540)))
            return fail(208, 0, 0);
    if (p->count < 1)
        return fail(208, 23, 1545);
    return stepTo(member, p, 0, key_out, 1, 208, 1546);
}

int32_t bt_prev(FileMember* member, char* key_out)
{
    ImageScope images;
    if (resync(member) < 0)
        return fail(203, 0, 0);
    if (member->hdr().root() == 0)
        return fail(203, 238, 1293);
    Node* p = readTop(member, 203, 1300);
    if (!p)
        return fail(203, 0, 0);
    const char* current = member->current_key.data();
    int i = 0;
    // i becomes the first key not below the current one; the step goes to key i - 1 on a leaf, or
    // into the child left of key i and down its rightmost children.
    while (i < p->count && bt_compare(member, p->key(i), current) < 0)
        ++i;
    const int32_t child = childLeftOf(p, i);
    if (child == 0 && i > 0)
        return stepTo(member, p, i - 1, key_out, -1, 203, 1305);
    if (child == 0) {
        for (;;) {
            // Above the root there is no earlier key; bt_first moves to the first key, and a
            // failure there is reported as code 23.
            if (--member->depth == 0) {
                const int32_t r = bt_first(member, key_out);
                return r < 0 ? fail(203, 23, 1335) : r;
            }
            if (!(p = readTop(member, 203, 1320)))
                return fail(203, 0, 0);
            for (int j = p->count - 1; j >= 0; --j)
                if (bt_compare(member, p->key(j), current) < 0)
                    return stepTo(member, p, j, key_out, -1, 203, 1325);
        }
    }
    if (!(p = descend(member, child, 203, 1345)))
        return fail(203, 0, 0);
    for (;;) {
        if (p->count < 1)
            return fail(203, 23, 1350);
        const int32_t right = p->child(p->count - 1);
        if (right == 0)
            break;
        if (!(p = descend(member, right, 203, 1345)))
            return fail(203, 0, 0);
    }
    return stepTo(member, p, p->count - 1, key_out, -1, 203, 1351);
}

int32_t bt_seek(FileMember* member, const char* key, char* key_out, int whole)
{
    ImageScope images;
    FileHeader h = member->hdr();
    if (h.root() == 0) {
        fail(204, 238, 1417);
        return 0;
    }
    if (searchTree(member, key, false) < 0)
        return fail(204, 0, 0);
    // The search leaves the path ending where the key is or would go; climbing it, the first key
    // not below the given one at the lowest level is its successor in key order.
    const char* given = bt.search;
    const int offset = member->user_key_offset;
    const int16_t length = static_cast<int16_t>(member->user_key_length - offset);
    for (; member->depth > 0; --member->depth) {
        Node* p = readNode(member, member->path[member->depth - 1]);
        if (!p)
            return fail(204, 23, 1429);
        for (int i = 0; i < p->count; ++i) {
            // whole brings the stamp bytes into the comparison; otherwise only the user part
            // counts.
            const int d = whole ? bt_compare(member, p->key(i), given)
                                : key_compare(length, h.kind(), p->key(i) + offset, given + offset) * h.direction();
            if (d >= 0)
                return handBack(member, p, i, key_out);
        }
    }
    // The given key lies above every stored key, so the cursor moves to the last one.
    const int32_t r = bt_last(member, key_out);
    return r < 0 ? fail(204, 23, 1457) : r;
}
