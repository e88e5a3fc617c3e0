// Tests of the one bounded reader of outside bytes: both byte orders, the
// texts, and that no read ever passes the end or goes on after a fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win16/standin/bytereader.h"

namespace {

// A read and what it answered, as text, so that one table holds them all.
typedef std::string (*ReadProc)(ByteReader* r);

std::string ReadByteProc(ByteReader* r) { return std::to_string(r->Byte()); }
std::string ReadWordProc(ByteReader* r) { return std::to_string(r->Word()); }
std::string ReadLongProc(ByteReader* r) { return std::to_string(r->Long()); }
std::string ReadWordBEProc(ByteReader* r) { return std::to_string(r->WordBE()); }
std::string ReadLongBEProc(ByteReader* r) { return std::to_string(r->LongBE()); }
std::string ReadText3Proc(ByteReader* r) { return r->Text(3); }
std::string ReadNulTextProc(ByteReader* r) { return r->NulText(); }
std::string ReadCountedTextProc(ByteReader* r) { return r->CountedText(); }

struct ReadCase {
    const char* why;
    std::vector<uint8_t> bytes;
    ReadProc read;
    std::string answer;  // "" for a refused text, "0" for a refused number
    size_t at;           // where the reader stands afterwards
    bool ok;
};

const ReadCase kReads[] = {
    {"a byte", {0xFE}, ReadByteProc, "254", 1, true},
    {"no byte", {}, ReadByteProc, "0", 0, false},
    {"a word, little-endian", {0x34, 0x12}, ReadWordProc, "4660", 2, true},
    {"a word, big-endian", {0x12, 0x34}, ReadWordBEProc, "4660", 2, true},
    {"half a word", {0x12}, ReadWordProc, "0", 0, false},
    {"half a big-endian word", {0x12}, ReadWordBEProc, "0", 0, false},
    {"a long, little-endian", {0x78, 0x56, 0x34, 0x12}, ReadLongProc, "305419896", 4, true},
    {"a long, big-endian", {0x12, 0x34, 0x56, 0x78}, ReadLongBEProc, "305419896", 4, true},
    {"three bytes of a long: none is taken", {1, 2, 3}, ReadLongProc, "0", 0, false},
    {"three bytes of a big-endian long", {1, 2, 3}, ReadLongBEProc, "0", 0, false},
    {"a text of three bytes, NULs and all", {'a', 0, 'c', 'd'}, ReadText3Proc, std::string("a\0c", 3), 3, true},
    {"a text that passes the end", {'a', 'b'}, ReadText3Proc, "", 0, false},
    {"a text up to its NUL, which is read too", {'V', 'A', 'T', 0, 'x'}, ReadNulTextProc, "VAT", 4, true},
    {"an empty text", {0}, ReadNulTextProc, "", 1, true},
    {"a text without its NUL", {'V', 'A', 'T'}, ReadNulTextProc, "", 0, false},
    {"no bytes for a NUL text", {}, ReadNulTextProc, "", 0, false},
    {"a counted text", {3, 'N', 'o', 'm', '!'}, ReadCountedTextProc, "Nom", 4, true},
    {"a count that passes the end", {4, 'N', 'o', 'm'}, ReadCountedTextProc, "", 1, false},
    {"no count", {}, ReadCountedTextProc, "", 0, false},
};

}  // namespace

TEST(ByteReader, EveryReadStopsAtTheEnd) {
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.why);
        ByteReader r{c.bytes.data(), c.bytes.size()};
        EXPECT_EQ(c.read(&r), c.answer);
        EXPECT_EQ(r.at, c.at);
        EXPECT_EQ(r.ok, c.ok);
    }
}

// Once a read has failed, every later read answers nothing, even where the
// bytes left would have been enough for it.
TEST(ByteReader, AFaultIsForGood) {
    const uint8_t bytes[] = {1, 2, 3};
    ByteReader r{bytes, sizeof bytes};
    EXPECT_EQ(r.Long(), 0u);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.Byte(), 0);
    EXPECT_EQ(r.WordBE(), 0);
    EXPECT_EQ(r.Text(1), "");
    EXPECT_EQ(r.at, 0u) << "nothing was taken";
    EXPECT_FALSE(r.AtEnd());
}

TEST(ByteReader, AtEndOnlyWhenEveryByteWasRead) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03};
    ByteReader r{bytes, sizeof bytes};
    r.Word();
    EXPECT_FALSE(r.AtEnd()) << "one byte is left";
    r.Byte();
    EXPECT_TRUE(r.AtEnd());
    r.Byte();
    EXPECT_FALSE(r.AtEnd()) << "a read past the end";
}

// Lengths and positions that come from a file may be anything: none wraps
// round the arithmetic of the bounds check.
TEST(ByteReader, HugeLengthsAndPositionsAreRefused) {
    const uint8_t bytes[] = {1, 2, 3, 4};
    ByteReader skip{bytes, sizeof bytes};
    skip.Skip(SIZE_MAX);
    EXPECT_FALSE(skip.ok);
    ByteReader text{bytes, sizeof bytes, 2};
    EXPECT_EQ(text.Text(SIZE_MAX - 1), "");
    EXPECT_FALSE(text.ok);
    ByteReader past{bytes, sizeof bytes, 6};
    EXPECT_EQ(past.Byte(), 0) << "a position past the end reads nothing";
    EXPECT_EQ(past.NulText(), "");
    EXPECT_FALSE(past.ok);
}
