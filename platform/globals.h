// globals.h -- the few flags of the data segment that every layer shares.
//
// AbortFlag: any step that fails or is cancelled sets it; every caller
// tests it after each step; the main loop clears it at the start of each
// turn. QuitFlag ends the main loop after the current message.
#pragma once

#include <cstdint>

extern uint8_t AbortFlag;
extern uint8_t QuitFlag;
