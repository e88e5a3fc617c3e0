// fixture.h -- small data files built in the test, alerts answered by the
// test, and a model of the records a file should hold.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/verify.h"

// Every alert shown, and the answers the next ones get (1 when none left).
struct AlertLog {
    std::vector<int16_t> shown;     // alert ids in order
    std::vector<std::string> texts; // ^0 and ^1 of each, joined by " | "
    std::vector<int16_t> answers;   // consumed front first
    int Count(int16_t alertId) const;
};
extern AlertLog gAlerts;

// Resets the engine and the flags, and answers alerts from gAlerts.
void ResetEngineForTest();
// TablesAreValid, with the rule broken as the failure's message: checked
// after saves, when records are compared with a model, and at the end of
// the record, chain and field tests.
::testing::AssertionResult EngineIsValid();

// The bytes of a file of the test's folder ("" when missing).
std::vector<uint8_t> ReadFileBytes(const std::string& name);
void WriteFileBytes(const std::string& name, const std::vector<uint8_t>& bytes);
// Writes through a new file renamed over the name, so the name gets a
// fresh file that no open handle shares.
void ReplaceFileBytes(const std::string& name, const std::vector<uint8_t>& bytes);

// Creates a data file whose 22 tables hold only their header records, the
// way the new-file command does, and leaves it open with every table open.
void CreateTestDataFile(const std::string& name);
// Opens an existing file and every table; the open result.
int OpenTestDataFile(const std::string& name);
void OpenAllTables();
void CloseTestDataFile();

// (table, record number) -> the record's bytes.
typedef std::map<std::pair<int, int>, std::vector<uint8_t>> RecordModel;

// A new record of `table` whose bytes after the header are `fill`,
// recorded in the model.
int16_t AddRecord(RecordModel& model, int table, int16_t kind, uint8_t fill);
void ChangeRecord(RecordModel& model, int table, int16_t recno, uint8_t fill);
void RemoveRecord(RecordModel& model, int table, int16_t recno);
// Every record of every table equals the model, and nothing else is there.
void ExpectRecordsEqualModel(const RecordModel& model);

::testing::AssertionResult FileVerifies(const std::string& name);
// SaveDataFile, then a check that it left the engine valid, saved or not.
bool SaveForTest();
// The calls of the whole stand-in that one save makes, counted in a child
// so that the parent's state stays as it is; -1 when it cannot be told.
long CountSaveCalls();
