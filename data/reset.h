// reset.h -- the data engine back at its start: no file open, every table
// dropped, no header, no damage and nothing unsaved. For test fixtures,
// which call it before and after each test; the changes of an open file
// are thrown away unsaved.
#pragma once

void ResetDataEngineForTest();
