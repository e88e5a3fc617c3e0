// helpc_test.cpp -- the help compiler's messages: each fault names the file
// and the line, and a source with a fault gives no help file.
#include <unistd.h>

#include "tests/win16/help/helptest.h"

namespace {

struct ErrorCase {
    const char* source;
    const char* message;   // the first message, exactly
    const char* why;
};
const ErrorCase kErrors[] = {
    {"Hello\n.topic A\n.title A\n", "test.txt:1: text before the first .topic", "text with no topic"},
    {".topic A\n.title A\n.colour red\n", "test.txt:3: unknown directive .colour", "a misspelt directive"},
    {".topic A-1\n", "test.txt:1: .topic needs a name of letters, digits and \"_\" (at most 64)", "a bad name"},
    {".topic A\n.title A\n\n.topic A\n.title B\n", "test.txt:4: topic A is already defined at test.txt:1: ",
     "a name used twice"},
    {".topic A\n.title A\n.context twelve\n", "test.txt:3: .context needs a number from 0 to 4294967295",
     "a context that is not a number"},
    {".topic A\n.title A\n.context 4294967296\n", "test.txt:3: .context needs a number from 0 to 4294967295",
     "a context too large"},
    {".topic A\n.title A\n.context 7\n.topic B\n.title B\n.context 7\n",
     "test.txt:6: context 7 is already topic A's", "a context number used twice"},
    {".topic A\n.title A\n.title Again\n", "test.txt:3: the topic has a title already", "two titles"},
    {".topic A\nText\n", "test.txt:1: topic A has no .title", "no title"},
    {".topic A\n.title A\nSee {B}.\n", "test.txt:3: a link needs {text|target}", "a link without a target"},
    {".topic A\n.title A\nSee {B|B.\n", "test.txt:3: a link has no closing \"}\"", "an unclosed link"},
    {".topic A\n.title A\nOdd } here\n", "test.txt:3: a \"}\" outside a link (write \"}}\" for one)",
     "a stray brace"},
    {".topic A\n.title A\n\nFirst line\n{Nowhere|Nowhere}\n",
     "test.txt:5: link to Nowhere: no topic has that name or context number", "a link to a missing name"},
    {".topic A\n.title A\nSee {window 12|12}\n",
     "test.txt:3: link to 12: no topic has that name or context number", "a link to a missing number"},
    {".topic A\n.title A\n.contents\n.topic B\n.title B\n.contents\n",
     "test.txt:6: .contents is given already at test.txt:3: ", "two Contents topics"},
    {".topic A\n.title A\nPrice \xE2\x82\xAC 5 \xE2\x86\x92 more\n", "test.txt:3: a character that Windows-1252 lacks",
     "an arrow has no Windows-1252 code"},
    {".topic A\n.title A\n#\n", "test.txt:3: a heading without text", "an empty heading"},
    {"; only a comment\n", "helpc: no topics", "nothing to compile"},
};

TEST(Helpc, NamesTheFileAndLineOfEachFault) {
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.why);
        HelpFile file;
        std::vector<std::string> errors;
        EXPECT_FALSE(CompileHelpSources({{"test.txt", c.source}}, "T", &file, &errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front(), c.message);
        EXPECT_TRUE(file.topics.empty());
    }
}

// Text never runs on from one file's last topic into the next file.
TEST(Helpc, EachFileStartsWithItsOwnTopic) {
    HelpFile file;
    std::vector<std::string> errors;
    EXPECT_FALSE(CompileHelpSources({{"a.txt", ".topic A\n.title A\nText\n"}, {"b.txt", "Stray\n"}}, "T", &file,
                                    &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "b.txt:1: text before the first .topic");
}

TEST(Helpc, JoinsLinesAndKeepsWindows1252) {
    HelpFile file;
    std::vector<std::string> errors;
    ASSERT_TRUE(CompileHelpSources(
        {{"a.txt", ".topic A\r\n.title Caf\xC3\xA9 \xC2\xA3\r\nOne\r\n  two {{braces}}\r\n\r\n# Head\r\nThree\r\n"}},
        "T", &file, &errors));
    const HelpTopic& t = file.topics[0];
    EXPECT_EQ(t.title, "Caf\xE9 \xA3");
    ASSERT_EQ(t.blocks.size(), 3u);
    EXPECT_EQ(t.blocks[0].spans[0].text, "One two {braces}");
    EXPECT_EQ(t.blocks[1].kind, HelpBlockKind::Heading);
    EXPECT_EQ(t.blocks[1].spans[0].text, "Head");
    EXPECT_EQ(t.blocks[2].spans[0].text, "Three");
}

// The command writes the file only when every source compiled.
TEST(Helpc, CommandWritesNothingOnError) {
    WriteBytes("good.txt", std::vector<uint8_t>(kThreeTopics, kThreeTopics + std::strlen(kThreeTopics)));
    std::string bad = ".topic X\n.title X\n{to|Y}\n";
    WriteBytes("bad.txt", std::vector<uint8_t>(bad.begin(), bad.end()));
    const char* failing[] = {"helpc", "-o", "OUT.HLP", "good.txt", "bad.txt"};
    EXPECT_EQ(RunHelpc(5, (char**)failing), 1);
    EXPECT_NE(access("OUT.HLP", F_OK), 0);
    EXPECT_NE(access("OUT.HLP.tmp", F_OK), 0);

    const char* working[] = {"helpc", "--title", "Mine", "-o", "OUT.HLP", "good.txt"};
    EXPECT_EQ(RunHelpc(6, (char**)working), 0);
    HelpFile file;
    ASSERT_EQ(LoadHelpFile("OUT.HLP", &file), HelpFileErr::None);
    EXPECT_EQ(file.title, "Mine");
}

}  // namespace
