// hooks.cpp -- the hook table, empty until the upper layers fill it.
#include "platform/hooks.h"

PlatformHooks gPlatformHooks = {};
