// helpfile_test.cpp -- the help file: what the compiler writes, the reader
// gives back; a damaged file is refused whole and never read past its end.
#include <cstring>

#include "tests/win16/help/helptest.h"

namespace {

HelpFileErr Read(const std::vector<uint8_t>& bytes, HelpFile* file) {
    // A copy of exactly the file's size, so that ASan sees any read past it.
    std::vector<uint8_t> exact(bytes);
    return ReadHelpFile(exact.data(), exact.size(), file);
}

TEST(HelpFile, ReadsBackWhatTheCompilerWrote) {
    HelpFile file;
    ASSERT_EQ(Read(CompileText(kThreeTopics), &file), HelpFileErr::None);
    EXPECT_EQ(file.title, "Test Help");
    ASSERT_EQ(file.topics.size(), 3u);
    EXPECT_EQ(file.contentsTopic, 0);
    EXPECT_EQ(file.helpOnHelpTopic, 2);
    EXPECT_EQ(FindHelpTopicByContext(file, 0), 1);
    EXPECT_EQ(FindHelpTopicByContext(file, 89), 2);
    EXPECT_EQ(FindHelpTopicByContext(file, 5), -1) << "no topic has 5";
    EXPECT_FALSE(file.topics[0].hasContext);

    const HelpBlock& p = file.topics[0].blocks[1];
    ASSERT_EQ(p.spans.size(), 5u);
    EXPECT_EQ(p.spans[0].text, "See ");
    EXPECT_EQ(p.spans[1].kind, HelpSpanKind::Link);
    EXPECT_EQ(p.spans[1].text, "the Command Centre");
    EXPECT_EQ(p.spans[1].target, 1) << "a link by context number";
    EXPECT_EQ(p.spans[3].target, 2) << "a link by name";
    EXPECT_EQ(p.spans[4].text, ".");
}

TEST(HelpFile, FindsTopicsByKeywordIgnoringCase) {
    HelpFile file;
    ASSERT_EQ(Read(CompileText(kThreeTopics), &file), HelpFileErr::None);
    EXPECT_EQ(FindHelpTopicsByKeyword(file, "VAT"), (std::vector<int>{1, 2}));
    EXPECT_EQ(FindHelpTopicsByKeyword(file, "Returns"), (std::vector<int>{2}));
    EXPECT_TRUE(FindHelpTopicsByKeyword(file, "ret").empty()) << "whole keywords only";
    EXPECT_TRUE(FindHelpTopicsByKeyword(file, "").empty());
    EXPECT_EQ(ListHelpKeywords(file),
              (std::vector<std::string>{"centres", "contents", "index", "returns", "vat"}));
}

// The shipped topics compile, and the three that the program relies on
// are there: the Command Centre by number 0, Contents, How to Use Help.
TEST(HelpFile, ShippedTopicsCompile) {
    HelpFile file;
    std::vector<std::string> errors;
    ASSERT_TRUE(CompileHelpSources(ShippedSources(), "MORVANTIX Help", &file, &errors))
        << (errors.empty() ? "" : errors.front());
    HelpFile back;
    ASSERT_EQ(Read(WriteHelpFileBytes(file), &back), HelpFileErr::None);
    int centre = FindHelpTopicByContext(back, 0);
    ASSERT_GE(centre, 0);
    EXPECT_EQ(back.topics[(size_t)centre].title, "The Command Centre");
    ASSERT_NE(back.contentsTopic, kHelpNoTopic);
    EXPECT_EQ(back.topics[back.contentsTopic].title, "Contents");
    ASSERT_NE(back.helpOnHelpTopic, kHelpNoTopic);
    EXPECT_EQ(back.topics[back.helpOnHelpTopic].title, "How to Use Help");
}

void PutWord(std::vector<uint8_t>* b, size_t at, uint16_t v) {
    (*b)[at] = (uint8_t)v;
    (*b)[at + 1] = (uint8_t)(v >> 8);
}
uint32_t GetLong(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}
void PutLong(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

struct DamageCase {
    void (*damage)(std::vector<uint8_t>*);
    HelpFileErr expected;
    const char* why;
};
const DamageCase kDamage[] = {
    {[](std::vector<uint8_t>* b) { (*b)[0] = 'X'; }, HelpFileErr::NotHelpFile, "wrong magic"},
    {[](std::vector<uint8_t>* b) { PutWord(b, 8, 2); }, HelpFileErr::NotHelpFile, "a later version"},
    {[](std::vector<uint8_t>* b) { PutWord(b, 10, 0); }, HelpFileErr::Damaged, "no topics"},
    {[](std::vector<uint8_t>* b) { PutWord(b, 10, 4000); }, HelpFileErr::Damaged, "more topics than the directory"},
    {[](std::vector<uint8_t>* b) { PutWord(b, 12, 3); }, HelpFileErr::Damaged, "Contents past the last topic"},
    {[](std::vector<uint8_t>* b) { PutWord(b, 14, 7); }, HelpFileErr::Damaged, "How to Use Help past the last"},
    {[](std::vector<uint8_t>* b) { PutLong(b, 16, 0xFFFFFFF0u); }, HelpFileErr::Damaged, "directory past the end"},
    {[](std::vector<uint8_t>* b) { PutLong(b, 20, (uint32_t)b->size() + 1); }, HelpFileErr::Damaged,
     "size says longer than the file"},
    {[](std::vector<uint8_t>* b) { PutWord(b, 24, 200); }, HelpFileErr::Damaged, "title longer than allowed"},
    {[](std::vector<uint8_t>* b) {
         size_t d = GetLong(*b, 16);
         PutLong(b, d + 12, 0x7FFFFFFF);
     },
     HelpFileErr::Damaged, "a record running past the end"},
    {[](std::vector<uint8_t>* b) {
         size_t d = GetLong(*b, 16);
         PutLong(b, d + 12, GetLong(*b, d + 12) - 1);
     },
     HelpFileErr::Damaged, "a record cut short by one byte"},
    {[](std::vector<uint8_t>* b) {
         size_t d = GetLong(*b, 16);
         PutLong(b, d + 16, 0);          // the second topic's context number
         (*b)[d + 4] = kHelpHasContext;  // the first gets one: both are 0
         PutLong(b, d, 0);
     },
     HelpFileErr::Damaged, "two topics with one context number"},
    {[](std::vector<uint8_t>* b) {
         size_t d = GetLong(*b, 16);
         size_t record = GetLong(*b, d + 8);
         (*b)[record + 1] = '\n';   // inside the first topic's name
     },
     HelpFileErr::Damaged, "a control character in a text"},
};

TEST(HelpFile, RefusesDamagedFiles) {
    const char* source = ".topic A\n.title A\n{to B|B}\n\n.topic B\n.context 4\n.title B\nb\n";
    std::vector<uint8_t> good = CompileText(source);
    HelpFile file;
    ASSERT_EQ(Read(good, &file), HelpFileErr::None);
    for (const DamageCase& c : kDamage) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bad = good;
        c.damage(&bad);
        EXPECT_EQ(Read(bad, &file), c.expected);
        EXPECT_TRUE(file.topics.empty()) << "nothing is half read";
    }
}

// A link pointing past the last topic is refused (the viewer follows
// links by index without looking again).
TEST(HelpFile, RefusesALinkToNoTopic) {
    std::vector<uint8_t> bytes = CompileText(".topic A\n.title A\n{self|A}\n");
    // The link's target is the only word 0x0000 after a span kind of 1.
    size_t at = 0;
    for (size_t i = 0; i + 2 < bytes.size(); ++i) {
        if (bytes[i] == 1 && bytes[i + 1] == 0 && bytes[i + 2] == 0 && bytes[i + 3] == 4) at = i + 1;
    }
    ASSERT_NE(at, 0u);
    PutWord(&bytes, at, 1);
    HelpFile file;
    EXPECT_EQ(Read(bytes, &file), HelpFileErr::Damaged);
}

// Every cut and every single changed byte is either read whole or refused,
// and never read past the end (ASan watches).
TEST(HelpFile, NeverReadsPastTheEnd) {
    std::vector<uint8_t> good = CompileText(kThreeTopics);
    HelpFile file;
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + (long)n);
        EXPECT_NE(ReadHelpFile(cut.data(), cut.size(), &file), HelpFileErr::None) << "cut at " << n;
    }
    for (size_t i = 0; i < good.size(); ++i) {
        for (uint8_t v : {0x00, 0x7F, 0xFF}) {
            std::vector<uint8_t> bad = good;
            bad[i] = v;
            HelpFileErr err = Read(bad, &file);
            if (err == HelpFileErr::None) {
                for (const HelpTopic& t : file.topics) {
                    for (const HelpBlock& b : t.blocks) {
                        for (const HelpSpan& s : b.spans) {
                            if (s.kind == HelpSpanKind::Link) {
                                EXPECT_LT(s.target, file.topics.size());
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(HelpFile, LoadsFromDiskAndTellsMissingFromDamaged) {
    HelpFile file;
    EXPECT_EQ(LoadHelpFile("NOSUCH.HLP", &file), HelpFileErr::NotFound);
    WriteBytes("GOOD.HLP", CompileText(kThreeTopics));
    EXPECT_EQ(LoadHelpFile("good.hlp", &file), HelpFileErr::None) << "names match ignoring case";
    EXPECT_EQ(file.topics.size(), 3u);
    WriteBytes("EMPTY.HLP", {});
    EXPECT_EQ(LoadHelpFile("EMPTY.HLP", &file), HelpFileErr::NotHelpFile);
}

}  // namespace
