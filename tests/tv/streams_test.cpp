// Streams: the bytes of words, strings and objects, a round trip of a
// small registered class in memory and in a file, and the failures.
#include "common/tempdir.h"

#include "tv/streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// A streamable class with a word, a long, a string, three bytes and an
// owned child of its own class.
class TSample : public TStreamable {
public:
    // Both streamableName and the registration in RSample use this text, so written objects and
    // lookup agree.
    static const char* const name;
    // Factory handed to TStreamableClass: it builds an empty object that read then fills.
    static TStreamable* build() { return new TSample(streamableInit); }

    TSample(short aX, uint32_t aCount, const char* aLabel) : x(aX), count(aCount), label(aLabel) {}

    short x = 0;
    uint32_t count = 0;
    std::string label;
    // Set to 1, 2, 3 so the expected sample bytes have known values.
    uchar bytes[3] = {1, 2, 3};
    // The child is written as an object pointer, so a null child writes a null object and children
    // can nest.
    std::unique_ptr<TSample> child;

protected:
    // Only the factory uses this constructor, and the fields keep their defaults until read fills
    // them.
    explicit TSample(StreamableInit) {}
    const char* streamableName() const override { return name; }
    void write(opstream& os) override
    {
        // This order fixes the byte layout, and read must take the fields in the same order.
        os << x << count << label.c_str();
        os.writeBytes(bytes, sizeof bytes);
        os << child.get();
    }
    void* read(ipstream& is) override
    {
        is >> x >> count;
        // readString hands back a new array or null; a null result becomes an empty label.
        std::unique_ptr<char[]> s(is.readString());
        label = s ? s.get() : "";
        is.readBytes(bytes, sizeof bytes);
        // Starting from null means a read that builds nothing leaves no child.
        TSample* c = nullptr;
        is >> c;
        child.reset(c);
        return this;
    }
};
const char* const TSample::name = "TSample";
// Registers the name and the factory at static initialisation, so a stream reader can build
// TSample by name.
TStreamableClass RSample(TSample::name, TSample::build);

// Another registered class, to read a TSample as.
class TOther : public TStreamable {
public:
    static TStreamable* build() { return new TOther; }

protected:
    const char* streamableName() const override { return "TOther"; }
    void write(opstream&) override {}
    void* read(ipstream&) override { return this; }
};
// A second registered class, so a test can ask for a TSample in the stream as the wrong type.
TStreamableClass ROther("TOther", TOther::build);

std::string bytes(const std::stringbuf& sb)
{
    return sb.str();
}

// The bytes that writing TSample(-2, 7, "hi") with no child gives, in write's field order within
// the object framing. The explicit lengths keep the embedded zero bytes.
const std::string sampleBytes = std::string("\x02[\x07TSample", 10) + "\xFE\xFF" + std::string("\x07\0\0\0", 4) +
                                "\x02hi" + "\x01\x02\x03" + std::string(1, '\0') + "]";

} // namespace

TEST(Streams, WordsStringsAndObjectsAreLittleEndianBytes)
{
    std::stringbuf sb;
    opstream os(&sb);
    os.writeByte(0xAB);
    os.writeWord(0x1234);
    os.writeLong(0x89ABCDEF);
    os.writeString("ab");
    os.writeString(nullptr);
    os.writeString("");
    os.writeObject(nullptr);
    EXPECT_TRUE(os.good());
    // Word 0x1234 lands low byte first, as 0x34 then 0x12. A null string writes one 0xFF byte, and
    // the empty string and the null object one zero byte each.
    EXPECT_EQ(bytes(sb), std::string("\xAB\x34\x12\xEF\xCD\xAB\x89\x02" "ab\xFF", 11) + std::string(2, '\0'));

    std::stringbuf one;
    opstream os1(&one);
    TSample s(-2, 7, "hi");
    os1 << s;
    EXPECT_EQ(bytes(one), sampleBytes);
}

TEST(Streams, RegisteredClassRoundTripsInMemory)
{
    TSample s(-300, 70000, "parent");
    s.child = std::make_unique<TSample>(5, 1, "");
    s.child->bytes[2] = 0xFF;

    std::stringbuf sb;
    opstream os(&sb);
    // A word, an object, a plain string and a null pointer go into one stream and are read back in
    // the same order.
    os << ushort(0xBEEF) << s << "after" << static_cast<TStreamable*>(nullptr);
    ASSERT_TRUE(os.good());

    ipstream is(&sb);
    ushort w = 0;
    TSample* back = nullptr;
    is >> w >> back;
    std::unique_ptr<TSample> owned(back);
    char after[16];
    is.readString(after, sizeof after);
    // Preset to a real object, so the test shows that reading a null object sets the pointer to
    // nullptr.
    TStreamable* none = &s;
    is >> none;
    ASSERT_TRUE(is.good());
    EXPECT_EQ(w, 0xBEEF);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, -300);
    EXPECT_EQ(back->count, 70000u);
    EXPECT_EQ(back->label, "parent");
    ASSERT_NE(back->child, nullptr);
    EXPECT_EQ(back->child->x, 5);
    EXPECT_EQ(back->child->label, "");
    EXPECT_EQ(back->child->bytes[2], 0xFF);
    EXPECT_EQ(back->child->child, nullptr);
    EXPECT_STREQ(after, "after");
    EXPECT_EQ(none, nullptr);

    // Into an object that exists.
    std::stringbuf again;
    opstream os2(&again);
    os2 << s;
    ipstream is2(&again);
    TSample into(0, 0, "old");
    // Reading into an existing object fills it in place instead of building a new one.
    is2 >> into;
    EXPECT_TRUE(is2.good());
    EXPECT_EQ(into.label, "parent");
}

TEST(Streams, FileStreamsRoundTripAndReportAMissingFile)
{
    TempDir dir;
    {
        // Scoped so that the stream is destroyed before the file is read back.
        ofpstream os("SAMPLE.STM");
        TSample s(-2, 7, "hi");
        os << s;
        EXPECT_TRUE(os.good());
    }
    EXPECT_EQ(readFileBytes("SAMPLE.STM"), sampleBytes);

    ifpstream is("SAMPLE.STM");
    TSample* back = nullptr;
    is >> back;
    std::unique_ptr<TSample> owned(back);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->label, "hi");
    // At the end of the data readByte gives 0 and the stream reports eof.
    EXPECT_EQ(is.readByte(), 0);
    EXPECT_TRUE(is.eof()) << "nothing after the object";

    ifpstream missing("NONE.STM");
    // Opening a file that does not exist sets fail, and reading an object from that stream gives
    // nullptr.
    EXPECT_TRUE(missing.fail());
    TStreamable* nothing = missing.readObject();
    EXPECT_EQ(nothing, nullptr);
}

TEST(Streams, BadInputFailsTheStreamAndBuildsNothing)
{
    struct Case {
        const char* what;
        std::string data;
    };
    std::string unknown = sampleBytes;
    // Puts a name of the same length in place of the class name, so only the registry lookup
    // fails.
    unknown.replace(3, 7, "TNobody");
    std::string badSuffix = sampleBytes;
    // Changing the last byte, which closes the object, breaks the suffix check.
    badSuffix.back() = '>';
    const Case cases[] = {
        {"a class nobody registered", unknown},
        {"a cut object", sampleBytes.substr(0, sampleBytes.size() - 4)},
        {"a broken suffix", badSuffix},
        {"an indexed pointer", std::string("\x01\x00\x00", 3)},
        {"no prefix mark", std::string("\x02(", 2)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::stringbuf sb(c.data);
        ipstream is(&sb);
        TSample sentinel(0, 0, "");
        // p starts at a real object, so the test can see that a failure resets it to nullptr.
        TSample* p = &sentinel;
        is >> p;
        EXPECT_EQ(p, nullptr);
        EXPECT_TRUE(is.fail());
        // After a failure, reads give zero instead of stream data.
        EXPECT_EQ(is.readWord(), 0) << "a failed stream reads zeros";
    }

    // A TSample read where a TOther is wanted.
    std::stringbuf sb(sampleBytes);
    ipstream is(&sb);
    // The stream holds a TSample, which is not a TOther, so the typed read gives nullptr and fails
    // the stream.
    TOther* other = nullptr;
    is >> other;
    EXPECT_EQ(other, nullptr);
    EXPECT_TRUE(is.fail());
}

TEST(Streams, StringLimitsAndRegistration)
{
    std::stringbuf sb;
    opstream os(&sb);
    // A 254-character string takes one length byte plus its characters and is still accepted.
    os.writeString(std::string(254, 'x').c_str());
    EXPECT_TRUE(os.good());
    os.writeString(std::string(255, 'y').c_str());
    EXPECT_TRUE(os.fail()) << "a length byte cannot say 255 characters";
    // These 255 bytes are the first string with its length byte; the refused write added none.
    EXPECT_EQ(bytes(sb).size(), 255u) << "nothing of the long string was written";

    ipstream is(&sb);
    char small[4];
    // A 4-byte buffer keeps the first 3 characters and the terminator, and the stream stays good.
    is.readString(small, sizeof small);
    EXPECT_STREQ(small, "xxx");
    EXPECT_TRUE(is.good());

    EXPECT_EQ(TStreamableClass::lookup("TSample"), &RSample);
    EXPECT_EQ(TStreamableClass::lookup("TNobody"), nullptr);
    {
        // A second registration under a name already taken leaves lookup on the first one, while a
        // new name is found for as long as its object lives.
        TStreamableClass twice("TSample", TOther::build);
        EXPECT_EQ(TStreamableClass::lookup("TSample"), &RSample) << "the first registration stays";
        TStreamableClass local("TLocal", TOther::build);
        EXPECT_EQ(TStreamableClass::lookup("TLocal"), &local);
    }
    // Leaving the scope unregisters local, and destroying the duplicate leaves RSample registered.
    EXPECT_EQ(TStreamableClass::lookup("TLocal"), nullptr);
    EXPECT_EQ(TStreamableClass::lookup("TSample"), &RSample);
}
