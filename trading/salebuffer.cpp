// salebuffer.cpp -- the sale buffer in memory: made, copied, trimmed of
// blank lines and freed.
#include <cstring>

#include "ledger/recordio.h"
#include "ledger/vat.h"
#include "trading/sales.h"

namespace {

// Swaps the handle for a duplicate of its text, so a record copied byte for byte stops sharing
// that text with its source. A null handle stays null.
void CopyTextHandle(Handle* text) {
    if (*text != nullptr) HandToHand(text);
}

// A line holding just a VAT code, or just a JobNumberText, does not count as zero.
bool LineFieldsZero(const SaleLine& l) {
    if (l.SecondQuantity != 0 || l.Quantity != 0 || l.UnitPrice != 0 || l.Discount != 0 || l.Total != 0) return false;
    if (l.StoredLine != 0 || l.Account != 0 || l.Job != 0 || l.Item != 0 || l.Text != nullptr || l.VatCode != 0)
        return false;
    return l.JobNumberText[0] == 0 && l.ItemNumberText[0] == 0;
}

}  // namespace

Handle NewSaleHeader() {
    Handle header = nullptr;
    NewClearedHandle(&header, int32_t(sizeof(SaleHeader)));
    SaleHeaderOf(header)->FreightVatCode = 1;
    return header;
}

// Returns the index of the new line, which is the count before growing: with three lines it gives
// 3.
int16_t AppendSaleLine(Handle* lines) {
    int16_t count = SaleLineCount(*lines);
    if (*lines == nullptr) {
        NewClearedHandle(lines, int32_t(sizeof(SaleLine)));
    } else {
        SetHandleSize(lines, int32_t(sizeof(SaleLine)) * (count + 1));
        // The added bytes must be zeroed, or a stray Text value would later be freed as a handle.
        std::memset(&SaleLinesOf(*lines)[count], 0, sizeof(SaleLine));
    }
    return count;
}

void DisposeSaleBuffer(Handle* header, Handle* lines) {
    if (*lines != nullptr) {
        SaleLine* l = SaleLinesOf(*lines);
        // The texts go first, because the line block holds their handles.
        for (int16_t i = 0, n = SaleLineCount(*lines); i < n; ++i) DisposeAndClear(&l[i].Text);
        DisposeAndClear(lines);
    }
    if (*header == nullptr) return;
    SaleHeader* h = SaleHeaderOf(*header);
    DisposeAndClear(&h->ShipToText);
    DisposeAndClear(&h->MemoText);
    if (h->Breakdown != nullptr) {
        // Takes back the uses that DuplicateSaleBuffer adds, while the breakdown can still be
        // read.
        CountVatCodeUses(kSubtractUses, h->Breakdown);
        DisposeAndClear(&h->Breakdown);
    }
    DisposeAndClear(header);
}

void DuplicateSaleBuffer(Handle header, Handle lines, Handle* newHeader, Handle* newLines) {
    *newHeader = nullptr;
    *newLines = nullptr;
    if (header == nullptr) return;
    *newHeader = header;
    HandToHand(newHeader);
    SaleHeader* h = SaleHeaderOf(*newHeader);
    // Undoes payments: a sale of 100 with -30 applied has 70 due, and 70 - (-30) gives back 100.
    if (h->PaymentsApplied != 0) {
        h->BalanceDue = Round2(h->BalanceDue - h->PaymentsApplied);
        h->PaymentsApplied = 0;
    }
    if (h->PaidToday != 0) {
        h->BalanceDue = Round2(h->BalanceDue - h->PaidToday);
        h->PaidToday = 0;
    }
    h->HasJournalLines = 0;
    CopyTextHandle(&h->ShipToText);
    CopyTextHandle(&h->MemoText);
    if (h->Breakdown != nullptr) {
        HandToHand(&h->Breakdown);
        VatBreakdownRow* rows = reinterpret_cast<VatBreakdownRow*>(h->Breakdown);
        // The copied rows must not point at the stored records of the source.
        for (int code = 0; code < kVatRowCount; ++code) rows[code].storedRecord = 0;
        CountVatCodeUses(kAddUses, h->Breakdown);
    }
    // The paid-today texts stay with the buffer copied from.
    h->PaymentMemoText = nullptr;
    h->PaymentPayeeText = nullptr;
    h->PaymentReference[0] = 0;
    h->NotPosted = 0;
    h->Printed = 0;
    if (lines != nullptr) {
        *newLines = lines;
        HandToHand(newLines);
        SaleLine* l = SaleLinesOf(*newLines);
        for (int16_t i = 0, n = SaleLineCount(*newLines); i < n; ++i) {
            l[i].StoredLine = 0;
            CopyTextHandle(&l[i].Text);
        }
    }
    int16_t count = SaleLineCount(*newLines);
    RemoveBlankLines(h->ItemLayout != 0, &count, newLines);
}

void RemoveBlankLines(bool itemLayout, int16_t* count, Handle* lines) {
    *count = SaleLineCount(*lines);
    if (*lines == nullptr) return;
    SaleLine* l = SaleLinesOf(*lines);
    int16_t kept = 0;
    for (int16_t i = 0; i < *count; ++i) {
        // In the item layout Item alone decides, so a line with text but no item is dropped.
        bool keep = itemLayout ? l[i].Item != 0 : !LineFieldsZero(l[i]);
        if (keep) {
            // Closes the gap: with lines A, blank, C, the third moves to index 1. The leftover at
            // index 2 is cut off below, so its Text has one owner.
            if (kept != i) l[kept] = l[i];
            ++kept;
        } else {
            DisposeAndClear(&l[i].Text);
        }
    }
    if (kept != *count) SetHandleSize(lines, int32_t(sizeof(SaleLine)) * kept);
    *count = kept;
}

bool LineIsBlank(Handle lines, int16_t index) {
    // An index outside the lines counts as blank, so callers need no range check.
    if (lines == nullptr || index < 0 || index >= SaleLineCount(lines)) return true;
    return LineFieldsZero(SaleLinesOf(lines)[index]);
}

bool HasNonBlankLine(Handle lines) {
    for (int16_t i = 0, n = SaleLineCount(lines); i < n; ++i) {
        if (!LineIsBlank(lines, i)) return true;
    }
    return false;
}
