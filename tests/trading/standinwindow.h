// standinwindow.h -- a window kind standing open on a borrowed layout, for
// the tests of windows that ask the entry and recurring windows (kinds 20
// and 26 to 29) what they hold, before those windows are built.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "platform/resource.h"

namespace standin {

// The kind's 'Fset' entry names the Invoice Items window, so that
// OpenWindowKind can open it.
inline void OpenStandInWindow(int16_t kind) {
    Handle fset = GetResource("Fset", kFsetId);
    ASSERT_NE(fset, nullptr);
    int32_t entryBytes = GetHandleSize(fset) / kKindCount;
    int16_t window = 1025;
    std::memcpy(fset + kind * entryBytes, &window, 2);
    ASSERT_TRUE(OpenWindowKind(kind));
}

}  // namespace standin
