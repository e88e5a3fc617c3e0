// win16.h -- everything the stand-in offers the program, in one include.
//
// The program's own code includes this file and calls the Win16 names.
// Test-only controls of the stand-in (fault injection, the virtual clock,
// the memory budget, the headless screen) are declared in the same headers
// under "stand-in controls" and are never called by the program itself.
#pragma once

#include "win16/types.h"
#include "win16/kernel/file.h"
#include "win16/kernel/library.h"
#include "win16/kernel/localheap.h"
#include "win16/kernel/memory.h"
#include "win16/kernel/profile.h"
#include "win16/kernel/resource.h"
#include "win16/kernel/strings.h"
#include "win16/kernel/system.h"
#if __has_include("win16/gdi/gdi.h")
#include "win16/gdi/gdi.h"
#endif
#if __has_include("win16/user/user.h")
#include "win16/user/user.h"
#endif
#if __has_include("win16/comm/comm.h")
#include "win16/comm/comm.h"
#endif
#if __has_include("win16/commdlg/commdlg.h")
#include "win16/commdlg/commdlg.h"
#endif
#if __has_include("win16/shell/shell.h")
#include "win16/shell/shell.h"
#endif
#if __has_include("win16/help/help.h")
#include "win16/help/help.h"
#endif
