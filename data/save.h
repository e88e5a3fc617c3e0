// save.h -- writing the changed tables back, and reverting to the file.
#pragma once

#include <cstdint>

// Writes every changed table into a new image of the data file and puts it
// in the old one's place. True when the file on disk now holds every
// change. On any failure AbortFlag is set, an alert has said what
// happened, the file on disk is as it was and every change is still in
// memory, so the user can save again.
bool SaveDataFile();

// Throws every unsaved change away and opens the file again as saved.
// False (with QuitFlag set) when the file could not be opened again.
bool RevertDataFile();

// The name of the new image beside the data file (path + ".saving").
void TempImagePath(char* dst, int size);
