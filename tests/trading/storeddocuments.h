// storeddocuments.h -- a sale or purchase as the store keeps one, made
// without its lines for the window tests that only read documents: in
// the card's and the ledger's chains of its status, owing `due`.
#pragma once

#include <cstring>

#include "tests/trading/tradingtest.h"
#include "trading/sales.h"

namespace tradingtest {

class StoredDocumentsTest : public TradingTest {
protected:
    // Open when `due` is positive, in credit when negative, unless a
    // status is given.
    static int16_t StoredDocument(int16_t card, const char* number, int month, int day, double due,
                                  int16_t status = -1) {
        if (status < 0) status = int16_t(due < 0 ? kInvoiceInCredit : kInvoiceOpen);
        int16_t invoice = 0;
        EXPECT_TRUE(NewRecord(kInvoicesTable, kInvoiceKind, &invoice));
        ChangeRecord(kInvoicesTable, invoice, [&](uint8_t* r) {
            PutInt16LE(r + InvoiceAt::kCard, card);
            PutInt32LE(r + InvoiceAt::kDate, int32_t(listfixture::DateOf(2024, month, day)));
            PutInt16LE(r + InvoiceAt::kFlags, status);
            PutDoubleLE(r + InvoiceAt::kSlots, due);
            PutDoubleLE(r + InvoiceAt::kBalanceDue, due);
            std::memcpy(r + InvoiceAt::kNumber, number, std::strlen(number));
        });
        LinkInvoiceByStatus(invoice);
        return invoice;
    }
};

}  // namespace tradingtest
