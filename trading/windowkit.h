// windowkit.h -- the window helpers live in the framework, where the
// ledger's windows share them.
#pragma once

#include "app/windowkit.h"
