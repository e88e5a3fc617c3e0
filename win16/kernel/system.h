// system.h -- KERNEL clock, version and mode queries, the program's
// instance, and the stand-in's clock controls.
//
// The clock: for a person, GetTickCount is the real monotonic clock and
// "today" is the machine's local date. Tests switch to the virtual clock,
// which moves only when they advance it and by one millisecond on every
// poll of the message queue, so busy-waits end; "today" is then what the
// test set.
#pragma once

#include "win16/types.h"

#define WF_PMODE 0x0001
#define WF_CPU286 0x0002
#define WF_CPU386 0x0004
#define WF_CPU486 0x0008
#define WF_STANDARD 0x0010
#define WF_WIN286 0x0010
#define WF_ENHANCED 0x0020
#define WF_WIN386 0x0020
#define WF_80x87 0x0400

DWORD GetTickCount();
DWORD GetCurrentTime();
DWORD GetVersion();   // 3.10: low byte 3, next byte 10
DWORD GetWinFlags();  // WF_PMODE | WF_ENHANCED (and the CPU bits)
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);

// The program's own instance handle (its resources are found through it).
HINSTANCE GetProgramInstance();

// The full path of the running executable (a Linux path, Windows-1252),
// as Windows gives the program's own .EXE; the count of characters copied.
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);

// --- the clock ----------------------------------------------------------
struct LocalDateTime {
    int year;    // four digits
    int month;   // 1-12
    int day;     // 1-31
    int hour;
    int minute;
    int second;
};

// Now, in local time: the machine's, or the virtual clock's.
void GetLocalDateTime(LocalDateTime* now);

// Switches to the virtual clock: ticks start at `ticks` and "now" is `now`;
// both move only by AdvanceVirtualClock and by polls.
void UseVirtualClock(DWORD ticks, const LocalDateTime& now);
void UseRealClock();
bool VirtualClockInUse();
// Moves the virtual clock on (ticks and the time of day together).
void AdvanceVirtualClock(DWORD milliseconds);
// Called by the message queue on every poll: the virtual clock moves 1 ms.
void TickOnPoll();
