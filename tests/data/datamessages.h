// datamessages.h -- the data file engine's own string lists, compiled from
// the resource sources, so that a test can tell its messages apart by
// their words.
#pragma once

// Compiles resources/mvtxres/strings-data.mvr with rescomp and opens it
// as the resource file; false when either fails.
bool OpenDataMessages();
void CloseDataMessages();
