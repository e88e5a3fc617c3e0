// windowkit.h -- the trading windows reach the shared display-item kit of
// the framework (app/windowkit.h) by their old name.
#pragma once

#include "app/windowkit.h"
