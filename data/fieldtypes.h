// fieldtypes.h -- field ids, field types, descriptors, record kinds and the
// record layouts that the field dictionary and its callers share.
//
// FieldId = table * 260 + index. Index 0 is the whole-record change code;
// 1..259 name fields. Tables 1..22 are the data file's; 23 and 24 hold
// computed fields and 25 labels, and exist only in the dictionary.
//
// A descriptor says where a value is found:
//   stored field   place = the field's byte offset in its record
//   label          place = its item in 'STR#' 990
//   computed field function = its value function (null: not registered)
// and how it reads: type, length (display characters), decimals (type 0:
// the bit number, counted from the first byte, least significant first),
// link (the field whose value is the number of the record holding this
// one) and list (the 'STR#' of a choice, 990 for labels).
#pragma once

#include <cstdint>

constexpr int kFieldTableCount = 26;       // 0..25
constexpr int16_t kComputedFieldsTable = 23;
constexpr int16_t kComputedFieldsTable2 = 24;
constexpr int16_t kFieldLabelsTable = 25;
constexpr int16_t kLabelsList = 990;
constexpr int16_t kReportHeadingsList = 991;
constexpr int kMaxFieldText = 255;         // characters; buffers hold 256

inline int FieldTableOf(int32_t fieldId) { return fieldId / 260; }
inline int FieldIndexOf(int32_t fieldId) { return fieldId % 260; }

enum FieldType : int16_t {
    kFieldBit = 0,           // one bit of a bit array
    kFieldByte = 1,          // unsigned byte
    kFieldChar = 2,
    kFieldYesNo = 3,         // byte 0 or 1
    kFieldInt16 = 4,
    kFieldLong = 5,
    kFieldDate = 6,
    kFieldTime = 7,
    kFieldLong2 = 8,
    kFieldReal = 9,
    kFieldMoney = 10,
    kFieldPercent = 11,
    kFieldQuantity = 12,
    kFieldPrice = 13,
    kFieldUnused = 14,
    kFieldString = 15,
    kFieldString2 = 16,
    kFieldIdentifierSet = 17,  // 4 bytes: bit 0 A .. bit 25 Z
    kFieldLabel = 18,
    kFieldChoice = 19,         // int16 v: item v + 1 of the list
    kFieldMemoLine = 20,       // int16 first piece of a table-3 chain
    kFieldTextLine = 21,       // table 2
    kFieldAddressLine = 22,    // table 18
    kFieldMemo = 23,
    kFieldText = 24,
    kFieldAddress = 25,
};
constexpr int kFieldTypeCount = 26;

// Whether a value of the type is a text (a NUL-terminated string).
bool FieldTypeIsText(int type);
// Bytes of a value that is not a text: 1, 2, 4 or 8; 0 for texts.
int FieldValueSize(int type);
// Bytes the field occupies in its record at its offset (a chain field
// holds its first piece, a choice its int16); 0 for strings, whose room
// is the record layout's (fielddefs.cpp), and for labels.
int FieldStoredSize(int type);

// Writes one value of the field's type into out (256 bytes): record
// number recno of the table it reads.
typedef void (*FieldValueFunction)(int16_t recno, void* out);

struct FieldDescriptor {
    int32_t            place;     // offset, or label item; entry 0: count
    FieldValueFunction function;  // computed fields only
    int16_t            link;      // FieldId, 0 = none
    int16_t            type;      // FieldType
    uint8_t            length;
    uint8_t            decimals;  // type 0: bit number
    int16_t            list;      // 'STR#' id of a choice; 990 for labels
    uint8_t            defined;   // set by a Define call; a zeroed entry is no field
};

// --- record kinds (the kind word at +0 of every record) -----------------
enum RecordKind : int16_t {
    kKindSettingsSingleton = 2, kKindReportStyleChain = 3, kKindTextPiece = 4,
    kKindFontNamePiece = 5, kKindJournalText = 6, kKindAccount = 7, kKindItem = 8,
    kKindItemHistory = 9, kKindJournalLine = 10, kKindRecurringJournal = 11,
    kKindJobAllocation = 12, kKindCalendarYear = 13, kKindCustomerCard = 15,
    kKindSupplierCard = 16, kKindEmployeeCard = 17, kKindPersonalCard = 18,
    kKindCardHistory = 19, kKindJob = 20, kKindInvoice = 22, kKindInvoiceLine = 23,
    kKindAddressText = 25, kKindFormLayoutChain = 26, kKindPasswordChain = 27,
    kKindListEntry = 28, kKindRecurringInvoice = 29, kKindRecurringInvoiceLine = 30,
};

// --- record layouts: offsets within the stored record --------------------
// Table 1, the CompanyRecord (kind 2; its fields use the first 420 bytes).
namespace CompanyRecordAt {
constexpr int kPreferenceBits = 4, kPrintFormBits = 8, kFlags = 12, kCompanyName = 14,
              kCompanyAddress = 56, kExtraText1 = 79, kExtraText2 = 95,
              kFinancialYearEndMonth = 112, kCurrentFinancialYear = 114, kPeriodCount = 116,
              kAdminPassword = 118, kPasswordCount = 130, kPasswordChain = 132,
              kLastDocumentNumbers = 140, kBackgroundPattern = 164, kIntlValues = 166,
              kColourTable = 194, kPurgedUpToDate = 346, kYearEndDate1 = 350,
              kYearEndDate2 = 354, kFormLayoutChoice = 358, kFormLayoutChain = 382,
              kReportFont = 406, kFormFont = 408, kReportFontSize = 410, kFormFontSize = 412;
}
// Table 1, the WindowPlacementRecord: one {left, top, right, bottom} of
// int16 per window kind 0..99 from +24.
constexpr int kWindowPlacementsAt = 24;
// Table 1, the ReportSettingsRecord.
namespace ReportSettingsAt {
constexpr int kFontNameList = 4, kReportStyleChain = 6, kPrinterWord = 8, kStyleIndexes = 10;
}
// Table 1, the VatCodeTable record: ten 32-byte entries from +4, code 1..10.
namespace VatCodeEntryAt {
constexpr int kFirstEntry = 4, kEntrySize = 32;
constexpr int kRate = 0, kName = 8, kCodeChar = 29, kUseCount = 30;
constexpr int16_t kUseCountChange = 335;
}
// Table 1 chain records (kinds 3, 26, 27): next, previous, 1012-byte payload.
namespace SettingsChainAt {
constexpr int kNext = 4, kPrevious = 6, kPayload = 8, kPayloadSize = 1012;
}
// Table 10, one record per calendar year.
namespace CalendarYearAt {
constexpr int kNext = 4, kPrevious = 6, kYear = 8, kMonthNotes = 10, kClosedDays = 34;
constexpr int kClosedDaysBytes = 46;
}
// Table 19, one record per owner transaction and VAT code.
namespace VatRecordAt {
constexpr int kGlobalNext = 4, kGlobalPrevious = 6, kOwnerNext = 8, kOwnerPrevious = 10,
              kOwner = 12, kCode = 14, kNet = 16, kVat = 24, kRate = 32, kFlags = 40;
constexpr int16_t kGlobalChainChange = 4943, kOwnerChainChange = 4945, kOwnerChange = 4947,
                  kCodeChange = 4948, kNetChange = 4949, kVatChange = 4950, kRateChange = 4951,
                  kFlagsChange = 4952;
}
// The owners' ends of their VAT record chains.
namespace VatOwnerAt {
constexpr int kJournalLineFirst = 74, kJournalLineLast = 76;
constexpr int16_t kJournalLineFirstChange = 1875, kJournalLineLastChange = 1876;
constexpr int kInvoiceFirst = 148, kInvoiceLast = 150;
constexpr int16_t kInvoiceFirstChange = 3968, kInvoiceLastChange = 3969;
}
// Table 19 header words: the first and last record of the global chain.
constexpr int kVatChainFirstWord = 4, kVatChainLastWord = 6;
// Table 20, invoice comments and delivery methods.
namespace ListEntryAt {
constexpr int kNext = 4, kPrevious = 6, kUseCount = 8, kContinuation = 10, kText = 12;
constexpr int kTextBytes = 60;
}
