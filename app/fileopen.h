// fileopen.h -- the opening half of the data file's life: opening and
// checking a file, File > Open, Revert to Saved, a file dropped on the
// frame, and the making of a new file handed to the data engine.
//
// Every path is used as the user gave or chose it, by its full name and
// with its own letter case; nothing is opened through OpenFile's 128-byte
// buffer. The closing half (prompt, save, close) is lifecycle.cpp's.
#pragma once

#include <cstdint>

#include "win16/win16.h"

// While set, opening a file does not write its path into the settings
// file as "dataFile"; cleared after every Open dialog.
extern uint8_t SkipDataFileSetting;

// Opens the file at DataFilePath and checks it: a data file of this
// program's version and edition, the password, the settings applied, the
// name shown, the path remembered, the disk's room. The result is in
// AbortFlag and DataFileNamed; a refused file is closed again.
void OpenAndCheckDataFile();
// Whether the file at DataFilePath begins as a data file does.
bool CheckDataFileSignature();
// File > Open: closes the file (asking to save), then offers the Open
// dialog until a file opens, a new name starts the interview, or the user
// gives up (the program then ends).
void OpenDataFileDialog();
// File > Revert to Saved.
void RevertToSaved();
// A file dropped on the frame.
void DropDataFile(HDROP drop);
// The free bytes on the disk of the file at `path` (0 when unknown).
uint64_t FreeSpaceOfDataDrive(const char* path);
// The version as the alerts show it: "1", or "1.2" (out: 32 bytes).
void FormatVersionText(int16_t major, int16_t minor, char* text);
// Fills the lifecycle's entries of Modules, the new file's services and
// the data engine's settings hooks.
void InstallDataFileLifecycle();

// lifecycle.cpp: closes every program window, the Command Centre too,
// last first, while AbortFlag stays clear, with ClosingUnsavedFlag set so
// that no window asks its own question; each window's field being edited
// is given up first.
void CloseEveryWindowUnsaved();
// lifecycle.cpp: throws the open file's changes away and closes it.
void CloseTheDataFile();
