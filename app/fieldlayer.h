// fieldlayer.h -- the field layer's part of start-up: the entries of
// Modules and of the platform hooks that it serves, and the computed
// fields whose values it computes.
#pragma once

// Fills every such entry that is still empty (a test's fake stays) and
// registers the value functions with the field dictionary.
void InstallFieldLayer();
