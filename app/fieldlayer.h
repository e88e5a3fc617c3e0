// fieldlayer.h -- the field layer's part of start-up: the entries of
// Modules and of the platform hooks that it serves, and the computed
// fields whose values it computes.
#pragma once

// Fills every such entry that is still empty (a test's fake stays) and
// registers the value functions with the field dictionary.
void InstallFieldLayer();
// Puts the field layer's own state back as a program that has just
// started has it: the edit buffer, the parse results, the default date,
// the fiscal year, the typing state, the picture clipboard (freed) and
// the previous click. The international settings stay as read.
void ResetFieldLayer();
