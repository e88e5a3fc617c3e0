// vat.h -- the company's ten VAT codes, and the VAT of the transactions
// being entered in the windows that carry VAT.
//
// VatCodeTable (the settings record named by table 1's header word 10):
// entry i (1..10) at 32 x i - 28, {double rate per cent, 0 to below 100;
// 21-byte description; label character, 0 = not defined; int16 uses}.
//
// A VAT breakdown is a Handle of kVatRowCount VatBreakdownRows
// (data/vatbreakdown.h): row 0 collects the lines without a code, row i
// those of code i. A code's usage count is one for every stored VAT
// record of the code plus one for every breakdown in memory in which the
// code has lines, so that a code in use anywhere is known to be.
//
// VAT is worked out per line and then summed: vat = round2(net x rate x
// 0.01) on each line's net rounded to pence, so three lines of 0.03 at
// 17.5 per cent carry 0.01 each.
#pragma once

#include <cstdint>

#include "data/vatbreakdown.h"
#include "platform/memory.h"

// --- the code table (codes outside 1..10 are ignored; getters give 0 or
// an empty text for them) ------------------------------------------------
void GetVatCodeChar(int16_t code, char* text);  // text holds 2 bytes or more
int16_t FindVatCode(char label);                // letter case ignored; 0 none
// A static double, overwritten by the next call.
double* GetVatRate(int16_t code);
void GetVatCodeName(int16_t code, char* text);  // text holds 21 bytes or more
// The breakdown row's rate x 0.01, unrounded (a static double); 0 without
// breakdown or for a code outside 1..10.
double* VatRateFraction(Handle breakdown, int16_t code);
void SetVatCodeChar(int16_t code, char label);
// A rate outside 0 to below 100 is not stored.
void SetVatRate(int16_t code, double rate);
void SetVatCodeName(int16_t code, const char* name);
bool IsVatCodeUsed(int16_t code);
// AddVatCodeUse(code, delta) is the data engine's (data/vatbreakdown.h).

enum VatUseCount : uint8_t {
    kSubtractUses = 0,
    kAddUses = 1,
};
// Each code 1..10 whose row has lines gains (or loses) one use. Answers 0
// when any code was counted, 1 when none was (or without breakdown).
int16_t CountVatCodeUses(VatUseCount add, Handle breakdown);
// True when a row 1..10 has lines.
bool HasVatAmounts(Handle breakdown);

// A new breakdown holding the current rates and the stored records of the
// owner chain that starts at `firstRecord`; line counts are 0.
Handle LoadVatBreakdown(int16_t firstRecord);

// --- the transaction being entered in a window --------------------------------
// What a Spend Money or Receive Money entry keeps (kinds 22, 23, and 62 for
// such a transaction recalled from the To Do List). Its first PostingLine
// is the bank line.
struct CashVatEntry {
    Handle breakdown;
    double netTotal;
    double vatTotal;
    double grossTotal;
    double outOfBalance;   // 0 when in balance
    int16_t recordedKind;  // 22 or 23: the kind of the transaction (for kind 62)
};
// What a sale or purchase entry keeps (kinds 26 to 29): its lines are the
// window's own records, `lineSize` bytes each, with a double total at
// `totalAt` and an int16 VAT code at `vatCodeAt`; the item layouts (26,
// 27) have one header amount with its own code besides.
struct SaleVatEntry {
    Handle breakdown;
    double total;
    double vatTotal;
    double headerAmount;
    int16_t headerVatCode;
    int32_t lineSize, totalAt, vatCodeAt;
};

// Recomputes the breakdown and the totals of the entry of window kind
// `kind`: `entry` is a CashVatEntry for kinds 22, 23 and 62, a SaleVatEntry
// for 26 to 29; `lines` its lines. The rows are reset first (every
// override is lost and the codes in use give their uses back), then every
// line is counted, then the codes in use take their uses again, once,
// whether or not there are lines. With redraw the window's total items
// are redrawn.
void ComputeTransactionVat(int16_t purchase, int16_t kind, int16_t redraw, void* entry, const void* lines,
                           int16_t count);

// How a window hands its entry to the VAT calculation: the entry, its
// lines and count, and the line being edited (Spend and Receive Money).
struct VatWindowEntry {
    void* entry;
    void* lines;
    int16_t count;
    int16_t currentLine;
};
// The window of each kind that carries VAT fills this table while it is
// open; an empty entry (or a false answer) means no such entry now.
typedef bool (*VatEntrySource)(VatWindowEntry* found);
void SetVatEntrySource(int16_t kind, VatEntrySource source);

// The breakdown of the entry that the window of `kind` holds now: null
// when the kind carries no VAT, its window has no entry, or the entry has
// no breakdown. The VAT breakdown window asks before every use of the
// breakdown it shows, since the window that lent it may have freed or
// replaced it since.
Handle WindowVatBreakdown(int16_t kind);

// What the VAT breakdown window (kind 90) shows. The window that opens it
// sets the first three, then queues Show of kind 90 with its own kind;
// the breakdown stays the caller's, and the window writes into it only
// while WindowVatBreakdown(VatWindowCaller) still answers this very
// breakdown. Closing kind 90 clears all four.
extern Handle VatWindowBreakdown;   // null while nothing is on show
extern uint8_t VatWindowEditable;   // the VAT amounts may be typed over
extern uint8_t VatWindowPurchase;   // amounts shown and typed with the sign turned
extern int16_t VatWindowCaller;     // 22, 23 or 26 to 29
// A window calls this before it frees or replaces its breakdown: when the
// breakdown window shows (or is about to show) that breakdown, it is
// closed at once (whatever AbortFlag says; the flag is kept), and the
// window that was current stays current.
void CloseVatBreakdownOf(Handle breakdown);
// Lends the breakdown of the entry that the window of `kind` holds to the
// VAT breakdown window and queues its Show: the amounts may be typed over
// when `editable`, and a purchase's are shown with the sign turned.
void ShowVatBreakdownOf(int16_t kind, bool editable, bool purchase);

// ComputeTransactionVat on the entry of that window; nothing for kinds
// that carry no VAT, and for 62 only while its transaction is a Spend or
// Receive Money one.
void RecalculateWindowVat(int16_t purchase, int16_t kind, int16_t redraw);
// After the user typed row VAT amounts: the new VAT total goes into the
// window's totals; usage and line counts do not change.
void ApplyVatBreakdownTotal(int16_t purchase, int16_t kind);
// Spend and Receive Money, when the current line's VAT code changed: when
// the entry was in balance, the line becomes the amount before VAT whose
// VAT brings the gross back to the bank amount. A penny that rounding
// leaves over stays in the out-of-balance amount, shown for the window's
// out-of-balance question to decide; no other line is touched.
void RebalanceLineForVat();
