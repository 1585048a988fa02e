/*
 * Implements the stream format: a registry maps class names to builders, opstream writes
 * little-endian numbers, length-prefixed strings and framed objects through the streambuf, and
 * ipstream reads them back in the same order. Once a stream fails, writes are dropped and reads
 * yield zeros, so a caller can check the state once after a run of calls. readObject builds an
 * empty object from the name it reads and lets that object read its own fields.
 */
#include "tv/streams.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr uchar nullString = 0xFF;
// Strings stop at 254 characters, so their length byte never equals nullString.
constexpr size_t maxString = 254;
constexpr uchar prefixMark = '[';
constexpr uchar suffixMark = ']';
constexpr unsigned nameSize = maxString + 1;

std::map<std::string, TStreamableClass*>& registry()
{
    // A function-local static exists before the first registration, whatever the order in which
    // global TStreamableClass objects are built.
    static std::map<std::string, TStreamableClass*> classes;
    return classes;
}

} // namespace

// ---- registration ----

TStreamableClass::TStreamableClass(const char* aName, BUILDER aBuild) : name(aName), build(aBuild)
{
    // emplace leaves an existing entry untouched, so the first class with a name is the one kept.
    registry().emplace(aName, this);
}

TStreamableClass::~TStreamableClass()
{
    auto& classes = registry();
    auto it = classes.find(name);
    // Only an entry that is this object is removed, so a duplicate that never got in cannot remove
    // the first class.
    if (it != classes.end() && it->second == this)
        classes.erase(it);
}

const TStreamableClass* TStreamableClass::lookup(const char* aName)
{
    const auto& classes = registry();
    auto it = classes.find(aName);
    return it == classes.end() ? nullptr : it->second;
}

// ---- writing ----

void opstream::writeBytes(const void* data, size_t n)
{
    if (fail() || n == 0)
        return;
    if (!bp || bp->sputn(static_cast<const char*>(data), static_cast<std::streamsize>(n)) !=
                   static_cast<std::streamsize>(n))
        setstate(std::ios::badbit);
}

void opstream::writeByte(uchar b)
{
    writeBytes(&b, 1);
}

void opstream::writeWord(ushort w)
{
    // Low byte first: 0x1234 is written as 0x34, 0x12.
    const uchar b[2] = {static_cast<uchar>(w & 0xFF), static_cast<uchar>(w >> 8)};
    writeBytes(b, sizeof b);
}

void opstream::writeLong(uint32_t l)
{
    const uchar b[4] = {static_cast<uchar>(l & 0xFF), static_cast<uchar>((l >> 8) & 0xFF),
                        static_cast<uchar>((l >> 16) & 0xFF), static_cast<uchar>(l >> 24)};
    writeBytes(b, sizeof b);
}

void opstream::writeString(const char* s)
{
    if (!s) {
        writeByte(nullString);
        return;
    }
    const size_t len = std::strlen(s);
    if (len > maxString) {
        // A string that is too long writes nothing, not even its length, so the stream holds no
        // half value.
        setstate(std::ios::failbit);
        return;
    }
    writeByte(static_cast<uchar>(len));
    writeBytes(s, len);
}

void opstream::writeObject(TStreamable* t)
{
    if (!t) {
        writeByte(ptNull);
        return;
    }
    writeByte(ptObject);
    writeByte(prefixMark);
    writeString(t->streamableName());
    t->write(*this);
    writeByte(suffixMark);
}

opstream& opstream::flush()
{
    if (bp && bp->pubsync() == -1)
        setstate(std::ios::badbit);
    return *this;
}

// ---- reading ----

void ipstream::readBytes(void* data, size_t n)
{
    if (n == 0)
        return;
    if (fail() || !bp) {
        std::memset(data, 0, n);
        return;
    }
    const std::streamsize got = bp->sgetn(static_cast<char*>(data), static_cast<std::streamsize>(n));
    if (got != static_cast<std::streamsize>(n)) {
        // A short read zero-fills the bytes it did not get: reading 4 with 1 left gives that byte
        // and three zeros.
        std::memset(static_cast<char*>(data) + got, 0, n - static_cast<size_t>(got));
        setstate(std::ios::eofbit | std::ios::failbit);
    }
}

uchar ipstream::readByte()
{
    uchar b = 0;
    readBytes(&b, 1);
    return b;
}

ushort ipstream::readWord()
{
    uchar b[2];
    readBytes(b, sizeof b);
    return static_cast<ushort>(b[0] | (b[1] << 8));
}

uint32_t ipstream::readLong()
{
    uchar b[4];
    readBytes(b, sizeof b);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

char* ipstream::readString()
{
    const uchar len = readByte();
    if (fail() || len == nullString)
        return nullptr;
    auto* s = new char[len + 1u];
    readBytes(s, len);
    s[len] = 0;
    if (fail()) {
        delete[] s;
        return nullptr;
    }
    return s;
}

char* ipstream::readString(char* buf, unsigned maxLen)
{
    if (maxLen == 0)
        return buf;
    *buf = 0;
    const uchar len = readByte();
    if (fail() || len == nullString)
        return buf;
    // Big enough for any length up to 254; the whole string is read even when buf is smaller, so
    // the stream stays at the next field.
    char s[nullString];
    readBytes(s, len);
    const unsigned kept = std::min<unsigned>(len, maxLen - 1);
    std::memcpy(buf, s, kept);
    buf[kept] = 0;
    return buf;
}

// The '[' and class name of an object into name; false, with the stream
// failed, for a broken prefix.
bool ipstream::readPrefix(char* name, unsigned size)
{
    if (readByte() != prefixMark) {
        error(peInvalidType);
        return false;
    }
    readString(name, size);
    return !fail();
}

void ipstream::readSuffix()
{
    if (readByte() != suffixMark)
        error(peInvalidType);
}

TStreamable* ipstream::readObject()
{
    const uchar type = readByte();
    if (fail() || type == ptNull)
        return nullptr;
    if (type != ptObject) {
        error(peInvalidType);
        return nullptr;
    }
    char name[nameSize];
    if (!readPrefix(name, nameSize))
        return nullptr;
    const TStreamableClass* c = TStreamableClass::lookup(name);
    if (!c) {
        error(peNotRegistered);
        return nullptr;
    }
    TStreamable* t = c->build();
    t->read(*this);
    readSuffix();
    // Any failure inside the object's own read or a missing ']' discards the object built.
    if (fail()) {
        delete t;
        return nullptr;
    }
    return t;
}

void ipstream::readObject(TStreamable& t)
{
    if (readByte() != ptObject) {
        error(peInvalidType);
        return;
    }
    char name[nameSize];
    if (!readPrefix(name, nameSize))
        return;
    // The name in the stream must be exactly that of t's class.
    if (std::strcmp(name, t.streamableName()) != 0) {
        error(peInvalidType);
        return;
    }
    t.read(*this);
    readSuffix();
}

// ---- files ----

ofpstream::ofpstream(const char* name) : opstream(&file_)
{
    if (!file_.open(name, std::ios::out | std::ios::binary | std::ios::trunc))
        setstate(std::ios::badbit);
}

ifpstream::ifpstream(const char* name) : ipstream(&file_)
{
    if (!file_.open(name, std::ios::in | std::ios::binary))
        setstate(std::ios::failbit);
}
