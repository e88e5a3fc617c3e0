// lineview.h -- a journal line as the ledger's own steps read it: every
// field that posting, linking, unlinking and the notices need, read in one
// check-out and handed from step to step, so that a line posted or
// deleted is read once rather than once per chain. The chain links are not
// in it: they change while the line is linked.
//
// The *View operations are those of datedchains.h, balances.h and
// notices.h on a line already read; only the ledger calls them.
#pragma once

#include <cstdint>

#include "ledger/balances.h"
#include "ledger/datedchains.h"

struct LineView {
    int16_t line;
    int16_t account, card, invoice, allocation;
    uint16_t flags;
    int16_t cardSlot, invoiceSlot;
    double signedAmount;
    DatedKey key;  // date, period, year index, journal code, reference
};

// False, with the file marked damaged, for a line that is not there.
bool ReadLineView(int16_t line, LineView* view);
// The view of the stored bytes of a journal line.
LineView LineViewOf(int16_t line, const uint8_t* bytes);
// Runs step on the view of `line` when the line is there.
template <class Step>
void WithLineView(int16_t line, Step step) {
    LineView view;
    if (ReadLineView(line, &view)) step(view);
}

void LinkViewToAccount(const LineView& view);
void LinkViewToJournal(const LineView& view);
void LinkViewToJournalAfter(const LineView& view, int16_t previousLine, int16_t before);
void LinkViewToCard(const LineView& view);
void LinkViewToInvoice(const LineView& view);
void TakeViewFromAccountChain(const LineView& view);
void TakeViewFromCardChain(const LineView& view);
void TakeViewFromInvoiceChain(const LineView& view);
void UnlinkViewFromJournal(const LineView& view);

void PostViewToAccount(const LineView& view);
void PostViewToCard(const LineView& view);
void PostViewToInvoice(const LineView& view);
void UnlinkViewFromAccount(ReverseAmounts reverse, const LineView& view);
void UnlinkViewFromCard(ReverseAmounts reverse, const LineView& view);
void UnlinkViewFromInvoice(ReverseAmounts reverse, const LineView& view);
