// system.cpp -- the clock, the version and mode queries and the program's
// instance.
//
// Two clocks stand behind GetTickCount and GetLocalDateTime:
//
//   real     ticks = the monotonic clock in ms; now = the machine's local time
//   virtual  ticks and now start where UseVirtualClock put them and move
//            together, only by AdvanceVirtualClock and by 1 ms on each
//            TickOnPoll (every poll of the message queue)
//
// The virtual "now" is kept as milliseconds on the calendar, without time
// zones or summer time, so a test that advances it across midnight or a
// month end sees the next day.
//
// Reproduced: Windows 3.1 in enhanced mode on a 386 with a coprocessor
// (GetVersion 3.10 on DOS 5.0, GetWinFlags); MakeProcInstance answers the
// procedure itself, as there are no data segments to bind.
#include "win16/kernel/system.h"

#include <cassert>
#include <cstdint>
#include <ctime>

#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

struct VirtualClock {
    bool inUse = false;
    DWORD ticks = 0;
    int64_t nowMs = 0;  // ms since 1 January 1970 00:00 on the calendar
};
VirtualClock gClock;

constexpr int64_t kMsPerDay = 86400000;

// Days from 1 January 1970 to year-month-day of the Gregorian calendar
// (the proleptic calendar, counted in 400-year eras of 146,097 days).
int64_t DaysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int* year, int* month, int* day) {
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // 0 is March
    *day = (int)(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    *month = (int)(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    *year = (int)(yearOfEra + era * 400 + (*month <= 2));
}

DWORD RealTicks() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (DWORD)((uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_nsec / 1000000u);
}

void RealLocalDateTime(LocalDateTime* now) {
    time_t seconds = time(nullptr);
    struct tm local;
    localtime_r(&seconds, &local);
    *now = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

struct ProgramModule {
    const char* name;
};
const ProgramModule kProgram = {"MORVNTX"};

}  // namespace

DWORD GetTickCount() { return gClock.inUse ? gClock.ticks : RealTicks(); }

DWORD GetCurrentTime() { return GetTickCount(); }

// Low word: 3 then 10 (Windows 3.10); high word: DOS 5.0, major in the
// high byte.
DWORD GetVersion() { return 0x05000A03; }

// GetWinFlags cannot fail; a test that plans its failure gets the flags
// of real mode, which the stand-in never runs in otherwise.
DWORD GetWinFlags() {
    if (ShouldFailCall("GetWinFlags")) return WF_CPU386 | WF_80x87;
    return WF_PMODE | WF_ENHANCED | WF_CPU386 | WF_80x87;
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }

void FreeProcInstance(FARPROC) {}

HINSTANCE GetProgramInstance() {
    static HINSTANCE instance =
        NewStandInHandle(HandleKind::Module, const_cast<ProgramModule*>(&kProgram));
    return instance;
}

void GetLocalDateTime(LocalDateTime* now) {
    if (!gClock.inUse) {
        RealLocalDateTime(now);
        return;
    }
    int64_t days = gClock.nowMs / kMsPerDay;
    int64_t msOfDay = gClock.nowMs % kMsPerDay;
    if (msOfDay < 0) {
        msOfDay += kMsPerDay;
        --days;
    }
    CivilFromDays(days, &now->year, &now->month, &now->day);
    int seconds = (int)(msOfDay / 1000);
    now->hour = seconds / 3600;
    now->minute = seconds / 60 % 60;
    now->second = seconds % 60;
}

void UseVirtualClock(DWORD ticks, const LocalDateTime& now) {
    assert(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
    assert(now.hour >= 0 && now.hour < 24 && now.minute >= 0 && now.minute < 60);
    assert(now.second >= 0 && now.second < 60);
    gClock.inUse = true;
    gClock.ticks = ticks;
    gClock.nowMs = DaysFromCivil(now.year, now.month, now.day) * kMsPerDay +
                   ((int64_t)now.hour * 3600 + now.minute * 60 + now.second) * 1000;
}

void UseRealClock() { gClock.inUse = false; }

bool VirtualClockInUse() { return gClock.inUse; }

void AdvanceVirtualClock(DWORD milliseconds) {
    if (!gClock.inUse) {
        return;  // the real clock moves by itself
    }
    gClock.ticks += milliseconds;  // wraps after 49.7 days, as Windows' count does
    gClock.nowMs += milliseconds;
}

void TickOnPoll() { AdvanceVirtualClock(1); }
