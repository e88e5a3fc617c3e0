// fixture.cpp -- the shared helpers of the data file tests.
#include "tests/data/fixture.h"
#include "tests/data/emptyfile.h"

#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "data/datafile.h"
#include "data/records.h"
#include "data/reset.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/globals.h"
#include "win16/standin/faults.h"

AlertLog gAlerts;

int AlertLog::Count(int16_t alertId) const {
    int n = 0;
    for (int16_t id : shown) n += id == alertId;
    return n;
}

static int16_t AnswerAlert(int16_t alertId, FARPROC, AlertKind) {
    gAlerts.shown.push_back(alertId);
    gAlerts.texts.push_back(std::string(ParamTextStrings[0]) + " | " + ParamTextStrings[1]);
    if (gAlerts.answers.empty()) return 1;
    int16_t answer = gAlerts.answers.front();
    gAlerts.answers.erase(gAlerts.answers.begin());
    return answer;
}

::testing::AssertionResult EngineIsValid() {
    const char* why = "";
    if (TablesAreValid(&why)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
}

void ResetEngineForTest() {
    SetCallObserver(nullptr);
    ClearInjectedFaults();
    ResetDataEngineForTest();
    AbortFlag = 0;
    QuitFlag = 0;
    gAlerts = AlertLog{};
    gAlertDialogProcs.RunAlert = AnswerAlert;
}

std::vector<uint8_t> ReadFileBytes(const std::string& name) {
    std::vector<uint8_t> bytes;
    FILE* f = fopen(name.c_str(), "rb");
    if (f == nullptr) return bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

void WriteFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void ReplaceFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(name + ".fresh", bytes);
    ASSERT_EQ(rename((name + ".fresh").c_str(), name.c_str()), 0);
}

void OpenAllTables() {
    for (int t = 2; t <= kTableCount; ++t) OpenTable(t);
}

void CreateTestDataFile(const std::string& name) {
    ASSERT_TRUE(WriteEmptyDataFile(name.c_str()));
    ASSERT_EQ(OpenTestDataFile(name), kOpenedDataFile);
}

int OpenTestDataFile(const std::string& name) {
    snprintf(DataFilePath, sizeof DataFilePath, "%s", name.c_str());
    ClearTableHeaders();
    int result = OpenDataFile();
    if (result == kOpenedDataFile) OpenAllTables();
    return result;
}

void CloseTestDataFile() {
    for (int t = 0; t <= kTableCount; ++t) SetTableChanged(t, 0);
    DiscardAllTables();
    CloseDataFile();
}

static void FillRecord(uint8_t* bytes, int table, uint8_t fill) {
    memset(bytes + 4, fill, RecordSize[table] - 4);
}

int16_t AddRecord(RecordModel& model, int table, int16_t kind, uint8_t fill) {
    int16_t recno = 0;
    EXPECT_TRUE(NewRecord(table, kind, &recno));
    Handle r = GetRecord(table, recno);
    FillRecord(r, table, fill);
    RecordChanged((int16_t)(table * 260 + 1), recno);
    model[{table, recno}] = std::vector<uint8_t>(r, r + RecordSize[table]);
    ReleaseRecord(table, recno);
    return recno;
}

void ChangeRecord(RecordModel& model, int table, int16_t recno, uint8_t fill) {
    Handle r = GetRecord(table, recno);
    FillRecord(r, table, fill);
    RecordChanged((int16_t)(table * 260 + 1), recno);
    model[{table, recno}] = std::vector<uint8_t>(r, r + RecordSize[table]);
    ReleaseRecord(table, recno);
}

void RemoveRecord(RecordModel& model, int table, int16_t recno) {
    DeleteRecord(table, recno);
    model.erase({table, recno});
}

void ExpectRecordsEqualModel(const RecordModel& model) {
    EXPECT_TRUE(EngineIsValid());
    size_t seen = 0;
    for (int t = 1; t <= kTableCount; ++t) {
        for (int32_t i = 0; i < Tables[t].usedCount; ++i) {
            int16_t recno = DirectoryOf(t)[i].recordNumber;
            auto it = model.find({t, recno});
            if (it == model.end()) {
                ADD_FAILURE() << "table " << t << " holds record " << recno << " that the model lacks";
                continue;
            }
            ++seen;
            Handle r = GetRecord(t, recno);
            EXPECT_EQ(std::vector<uint8_t>(r, r + RecordSize[t]), it->second) << "table " << t << " record " << recno;
            ReleaseRecord(t, recno);
        }
    }
    EXPECT_EQ(seen, model.size());
}

::testing::AssertionResult FileVerifies(const std::string& name) {
    std::vector<uint8_t> bytes = ReadFileBytes(name);
    VerifyReport report;
    if (VerifyDataImage(bytes.data(), (int32_t)bytes.size(), &report)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << report.first;
}

bool SaveForTest() {
    bool saved = SaveDataFile();
    EXPECT_TRUE(EngineIsValid()) << (saved ? "after a save" : "after a refused save");
    return saved;
}

long CountSaveCalls() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        static long last = 0;
        ClearInjectedFaults();
        SetCallObserver([](const char*, long n) { last = n; });
        SaveDataFile();
        SetCallObserver(nullptr);
        ssize_t w = write(fds[1], &last, sizeof last);
        _exit(w == sizeof last ? 0 : 1);
    }
    long calls = -1;
    ssize_t r = read(fds[0], &calls, sizeof calls);
    close(fds[0]);
    close(fds[1]);
    int status;
    waitpid(child, &status, 0);
    return r == sizeof calls ? calls : -1;
}
