// names.h -- the built-in constants of a resource script (names.cpp).
#pragma once

#include <cstdint>
#include <string>

// The value of a built-in name (WS_CHILD, BS_PUSHBUTTON, IDOK, VK_F1, ...);
// false when there is no such name.
bool FindBuiltInName(const std::string& name, uint32_t* value);
