// globals.cpp -- storage of the shared flags.
#include "platform/globals.h"

uint8_t AbortFlag = 0;
uint8_t QuitFlag = 0;
