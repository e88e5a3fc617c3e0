// listfixture.h -- the fixture of the selection-list tests: the window
// tests' data-file fixture, with a small file made in the test (a chart
// of accounts, items, jobs, cards, sales and purchases, journal lines,
// list entries and VAT codes), linked the way the modules that own those
// records link them.
//
//   chart: Balance Sheet (0)        Profit and Loss (0)
//            Assets (1, class 0)       Income (1, class 3)
//              Current Assets (2, H)     Sales (2)
//                Bank Account (3, bank)  Other Income (2)
//                Cash (3)              Cost of Sales (1, class 4)
//              Équipement (2)          Expenses (1, class 5)
//            Liabilities (1, class 1)    Rent (2)
//              VAT Control (2)
//            Capital (1, class 2)
//              Capital Account (2)
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/framework.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/listsort.h"
#include "app/modules.h"
#include "app/recordfilter.h"
#include "data/datafile.h"
#include "data/fields.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/dates.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/strutil.h"
#include "tests/app/openkindtest.h"

namespace listfixture {

using openkindtest::Alerts;

// A date as the program counts it.
inline uint32_t DateOf(int year, int month, int day) {
    DateTimeRec rec{};
    rec.year = int16_t(year);
    rec.month = int16_t(month);
    rec.day = int16_t(day);
    Date date = 0;
    Date2Secs(&rec, &date);
    return date;
}

struct AccountSpec {
    const char* name;
    int16_t level;
    int16_t accountClass;
    uint16_t flags;
};
// AccountFlags: 0 header, 1 postable, 2 credit-natured, 4 bank.
constexpr uint16_t kHeader = 0x0001, kPostable = 0x0002, kCredit = 0x0004, kBank = 0x0010;

// The data-file fixture of the window tests, with every table open, the
// lists empty, the builders in place and no choice made.
class ListFileTest : public openkindtest::AppDataFileTest {
protected:
    void SetUp() override {
        AppDataFileTest::SetUp();
        OpenTable(kSettingsTable);
        DisposeAllLists();
        ResetListChoices();
        ClearRecordFilter();
        PutBackReportSortKeys(ReportSortKeyTable{nullptr, 0});
        InstallListBuilders();
        CopyString("*", NameSearchWildcards[0]);
        CopyString("?", NameSearchWildcards[1]);
        DataFileNamed = 1;
    }

    void TearDown() override {
        DisposeAllLists();
        PutBackReportSortKeys(ReportSortKeyTable{nullptr, 0});
        DataFileNamed = 0;
        JournalType = 0;
        AppDataFileTest::TearDown();
    }

    // The program's windows get the program's own window procedure, so that
    // they paint, take clicks and press buttons as in the program.
    static void UseProgramWindowProcedure() {
        for (const char* name : {kChildClassName, kDialogClassName}) {
            UnregisterClass(name, 0);
            WNDCLASS wc{};
            wc.lpfnWndProc = CHILDWNDPROC;
            wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
            wc.lpszClassName = name;
            wc.cbWndExtra = 8;
            wc.hCursor = LoadCursor(0, IDC_ARROW);
            RegisterClass(&wc);
        }
    }

    // --- records ---------------------------------------------------------------------

    template <typename Change>
    static void ChangeRecord(int table, int16_t recno, Change change) {
        Handle r = GetRecord(table, recno);
        change(r);
        RecordChanged(int16_t(table * 260), recno);
        ReleaseRecord(table, recno);
    }
    static void PutWord(uint8_t* at, int16_t v) { PutInt16LE(at, v); }
    static int16_t WordOf(int table, int16_t recno, int offset) {
        Handle r = GetRecord(table, recno);
        int16_t v = GetInt16LE(r + offset);
        ReleaseRecord(table, recno);
        return v;
    }
    static void SetWord(int table, int16_t recno, int offset, int16_t v) {
        ChangeRecord(table, recno, [&](uint8_t* r) { PutInt16LE(r + offset, v); });
    }
    // Links the records in order through the 16-bit link at linkOffset
    // (previous at linkOffset + 2); the chain's head goes to header word
    // headOffset of the table when it is not negative.
    static void Chain(int table, int linkOffset, int headOffset, const std::vector<int16_t>& records) {
        for (size_t i = 0; i < records.size(); ++i) {
            ChangeRecord(table, records[i], [&](uint8_t* r) {
                PutInt16LE(r + linkOffset, i + 1 < records.size() ? records[i + 1] : int16_t(0));
                PutInt16LE(r + linkOffset + 2, i > 0 ? records[i - 1] : int16_t(0));
            });
        }
        if (headOffset >= 0) SetHeaderWord(table, headOffset, records.empty() ? int16_t(0) : records[0]);
    }

    // --- the chart of accounts ----------------------------------------------------------

    // Builds the tree from the accounts in depth-first order (levels as
    // given), the class roots, the two roots and the name chain.
    std::vector<int16_t> MakeChart(const std::vector<AccountSpec>& specs) {
        std::vector<int16_t> records;
        for (const AccountSpec& s : specs) {
            records.push_back(MakeRecord(kAccountsTable, 7, [&](uint8_t* r) {
                PutWord(r + 4, s.level);
                PutWord(r + 18, s.accountClass);
                PutWord(r + 466, int16_t(s.flags));
                PutText(r + 434, s.name);
            }));
            names_[s.name] = records.back();
        }
        // Parents, first children and siblings from the levels.
        std::vector<int16_t> lastAtLevel(10, 0), parentOf(records.size(), 0);
        int16_t lastRoot = 0;
        for (size_t i = 0; i < specs.size(); ++i) {
            int16_t level = specs[i].level;
            int16_t record = records[i];
            int16_t parent = level > 0 ? lastAtLevel[size_t(level - 1)] : int16_t(0);
            int16_t previous = lastAtLevel[size_t(level)];
            if (level == 0) previous = 0;  // the two roots are trees of their own
            SetWord(kAccountsTable, record, 10, parent);
            if (previous != 0) {
                SetWord(kAccountsTable, previous, 6, record);
                SetWord(kAccountsTable, record, 8, previous);
            } else if (parent != 0) {
                SetWord(kAccountsTable, parent, 12, record);
            }
            lastAtLevel[size_t(level)] = record;
            for (size_t deeper = size_t(level) + 1; deeper < 10; ++deeper) lastAtLevel[deeper] = 0;
            if (level == 0) {
                SetHeaderWord(kAccountsTable, lastRoot == 0 ? 8 : 10, record);
                lastRoot = record;
            }
            if (level == 1) SetHeaderWord(kAccountsTable, 12 + 2 * specs[i].accountClass, record);
        }
        // The name chain: every account below the roots, in lstrcmp order.
        std::vector<int16_t> named;
        for (size_t i = 0; i < specs.size(); ++i) {
            if (specs[i].level > 0) named.push_back(records[i]);
        }
        std::stable_sort(named.begin(), named.end(), [&](int16_t a, int16_t b) {
            return lstrcmp(NameOf(a).c_str(), NameOf(b).c_str()) < 0;
        });
        Chain(kAccountsTable, 14, 34, named);
        return records;
    }

    void MakeStandardChart() {
        MakeChart({
            {"Balance Sheet", 0, 0, kHeader},
            {"Assets", 1, 0, kHeader},
            {"Current Assets", 2, 0, kHeader},
            {"Bank Account", 3, 0, kPostable | kBank},
            {"Cash", 3, 0, kPostable},
            {"\xC9quipement", 2, 0, kPostable},
            {"Liabilities", 1, 1, kHeader | kCredit},
            {"VAT Control", 2, 1, kPostable | kCredit},
            {"Capital", 1, 2, kHeader | kCredit},
            {"Capital Account", 2, 2, kPostable | kCredit},
            {"Profit and Loss", 0, 3, kHeader},
            {"Income", 1, 3, kHeader | kCredit},
            {"Sales", 2, 3, kPostable | kCredit},
            {"Other Income", 2, 3, kPostable | kCredit},
            {"Cost of Sales", 1, 4, kHeader},
            {"Expenses", 1, 5, kHeader},
            {"Rent", 2, 5, kPostable},
        });
    }

    std::string NameOf(int16_t account) {
        char name[256];
        GetAccountName(account, name);
        return name;
    }

    // --- items, jobs, cards ----------------------------------------------------------

    int16_t MakeItem(const char* number, const char* name, double price, int16_t history = 0) {
        int16_t r = MakeRecord(kItemsTable, 8, [&](uint8_t* b) {
            PutText(b + 132, number);
            PutText(b + 146, name);
            PutDoubleLE(b + 26, price);
            PutWord(b + 18, history);
        });
        names_[number] = r;
        return r;
    }
    int16_t MakeJob(const char* number, const char* name) {
        int16_t r = MakeRecord(kJobsTable, 20, [&](uint8_t* b) {
            PutText(b + 532, number);
            PutText(b + 502, name);
        });
        names_[number] = r;
        return r;
    }
    // type 0 customer, 1 supplier, 2 employee, 3 personal.
    int16_t MakeCard(int16_t type, const char* name, const char* code = "", const char* letters = "",
                     int16_t history = 0, double balance = 0) {
        int16_t r = MakeRecord(kCardsTable, int16_t(15 + type), [&](uint8_t* b) {
            PutText(b + 12, name);
            PutText(b + 46, code);
            uint32_t set = 0;
            for (const char* p = letters; *p; ++p) set |= 1u << (*p - 'A');
            PutInt32LE(b + 155, int32_t(set));
            PutWord(b + 172, history);
            PutDoubleLE(b + 242, balance);
        });
        names_[name] = r;
        return r;
    }
    // Links the cards of one type (chain index type + 1) and all cards
    // (chain 0), each in lstrcmp order of their names.
    void LinkCards(const std::vector<int16_t>& cards) {
        auto byName = [&](std::vector<int16_t> v) {
            std::stable_sort(v.begin(), v.end(), [&](int16_t a, int16_t b) {
                char x[256], y[256];
                GetCardName(a, x);
                GetCardName(b, y);
                return lstrcmp(x, y) < 0;
            });
            return v;
        };
        Chain(kCardsTable, 8, 4, byName(cards));
        for (int16_t type = 0; type < 4; ++type) {
            std::vector<int16_t> ofType;
            for (int16_t c : cards) {
                if (WordOf(kCardsTable, c, 0) == 15 + type) ofType.push_back(c);
            }
            Chain(kCardsTable, 4, 4 + 2 * (type + 1), byName(ofType));
        }
    }

    // --- sales and purchases ------------------------------------------------------------

    // side 0 sale, 1 purchase; status 0 order, 1 open, 2 credit, 3 closed.
    int16_t MakeDocument(int16_t side, const char* number, int16_t card, int16_t status, double balance,
                         uint32_t date = 0) {
        int16_t r = MakeRecord(kInvoicesTable, 22, [&](uint8_t* b) {
            PutText(b + 126, number);
            PutWord(b + 28, card);
            PutWord(b + 144, int16_t(status | (side ? 0x0010 : 0)));
            PutDoubleLE(b + 108, balance);
            PutDoubleLE(b + 52, balance);
            PutInt32LE(b + 48, int32_t(date));
        });
        names_[number] = r;
        return r;
    }
    // The ledger's chain k (0-3 status, 4 number) in the given order.
    void LinkDocuments(int16_t side, int16_t chain, const std::vector<int16_t>& documents) {
        Chain(kInvoicesTable, chain == 4 ? 16 : 4, 22 + 2 * (5 * side + chain), documents);
    }
    // The card's chain of a status.
    void LinkCardDocuments(int16_t card, int16_t status, const std::vector<int16_t>& documents) {
        Chain(kInvoicesTable, 12, -1, documents);
        SetWord(kCardsTable, card, 266 + 2 * status, documents.empty() ? int16_t(0) : documents[0]);
    }

    // --- journal lines -----------------------------------------------------------------

    int16_t MakeLine(int16_t journal, int16_t account, uint32_t date, int16_t card = 0, int16_t reconcile = 0) {
        return MakeRecord(kJournalLinesTable, 10, [&](uint8_t* b) {
            PutWord(b + 18, journal);
            PutWord(b + 12, account);
            PutWord(b + 24, card);
            PutInt32LE(b + 56, int32_t(date));
            PutWord(b + 70, reconcile);
        });
    }
    // The lines of one transaction, linked in order.
    void Transaction(const std::vector<int16_t>& lines) { Chain(kJournalLinesTable, 8, -1, lines); }

    // --- list entries and VAT codes ------------------------------------------------------

    int16_t MakeListEntry(const char* text) {
        return MakeRecord(kListEntriesTable, 28, [&](uint8_t* b) { PutText(b + 12, text); });
    }
    // Codes 1..10 from the letters given ("" for an empty code).
    void MakeVatCodes(const std::vector<const char*>& letters, const std::vector<double>& rates = {}) {
        int16_t r = MakeRecord(kSettingsTable, 2, [&](uint8_t* b) {
            for (size_t i = 0; i < letters.size() && i < 10; ++i) {
                uint8_t* entry = b + 4 + 32 * i;
                entry[29] = uint8_t(letters[i][0]);
                PutDoubleLE(entry, i < rates.size() ? rates[i] : 0.0);
                char name[32];
                std::snprintf(name, sizeof name, "Code %s", letters[i]);
                PutText(entry + 8, name);
            }
        });
        SetHeaderWord(kSettingsTable, kVatCodeTableRecordWord, r);
    }

public:
    // --- reading lists ---------------------------------------------------------------------

    static std::vector<int16_t> Entries(int16_t kind) {
        std::vector<int16_t> v;
        for (int16_t i = 0; i < ListRecordCount(kind); ++i) v.push_back(ListRecord(kind, i));
        return v;
    }
    int16_t R(const char* name) { return names_.at(name); }
    std::vector<int16_t> Rs(const std::vector<const char*>& names) {
        std::vector<int16_t> v;
        for (const char* n : names) v.push_back(R(n));
        return v;
    }

protected:
    std::map<std::string, int16_t> names_;
};

}  // namespace listfixture
