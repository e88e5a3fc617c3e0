// newfile.h -- making a new data file with its default records.
//
//   NewDataFile: DataFilePath, the file to make
//     -> an existing file there? ask to replace it (unless already agreed)
//     -> BuildNewDataFile into "<path>.creating" beside it
//     -> the complete file renamed over the path in one step
//     -> opened like any other file
//
// The old file at the path is never touched before the new one is
// complete: until the rename it is whole, after it the new file is. A
// creation that fails or is cancelled deletes only its own partial file.
//
// What the new file holds: the settings records of table 1 (company,
// window places, report settings, VAT codes), the chart of accounts of
// the business type ('CAct' 1000 + type) with its linked-account roles,
// three years of the business calendar, the invoice comments and the
// delivery methods. No cards, items, jobs or transactions.
//
// The interview that collects the values is the framework's; so is the
// open of the finished file (through NewFileServices).
#pragma once

#include <cstdint>

#include "platform/dates.h"

// The values the new data file interview hands over (with DataFilePath,
// the full path of the file to make).
struct NewFileSpec {
    char companyName[41];      // up to 40 characters
    char companyAddress[256];  // several lines
    char extraTexts[2][16];    // up to 15 characters each
    int16_t yearEndMonth;      // 1-12, the last month of the financial year
    int16_t financialYear;     // the year in which the financial year ends
    int16_t conversionMonth;   // 1-12, the month in which the books start
    int16_t businessType;      // n: the chart 'CAct' 1000 + n
    // Set when the user has already agreed that the new file replaces an
    // existing file at the path; NewDataFile then asks no more.
    uint8_t replaceApproved;
};
extern NewFileSpec NewFileRequest;

// What the new file needs of the layers above the engine. An empty entry
// says what is done without it.
struct NewFileServices {
    // Opens and checks the file at DataFilePath as the framework opens any
    // data file; the result in AbortFlag. Empty: the engine's open.
    void (*OpenAndCheckDataFile)();
    // Window kind `kind`'s window resource (0 none). Empty: no window
    // places are stored.
    bool (*GetKindTables)(int16_t kind, int16_t* resourceId, uint32_t* tables);
    // Threads an account into the chain of accounts by name. Empty: the
    // chart's own threading below.
    void (*LinkAccountByName)(int16_t account);
    // The program's print record (2 bytes), null when it has none. Empty:
    // no printer word is stored.
    uint8_t* (*ProgramPrintRecord)();
};
extern NewFileServices gNewFileServices;

// The temporary file is "<path>.creating".
constexpr char kNewFileSuffix[] = ".creating";

// Makes and opens the file at DataFilePath. True when it is open; on
// failure AbortFlag is set, DataFilePath is empty and QuitFlag clear.
bool NewDataFile();
// Makes the file at DataFilePath (the temporary name) with its default
// records, under the progress dialog; deletes it again when anything
// fails (AbortFlag).
void BuildNewDataFile();

// The default records, each made in the open file while its table is open.
void CreateSettingsRecords();
void CreateVatCodeRecord();
void CreateDefaultAccounts(int16_t resourceId);
void CreateCalendar();
void CreateDefaultComments();
void CreateDefaultDeliveryMethods();

// The first day of the financial year that ends in `yearEndMonth` of
// `financialYear`, and the first day of the books that start in
// `conversionMonth` of that financial year.
Date FinancialYearStart(int16_t yearEndMonth, int16_t financialYear);
Date BooksStartDate(int16_t conversionMonth, int16_t yearEndMonth, int16_t financialYear);

// The account record fields that the chart fills (table 4).
namespace AccountAt {
constexpr int kLevel = 4, kNextSibling = 6, kPreviousSibling = 8, kParent = 10, kFirstChild = 12,
              kNextByName = 14, kClass = 18, kName = 434, kFlags = 466, kFlags2 = 470;
constexpr int kNameBytes = 32;
}
// AccountFlags bits.
enum AccountFlagBit : uint16_t {
    kAccountIsHeader = 1u << 0,
    kAccountIsPostable = 1u << 1,
    kAccountCreditNatured = 1u << 2,
    kAccountBankOrResult = 1u << 3,
    kAccountIsBank = 1u << 4,
    kAccountIsResult = 1u << 5,
    kAccountIsLinked = 1u << 8,
};
constexpr int kLinkedRoles = 29;
