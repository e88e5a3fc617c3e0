// The new data file: for every business type a file that the verifier
// passes and that holds the records a new company needs (a sound chart of
// accounts with its linked roles, the settings, the VAT codes, the
// calendar, the comments and delivery methods); and the old file at the
// path, which stays whole until the new one is complete, whether the
// creation is cancelled, fails or is killed at any call.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/newfile.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "platform/popup.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "tests/data/fixture.h"
#include "win16/kernel/system.h"
#include "win16/screen/screen.h"
#include "win16/standin/faults.h"
#include "win16/win16.h"

namespace {

// Fills the global NewFileRequest, puts a path in DataFilePath, runs NewDataFile, and judges the
// outcome by the file's bytes, its records and the engine's flags. Request must come first and
// Create second, since Request resets the whole spec; a test that agrees to a replacement sets
// replaceApproved between the two. Records are read back as plain byte copies through Bytes, Word,
// Long and Text, and ReadAccount and ReadChart turn accounts and chart entries into structs that
// can be compared. The failure tests make a creation once to count its calls, then repeat it with
// a failed write or a sudden exit at chosen points.
constexpr int kBusinessTypes = 10;
constexpr char kBooks[] = "books.dat";

// Copies the record before releasing it, so the result stays valid whatever the engine later does
// with that record's memory.
std::vector<uint8_t> Bytes(int table, int16_t recno) {
    Handle r = GetRecord(table, recno);
    std::vector<uint8_t> bytes(r, r + RecordSize[table]);
    ReleaseRecord(table, recno);
    return bytes;
}
// Offsets count from the first byte of the record, its 4-byte header included, as the field
// constants do.
int16_t Word(const std::vector<uint8_t>& b, int at) { return GetInt16LE(b.data() + at); }
int32_t Long(const std::vector<uint8_t>& b, int at) { return GetInt32LE(b.data() + at); }
// Reads up to the first zero byte, so the field must hold a terminated text.
std::string Text(const std::vector<uint8_t>& b, int at) { return std::string((const char*)b.data() + at); }
// Takes the number of a text's first piece, as a record's word stores it. The buffer holds 255
// characters and the terminator, which is enough for the texts these tests compare.
std::string ChainText(int16_t first) {
    char text[256];
    ReadChainText2(first, text);
    return text;
}

// Leaves the time fields zero, so the result compares equal to a stored date that marks the start
// of that day.
Date Day(int year, int month, int day) {
    DateTimeRec rec{int16_t(year), int16_t(month), int16_t(day), 0, 0, 0, 0};
    Date date = 0;
    Date2Secs(&rec, &date);
    return date;
}

// One account of the file as the tests read it.
struct Account {
    // Not part of the record's bytes; ReadAccount fills it with the number it was asked for.
    int16_t recno;
    // The links are record numbers in the accounts table, and 0 means there is no such account.
    int16_t level, next, previous, parent, firstChild, nextByName, previousByName, accountClass;
    uint16_t flags, flags2;
    std::string name;
};
// The values go to Account's members by position, so a member that is added or moved there must be
// added or moved here as well. The previous-by-name link has no constant of its own and is read
// from the word right after the next-by-name link.
Account ReadAccount(int16_t recno) {
    std::vector<uint8_t> b = Bytes(kAccountsTable, recno);
    return {recno,
            Word(b, AccountAt::kLevel),
            Word(b, AccountAt::kNextSibling),
            Word(b, AccountAt::kPreviousSibling),
            Word(b, AccountAt::kParent),
            Word(b, AccountAt::kFirstChild),
            Word(b, AccountAt::kNextByName),
            Word(b, AccountAt::kNextByName + 2),
            Word(b, AccountAt::kClass),
            (uint16_t)Word(b, AccountAt::kFlags),
            (uint16_t)Word(b, AccountAt::kFlags2),
            Text(b, AccountAt::kName)};
}

// The chart's entries in resource order, with their roles.
struct ChartLine {
    std::string name;
    int16_t accountClass, level, role, role2;
    uint16_t flags;
};
// The resource is a 2-byte count followed by entries of 42 bytes: the name at 0, then words at 32,
// 34, 36, 38 and 40. A missing resource gives an empty list, which the caller must refuse, or its
// loops over the chart would pass without checking anything.
std::vector<ChartLine> ReadChart(int16_t type) {
    std::vector<ChartLine> lines;
    Handle chart = GetResource("CAct", int16_t(1000 + type));
    if (chart == nullptr) return lines;
    int16_t count;
    std::memcpy(&count, chart, 2);
    for (int16_t i = 0; i < count; ++i) {
        // Entry 3, for example, starts at 2 + 42 * 3 = 128.
        const uint8_t* e = chart + 2 + 42 * i;
        ChartLine line;
        line.name = std::string((const char*)e);
        std::memcpy(&line.accountClass, e + 32, 2);
        std::memcpy(&line.level, e + 34, 2);
        std::memcpy(&line.role, e + 36, 2);
        std::memcpy(&line.role2, e + 38, 2);
        std::memcpy(&line.flags, e + 40, 2);
        lines.push_back(line);
    }
    return lines;
}

class NewFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTest();
        OpenHeadlessScreen();
        // A fixed clock keeps a creation from depending on the day the test runs.
        UseVirtualClock(100000, LocalDateTime{2024, 3, 1, 9, 0, 0});
        // Without the resources there are no charts to build from, and a fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_GE(OpenResFile(MVTX_BINARY_DIR "/MVTXRES.RES"), 0) << "build the target mvtxres";
        Request(1);
    }
    void TearDown() override {
        // Faults go first, so that one left by a test that ended early cannot strike the closing
        // and resetting below.
        ClearInjectedFaults();
        CloseAllResFiles();
        ResetEngineForTest();
    }

    // The interview's answers of a harbour-side shop whose year ends in
    // March 2025 and whose books start in May 2024.
    static void Request(int16_t type) {
        NewFileSpec& r = NewFileRequest;
        // Starts from a fresh spec, so nothing of an earlier request carries over, replaceApproved
        // included.
        r = NewFileSpec{};
        CopyString("Harbour Stores", r.companyName);
        CopyString("1 Quay Street\r\nFalmouth\r\nTR11 3HH", r.companyAddress);
        CopyString("GB 123 4567 89", r.extraTexts[0]);
        CopyString("01326 210000", r.extraTexts[1]);
        // The year runs from 1 April 2024 to 31 March 2025. Month 5 comes after the closing month
        // 3, so the books start in 2024; month 2 would have put them in February 2025.
        r.yearEndMonth = 3;
        r.financialYear = 2025;
        r.conversionMonth = 5;
        r.businessType = type;
    }

    static bool Create(const char* path) {
        CopyStringMax(path, DataFilePath, 259);
        // A refused creation leaves the flag set, so it is cleared here to make its value
        // afterwards tell about this creation alone.
        AbortFlag = 0;
        return NewDataFile();
    }

    // The file just made, every table open.
    void OpenMade() {
        // NewDataFile leaves the finished file open, so opening is needed only when something has
        // closed it since.
        if (!DataFileIsOpen()) { ASSERT_EQ(OpenTestDataFile(kBooks), kOpenedDataFile); }
        OpenAllTables();
    }

    // The offset is in bytes, so neighbouring header words are 2 apart.
    static int16_t Header(int table, int at) { return GetHeaderWord(table, at); }
};

// Every business type makes a file that the verifier passes, whose chart
// is a tree with exactly the accounts of its 'CAct' in resource order,
// threaded by name, with every class root and every linked role in a
// place a bookkeeper expects.
TEST_F(NewFileTest, EveryBusinessTypeMakesASoundChart) {
    struct RoleRule {
        // Serves both as the index into the header's table of linked accounts and as the bit
        // number in its mask of assigned roles.
        int16_t role;
        int16_t accountClass;  // -1: any class
        bool bank;
        const char* why;
    };
    // Roles 7, 14 and 15 have no rule here, so a chart may leave them out without failing. A bank
    // role with class -1 is still held to classes 0 and 1, by the check on bank accounts in the
    // chart loop.
    const RoleRule kRoles[] = {
        {0, 2, false, "the year's profit lands in capital"},
        {1, 2, false, "retained profits are capital"},
        {2, 3, false, "journal balancing income"},
        {3, 5, false, "journal balancing expense"},
        {4, 2, false, "opening balances are balanced in capital"},
        {5, 1, false, "VAT paid on spending"},
        {6, 1, false, "VAT collected on receipts"},
        {8, 0, false, "the debtors control account"},
        {9, -1, true, "customers pay into a bank account"},
        {10, 3, false, "new items sell into an income account"},
        {11, 1, false, "VAT on sales"},
        {12, 3, false, "carriage charged"},
        {13, 1, false, "customers' deposits are owed"},
        {16, 1, false, "the creditors control account"},
        {17, -1, true, "suppliers are paid from a bank account"},
        {18, 5, false, "purchases without items go to an expense"},
        {19, 1, false, "VAT on purchases"},
    };
    for (int16_t type = 1; type <= kBusinessTypes; ++type) {
        SCOPED_TRACE("business type " + std::to_string(type));
        // Closes the file of the previous type, since a creation is refused while a file is open.
        ResetEngineForTest();
        Request(type);
        NewFileRequest.replaceApproved = 1;  // the type before's file
        ASSERT_TRUE(Create(kBooks));
        EXPECT_TRUE(FileVerifies(kBooks));
        EXPECT_TRUE(ReadFileBytes(std::string(kBooks) + kNewFileSuffix).empty()) << "no temporary file is left";
        OpenMade();
        std::vector<ChartLine> chart = ReadChart(type);
        // Fails on a missing or stunted chart, which the comparisons below could otherwise match
        // against an equally poor file.
        ASSERT_GT(chart.size(), 40u);
        ASSERT_EQ(Tables[kAccountsTable].usedCount, (int16_t)chart.size());

        // The tree, depth first from the main root, gives the chart in order.
        int16_t roots[2] = {Header(kAccountsTable, kAccountTreeRootWord),
                            Header(kAccountsTable, kAccountTreeSecondRootWord)};
        std::vector<Account> walked;
        // Visits an account, then everything below it, then its next sibling: A with children B
        // and C and sibling D gives A, B, C, D, the order in which the chart lists them. It is a
        // std::function so that the lambda can call itself by name.
        std::function<void(int16_t, int16_t)> walk = [&](int16_t recno, int16_t parent) {
            // Each list of siblings starts with no previous account. The size limit ends the walk
            // when damaged links form a loop; one account too many is then recorded, and the size
            // check after the walk fails instead of the test hanging.
            for (int16_t previous = 0; recno != 0 && walked.size() <= chart.size();) {
                Account a = ReadAccount(recno);
                EXPECT_EQ(a.parent, parent) << a.name;
                EXPECT_EQ(a.previous, previous) << a.name;
                walked.push_back(a);
                walk(a.firstChild, recno);
                previous = recno;
                recno = a.next;
            }
        };
        // The roots are recorded by hand because their rules differ: level 0 and no siblings. The
        // main root's whole tree comes before the second root, as in the chart.
        for (int16_t root : roots) {
            Account r = ReadAccount(root);
            EXPECT_EQ(r.level, 0);
            EXPECT_EQ(r.next, 0) << "a root has no sibling";
            walked.push_back(r);
            walk(r.firstChild, root);
        }
        // Must be fatal, because the loop below indexes both lists with the same number.
        ASSERT_EQ(walked.size(), chart.size());
        std::set<std::string> names, folded;
        for (size_t i = 0; i < chart.size(); ++i) {
            const Account& a = walked[i];
            const ChartLine& line = chart[i];
            SCOPED_TRACE(line.name);
            EXPECT_EQ(a.name, line.name);
            EXPECT_EQ(a.level, line.level);
            EXPECT_EQ(a.accountClass, line.accountClass);
            // Bit 0 of the chart's flags marks a header.
            bool header = (line.flags & 1) != 0;
            EXPECT_EQ((a.flags & kAccountIsHeader) != 0, header);
            EXPECT_EQ(header, a.firstChild != 0) << "headers, and only headers, have accounts below them";
            // With the next check this fixes both flags by class: class 0 has neither, 1 and 2 are
            // credit natured only, 3 and 4 have both, and 5 is a result only.
            EXPECT_EQ((a.flags & kAccountCreditNatured) != 0, a.accountClass >= 1 && a.accountClass <= 4);
            EXPECT_EQ((a.flags & kAccountIsResult) != 0, a.accountClass >= 3);
            bool bank = (a.flags & kAccountIsBank) != 0;
            if (bank) {
                EXPECT_FALSE(header);
                EXPECT_LE(a.accountClass, 1) << "bank accounts are assets or liabilities";
                // Level 1 is taken by the heads of the classes, so a bank account has to lie below
                // one.
                EXPECT_GE(a.level, 2);
            }
            // A zero in either role is enough to bar posting: a line with role 5 and role2 0 must
            // come out not postable, though it is no header.
            EXPECT_EQ((a.flags & kAccountIsPostable) != 0, !header && line.role != 0 && line.role2 != 0);
            // The chart keeps this mark in bit 2 of its flags, the record in bit 0 of its second
            // flags word.
            EXPECT_EQ((a.flags2 & 1) != 0, (line.flags & 4) != 0);
            std::string upper = a.name;
            // Converts in place, so it works on a copy and the spelling in the account stays as it
            // was for the exact lookups in names.
            AnsiUpper(upper.data());
            EXPECT_TRUE(folded.insert(upper).second) << "names are unique whatever their case";
            names.insert(a.name);
        }
        // One root per class 0-5, at level 1, named in the header.
        for (int16_t c = 0; c <= 5; ++c) {
            int16_t head = Header(kAccountsTable, kAccountClassHeadsWords + 2 * c);
            // Fatal, since 0 is not a record that ReadAccount could read.
            ASSERT_NE(head, 0) << "class " << c;
            Account a = ReadAccount(head);
            EXPECT_EQ(a.level, 1);
            EXPECT_EQ(a.accountClass, c);
        }
        // The name chain holds every account below the roots, in order.
        int16_t at = Header(kAccountsTable, kFirstAccountByNameWord);
        int16_t last = 0;
        std::string previousName;
        size_t threaded = 0;
        // The limit ends a chain that runs in a circle; the count checked afterwards then comes
        // out wrong.
        while (at != 0 && threaded <= chart.size()) {
            Account a = ReadAccount(at);
            // Each account must point back to the one the walk came from, so both directions of
            // the chain are checked in one pass.
            EXPECT_EQ(a.previousByName, last);
            // The first account has no name before it to compare with. The order is that of
            // CompareStrings, not of the raw bytes.
            if (threaded > 0) { EXPECT_LE(CompareStrings(previousName.c_str(), a.name.c_str()), 0) << a.name; }
            EXPECT_NE(a.level, 0);
            previousName = a.name;
            last = at;
            at = a.nextByName;
            ++threaded;
        }
        // The two roots are not threaded: a chart of 60 lines gives a chain of 58.
        EXPECT_EQ(threaded, chart.size() - 2);
        EXPECT_EQ(Header(kAccountsTable, kLastAccountByNameWord), last);
        // Each role that postings need, in an account of the right kind.
        uint8_t assigned[4];
        // TestBit finds a bit by its number within bytes, so the long is put back into the byte
        // order of the file first. Four bytes hold 32 roles, and the highest one tested is 19.
        PutInt32LE(assigned, GetHeaderLong(kAccountsTable, kLinkedRolesAssignedLong));
        for (const RoleRule& rule : kRoles) {
            SCOPED_TRACE(rule.why);
            // Role 19, for example, is the word at 2 * 19 = 38 bytes into the table.
            int16_t recno = Header(kAccountsTable, kLinkedAccountTableWords + 2 * rule.role);
            ASSERT_NE(recno, 0);
            EXPECT_TRUE(TestBit(assigned, rule.role));
            Account a = ReadAccount(recno);
            EXPECT_TRUE(a.flags & kAccountIsLinked);
            EXPECT_FALSE(a.flags & kAccountIsHeader);
            if (rule.accountClass >= 0) { EXPECT_EQ(a.accountClass, rule.accountClass); }
            if (rule.bank) { EXPECT_TRUE(a.flags & kAccountIsBank); }
        }
        // The table's first word belongs to role 0.
        EXPECT_FALSE(ReadAccount(Header(kAccountsTable, kLinkedAccountTableWords)).flags & kAccountIsPostable)
            << "nobody posts to the year's profit by hand";
        EXPECT_NE(Header(kAccountsTable, kLinkedAccountTableWords + 2 * 5),
                  Header(kAccountsTable, kLinkedAccountTableWords + 2 * 6))
            << "VAT in and VAT out are controlled apart";
        for (const char* needed : {"Capital Introduced", "Drawings", "Petty Cash"}) {
            EXPECT_TRUE(names.count(needed)) << needed;
        }
        EXPECT_EQ((Date)GetHeaderLong(kAccountsTable, kBooksStartDateLong), Day(2024, 5, 1));
        EXPECT_TRUE(EngineIsValid());
    }
}

// The settings a new company starts with: its details, its year, the
// screen's colours, the report settings, the VAT codes.
TEST_F(NewFileTest, SettingsRecordsHoldTheCompanyAndItsYear) {
    ASSERT_TRUE(Create(kBooks));
    OpenMade();
    // The header names the record that holds the company's details, so the test does not assume a
    // fixed record number.
    std::vector<uint8_t> c = Bytes(kSettingsTable, Header(kSettingsTable, kCompanyRecordWord));
    EXPECT_EQ(Text(c, CompanyRecordAt::kCompanyName), "Harbour Stores");
    // The record holds only the number of the text's first piece; the address itself, line breaks
    // included, is in the text table.
    EXPECT_EQ(ChainText(Word(c, CompanyRecordAt::kCompanyAddress)), "1 Quay Street\r\nFalmouth\r\nTR11 3HH");
    EXPECT_EQ(Text(c, CompanyRecordAt::kExtraText1), "GB 123 4567 89");
    EXPECT_EQ(Text(c, CompanyRecordAt::kExtraText2), "01326 210000");
    EXPECT_EQ(Word(c, CompanyRecordAt::kFinancialYearEndMonth), 3);
    EXPECT_EQ(Word(c, CompanyRecordAt::kCurrentFinancialYear), 2025);
    EXPECT_EQ(Word(c, CompanyRecordAt::kPeriodCount), 12);
    // All three dates start out as the first day of the financial year: a year that ends in month
    // 3 of 2025 begins on 1 April 2024.
    for (int at : {CompanyRecordAt::kPurgedUpToDate, CompanyRecordAt::kYearEndDate1, CompanyRecordAt::kYearEndDate2}) {
        EXPECT_EQ((Date)Long(c, at), Day(2024, 4, 1)) << "offset " << at;
    }
    EXPECT_EQ(Word(c, CompanyRecordAt::kBackgroundPattern), 23);
    EXPECT_EQ((uint16_t)Word(c, CompanyRecordAt::kFlags), 0xDF7F) << "the one-time upgrade counts as done";
    EXPECT_EQ(std::vector<uint8_t>(c.begin() + 4, c.begin() + 8), (std::vector<uint8_t>{0, 0x18, 0x01, 0}));
    EXPECT_NE(Long(c, CompanyRecordAt::kColourTable), 0) << "the screen's colours are kept";

    Handle fonts = ReadFontNameList();
    ASSERT_EQ(CountStringList(fonts), 3);
    char face[256];
    GetStringListItem(face, fonts, 2);
    EXPECT_STREQ(face, "System");
    DisposHandle(fonts);
    EXPECT_FALSE(UnsavedChangesFlag) << "reading the font list of a new file changes nothing";
    Handle styles = ReadReportStyles();
    // The size fits a 4-byte start and nine entries of 6 bytes, 4 + 9 * 6 = 58. The offsets below
    // follow that layout, so entry 2 begins at 4 + 12 = 16.
    ASSERT_EQ(GetHandleSize(styles), 58);
    EXPECT_EQ(GetInt16LE(styles + 4 + 2), 9);
    EXPECT_EQ(GetInt16LE(styles + 4 + 6 + 2), 10);
    EXPECT_EQ(GetInt16LE(styles + 4 + 12 + 4), 1) << "entry 2 is bold";
    DisposHandle(styles);

    struct Code { int index; char character; double rate; const char* name; };
    // Index 5 lies just past the last code and must be blank, which shows that no further code is
    // filled in there.
    const Code kCodes[] = {{0, 'S', 20.0, "Standard Rate"}, {1, 'R', 5.0, "Reduced Rate"},
                           {2, 'Z', 0.0, "Zero Rated"},     {3, 'E', 0.0, "Exempt"},
                           {4, 'O', 0.0, "Outside the Scope"}, {5, 0, 0.0, ""}};
    std::vector<uint8_t> v = Bytes(kSettingsTable, Header(kSettingsTable, kVatCodeTableRecordWord));
    for (const Code& code : kCodes) {
        SCOPED_TRACE(code.name);
        const uint8_t* e = v.data() + VatCodeEntryAt::kFirstEntry + VatCodeEntryAt::kEntrySize * code.index;
        EXPECT_EQ((char)e[VatCodeEntryAt::kCodeChar], code.character);
        EXPECT_DOUBLE_EQ(GetDoubleLE(e + VatCodeEntryAt::kRate), code.rate);
        EXPECT_STREQ((const char*)e + VatCodeEntryAt::kName, code.name);
    }
}

// The calendar's three years around the financial year, chained in order,
// with weekends closed and the month notes; the comments and delivery
// methods in alphabetical order, a long comment continued in a text.
TEST_F(NewFileTest, CalendarCommentsAndDeliveryMethods) {
    ASSERT_TRUE(Create(kBooks));
    OpenMade();
    int16_t years[3];
    // The three years' record numbers are the header words at 4, 6 and 8.
    for (int i = 0; i < 3; ++i) years[i] = Header(kCalendarTable, 4 + 2 * i);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("year " + std::to_string(i));
        std::vector<uint8_t> y = Bytes(kCalendarTable, years[i]);
        // The years are the one before the financial year, the year itself and the one after:
        // 2024, 2025 and 2026.
        EXPECT_EQ(Word(y, CalendarYearAt::kYear), 2024 + i);
        EXPECT_EQ(Word(y, CalendarYearAt::kNext), i < 2 ? years[i + 1] : 0);
        EXPECT_EQ(Word(y, CalendarYearAt::kPrevious), i > 0 ? years[i - 1] : 0);
        EXPECT_EQ(ChainText(Word(y, CalendarYearAt::kMonthNotes)), "Self Assessment tax return and balancing payment due by 31 January.");
        // The notes are one word per month, so the word 2 bytes on belongs to the second month; 0
        // means that no text was written for it.
        EXPECT_EQ(Word(y, CalendarYearAt::kMonthNotes + 2), 0) << "an empty note keeps no text";
    }
    std::vector<uint8_t> y2025 = Bytes(kCalendarTable, years[1]);
    // Days are numbered from 0 within the year, so 3 is 4 January and 364 is 31 December of a
    // common year. Bit 365 has a day only in a leap year and must be clear in 2025.
    struct ClosedCase { int day; bool closed; const char* why; };
    const ClosedCase kDays[] = {{0, false, "1 January 2025 is a Wednesday"},
                                {3, true, "4 January is a Saturday"},
                                {4, true, "5 January is a Sunday"},
                                {5, false, "6 January is a Monday"},
                                {364, false, "31 December 2025 is a Wednesday"},
                                {365, false, "2025 has no 366th day"}};
    for (const ClosedCase& c : kDays) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(TestBit(y2025.data() + CalendarYearAt::kClosedDays, c.day), c.closed);
    }

    // The header word at firstWord names the first entry of the chain, and the word after it the
    // last: 4 and 6 for the comments, 8 and 10 for the delivery methods.
    struct ChainCase { int firstWord; std::vector<std::string> texts; };
    const ChainCase kChains[] = {
        {4, {"Goods remain our property until they are paid for in full.",
             "Payment is due within 30 days of the invoice date.",
             "Please let us know at once if any goods arrive damaged.",
             "Please quote the invoice number with your payment.", "Thank you for your business.",
             "We may charge interest on overdue invoices under the Late Payment of Commercial Debts (Interest) Act 1998."}},
        {8, {"By Email", "Collected", "Courier", "Our Own Van", "Pallet Delivery", "Royal Mail 1st Class",
             "Royal Mail 2nd Class", "Special Delivery"}},
    };
    for (const ChainCase& c : kChains) {
        std::vector<std::string> found;
        int16_t previous = 0;
        // Stops at 20 entries, more than either list has, so that a circular chain fails the
        // comparison below instead of running on.
        for (int16_t e = Header(kListEntriesTable, c.firstWord); e != 0 && found.size() < 20;) {
            std::vector<uint8_t> b = Bytes(kListEntriesTable, e);
            EXPECT_EQ(Word(b, ListEntryAt::kPrevious), previous);
            std::string text = Text(b, ListEntryAt::kText);
            // The entry holds at most 59 characters itself. The comment on late payment is the one
            // text here that is longer, so its rest must come from the continuation.
            EXPECT_LE(text.size(), 59u);
            int16_t rest = Word(b, ListEntryAt::kContinuation);
            if (rest != 0) text += ChainText(rest);
            found.push_back(text);
            previous = e;
            e = Word(b, ListEntryAt::kNext);
        }
        EXPECT_EQ(found, c.texts);
        // After the loop, previous is the last entry reached, or 0 for an empty chain.
        EXPECT_EQ(Header(kListEntriesTable, c.firstWord + 2), previous);
    }
}

// The dates of a new file's year and books.
TEST(NewFileDates, YearAndBooksStart) {
    struct Case { int16_t conversionMonth, lastMonth, year; Date yearStart, booksStart; const char* why; };
    // The year starts in the month after lastMonth, so a last month of 12 wraps to January of the
    // same year. With last month 3, a conversion month up to 3 falls in 1995 and a later one in
    // 1994; the final case sits exactly on that border.
    const Case kCases[] = {
        {1, 12, 1995, Day(1995, 1, 1), Day(1995, 1, 1), "a calendar year"},
        {5, 3, 1995, Day(1994, 4, 1), Day(1994, 5, 1), "books start after the year's first month"},
        {2, 3, 1995, Day(1994, 4, 1), Day(1995, 2, 1), "books start in the year's last months"},
        {3, 3, 1995, Day(1994, 4, 1), Day(1995, 3, 1), "books start in the last month itself"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FinancialYearStart(c.lastMonth, c.year), c.yearStart);
        EXPECT_EQ(BooksStartDate(c.conversionMonth, c.lastMonth, c.year), c.booksStart);
    }
}

// An existing file at the path: kept when the user cancels, replaced only
// by a complete file when the user agrees (or agreed before).
TEST_F(NewFileTest, AnExistingFileIsReplacedOnlyByAFinishedOne) {
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    struct Case { std::vector<int16_t> answers; bool approved; bool made; std::vector<int16_t> alerts; const char* why; };
    // Button 1 of alert 302 is Cancel and button 2 is Replace. The last case expects an empty list
    // of alerts, so a question asked in spite of the agreement would fail it.
    const Case kCases[] = {
        {{1}, false, false, {302}, "Cancel keeps the old file"},
        {{2}, false, true, {302}, "Replace makes the new file"},
        {{}, true, true, {}, "agreed to already: no question"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ResetEngineForTest();
        Request(1);
        // Set after Request, which would wipe it.
        NewFileRequest.replaceApproved = c.approved;
        WriteFileBytes(kBooks, old);
        gAlerts.answers = c.answers;
        EXPECT_EQ(Create(kBooks), c.made);
        EXPECT_EQ(gAlerts.shown, c.alerts);
        if (!c.made) {
            // The old bytes must be untouched, not merely some file present at the path.
            EXPECT_EQ(ReadFileBytes(kBooks), old);
            EXPECT_TRUE(AbortFlag);
            // A cancelled creation leaves no path behind that later code could take for the
            // current data file.
            EXPECT_STREQ(DataFilePath, "");
        } else {
            EXPECT_TRUE(FileVerifies(kBooks));
        }
        EXPECT_TRUE(ReadFileBytes(std::string(kBooks) + kNewFileSuffix).empty());
        EXPECT_FALSE(NewFileRequest.replaceApproved) << "an agreement holds for one creation only";
    }
}

// What cannot be made is not half-made: a missing chart or a name too long
// for the temporary file shows why and leaves nothing behind.
TEST_F(NewFileTest, RefusalsLeaveNothingBehind) {
    struct Case { int16_t type; std::string path; std::string message; const char* why; };
    const Case kCases[] = {
        {99, kBooks, "The chart of accounts of this business type is missing", "no chart for the type"},
        {1, "/tmp/" + std::string(250, 'n'), "The name '/tmp/nnn", "no room for the temporary name"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ResetEngineForTest();
        Request(c.type);
        std::vector<std::string> messages;
        EXPECT_FALSE(Create(c.path.c_str()));
        EXPECT_TRUE(AbortFlag);
        // A refusal stops the command, not the program.
        EXPECT_FALSE(QuitFlag);
        EXPECT_STREQ(DataFilePath, "");
        EXPECT_FALSE(DataFileIsOpen());
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(gAlerts.texts.empty());
        EXPECT_NE(gAlerts.texts.back().find(c.message), std::string::npos) << gAlerts.texts.back();
        EXPECT_TRUE(ReadFileBytes(c.path).empty());
        EXPECT_TRUE(ReadFileBytes(c.path + kNewFileSuffix).empty());
        EXPECT_TRUE(EngineIsValid());
    }
}

// A new file is never made while another is open: the open one is left
// exactly as it is.
TEST_F(NewFileTest, NothingIsMadeOverAnOpenFile) {
    ASSERT_TRUE(Create(kBooks));
    ASSERT_TRUE(DataFileIsOpen());
    // Taken while the file is still open, so the comparison at the end shows any write made to it
    // in between.
    std::vector<uint8_t> open = ReadFileBytes(kBooks);
    // With the agreement given, a question about replacing cannot be what stops the creation; only
    // the open file can.
    NewFileRequest.replaceApproved = 1;
    CopyString("other.dat", DataFilePath);
    AbortFlag = 0;
#ifdef NDEBUG
    // With NDEBUG the assertion is compiled out, so the refusal has to show in the result and in
    // the flag.
    EXPECT_FALSE(NewDataFile());
    EXPECT_TRUE(AbortFlag);
#else
    // The call runs in a child process that must die with this text in its error output, so the
    // open file of this process stays in use.
    EXPECT_DEATH(NewDataFile(), "DataFileIsOpen");
#endif
    EXPECT_EQ(ReadFileBytes(kBooks), open);
    EXPECT_TRUE(ReadFileBytes("other.dat").empty());
}

// A file in a folder so deep that its path is longer than OpenFile's
// 128-byte buffer is made, found and opened like any other.
TEST_F(NewFileTest, AFileInADeepFolder) {
    std::string folder = std::filesystem::current_path().string();
    // Each round adds 28 characters and a new number. Starting from a shorter folder, the loop
    // ends between 180 and 207, and the 19 characters of the file name bring the path to at most
    // 226, inside the limits asserted below.
    for (int i = 0; folder.size() < 180; ++i) folder += "/a-folder-with-a-long-name-" + std::to_string(i);
    std::filesystem::create_directories(folder);
    std::string path = folder + "/Harbour Stores.dat";
    ASSERT_GT(path.size(), 128u);
    ASSERT_LT(path.size(), 240u);
    ASSERT_TRUE(Create(path.c_str()));
    EXPECT_STREQ(DataFilePath, path.c_str());
    EXPECT_TRUE(FileVerifies(path));
    // Closed first, so that the next line really finds the file again by its long path.
    CloseTestDataFile();
    ASSERT_EQ(OpenTestDataFile(path), kOpenedDataFile);
}

// Fails every file write of a creation in turn, with Cancel in the file
// error alert: the old file stays as it was, no partial file is left, and
// the program goes on (QuitFlag clear).
TEST_F(NewFileTest, AFailedWriteAnywhereKeepsTheOldFile) {
    const std::vector<uint8_t> old = {'k', 'e', 'e', 'p'};
    WriteFileBytes(kBooks, old);
    NewFileRequest.replaceApproved = 1;
    // Asks for no failures; this run only serves to count the writes that a whole creation makes.
    FailNextCalls("_lwrite", 0);
    ASSERT_TRUE(Create(kBooks));
    int writes = CountCalls("_lwrite");
    ASSERT_GT(writes, 10);
    // Keeps the loop to at most 40 creations. Up to 39 writes give step 1 and each one is tried;
    // 100 writes give step 3 and 34 tries, spread from the first write to the last.
    int step = writes / 40 + 1;
    for (int k = 0; k < writes; k += step) {
        SCOPED_TRACE("write " + std::to_string(k + 1) + " of " + std::to_string(writes));
        ResetEngineForTest();
        Request(1);
        NewFileRequest.replaceApproved = 1;
        WriteFileBytes(kBooks, old);
        // Lets k writes through and then fails the next 1000, so that a further write after the
        // first error fails too.
        FailNextCallsWithErrno("_lwrite", 1000, k, EIO);
        // The list must outlast the alerts shown, because an empty one answers 1, which is not
        // Cancel here.
        gAlerts.answers = {2, 2, 2, 2};  // Cancel
        EXPECT_FALSE(Create(kBooks));
        // Cleared before the next round writes its old file.
        ClearInjectedFaults();
        EXPECT_EQ(ReadFileBytes(kBooks), old);
        EXPECT_TRUE(ReadFileBytes(std::string(kBooks) + kNewFileSuffix).empty());
        // Saving works through a temporary file of its own, named after the file it saves, so the
        // new file's temporary name can have a second one beside it.
        EXPECT_TRUE(ReadFileBytes(std::string(kBooks) + kNewFileSuffix + ".saving").empty());
        EXPECT_FALSE(QuitFlag);
        EXPECT_STREQ(DataFilePath, "");
        EXPECT_FALSE(DataFileIsOpen());
    }
}

// A creation killed at any call of the stand-in: the path holds the old
// file or the complete new one, never anything between, and the next
// creation goes through over whatever the killed one left.
TEST_F(NewFileTest, AKillAnywhereLeavesTheOldFileOrTheNewOne) {
    const std::vector<uint8_t> old = {'o', 'l', 'd', '!'};
    NewFileRequest.replaceApproved = 1;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    WriteFileBytes(kBooks, old);
    // Counted in a child, so that this process keeps its engine state and has no data file open
    // when it forks again.
    pid_t counter = fork();
    if (counter == 0) {
        // Static, because a lambda without captures can reach static variables but not the locals
        // of the test.
        static long calls = 0;
        SetCallObserver([](const char*, long n) { calls = n; });
        Create(kBooks);
        SetCallObserver(nullptr);
        ssize_t w = write(fds[1], &calls, sizeof calls);
        // Ends the child at once, without running the rest of the test or the exit handlers it
        // shares with the parent.
        _exit(w == sizeof calls ? 0 : 1);
    }
    long total = 0;
    // Waits until the child has finished its creation and sent the count.
    ASSERT_EQ(read(fds[0], &total, sizeof total), (ssize_t)sizeof total);
    close(fds[0]);
    close(fds[1]);
    waitpid(counter, nullptr, 0);
    ASSERT_GT(total, 100);
    std::vector<long> stops;
    // At most 30 stops spread over the creation: a total of 1000 gives step 34 and stops at 1, 35,
    // 69 and so on.
    for (long k = 1; k < total; k += total / 30 + 1) stops.push_back(k);
    // The last 40 calls are each tried, since that is where the path changes from the old file to
    // the new. The total is over 100, so the first of them is above 0.
    for (long k = total - 40; k < total; ++k) stops.push_back(k);  // around the rename
    int sawOld = 0, sawNew = 0;
    for (long stop : stops) {
        SCOPED_TRACE("killed at call " + std::to_string(stop) + " of " + std::to_string(total));
        // Put back each time, because the last child may have got as far as replacing it.
        // Temporary files of killed children are not removed, so later rounds also run over such
        // leftovers.
        WriteFileBytes(kBooks, old);
        pid_t child = fork();
        if (child == 0) {
            static long at = 0;
            at = stop;
            SetCallObserver([](const char*, long n) {
                // Leaves at the chosen call with no cleanup, as a killed process would, so what is
                // on disk is what had been written by then.
                if (n >= at) _exit(0);
            });
            Create(kBooks);
            // Reached only when the creation ends before the chosen call.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        std::vector<uint8_t> now = ReadFileBytes(kBooks);
        // Anything but the exact old bytes counts as the new file and must then verify, so an
        // empty, missing or partial file fails.
        if (now == old) {
            ++sawOld;
        } else {
            ++sawNew;
            EXPECT_TRUE(FileVerifies(kBooks));
        }
    }
    // Both outcomes must occur; otherwise the stops all lay on one side of the replacement and the
    // moment of change went untested.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    ResetEngineForTest();
    Request(1);
    NewFileRequest.replaceApproved = 1;
    ASSERT_TRUE(Create(kBooks)) << "a later creation goes over a killed one's leftovers";
    EXPECT_TRUE(FileVerifies(kBooks));
}

}  // namespace
