// The file verifier, the oracle of every data test: each crafted fault is
// named, none makes it read outside the file, and every seed of both fuzz
// corpora runs through it.
#include <gtest/gtest.h>

#include <dirent.h>

#include <functional>
#include <string>
#include <vector>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/save.h"
#include "data/tables.h"
#include "data/verify.h"
#include "tests/data/crafted.h"
#include "tests/data/fixture.h"

namespace {

// A saved file of cards and one text of three pieces (records 1, 2 and 3
// of table 2, chained 1 -> 2 -> 3).
std::vector<uint8_t> FileWithAText(const char* name) {
    ResetEngineForTest();
    CreateTestDataFile(name);
    RecordModel model;
    for (int i = 0; i < 3; ++i) AddRecord(model, kCardsTable, 14, (uint8_t)(i + 1));
    WriteChainText2(kCardsTable, 1, 0,
                    "a text long enough to need three pieces of thirty-nine characters each, more or less");
    EXPECT_TRUE(SaveDataFile());
    CloseTestDataFile();
    return ReadFileBytes(name);
}

std::string ProblemOf(const std::vector<uint8_t>& bytes) {
    VerifyReport report;
    if (VerifyDataImage(bytes.data(), (int32_t)bytes.size(), &report)) return "";
    return report.first;
}

struct VerifyCase {
    const char* why;
    std::function<void(const std::string& name, std::vector<uint8_t>&)> spoil;
    const char* problem;  // "" when the file is sound
};

void PutWordOfRecord(const std::string& name, std::vector<uint8_t>& b, int16_t recno, int offset, int16_t value) {
    PutInt16LE(&b[ByteOfRecord(name, kTextTable, recno, offset)], value);
}

const VerifyCase kCases[] = {
    {"the file as saved", [](auto&, auto&) {}, ""},
    {"a link beyond the record numbers, reached only by a walk",
     [](auto& n, auto& b) { PutWordOfRecord(n, b, 2, kTextNextLink, 32767); },
     "a text chain's next link does not come back"},
    {"a negative link, reached only by a walk",
     [](auto& n, auto& b) { PutWordOfRecord(n, b, 2, kTextNextLink, -5); },
     "a text chain's next link does not come back"},
    {"a link to a record that does not exist",
     [](auto& n, auto& b) { PutWordOfRecord(n, b, 3, kTextNextLink, 31000); },
     "a text chain's next link does not come back"},
    {"a cycle without a first piece",
     [](auto& n, auto& b) {
         PutWordOfRecord(n, b, 3, kTextNextLink, 1);
         PutWordOfRecord(n, b, 1, kTextNextLink + 2, 3);
     },
     "a text chain runs in a cycle"},
    {"a block map one block larger than it needs",
     [](auto&, auto& b) { b = WithSpareMapBlock(b); }, "the block map has more blocks than it needs"},
    {"the reserved file holding a block",
     [](auto&, auto& b) { b = WithReservedFileBlock(b); }, "the reserved file is not empty"},
};

TEST(Verify, NamesEveryCraftedFaultWithoutReadingOutsideTheFile) {
    std::vector<uint8_t> good = FileWithAText("verify.dat");
    for (const VerifyCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ResetEngineForTest();
        std::vector<uint8_t> bad = good;
        c.spoil("verify.dat", bad);
        EXPECT_EQ(ProblemOf(bad), c.problem);
    }
    ResetEngineForTest();
}

// Every seed of the data file and verifier corpora: the verifier answers,
// sound or not, for the whole file and for every cut of it.
TEST(Verify, EverySeedRunsThroughTheVerifier) {
    int seeds = 0;
    for (const char* corpus : {"datafile", "verify"}) {
        std::string folder = std::string(MVTX_SOURCE_DIR) + "/fuzz/seeds/" + corpus;
        DIR* dir = opendir(folder.c_str());
        ASSERT_NE(dir, nullptr) << folder;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() < 4 || name.substr(name.size() - 4) != ".dat") continue;
            SCOPED_TRACE(name);
            ++seeds;
            // A data file seed may carry a script behind its whole blocks.
            std::vector<uint8_t> bytes = ReadFileBytes(folder + "/" + name);
            bytes.resize(bytes.size() / kBlockSize * kBlockSize);
            std::string problem = ProblemOf(bytes);
            if (name.rfind("sound-", 0) == 0) {
                EXPECT_EQ(problem, "");
            }
            for (size_t cut = 1024; cut < bytes.size(); cut += 1024) {
                std::vector<uint8_t> part(bytes.begin(), bytes.begin() + (std::ptrdiff_t)cut);
                EXPECT_NE(ProblemOf(part), "");
            }
        }
        closedir(dir);
    }
    EXPECT_GT(seeds, 0);
}

}  // namespace
