#pragma once
// Streamable objects: a class that derives from TStreamable writes and
// reads its own fields, and one TStreamableClass per class registers its
// name with a builder, so that a stream can make an object of the class
// it names.
//
//   class TSample : public TStreamable {
//   public:
//       static const char* const name;  // "TSample"
//       static TStreamable* build() { return new TSample(streamableInit); }
//   protected:
//       explicit TSample(StreamableInit) {}
//       const char* streamableName() const override { return name; }
//       void write(opstream& os) override;
//       void* read(ipstream& is) override;
//   };
//   TStreamableClass RSample(TSample::name, TSample::build);
//
// The streams work over any std::streambuf: a std::stringbuf in memory,
// or a file through ofpstream and ifpstream. The bytes, little-endian as
// the DOS program wrote them:
//   byte     1 byte
//   word     2 bytes
//   long     4 bytes
//   string   a length byte (0 to 254) and the characters; 255 for a null
//            string
//   object   a pointer type byte: 0 for a null pointer, 2 for an object,
//            which follows as '[', its class name as a string, its own
//            data, ']'. Every object is written whole: a pointer written
//            twice gives two objects when read back.
// A failed read or write sets the stream's state (fail(), bad()), after
// which it reads zeros and writes nothing more.
#include "tv/ttypes.h"

#include <concepts>
#include <cstdint>
#include <fstream>
#include <streambuf>

class ipstream;
class opstream;

enum StreamableInit { streamableInit };

class TStreamable {
    friend class ipstream;
    friend class opstream;

public:
    virtual ~TStreamable() = default;

protected:
    virtual const char* streamableName() const = 0;
    virtual void* read(ipstream& is) = 0;
    virtual void write(opstream& os) = 0;
};

using BUILDER = TStreamable* (*)();

// Registers a class under its name for as long as it exists; a name
// already registered keeps its first class.
class TStreamableClass {
public:
    TStreamableClass(const char* aName, BUILDER aBuild);
    ~TStreamableClass();
    TStreamableClass(const TStreamableClass&) = delete;
    TStreamableClass& operator=(const TStreamableClass&) = delete;

    static const TStreamableClass* lookup(const char* aName);

    const char* const name;
    const BUILDER build;
};

class pstream {
public:
    enum StreamableError { peNotRegistered, peInvalidType };
    enum PointerTypes { ptNull, ptIndexed, ptObject };

    explicit pstream(std::streambuf* sb) : bp(sb) {}
    virtual ~pstream() = default;
    pstream(const pstream&) = delete;
    pstream& operator=(const pstream&) = delete;

    int rdstate() const { return state; }
    bool good() const { return state == 0; }
    bool eof() const { return (state & std::ios::eofbit) != 0; }
    bool fail() const { return (state & (std::ios::failbit | std::ios::badbit)) != 0; }
    bool bad() const { return (state & std::ios::badbit) != 0; }
    explicit operator bool() const { return !fail(); }
    bool operator!() const { return fail(); }
    void clear(int aState = 0) { state = aState; }
    std::streambuf* rdbuf() const { return bp; }

    // An object the stream cannot make: the stream fails.
    void error(StreamableError) { setstate(std::ios::failbit); }

protected:
    void setstate(int bits) { state |= bits; }

    std::streambuf* bp;
    int state = 0;
};

class opstream : public pstream {
public:
    explicit opstream(std::streambuf* sb) : pstream(sb) {}

    void writeByte(uchar b);
    void writeWord(ushort w);
    void writeLong(uint32_t l);
    void writeBytes(const void* data, size_t n);
    // A string longer than 254 characters fails the stream.
    void writeString(const char* s);
    // An object with its class name, or a null pointer.
    void writeObject(TStreamable* t);
    opstream& flush();

    opstream& operator<<(char c) { writeByte(static_cast<uchar>(c)); return *this; }
    opstream& operator<<(uchar c) { writeByte(c); return *this; }
    opstream& operator<<(short w) { writeWord(static_cast<ushort>(w)); return *this; }
    opstream& operator<<(ushort w) { writeWord(w); return *this; }
    opstream& operator<<(int32_t l) { writeLong(static_cast<uint32_t>(l)); return *this; }
    opstream& operator<<(uint32_t l) { writeLong(l); return *this; }
    opstream& operator<<(const char* s) { writeString(s); return *this; }
    opstream& operator<<(TStreamable& t) { writeObject(&t); return *this; }
    opstream& operator<<(TStreamable* t) { writeObject(t); return *this; }
};

class ipstream : public pstream {
public:
    explicit ipstream(std::streambuf* sb) : pstream(sb) {}

    uchar readByte();
    ushort readWord();
    uint32_t readLong();
    void readBytes(void* data, size_t n);
    // A new[] copy (delete[] it), or null for a null string or a failure.
    char* readString();
    // Into buf of maxLen bytes, cut to maxLen - 1 characters and a NUL.
    char* readString(char* buf, unsigned maxLen);
    // An object of the class the stream names, made by its builder and
    // owned by the caller; null for a null pointer or a failure.
    TStreamable* readObject();
    // An object's data into t, which must be of the class the stream names.
    void readObject(TStreamable& t);

    ipstream& operator>>(char& c) { c = static_cast<char>(readByte()); return *this; }
    ipstream& operator>>(uchar& c) { c = readByte(); return *this; }
    ipstream& operator>>(short& w) { w = static_cast<short>(readWord()); return *this; }
    ipstream& operator>>(ushort& w) { w = readWord(); return *this; }
    ipstream& operator>>(int32_t& l) { l = static_cast<int32_t>(readLong()); return *this; }
    ipstream& operator>>(uint32_t& l) { l = readLong(); return *this; }
    ipstream& operator>>(TStreamable& t) { readObject(t); return *this; }

private:
    bool readPrefix(char* name, unsigned size);
    void readSuffix();
};

// A pointer to a class T read back: null (and a failed stream) when the
// object read is of another class.
template <class T>
    requires std::derived_from<T, TStreamable>
ipstream& operator>>(ipstream& is, T*& p)
{
    TStreamable* t = is.readObject();
    p = dynamic_cast<T*>(t);
    if (t && !p) {
        delete t;
        is.error(pstream::peInvalidType);
    }
    return is;
}

// Streams on a file, opened in binary mode; a file that cannot be opened
// leaves the stream failed.
class ofpstream : public opstream {
public:
    explicit ofpstream(const char* name);

private:
    std::filebuf file_;
};

class ifpstream : public ipstream {
public:
    explicit ifpstream(const char* name);

private:
    std::filebuf file_;
};
