// fieldtest.h -- what the field layer's unit tests share: international
// settings of three countries set directly, a window entry without a
// window (for the routines that only read and write the current entry),
// and a small data file with the program's own MVTXRES.RES open.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/datetext.h"
#include "app/fieldedit.h"
#include "app/fieldlayer.h"
#include "app/framework.h"
#include "app/intl.h"
#include "app/periods.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/reset.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/memory.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "tests/app/datafiletest.h"
#include "win16/standin/faults.h"

namespace fieldtest {

// --- international settings -------------------------------------------------------

inline void SetText(char* to, size_t room, const char* text) {
    std::snprintf(to, room, "%s", text);
}

// Windows 3.1 set up for the United Kingdom, as the kernel answers it.
inline IntlValues UkSettings() {
    IntlValues v{};
    v.metric = 1;
    SetText(v.decimalSeparator, sizeof v.decimalSeparator, ".");
    SetText(v.thousandsSeparator, sizeof v.thousandsSeparator, ",");
    SetText(v.currencySymbol, sizeof v.currencySymbol, "\xA3");
    v.currencyFirst = 1;
    v.leadingZero = 1;
    v.currencyDigits = 2;
    v.negativeMoneyStyle = 1;
    v.dateOrder = 1;
    SetText(v.dateSeparator, sizeof v.dateSeparator, "/");
    v.dayLeadingZero = 1;
    v.monthLeadingZero = 1;
    SetText(v.timeSeparator, sizeof v.timeSeparator, ":");
    SetText(v.morningText, sizeof v.morningText, "AM");
    SetText(v.afternoonText, sizeof v.afternoonText, "PM");
    v.twentyFourHour = 1;
    SetText(v.percentSign, sizeof v.percentSign, "%");
    SetText(v.period13Mark, sizeof v.period13Mark, "*");
    SetText(v.bracketForm, sizeof v.bracketForm, "(^0)");
    BuildMoneyTemplates(&v);
    return v;
}

// The United States: month first, no leading zeros, brackets for negative
// amounts, a 12-hour clock.
inline IntlValues UsSettings() {
    IntlValues v = UkSettings();
    v.metric = 0;
    SetText(v.currencySymbol, sizeof v.currencySymbol, "$");
    v.negativeMoneyStyle = 0;
    v.dateOrder = 0;
    v.dayLeadingZero = 0;
    v.monthLeadingZero = 0;
    v.twentyFourHour = 0;
    BuildMoneyTemplates(&v);
    return v;
}

// Germany: comma decimals, point grouping, the euro after the amount,
// dates with points.
inline IntlValues ContinentalSettings() {
    IntlValues v = UkSettings();
    SetText(v.decimalSeparator, sizeof v.decimalSeparator, ",");
    SetText(v.thousandsSeparator, sizeof v.thousandsSeparator, ".");
    SetText(v.currencySymbol, sizeof v.currencySymbol, "\x80");
    v.currencyFirst = 0;
    v.negativeMoneyStyle = 5;
    SetText(v.dateSeparator, sizeof v.dateSeparator, ".");
    BuildMoneyTemplates(&v);
    return v;
}

// France: as Germany with a blank between the thousands.
inline IntlValues SpaceGroupedSettings() {
    IntlValues v = ContinentalSettings();
    SetText(v.thousandsSeparator, sizeof v.thousandsSeparator, " ");
    SetText(v.currencySymbol, sizeof v.currencySymbol, "F");
    BuildMoneyTemplates(&v);
    return v;
}

// Keeps the settings and the fiscal year of a test apart from the next.
class IntlScope {
public:
    IntlScope() : intl_(IntlSettings), noSymbol_(NoCurrencySymbol), fourDigits_(FourDigitYearOption) {}
    ~IntlScope() {
        IntlSettings = intl_;
        NoCurrencySymbol = noSymbol_;
        FourDigitYearOption = fourDigits_;
        SetFiscalYear(12, 0, 12);
        SetDefaultDate(0, false);
    }

private:
    IntlValues intl_;
    uint8_t noSymbol_;
    uint8_t fourDigits_;
};

inline Date DateOf(int year, int month, int day) { return DateOfDay(int16_t(year), int16_t(month), int16_t(day)); }

// --- a window entry without a window -------------------------------------------------

// Entry 0 of the window table with the given display items, current;
// the table is emptied again afterwards.
class FakeWindowEntry {
public:
    explicit FakeWindowEntry(const std::vector<DisplayItem>& items = {}) {
        std::memset(&WindowTable[0], 0, sizeof WindowTable[0]);
        WindowEntry& e = WindowTable[0];
        e.rowStyle = -1;
        if (!items.empty()) {
            e.displayItems = NewHandle(int32_t(items.size() * sizeof(DisplayItem)));
            std::memcpy(e.displayItems, items.data(), items.size() * sizeof(DisplayItem));
            e.displayItemCount = int16_t(items.size());
        }
        savedCount_ = WindowCount;
        savedIndex_ = CurrentWindowIndex;
        WindowCount = 1;
        CurrentWindowIndex = 0;
    }
    ~FakeWindowEntry() {
        if (WindowTable[0].displayItems != nullptr) DisposHandle(WindowTable[0].displayItems);
        std::memset(&WindowTable[0], 0, sizeof WindowTable[0]);
        WindowCount = savedCount_;
        CurrentWindowIndex = savedIndex_;
    }
    WindowEntry& entry() { return WindowTable[0]; }

private:
    int16_t savedCount_;
    int16_t savedIndex_;
};

inline DisplayItem Item(int16_t id, uint8_t flags) {
    DisplayItem item{};
    item.rect = ItemRect{10, int16_t(10 * id), 100, int16_t(10 * id + 12)};
    item.id = id;
    item.flags = flags;
    return item;
}

// --- the program's resources and a data file ----------------------------------------

// Every alert is recorded with its ^0 and answered with `answer`.
struct SeenAlert {
    int16_t id;
    std::string text;
};
inline std::vector<SeenAlert>& SeenAlerts() {
    static std::vector<SeenAlert> alerts;
    return alerts;
}
inline int16_t& AlertAnswer() {
    static int16_t answer = 1;
    return answer;
}
inline int16_t RecordAlert(int16_t alertId, FARPROC, AlertKind) {
    SeenAlerts().push_back({alertId, ParamTextStrings[0]});
    return AlertAnswer();
}

// MVTXRES.RES of the build open, alerts recorded.
class ProgramResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(OpenResFile(MVTX_BINARY_DIR "/MVTXRES.RES"), 0) << "build the target mvtxres";
        SeenAlerts().clear();
        AlertAnswer() = 1;
        gAlertDialogProcs.RunAlert = RecordAlert;
        AbortFlag = 0;
    }
    void TearDown() override {
        gAlertDialogProcs.RunAlert = nullptr;
        CloseAllResFiles();
        AbortFlag = 0;
    }
    IntlScope intl_;
};

// A file of empty tables written in the test's folder and opened, with
// every table loaded.
class FieldDataFileTest : public ProgramResourcesTest {
protected:
    void SetUp() override {
        ProgramResourcesTest::SetUp();
        ResetEngine();
        datafiletest::OpenEmptyDataFile("FIELDS.DAT", 1);
    }
    void TearDown() override {
        ResetEngine();
        std::remove("FIELDS.DAT");
        ProgramResourcesTest::TearDown();
    }

    static void ResetEngine() {
        ClearInjectedFaults();
        ResetDataEngineForTest();
        AbortFlag = 0;
    }

    // A new record of `table` whose bytes `fill` writes.
    template <typename Fill>
    static int16_t MakeRecord(int table, int16_t kind, Fill fill) {
        return datafiletest::MakeRecord(table, kind, fill);
    }

    // The bytes of a record, read back.
    static std::vector<uint8_t> RecordBytes(int table, int16_t recno) {
        Handle r = GetRecord(table, recno);
        std::vector<uint8_t> bytes(r, r + RecordSize[table]);
        ReleaseRecord(table, recno);
        return bytes;
    }
};

}  // namespace fieldtest
