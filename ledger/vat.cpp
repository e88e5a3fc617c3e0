// vat.cpp -- the VAT code table, breakdowns in memory, and the VAT of the
// entries of the windows that carry it.
//
// Which window holds which entry is the window's business: each fills its
// row of the entry sources while it is open. The calculation differs by
// kind only in what a line's net amount is and where the totals go; those
// differences are the rows of kVatKinds.
#include "ledger/vat.h"

#include <cctype>
#include <cstring>

#include "app/framework.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/posting.h"
#include "ledger/recordio.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/port.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

// Keeps the company's VAT code table and works out the VAT of the entry a window holds.
// RecalculateWindowVat asks the window's entry source for its entry and lines; the kVatKinds row
// of that kind then resets the breakdown, counts the lines into the rows of their codes and sets
// the totals. Amounts typed into the breakdown come back through ApplyVatBreakdownTotal, which
// sums the rows and moves only the totals. The calculation takes its rates from the breakdown,
// which LoadVatBreakdown fills, not from the code table. Line counts must survive between two
// calculations, because they tell which uses to give back.
Handle VatWindowBreakdown = nullptr;
uint8_t VatWindowEditable = 0;
uint8_t VatWindowPurchase = 0;
int16_t VatWindowCaller = 0;

namespace {

constexpr int16_t kVatBreakdownKind = 90;
constexpr int16_t kRateChange = 332, kNameChange = 333, kCharChange = 334;
constexpr int kMaxVatName = 20;
constexpr int16_t kSpendMoney = 22, kReceiveMoney = 23, kFirstSaleKind = 26, kLastSaleKind = 29,
                  kRecurringFromToDo = 62;
constexpr int16_t kEditModeShowingNoField = 199;
// The entry sources are indexed by window kind itself, so a kind added to kVatKinds must stay
// below this bound.
constexpr int16_t kKindsWithVat = 100;

VatEntrySource gVatEntrySources[kKindsWithVat] = {};

bool CodeIsValid(int16_t code) { return code >= 1 && code <= kMaxVatCode; }

// Answers 0 when the header word names no existing record; the getters then give empty results and
// the setters store nothing.
int16_t VatCodeTableRecord() {
    int16_t rec = GetHeaderWord(kSettingsTable, kVatCodeTableRecordWord);
    return LedgerRecordExists(kSettingsTable, rec) ? rec : 0;
}

// Codes count from 1 and entries from 0, hence code - 1. The code is not checked here: callers do
// that first, or loop over 1 to kMaxVatCode.
int EntryAt(int16_t code, int field) {
    return VatCodeEntryAt::kFirstEntry + (code - 1) * VatCodeEntryAt::kEntrySize + field;
}

// A missing breakdown and one too short for all its rows both give null, so callers need only one
// test before they index any row.
VatBreakdownRow* RowsOf(Handle breakdown) {
    if (breakdown == nullptr || GetHandleSize(breakdown) < (int32_t)(kVatRowCount * sizeof(VatBreakdownRow)))
        return nullptr;
    return (VatBreakdownRow*)breakdown;
}

// Every row back to nothing, the rates kept; the codes that had lines
// give their uses back.
void ResetRows(VatBreakdownRow* rows) {
    if (rows == nullptr) return;
    for (int16_t code = 0; code < kVatRowCount; ++code) {
        VatBreakdownRow& row = rows[code];
        // Must come before lineCount is cleared, since the count is the only sign that this
        // breakdown holds a use of the code. storedRecord is left alone, so the row still knows
        // its stored VAT record.
        if (row.lineCount > 0) AddVatCodeUse(code, -1);
        row.net = 0;
        row.vat = 0;
        row.lineCount = 0;
        row.overridden = 0;
    }
}

// One line's net amount into the row of its code, and its VAT, worked out
// on the line alone, into *vat.
void CountLine(VatBreakdownRow* rows, int16_t code, double net, double* vat) {
    // Code 0 is let through on purpose: row 0 collects the lines without a code. Its rate stays 0
    // in a breakdown from LoadVatBreakdown, so such lines add to net but not to VAT.
    if (rows == nullptr || code < 0 || code > kMaxVatCode) return;
    VatBreakdownRow& row = rows[code];
    net = Round2(net);
    row.net = Round2(row.net + net);
    // A line of zero net does not count, so a code that appears only on empty lines is not in use.
    if (net != 0) ++row.lineCount;
    if (row.rate == 0) return;
    double lineVat = Round2(net * row.rate * 0.01);
    row.vat = Round2(row.vat + lineVat);
    *vat = Round2(*vat + lineVat);
}

// Kind 62 can hold either kind of transaction, so the recorded kind decides there.
bool IsReceiving(int16_t kind, const CashVatEntry& e) {
    return kind == kReceiveMoney || (kind == kRecurringFromToDo && e.recordedKind == kReceiveMoney);
}

void RedrawCashTotals(int16_t kind) {
    // The VAT and gross totals of each window's layout.
    if (kind == kSpendMoney) {
        InvalItemInWindow(kSpendMoney, 119, 0);
        InvalItemInWindow(kSpendMoney, 120, 0);
    } else if (kind == kReceiveMoney) {
        InvalItemInWindow(kReceiveMoney, 117, 0);
        InvalItemInWindow(kReceiveMoney, 118, 0);
    }
}

// Nets are taken so that an ordinary line is positive for both kinds. Spending 117.50 with one
// line of 100.00 at 17.5 per cent: the bank line's credit gives -117.50, net is 100.00, VAT 17.50,
// gross 117.50, and the out-of-balance amount ends at 0. When receiving, the bank line gives
// +117.50 and the gross is subtracted instead.
void ComputeCashVat(int16_t purchase, int16_t kind, int16_t redraw, void* entry, const void* lines, int16_t count) {
    CashVatEntry& e = *(CashVatEntry*)entry;
    const PostingLine* line = (const PostingLine*)lines;
    VatBreakdownRow* rows = RowsOf(e.breakdown);
    e.netTotal = e.vatTotal = e.grossTotal = e.outOfBalance = 0;
    // Gives back the uses taken by the previous calculation; the CountVatCodeUses call at the end
    // takes them again. Both must run, or the usage counts drift with every recalculation.
    ResetRows(rows);
    bool receiving = IsReceiving(kind, e);
    double vat = 0;
    for (int16_t i = 0; i < count; ++i) {
        if (i == 0) {  // the bank line
            e.outOfBalance = Round2(line[0].debit - line[0].credit);
            continue;
        }
        double net = receiving ? line[i].credit - line[i].debit : line[i].debit - line[i].credit;
        e.netTotal = Round2(e.netTotal + net);
        CountLine(rows, line[i].vatCode, net, &vat);
    }
    e.vatTotal = Round2(vat);
    e.grossTotal = Round2(e.vatTotal + e.netTotal);
    e.outOfBalance = receiving ? Round2(e.outOfBalance - e.grossTotal) : Round2(e.grossTotal + e.outOfBalance);
    if (redraw) RedrawCashTotals(kind);
    CountVatCodeUses(kAddUses, e.breakdown);
}

// Redraws nothing unless a sale or purchase window is current. The purchase flag is added to the
// window kind, so it must be 0 or 1: kinds 26 and 27 share one layout, 28 and 29 the other.
void RedrawSaleTotal(int16_t purchase, int16_t kind) {
    if (CurrentWindowIndex < 0) return;
    int16_t current = CurrentWindowEntry()->windowKind;
    if (current < kFirstSaleKind || current > kLastSaleKind) return;
    if (kind <= kFirstSaleKind + 1) {
        InvalItemInWindow((int16_t)(kFirstSaleKind + purchase), 231, 0);
    } else {
        InvalItemInWindow((int16_t)(kFirstSaleKind + 2 + purchase), 300, 0);
    }
}

void ComputeSaleVat(int16_t purchase, int16_t kind, int16_t redraw, void* entry, const void* lines, int16_t count) {
    SaleVatEntry& e = *(SaleVatEntry*)entry;
    VatBreakdownRow* rows = RowsOf(e.breakdown);
    ResetRows(rows);
    double vat = 0;
    // Only the item layouts, 26 and 27, have a header amount; it is counted like one more line,
    // with its own code.
    if (kind <= kFirstSaleKind + 1) CountLine(rows, e.headerVatCode, e.headerAmount, &vat);
    const uint8_t* bytes = (const uint8_t*)lines;
    for (int16_t i = 0; i < count && bytes != nullptr; ++i) {
        double total;
        int16_t code;
        // The line records belong to the window and are known here only by size and offsets, so
        // the fields are copied out bytewise, which needs no alignment.
        memcpy(&total, bytes + i * e.lineSize + e.totalAt, sizeof total);
        memcpy(&code, bytes + i * e.lineSize + e.vatCodeAt, sizeof code);
        CountLine(rows, code, total, &vat);
    }
    vat = Round2(vat);
    if (e.vatTotal != vat) {
        // Only the VAT part of the total is exchanged; whatever else the window put into it stays.
        // A total of 117.50 with VAT going from 17.50 to 20.00 becomes 120.00.
        e.total = Round2(e.total - e.vatTotal + vat);
        e.vatTotal = vat;
    }
    if (redraw) RedrawSaleTotal(purchase, kind);
    CountVatCodeUses(kAddUses, e.breakdown);
}

// Row 0 is left out because lines without a code carry no VAT. Without a usable breakdown the sum
// is 0.
double RowsVatTotal(Handle breakdown) {
    VatBreakdownRow* rows = RowsOf(breakdown);
    double total = 0;
    for (int code = 1; rows != nullptr && code <= kMaxVatCode; ++code) total = Round2(total + rows[code].vat);
    return total;
}

void ApplyCashTotal(int16_t kind, void* entry) {
    CashVatEntry& e = *(CashVatEntry*)entry;
    double now = RowsVatTotal(e.breakdown);
    double old = e.vatTotal;
    if (now == old) return;
    e.grossTotal = Round2(e.grossTotal - old + now);
    // The sign follows ComputeCashVat: when receiving, the gross was subtracted from the bank
    // amount, so a penny more VAT lowers the balance by a penny; when spending it raises it.
    e.outOfBalance = IsReceiving(kind, e) ? Round2(e.outOfBalance + old - now) : Round2(e.outOfBalance - old + now);
    e.vatTotal = now;
}

Handle CashBreakdown(void* entry) { return ((CashVatEntry*)entry)->breakdown; }
Handle SaleBreakdown(void* entry) { return ((SaleVatEntry*)entry)->breakdown; }

void ApplySaleTotal(int16_t kind, void* entry) {
    SaleVatEntry& e = *(SaleVatEntry*)entry;
    double now = RowsVatTotal(e.breakdown);
    e.total = Round2(e.total - e.vatTotal + now);
    e.vatTotal = now;
}

// The kinds that carry VAT, with how each computes and takes an
// overridden total; null ApplyTotal: the kind has no breakdown pop-up.
struct VatKindProcs {
    int16_t kind;
    void (*Compute)(int16_t purchase, int16_t kind, int16_t redraw, void* entry, const void* lines, int16_t count);
    void (*ApplyTotal)(int16_t kind, void* entry);
    Handle (*BreakdownOf)(void* entry);
};
const VatKindProcs kVatKinds[] = {
    {kSpendMoney, ComputeCashVat, ApplyCashTotal, CashBreakdown},
    {kReceiveMoney, ComputeCashVat, ApplyCashTotal, CashBreakdown},
    {kRecurringFromToDo, ComputeCashVat, nullptr, CashBreakdown},
    {26, ComputeSaleVat, ApplySaleTotal, SaleBreakdown},
    {27, ComputeSaleVat, ApplySaleTotal, SaleBreakdown},
    {28, ComputeSaleVat, ApplySaleTotal, SaleBreakdown},
    {29, ComputeSaleVat, ApplySaleTotal, SaleBreakdown},
};

const VatKindProcs* ProcsOfKind(int16_t kind) {
    for (const VatKindProcs& p : kVatKinds) {
        if (p.kind == kind) return &p;
    }
    return nullptr;
}

// Kinds outside kVatKinds are turned away first, which also keeps the index into the entry sources
// in range. A recalled transaction passes only when it is a Spend or Receive Money one, since
// other transactions have no cash VAT to compute.
bool FindWindowEntry(int16_t kind, VatWindowEntry* found) {
    if (ProcsOfKind(kind) == nullptr || gVatEntrySources[kind] == nullptr) return false;
    *found = VatWindowEntry{nullptr, nullptr, 0, 0};
    if (!gVatEntrySources[kind](found) || found->entry == nullptr) return false;
    if (kind == kRecurringFromToDo) {
        int16_t recorded = ((CashVatEntry*)found->entry)->recordedKind;
        if (recorded != kSpendMoney && recorded != kReceiveMoney) return false;
    }
    return true;
}

}  // namespace

// --- the code table --------------------------------------------------------------

void GetVatCodeChar(int16_t code, char* text) {
    text[0] = 0;
    int16_t rec = VatCodeTableRecord();
    if (!CodeIsValid(code) || rec == 0) return;
    Handle r = GetRecord(kSettingsTable, rec);
    text[0] = (char)r[EntryAt(code, VatCodeEntryAt::kCodeChar)];
    text[1] = 0;
    ReleaseRecord(kSettingsTable, rec);
}

int16_t FindVatCode(char label) {
    // An undefined code has label 0, so without this test and the one in the loop an empty label
    // would match it. When two codes share a label, the lower code wins.
    if (label == 0) return 0;
    int16_t rec = VatCodeTableRecord();
    if (rec == 0) return 0;
    char wanted[2] = {label, 0};
    int16_t found = 0;
    Handle r = GetRecord(kSettingsTable, rec);
    for (int16_t code = 1; code <= kMaxVatCode && found == 0; ++code) {
        char have[2] = {(char)r[EntryAt(code, VatCodeEntryAt::kCodeChar)], 0};
        if (have[0] != 0 && EqualString(have, wanted, CaseInsensitive)) found = code;
    }
    ReleaseRecord(kSettingsTable, rec);
    return found;
}

double* GetVatRate(int16_t code) {
    static double rate;
    // Cleared on each call, so that a bad code or a missing table gives 0 and not the rate of an
    // earlier call.
    rate = 0;
    int16_t rec = VatCodeTableRecord();
    if (CodeIsValid(code) && rec != 0) rate = ReadRecordMoney(kSettingsTable, rec, EntryAt(code, VatCodeEntryAt::kRate));
    return &rate;
}

void GetVatCodeName(int16_t code, char* text) {
    text[0] = 0;
    int16_t rec = VatCodeTableRecord();
    if (!CodeIsValid(code) || rec == 0) return;
    Handle r = GetRecord(kSettingsTable, rec);
    CopyStringMax((const char*)r + EntryAt(code, VatCodeEntryAt::kName), text, kMaxVatName);
    ReleaseRecord(kSettingsTable, rec);
}

// Takes the rate held in the breakdown, which for a stored transaction can differ from the code
// table's rate today.
double* VatRateFraction(Handle breakdown, int16_t code) {
    static double fraction;
    fraction = 0;
    VatBreakdownRow* rows = RowsOf(breakdown);
    if (rows != nullptr && CodeIsValid(code)) fraction = rows[code].rate * 0.01;
    return &fraction;
}

void SetVatCodeChar(int16_t code, char label) {
    int16_t rec = VatCodeTableRecord();
    if (!CodeIsValid(code) || rec == 0) return;
    Handle r = GetRecord(kSettingsTable, rec);
    r[EntryAt(code, VatCodeEntryAt::kCodeChar)] = (uint8_t)label;
    RecordChanged(kCharChange, rec);
    ReleaseRecord(kSettingsTable, rec);
}

void SetVatRate(int16_t code, double rate) {
    int16_t rec = VatCodeTableRecord();
    // Written as a negated range so that a value that is not a number is refused as well; every
    // comparison with it is false.
    if (!CodeIsValid(code) || rec == 0 || !(rate >= 0 && rate < 100)) return;
    Handle r = GetRecord(kSettingsTable, rec);
    PutDoubleLE(r + EntryAt(code, VatCodeEntryAt::kRate), *RoundReal(3, rate));
    RecordChanged(kRateChange, rec);
    ReleaseRecord(kSettingsTable, rec);
}

void SetVatCodeName(int16_t code, const char* name) {
    int16_t rec = VatCodeTableRecord();
    if (!CodeIsValid(code) || rec == 0) return;
    Handle r = GetRecord(kSettingsTable, rec);
    char* at = (char*)r + EntryAt(code, VatCodeEntryAt::kName);
    // Clears the whole field first, so that no tail of a longer old name stays in the record
    // behind a shorter new one.
    memset(at, 0, kMaxVatName + 1);
    CopyStringMax(name, at, kMaxVatName);
    RecordChanged(kNameChange, rec);
    ReleaseRecord(kSettingsTable, rec);
}

bool IsVatCodeUsed(int16_t code) { return CodeIsValid(code) && VatCodeUseCount(code) != 0; }

// The unit is the breakdown, not the line: a row with five lines gives one use. Line counts are
// not changed, so a second call with the same argument counts the uses twice.
int16_t CountVatCodeUses(VatUseCount add, Handle breakdown) {
    VatBreakdownRow* rows = RowsOf(breakdown);
    int16_t none = 1;
    for (int16_t code = 1; rows != nullptr && code <= kMaxVatCode; ++code) {
        if (rows[code].lineCount == 0) continue;
        AddVatCodeUse(code, add == kAddUses ? 1 : -1);
        none = 0;
    }
    return none;
}

// Goes by line counts, not by amounts: a breakdown fresh from LoadVatBreakdown answers false until
// its lines have been counted, even when its rows hold stored VAT.
bool HasVatAmounts(Handle breakdown) {
    VatBreakdownRow* rows = RowsOf(breakdown);
    for (int code = 1; rows != nullptr && code <= kMaxVatCode; ++code) {
        if (rows[code].lineCount != 0) return true;
    }
    return false;
}

Handle LoadVatBreakdown(int16_t firstRecord) {
    Handle breakdown = nullptr;
    NewClearedHandle(&breakdown, kVatRowCount * (int32_t)sizeof(VatBreakdownRow));
    VatBreakdownRow* rows = (VatBreakdownRow*)breakdown;
    // Today's rates come first, so codes without a stored record can still be used; a stored
    // record then puts back the rate it was saved with.
    for (int16_t code = 1; code <= kMaxVatCode; ++code) rows[code].rate = *GetVatRate(code);
    // A chain cannot be longer than the table has used records, so this bound ends the loop even
    // if the links run in a circle.
    int32_t steps = Tables[kVatBreakdownTable].usedCount;
    for (int16_t rec = firstRecord; rec != 0 && steps-- > 0;) {
        if (!LinkedLedgerRecord(kVatBreakdownTable, rec)) break;
        Handle r = GetRecord(kVatBreakdownTable, rec);
        int16_t code = GetInt16LE(r + VatRecordAt::kCode);
        if (CodeIsValid(code)) {
            rows[code].rate = GetDoubleLE(r + VatRecordAt::kRate);
            rows[code].net = GetDoubleLE(r + VatRecordAt::kNet);
            rows[code].vat = GetDoubleLE(r + VatRecordAt::kVat);
            rows[code].storedRecord = rec;
            rows[code].overridden = (GetInt16LE(r + VatRecordAt::kFlags) & 1) != 0;
        }
        // The link is read while the record is still held, and also when its code was out of
        // range, so one odd record does not cut off the rest of the chain.
        int16_t next = GetInt16LE(r + VatRecordAt::kOwnerNext);
        ReleaseRecord(kVatBreakdownTable, rec);
        rec = next;
    }
    return breakdown;
}

// --- the entries of the windows ------------------------------------------------------

void ComputeTransactionVat(int16_t purchase, int16_t kind, int16_t redraw, void* entry, const void* lines,
                           int16_t count) {
    const VatKindProcs* procs = ProcsOfKind(kind);
    if (procs == nullptr || entry == nullptr) return;
    // Without lines the calculation still runs with a count of 0, so the old rows are reset and
    // their uses given back.
    procs->Compute(purchase, kind, redraw, entry, lines, lines == nullptr ? 0 : count);
}

void SetVatEntrySource(int16_t kind, VatEntrySource source) {
    if (kind >= 0 && kind < kKindsWithVat) gVatEntrySources[kind] = source;
}

Handle WindowVatBreakdown(int16_t kind) {
    VatWindowEntry found;
    if (!FindWindowEntry(kind, &found)) return nullptr;
    return ProcsOfKind(kind)->BreakdownOf(found.entry);
}

void ShowVatBreakdownOf(int16_t kind, bool editable, bool purchase) {
    VatWindowBreakdown = WindowVatBreakdown(kind);
    VatWindowEditable = editable ? 1 : 0;
    VatWindowPurchase = purchase ? 1 : 0;
    // The Show runs later, so what it displays is set beforehand. The caller's kind travels in the
    // high word of the message; VatWindowCaller is not set here.
    PostDeferred(QueueShow, MAKELONG(kVatBreakdownKind, uint16_t(kind)));
}

void CloseVatBreakdownOf(Handle breakdown) {
    if (breakdown == nullptr || breakdown != VatWindowBreakdown) return;
    // A Show still queued then finds nothing to show.
    VatWindowBreakdown = nullptr;
    if (FindWindowKind(kVatBreakdownKind) < 0) return;
    // The kind is remembered rather than the index, and looked up again after the close, because
    // closing a window may shift the indexes.
    int16_t current = CurrentWindowIndex < 0 ? int16_t(-1) : CurrentWindowEntry()->windowKind;
    // The breakdown window never refuses to close, but a flag its caller
    // raised before would make the framework keep it open.
    uint8_t kept = AbortFlag;
    AbortFlag = 0;
    CloseKindWindow(kVatBreakdownKind);
    AbortFlag = kept;
    CurrentWindowIndex = current < 0 ? int16_t(-1) : FindWindowKind(current);
    if (CurrentWindowIndex >= 0) SetPort(CurrentWindowEntry()->window);
}

void RecalculateWindowVat(int16_t purchase, int16_t kind, int16_t redraw) {
    VatWindowEntry found;
    if (!FindWindowEntry(kind, &found)) return;
    ComputeTransactionVat(purchase, kind, redraw, found.entry, found.lines, found.count);
}

// Kind 62 has no ApplyTotal and stops here, as do kinds without VAT.
void ApplyVatBreakdownTotal(int16_t purchase, int16_t kind) {
    VatWindowEntry found;
    const VatKindProcs* procs = ProcsOfKind(kind);
    if (procs == nullptr || procs->ApplyTotal == nullptr || !FindWindowEntry(kind, &found)) return;
    procs->ApplyTotal(kind, found.entry);
}

// Must run while the totals still stand from before the code change: the old gross is what shows
// that the entry was in balance. The line's vatCode must already be the new one.
void RebalanceLineForVat() {
    if (CurrentWindowIndex < 0) return;
    WindowEntry* window = CurrentWindowEntry();
    int16_t kind = window->windowKind;
    VatWindowEntry found;
    if ((kind != kSpendMoney && kind != kReceiveMoney) || !FindWindowEntry(kind, &found)) return;
    CashVatEntry& e = *(CashVatEntry*)found.entry;
    PostingLine* lines = (PostingLine*)found.lines;
    if (lines == nullptr || found.currentLine <= 0 || found.currentLine >= found.count) return;
    double bank = lines[0].credit != 0 ? lines[0].credit : lines[0].debit;
    if (bank == 0 || e.grossTotal != bank) return;
    PostingLine& line = lines[found.currentLine];
    line.debit = 0;
    line.credit = 0;
    // With the line emptied, the out-of-balance amount is exactly what this line must cover, VAT
    // included.
    RecalculateWindowVat(1, kind, 0);
    double f = *VatRateFraction(e.breakdown, line.vatCode) + 1;
    if (f == 0) return;
    // Takes the VAT out of the gross share. Spending 117.50 on one line whose code now has 20 per
    // cent: -117.50 / 1.2 gives -97.92, so the debit becomes 97.92, its VAT 19.58, and the gross
    // is 117.50 again.
    double x = Round2(e.outOfBalance / f);
    // A negative amount means debits are lacking, as on a Spend Money line; otherwise the line
    // needs a credit. The line gets one side only, and never a negative amount.
    if (e.outOfBalance < 0) {
        line.debit = Round2(-x);
    } else {
        line.credit = x;
    }
    // The totals are worked out again at once, so that a penny the
    // rounding left over stands in the out-of-balance amount, which the
    // window shows when it redraws its totals, instead of being hidden.
    RecalculateWindowVat(1, kind, 0);
    if (window->editMode != kEditModeShowingNoField) {
        int16_t index = FindDisplayItem(window->fieldBeingEdited);
        // Redraws the display item two places before the field being edited; the test on the index
        // leaves out fields that have no such item.
        if (index >= 2) InvalDisplayItem((int16_t)(index - 2), 0);
    }
}
