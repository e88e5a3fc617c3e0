// recapped.cpp -- the recap buffer read for the window tests
// (tests/trading/recapped.h).
#include "tests/trading/recapped.h"

#include "ledger/recap.h"

std::vector<RecappedLine> RecappedPostingLines() {
    std::vector<RecappedLine> out;
    for (int16_t i = 0; i < RecapLineCount(); ++i) {
        const RecapLine& l = RecapLines()[i];
        if (l.journalCode == -1 && !l.separator) out.push_back({l.account, l.debit, l.credit});
    }
    return out;
}
