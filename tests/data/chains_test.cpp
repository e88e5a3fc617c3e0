// Linked chains and text chains, including chains that a damaged file
// bends into cycles or points into nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "tests/data/fixture.h"

namespace {

// Gives each test a reset engine and a newly created chains.dat, with helpers that read and bend
// single link words.
class ChainsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTest();
        CreateTestDataFile("chains.dat");
    }
    void TearDown() override {
        // Checked before the reset, which would otherwise replace the very state that the test
        // left behind.
        EXPECT_TRUE(EngineIsValid());
        ResetEngineForTest();
    }

    int16_t Word(int table, int16_t recno, int offset) {
        Handle r = GetRecord(table, recno);
        // The word is copied out while the record is held; r is not used after the release.
        int16_t v = GetInt16LE(r + offset);
        ReleaseRecord(table, recno);
        return v;
    }
    // Writes one word and leaves the neighbours alone, unlike LinkIntoChain. That is how a test
    // makes links that do not match or that point to no record.
    void SetWord(int table, int16_t recno, int offset, int16_t v) {
        Handle r = GetRecord(table, recno);
        PutInt16LE(r + offset, v);
        RecordChanged((int16_t)(table * 260), recno);
        ReleaseRecord(table, recno);
    }
    int Pieces(int table, int16_t first) {
        int n = 0;
        // Record number 0 ends a chain, so an empty one counts 0 pieces. The limit of 100 ends the
        // count even if the links form a cycle.
        for (int16_t p = first; p != 0 && n < 100; p = Word(table, p, kTextNextLink)) ++n;
        return n;
    }
    std::string Read(int table, int16_t first) {
        // Room for the longest text of 255 characters and its terminator.
        char text[256];
        ReadChainText(table, first, text);
        return text;
    }
};

struct TextCase {
    int table;
    size_t length;
    int pieces;
    const char* why;
};

TEST_F(ChainsTest, TextsAreCutIntoPiecesAndReadBack) {
    // A text piece holds 39 characters and an address piece 59. The longest text of 255 fills six
    // pieces (234 characters) and puts the other 21 into a seventh.
    const TextCase cases[] = {
        {kTextTable, 39, 1, "39 characters fit one piece"},
        {kTextTable, 40, 2, "40 make two, the second of one character"},
        {kJournalTextTable, 255, 7, "the longest text"},
        {kAddressTextTable, 59, 1, "59 fit an address piece"},
        {kAddressTextTable, 60, 2, "60 do not"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::string text;
        // The letters repeat every 26 characters, which divides neither 39 nor 59, so neighbouring
        // pieces start with different letters and a swapped pair would show.
        for (size_t i = 0; i < c.length; ++i) text += (char)('a' + i % 26);
        text[3] = '\r';
        text[4] = '\n';  // line breaks are kept as they are
        // The 0 says that there is no old chain to replace. Cards record 9 is the owner that the
        // checks below find in the first piece.
        int16_t first = WriteChainText(c.table, kCardsTable, 9, 0, text.c_str());
        EXPECT_EQ(Pieces(c.table, first), c.pieces);
        EXPECT_EQ(Read(c.table, first), text);
        EXPECT_EQ(Word(c.table, first, kTextOwnerTable), kCardsTable);
        EXPECT_EQ(Word(c.table, first, kTextOwnerRecord), 9);
    }
    // The chains of all cases are still in their tables, so one save and one verification cover
    // them together.
    ASSERT_TRUE(SaveForTest());
    EXPECT_TRUE(FileVerifies("chains.dat"));
}

TEST_F(ChainsTest, RewritingReplacesTheOldChainAndEmptyDeletesIt) {
    // 100 characters take three pieces: 39, 39 and 22.
    int16_t first = WriteChainText2(kCardsTable, 1, 0, std::string(100, 'x').c_str());
    EXPECT_EQ(Tables[kTextTable].usedCount, 3);
    // The result replaces first, because the caller must go on with the chain that was returned. A
    // count of 1 and not 4 shows that the three old pieces were freed.
    first = WriteChainText2(kCardsTable, 1, first, "short");
    EXPECT_EQ(Tables[kTextTable].usedCount, 1);
    EXPECT_EQ(Read(kTextTable, first), "short");
    // An empty text has no chain, so the result is 0, and reading from 0 gives an empty string.
    EXPECT_EQ(WriteChainText2(kCardsTable, 1, first, ""), 0);
    EXPECT_EQ(Tables[kTextTable].usedCount, 0);
    EXPECT_EQ(Read(kTextTable, 0), "");
}

TEST_F(ChainsTest, ReadingStopsAt255Characters) {
    // Seven full pieces hold 273 characters; only 255 are read.
    int16_t prev = 0, first = 0;
    for (int i = 0; i < 7; ++i) {
        int16_t p;
        ASSERT_TRUE(NewRecord(kTextTable, 4, &p));
        Handle r = GetRecord(kTextTable, p);
        // Fills the piece to its last character with a letter of its own. Six pieces give 234
        // characters, so the read ends 21 characters into the seventh, among the 'g's.
        memset(r + kTextPiece, 'a' + i, 39);
        RecordChanged(2 * 260, p);
        ReleaseRecord(kTextTable, p);
        // Appends p behind prev; a prev of 0 makes it the start of the chain.
        LinkIntoChain(kTextTable, prev, p, 0, kTextNextLink, 523);
        if (first == 0) first = p;
        prev = p;
    }
    std::string text = Read(kTextTable, first);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.back(), 'g');
}

TEST_F(ChainsTest, LinkAndUnlinkKeepBothDirections) {
    RecordModel m;
    int16_t a = AddRecord(m, kJobsTable, 18, 0), b = AddRecord(m, kJobsTable, 18, 0), c = AddRecord(m, kJobsTable, 18, 0);
    // The next link lies at offset L and the previous link at L + 2.
    const int L = 20;
    LinkIntoChain(kJobsTable, 0, a, 0, L, 13 * 260 + 5);
    EXPECT_EQ(Word(kJobsTable, a, L), 0);
    LinkIntoChain(kJobsTable, a, c, 0, L, 13 * 260 + 5);
    // Puts b between two linked records, so both a's next link and c's previous link must be
    // rewritten.
    LinkIntoChain(kJobsTable, a, b, c, L, 13 * 260 + 5);
    EXPECT_EQ(Word(kJobsTable, a, L), b);
    EXPECT_EQ(Word(kJobsTable, b, L + 2), a);
    EXPECT_EQ(Word(kJobsTable, b, L), c);
    EXPECT_EQ(Word(kJobsTable, c, L + 2), b);
    int16_t prev, next;
    // Returns the neighbours that b had, joins them to each other and sets both of b's own links
    // to 0.
    UnlinkFromChain(kJobsTable, b, L, 13 * 260 + 5, &prev, &next);
    EXPECT_EQ(prev, a);
    EXPECT_EQ(next, c);
    EXPECT_EQ(Word(kJobsTable, a, L), c);
    EXPECT_EQ(Word(kJobsTable, c, L + 2), a);
    EXPECT_EQ(Word(kJobsTable, b, L), 0);
    EXPECT_EQ(Word(kJobsTable, b, L + 2), 0);
    // Removing a first leaves c alone, so the second call must report 0 on both sides.
    UnlinkFromChain(kJobsTable, a, L, 13 * 260 + 5, &prev, &next);
    UnlinkFromChain(kJobsTable, c, L, 13 * 260 + 5, &prev, &next);
    EXPECT_EQ(prev, 0) << "the only record of a chain";
    EXPECT_EQ(next, 0);
    EXPECT_FALSE(DamagedFlag);
}

// A cycle of empty pieces would never reach 255 characters; a link into
// nothing would be a fatal look-up. Both end the walk and mark the file.
TEST_F(ChainsTest, CycleAndDanglingLinkMarkTheFileDamaged) {
    int16_t first = WriteChainText2(kCardsTable, 1, 0, "abc");
    int16_t second;
    ASSERT_TRUE(NewRecord(kTextTable, 4, &second));  // an empty piece
    LinkIntoChain(kTextTable, first, second, 0, kTextNextLink, 523);
    SetWord(kTextTable, second, kTextNextLink, first);  // second -> first
    // The back link is bent as well, so both directions agree and the cycle is the only damage.
    SetWord(kTextTable, first, kTextNextLink + 2, second);
    gAlerts = AlertLog{};
    // Only the first three characters are compared, so the test does not fix how often the walk
    // may go round.
    EXPECT_EQ(Read(kTextTable, first).substr(0, 3), "abc");
    EXPECT_TRUE(DamagedFlag);
    EXPECT_EQ(gAlerts.Count(326), 1);

    // The mark and the alerts of the cycle are cleared, so that the checks below count only what
    // the dangling link causes.
    ClearFileDamage();
    gAlerts = AlertLog{};
    SetWord(kTextTable, second, kTextNextLink, 999);
    EXPECT_EQ(Read(kTextTable, first), "abc");
    // The delete meets the same bad link as the read before it, yet frees both pieces and adds no
    // second alert.
    DeleteChainText2(first);
    EXPECT_TRUE(DamagedFlag);
    EXPECT_EQ(gAlerts.Count(326), 1) << "once";
    EXPECT_EQ(Tables[kTextTable].usedCount, 0);
    int16_t p, n;
    UnlinkFromChain(kTextTable, 999, kTextNextLink, 523, &p, &n);  // no record: nothing happens
}

struct FullTableCase {
    size_t oldLength;  // 0: no old text
    int32_t left;      // records the table can still take, the old text's pieces aside
    size_t newLength;
    bool stored;
    const char* why;
};

// A text is stored whole or refused whole: a table that fills part-way
// through it keeps the old text and says so.
TEST_F(ChainsTest, ATextThatDoesNotFitItsTableIsRefusedWhole) {
    const FullTableCase cases[] = {
        {0, 1, 40, false, "two pieces, room for one"},
        {0, 2, 40, true, "two pieces, room for two"},
        {100, 0, 100, true, "the old text's three pieces make the room"},
        {39, 0, 40, false, "one piece short once the old one goes"},
    };
    std::vector<int16_t> fillers;
    for (const FullTableCase& c : cases) {
        SCOPED_TRACE(c.why);
        // A refused case leaves AbortFlag set, which would spoil the check of a stored case after
        // it.
        AbortFlag = 0;
        std::string old(c.oldLength, 'o');
        std::string text(c.newLength, 'n');
        // Makes room for ten records, enough for the old text's three pieces at most. The other
        // fillers stay from case to case, so the table is not filled anew each time.
        while (Tables[kTextTable].usedCount > kMaxRecordsPerTable - 10) {
            DeleteRecord(kTextTable, fillers.back());
            fillers.pop_back();
        }
        int16_t oldFirst = WriteChainText2(kCardsTable, 1, 0, old.c_str());
        // The old text's pieces are already in usedCount, so left is the room beside them. With 0
        // left and an old text of 39, a new one of 40 needs two pieces but gains only one.
        while (Tables[kTextTable].usedCount < kMaxRecordsPerTable - c.left) {
            int16_t recno;
            ASSERT_TRUE(NewRecord(kTextTable, 4, &recno));
            fillers.push_back(recno);
        }
        while (Tables[kTextTable].usedCount > kMaxRecordsPerTable - c.left) {
            DeleteRecord(kTextTable, fillers.back());
            fillers.pop_back();
        }
        int16_t count = Tables[kTextTable].usedCount;
        gAlerts = AlertLog{};
        int16_t first = WriteChainText2(kCardsTable, 1, oldFirst, text.c_str());
        if (c.stored) {
            EXPECT_EQ(Read(kTextTable, first), text);
            EXPECT_FALSE(AbortFlag);
            EXPECT_TRUE(gAlerts.shown.empty());
            // Each case removes its text, so that only fillers remain for the next one.
            DeleteChainText2(first);
        } else {
            EXPECT_EQ(first, oldFirst) << "the caller keeps its old text";
            EXPECT_EQ(Read(kTextTable, first), old);
            EXPECT_EQ(Tables[kTextTable].usedCount, count) << "nothing written";
            EXPECT_TRUE(AbortFlag);
            EXPECT_EQ(gAlerts.Count(130), 1) << "the table-full message";
            DeleteChainText2(oldFirst);
        }
    }
    AbortFlag = 0;
    EXPECT_FALSE(DamagedFlag);
}

}  // namespace
