// layouts.h -- the stored records that posting writes and reads: journal
// lines, job allocations, memorised journal lines, and the fields of
// accounts, cards, invoices and jobs that carry their balances and chains.
//
// Offsets are bytes within the stored record (little-endian, read and
// written with data/datafile.h's helpers); a change code is the field id
// given to RecordChanged when the field changes.
//
// Journal line (table 7, 78 bytes, kind 10):
//   offset size field                      offset size field
//    4,6   2+2  global chain next, prev     42    2    fiscal period 1..13
//    8,10  2+2  transaction chain           44    2    year index
//   12     2    account                     46    2    source window kind
//   14,16  2+2  account chain               48    8    amount, positive
//   18     2    journal code 0..2           56    4    date
//   20,22  2+2  journal chain               60   10    reference, NUL-ended
//   24     2    card                        70    2    flags (below)
//   26,28  2+2  card chain                  72    2    VAT code (bits 0-5)
//   30     2    invoice                     74    2    first VAT record
//   32,34  2+2  invoice chain               76    2    last VAT record
//   36     2    memo (table-3 chain)
//   38     2    job allocation
//   40     2    second text (table-3 chain)
//
// Flags: bits 0-1 reconcile state, 2-3 card slot, 4-7 invoice slot,
// 8 credit line, 9 waits to be printed, 10 period-13 date, 11 printed
// (only with bit 9), 12 second print flag, 13 balancing line, 14-15 zero.
//
// Job allocation (table 9, 28 bytes, kind 12): +4 journal line, +10 job,
// +12/+14 job chain next/prev, +16 amount (positive), +24 flags (bit 0
// credit line, bit 1 job income).
#pragma once

#include <cstdint>

namespace LineAt {
constexpr int kGlobalNext = 4, kTransactionNext = 8, kAccount = 12, kAccountNext = 14,
              kJournalCode = 18, kJournalNext = 20, kCard = 24, kCardNext = 26, kInvoice = 30,
              kInvoiceNext = 32, kMemo = 36, kJobAllocation = 38, kSecondText = 40, kPeriod = 42,
              kYearIndex = 44, kSource = 46, kAmount = 48, kDate = 56, kReference = 60,
              kReferenceRoom = 10, kFlags = 70, kVatCode = 72, kFirstVatRecord = 74,
              kLastVatRecord = 76;
// The previous link of each chain is 2 bytes after its next link.
constexpr int kPreviousOfNext = 2;
constexpr int16_t kRecordChange = 1820, kGlobalChainChange = 1837, kTransactionChainChange = 1839,
                  kAccountChainChange = 1842, kJournalChainChange = 1845, kCardChainChange = 1848,
                  kInvoiceChainChange = 1851, kPeriodChange = 1856, kYearIndexChange = 1857,
                  kReferenceChange = 1861, kFlagsChange = 1862;
constexpr uint16_t kReconcileMask = 0x0003, kCardSlotMask = 0x000C, kInvoiceSlotMask = 0x00F0,
                   kCredit = 0x0100, kPrint = 0x0200, kPeriod13 = 0x0400, kPrinted = 0x0800,
                   kSecondPrint = 0x1000, kBalancing = 0x2000;
constexpr int kCardSlotShift = 2, kInvoiceSlotShift = 4;
constexpr uint16_t kVatCodeMask = 0x003F;
constexpr int16_t kRecordKind = 10;
constexpr int kMaxReference = 8;
}

namespace AllocationAt {
constexpr int kLine = 4, kJob = 10, kJobNext = 12, kAmount = 16, kFlags = 24;
constexpr int16_t kJobChainChange = 2345;
constexpr uint16_t kCredit = 0x0001, kJobIncome = 0x0002;
constexpr int16_t kRecordKind = 12;
}

// The header record of table 7: the ends of the global chain and of the
// three journal chains.
namespace JournalHeaderAt {
constexpr int kGlobalFirst = 4, kGlobalLast = 6, kJournalFirst = 8, kJournalLast = 14;
constexpr int16_t kGlobalFirstChange = 1821, kGlobalLastChange = 1822, kJournalFirstChange = 1823,
                  kJournalLastChange = 1830;
}

// Account record (table 4, 474 bytes). Money field F (1121..1164) lies at
// 8 x F - 8930 and is its own change code.
namespace AccountAt {
constexpr int kLevel = 4, kNextSibling = 6, kParent = 10, kFirstChild = 12, kClass = 18,
              kPrintPending = 24, kFirstLine = 390, kLastLine = 392, kTemplateUses = 394,
              kPeriodStarts = 398, kName = 434, kFlags = 466;
constexpr int kNameChars = 30;
constexpr int16_t kPrintPendingChange = 1118, kFirstLineChange = 1164, kLastLineChange = 1165,
                  kTemplateUsesChange = 1166, kPeriodStartChange = 1168;
constexpr uint16_t kIsHeader = 0x0001;
constexpr int kPeriodSlots = 15;
}
namespace AccountField {
constexpr int16_t kOpeningBalance = 1121, kBeforeLastYear = 1122, kBalance = 1123,
                  kLinesBeforeLastYear = 1124, kLastYearFirst = 1125, kThisYearFirst = 1138,
                  kAfterThisYear = 1151, kFirstBudget = 1152, kLastBudget = 1164;
}
inline int AccountFieldAt(int16_t field) { return 8 * field - 8930; }

// Card record (table 11, 320 bytes): balance slot s (1..3) at 234 + 8 s,
// change code 2951 + s.
namespace CardAt {
constexpr int kFirstLine = 164, kLastLine = 166, kTemplateUses = 168, kBalances = 234;
constexpr int16_t kFirstLineChange = 2931, kLastLineChange = 2932, kTemplateUsesChange = 2933,
                  kBalanceChange = 2951;
constexpr int16_t kFirstKind = 15, kLastKind = 18;
}

// Invoice record (table 15, 196 bytes): amount slot s (0..7) at 52 + 8 s,
// change code 3951 + s; slot 7 is the balance due.
namespace InvoiceAt {
constexpr int kFirstLine = 20, kLastLine = 22, kCard = 28, kDaysToPay = 42, kDate = 48, kSlots = 52,
              kBalanceDue = 108, kFlags = 144;
constexpr int16_t kFirstLineChange = 3937, kLastLineChange = 3938, kDaysToPayChange = 3948,
                  kSlotChange = 3951, kBalanceDueChange = 3958, kFlagsChange = 3963;
constexpr uint16_t kStatusMask = 0x0003, kPurchase = 0x0010;
constexpr int16_t kBalanceDueSlot = 7;
constexpr int16_t kLastLineSlot = 6;  // the last slot a posting line may name
}
enum InvoiceStatus : int16_t {
    kInvoiceNotPosted = 0, kInvoiceOpen = 1, kInvoiceInCredit = 2, kInvoiceClosed = 3,
};

// Job record (table 13, 538 bytes): income fields 3390..3419 from +18,
// expense fields 3420..3449 from +258, 8 bytes each; the last of each
// block (3419, 3449) is its total.
namespace JobAt {
constexpr int kTemplateUses = 12, kFirstAllocation = 14, kLastAllocation = 16, kIncome = 18,
              kExpense = 258;
constexpr int16_t kTemplateUsesChange = 3387, kFirstAllocationChange = 3388,
                  kLastAllocationChange = 3389;
constexpr int16_t kIncomeBase = 3390, kExpenseBase = 3420, kBlockFields = 30, kTotalOffset = 29;
}
inline int JobFieldAt(int16_t field) {
    return field < JobAt::kExpenseBase ? JobAt::kIncome + 8 * (field - JobAt::kIncomeBase)
                                       : JobAt::kExpense + 8 * (field - JobAt::kExpenseBase);
}

// Memorised journal line (table 8, 58 bytes, kind 11).
namespace TemplateAt {
constexpr int kAllNext = 4, kTemplateNext = 8, kTypeNext = 12, kAccount = 16, kJournalCode = 18,
              kCard = 20, kMemo = 22, kJob = 24, kSecondText = 26, kSource = 28, kName = 30,
              kFrequency = 32, kAmount = 34, kDate = 42, kNextDate = 46, kStartDate = 50, kFlags = 54;
constexpr int16_t kAllChainChange = 2097, kTemplateChainChange = 2099, kTypeChainChange = 2101,
                  kRecordChange = 2080;
constexpr uint16_t kCardSlotMask = 0x0003, kCredit = 0x0004, kPrint = 0x0008, kPeriod13 = 0x0010,
                   kAlwaysSet = 0x0020, kMonthEnd = 0x0040, kSecondPrint = 0x0080;
constexpr int kVatCodeShift = 8;
constexpr int16_t kRecordKind = 11;
}
// The header record of table 8.
namespace TemplateHeaderAt {
constexpr int kAllFirst = 4, kAllLast = 6, kTypeFirst = 8, kTypeLast = 14;
constexpr int16_t kAllFirstChange = 2081, kAllLastChange = 2082, kTypeFirstChange = 2083,
                  kTypeLastChange = 2090;
}
