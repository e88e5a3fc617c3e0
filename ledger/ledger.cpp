// ledger.cpp -- the ledger's registrations at start-up.
#include "ledger/ledger.h"

#include "app/modules.h"
#include "data/fields.h"
#include "ledger/posting.h"
#include "ledger/vat.h"

namespace {

// The computed fields that show a VAT code's label and description; the
// record number they are given is the code.
void VatCodeCharValue(int16_t code, void* out) { GetVatCodeChar(code, (char*)out); }
void VatCodeNameValue(int16_t code, void* out) { GetVatCodeName(code, (char*)out); }

}  // namespace

void RegisterLedgerServices() {
    RegisterFieldValueFunction("GetVatCodeChar", VatCodeCharValue);
    RegisterFieldValueFunction("GetVatCodeName", VatCodeNameValue);
    Modules.FirstLineOfTransaction = FirstLineOfTransaction;
}
