// messages.h -- the string lists, alerts and damage reasons of the data file
// engine.
#pragma once

#include <cstdint>

// Lists and alerts of the resource file.
constexpr int16_t kFileErrorTextsList = 300;   // causes, by 2 - error
constexpr int16_t kFileOperationsList = 301;   // operation names, by code
constexpr int16_t kTableNamesList = 516;       // item t names table t
constexpr int16_t kEditionNamesList = 542;
constexpr int16_t kTableMessagesList = 20072;  // #2 not loaded, #3 full, #4 nearly full
constexpr int16_t kFileErrorAlert = 303;
constexpr int16_t kDiskFullAlert = 306;
constexpr int16_t kSaveDamageAlert = 325;
constexpr int16_t kReadDamageAlert = 326;

// The engine's own messages (^0 is the data file's path or a table's name).
constexpr int16_t kDataMessagesList = 20240;
enum DataMessage : int16_t {
    kMsgFileInUse = 1,
    kMsgUnfinishedSave = 2,
    kMsgDamagedAtOpen = 3,     // ^0 path, ^1 one of the reasons below
    kMsgReasonCounts = 4,
    kMsgReasonLength = 5,
    kMsgReasonMap = 6,
    kMsgReasonBlockHeader = 7,
    kMsgReasonDirectory = 8,
    kMsgTableFull = 9,         // ^0 table name
    kMsgFileFull = 10,
    kMsgSaveCancelled = 11,
    kMsgFolderRefusesNewFile = 12,
    kMsgNoMemoryForSave = 13,
};

// Why an open was refused.
enum DamageReason {
    kDamageNone = 0,
    kDamageFileError,   // a read failed and the user cancelled
    kDamageCounts,
    kDamageLength,
    kDamageMap,
    kDamageBlockHeader,
    kDamageDirectory,
};

// Shows kMsgDamagedAtOpen with the reason's text.
void ShowDamagedFileAlert(DamageReason reason);
