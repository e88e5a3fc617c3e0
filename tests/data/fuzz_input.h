// fuzz_input.h -- one input of the data file fuzz target
// (fuzz/datafile_fuzz.cpp), shared with the seed test
// (tests/data/datafile_seeds_test.cpp) so that every seed runs as an
// ordinary test.
//
// An input is a data file followed by a script:
//
//   bytes 0 .. 1024 k - 1   the file, k whole blocks (k = 0: a new, empty
//                           data file made by the engine)
//   the rest (< 1024)       the script, 3 bytes a step {op, a, b}; an empty
//                           script adds one record and saves
//
// The file is opened, every table opened and every record read; then the
// script changes, deletes and makes records, writes and deletes texts,
// saves (growing and shrinking the file) and reverts, and the work is
// saved at the end. A model of every record follows along. After every
// save that reports success the saved file must verify (when the input
// did, or was new), open again and hold exactly the model's records; a
// save must never succeed while the file is marked damaged. Whatever the
// bytes, nothing may crash, hang or end the program.
//
// Each process works on a file of its own (its process id in the name), so
// that fuzzing jobs side by side never meet in one file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "data/verify.h"
#include "platform/alert.h"
#include "platform/globals.h"
#include "tests/data/emptyfile.h"

// Closes whatever data file is open, unsaved, and clears the flags.
inline void ForgetOpenDataFile() {
    for (int t = 0; t <= kTableCount; ++t) SetTableChanged(t, 0);
    DiscardAllTables();
    if (DataFileIsOpen()) CloseDataFile();
    ForgetLogicalFiles();
    ClearTableHeaders();
    ClearFileDamage();
    AbortFlag = 0;
    QuitFlag = 0;
}

namespace datafile_harness {

typedef std::map<std::pair<int, int16_t>, std::vector<uint8_t>> Model;

const int kTextTables[] = {kTextTable, kJournalTextTable, kAddressTextTable};
// Per input, so that a run stays short: enough to grow tables across many
// blocks and the map across its first, few enough for many runs a second.
constexpr int32_t kMostNewRecords = 600;
constexpr int kMostSaves = 8;  // reverts included

struct Run {
    std::string path;
    Model model;       // every record as memory holds it
    Model saved;       // as the file holds it
    bool mustVerify;   // the input was sound (or new)
    int32_t newRecords;
    int saves;
    std::vector<int16_t> texts[23];  // first pieces of the texts written
    std::string problem;             // the first broken rule, "" if none
};

// File errors are cancelled; every other alert is answered with its first
// button.
inline int16_t AnswerAlert(int16_t alertId, FARPROC, AlertKind) { return alertId == 303 ? 2 : 1; }

inline bool IsTextTable(int t) { return TextTableFormOf(t) != nullptr; }

// Every record of table t into the model, as memory holds it now.
inline void ModelTable(Run& run, int t) {
    for (auto it = run.model.lower_bound({t, 0}); it != run.model.end() && it->first.first == t;) {
        it = run.model.erase(it);
    }
    for (int32_t i = 0; i < Tables[t].usedCount; ++i) {
        int16_t recno = DirectoryOf(t)[i].recordNumber;
        Handle r = GetRecord(t, recno);
        run.model[{t, recno}] = std::vector<uint8_t>(r, r + RecordSize[t]);
        ReleaseRecordUncached(t, recno);
    }
}

inline bool OpenRunFile(Run& run) {
    ForgetOpenDataFile();
    snprintf(DataFilePath, sizeof DataFilePath, "%s", run.path.c_str());
    if (OpenDataFile() != kOpenedDataFile) return false;
    for (int t = 2; t <= kTableCount && !QuitFlag; ++t) OpenTable(t);
    return !QuitFlag;
}

inline void Fail(Run& run, const std::string& problem) {
    if (run.problem.empty()) run.problem = problem;
}

// The rules of a save that reported success.
inline void CheckSaved(Run& run) {
    if (run.mustVerify) {
        VerifyReport report;
        if (!VerifyDataFileAt(run.path.c_str(), &report)) Fail(run, std::string("saved file: ") + report.first);
    }
    if (!OpenRunFile(run)) return Fail(run, "the saved file does not open again");
    Model reopened;
    for (int t = 1; t <= kTableCount; ++t) {
        for (int32_t i = 0; i < Tables[t].usedCount; ++i) {
            int16_t recno = DirectoryOf(t)[i].recordNumber;
            Handle r = GetRecord(t, recno);
            reopened[{t, recno}] = std::vector<uint8_t>(r, r + RecordSize[t]);
            ReleaseRecordUncached(t, recno);
        }
    }
    if (reopened != run.model) Fail(run, "the saved file does not hold the records saved");
    run.saved = run.model;
}

inline void Save(Run& run) {
    if (++run.saves > kMostSaves) return;
    bool damaged = DamagedFlag != 0;
    bool saved = SaveDataFile();
    AbortFlag = 0;
    QuitFlag = 0;
    if (saved && damaged) return Fail(run, "a file marked damaged was saved");
    if (saved) CheckSaved(run);
}

// Table a of the tables whose records the script may make, change and
// delete freely (text pieces are changed only as texts).
inline int PlainTable(uint8_t a) {
    int t = 1 + a % kTableCount;
    return IsTextTable(t) ? kCardsTable : t;
}

inline void NewRecords(Run& run, int t, int count, uint8_t fill) {
    for (int i = 0; i < count && run.newRecords < kMostNewRecords; ++i, ++run.newRecords) {
        int16_t recno = 0;
        if (!NewRecord(t, (int16_t)(fill % (kMaxRecordKind + 1)), &recno)) break;
        Handle r = GetRecord(t, recno);
        memset(r + 4, (uint8_t)(fill + i), RecordSize[t] - 4);
        RecordChanged((int16_t)(t * kFieldsPerTable + 1), recno);
        run.model[{t, recno}] = std::vector<uint8_t>(r, r + RecordSize[t]);
        ReleaseRecord(t, recno);
    }
}

inline void ChangeRecord(Run& run, int t, uint8_t which, uint8_t fill) {
    if (Tables[t].usedCount == 0) return;
    int16_t recno = DirectoryOf(t)[which % Tables[t].usedCount].recordNumber;
    Handle r = GetRecord(t, recno);
    for (int32_t at = 4 + fill % 16; at < RecordSize[t]; at += 1 + fill % 29) r[at] ^= (uint8_t)(fill | 1);
    RecordChanged((int16_t)(t * kFieldsPerTable + 1), recno);
    run.model[{t, recno}] = std::vector<uint8_t>(r, r + RecordSize[t]);
    ReleaseRecord(t, recno);
}

inline void DeleteRecords(Run& run, int t, int count, uint8_t which) {
    for (int i = 0; i < count && Tables[t].usedCount > 0; ++i) {
        int16_t recno = DirectoryOf(t)[(which + 7 * i) % Tables[t].usedCount].recordNumber;
        DeleteRecord(t, recno);
        run.model.erase({t, recno});
    }
}

// A text of up to 255 characters in place of a text written before (or as
// a new one), or that text deleted.
inline void WriteText(Run& run, uint8_t a, uint8_t b, bool erase) {
    int t = kTextTables[a % 3];
    std::vector<int16_t>& texts = run.texts[t];
    int16_t old = 0;
    size_t which = texts.empty() ? 0 : (size_t)(a >> 2) % texts.size();
    bool replace = !texts.empty() && (erase || (a & 0x80));
    if (replace) old = texts[which];
    if (erase) {
        if (!replace) return;
        DeleteChainText(t, old);
        texts.erase(texts.begin() + (std::ptrdiff_t)which);
    } else {
        char text[256];
        int length = b;
        for (int i = 0; i < length; ++i) text[i] = (char)('a' + (b + i) % 26);
        text[length] = '\0';
        int16_t first = WriteChainText(t, kCardsTable, 1, old, text);
        if (replace) texts.erase(texts.begin() + (std::ptrdiff_t)which);
        if (first != 0) texts.push_back(first);
    }
    ModelTable(run, t);
}

inline void Revert(Run& run) {
    if (++run.saves > kMostSaves) return;
    if (!RevertDataFile()) return Fail(run, "the file does not open again at revert");
    for (int t = 2; t <= kTableCount; ++t) OpenTable(t);
    run.model = run.saved;
    for (std::vector<int16_t>& texts : run.texts) texts.clear();
}

inline void RunStep(Run& run, uint8_t op, uint8_t a, uint8_t b) {
    switch (op % 9) {
    case 0: NewRecords(run, PlainTable(a), 1, b); break;
    case 1: ChangeRecord(run, PlainTable(a), a ^ b, b); break;
    case 2: DeleteRecords(run, PlainTable(a), 1, b); break;
    case 3: WriteText(run, a, b, false); break;
    case 4: WriteText(run, a, b, true); break;
    case 5: Save(run); break;
    case 6: Revert(run); break;
    case 7: NewRecords(run, PlainTable(a), 1 + b % 64, b); break;  // grows across blocks
    case 8: DeleteRecords(run, PlainTable(a), 1 + b % 64, b); break;
    }
    AbortFlag = 0;
    QuitFlag = 0;
}

// Puts the input's file at the run's path; false when it has no file part
// and no new file could be made.
inline bool PlaceFile(Run& run, const uint8_t* data, size_t fileBytes) {
    std::remove(run.path.c_str());
    std::remove((run.path + ".saving").c_str());
    if (fileBytes == 0) return WriteEmptyDataFile(run.path.c_str());
    FILE* f = fopen(run.path.c_str(), "wb");
    if (f == nullptr) return false;
    fwrite(data, 1, fileBytes, f);
    fclose(f);
    return true;
}

}  // namespace datafile_harness

struct DataFileInputResult {
    bool opened;
    std::string problem;  // the first broken rule, "" when none
};

inline DataFileInputResult RunDataFileInput(const uint8_t* data, size_t size) {
    using namespace datafile_harness;
    gAlertDialogProcs.RunAlert = AnswerAlert;
    Run run;
    run.path = "fuzz-" + std::to_string(getpid()) + ".dat";
    run.newRecords = 0;
    run.saves = 0;
    size_t fileBytes = size / kBlockSize * kBlockSize;
    ForgetOpenDataFile();
    DataFileInputResult result{false, ""};
    if (!PlaceFile(run, data, fileBytes)) return result;
    VerifyReport report;
    run.mustVerify = fileBytes == 0 || VerifyDataFileAt(run.path.c_str(), &report);
    result.opened = OpenRunFile(run);
    if (result.opened) {
        for (int t = 1; t <= kTableCount; ++t) ModelTable(run, t);
        run.saved = run.model;
        const uint8_t* script = data + fileBytes;
        size_t steps = (size - fileBytes) / 3;
        if (steps == 0) {
            NewRecords(run, kJobsTable, 1, 18);
            Save(run);
        }
        for (size_t i = 0; i < steps && run.problem.empty(); ++i) {
            RunStep(run, script[3 * i], script[3 * i + 1], script[3 * i + 2]);
        }
        if (run.problem.empty() && UnsavedChangesFlag) {
            run.saves = 0;  // the work is always saved at the end
            Save(run);
        }
    }
    result.problem = run.problem;
    ForgetOpenDataFile();
    std::remove(run.path.c_str());
    std::remove((run.path + ".saving").c_str());
    return result;
}
