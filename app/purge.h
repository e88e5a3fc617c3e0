// purge.h -- giving memory back when Windows refuses a block, the lists
// that open windows keep, and the copy of the screen colours that the data
// file stores.
//
// What may be thrown away, in this order, is what can be made again on
// demand: built selection lists that no open window keeps and nobody is
// working on, loaded tables without users or unsaved changes, and clean
// cached record copies that nobody has checked out. Only when none of that
// frees anything is the 64 KB memory reserve given back, with a warning;
// after that a purge that frees nothing says "Out of memory." and its
// caller ends the program.
#pragma once

#include <cstdint>

// Frees what it can and answers 100 when any list, table or cached record
// was freed, the reserve's size when the reserve was given back, else 0.
// The amount asked for is not looked at.
int32_t PurgeMemory(int32_t bytesWanted);
// The three cache steps of PurgeMemory, quietly.
void FreeUnneededCaches();
// The window kinds (one bit each) whose open windows keep list `kind`
// built, with the conditions of the payments and returns lists as they
// stand now.
void KindsKeepingList(int16_t kind, uint8_t kinds[13]);

enum ColourSaveRule : uint8_t {
    // The system's colours are stored in the company record when they
    // differ from it, which makes the file need saving.
    kStoreChangedColours = 0,
    // Only the colour table is refilled: the file stays as it is.
    kColourTableOnly = 1,
};
// Refills the colour table from the system and, by the rule and only
// while a data file is open, brings the company record's copy up to date.
void SaveScreenColours(ColourSaveRule rule);
