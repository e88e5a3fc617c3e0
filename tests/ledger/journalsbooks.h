// journalsbooks.h -- the fixture of the tests of the windows that look back
// over posted lines (Journals, the Search windows, recurring templates):
// the ledger's window fixture over the sample books (samplebooks.h), whose
// financial year runs April 2024 to March 2025, today 20 June 2024, and
// transactions posted through the posting engine.
#pragma once

#include <vector>

#include "app/handlers.h"
#include "app/periods.h"
#include "ledger/posting.h"
#include "platform/hooks.h"
#include "tests/ledger/books.h"
#include "tests/ledger/ledgertest.h"
#include "tests/ledger/samplebooks.h"

namespace journalsbooks {

using namespace books;
using namespace ledgertest;

// The shows queued for the window kinds that other areas build, so that a
// test can see which kind and record a zoom arrow or a recall asked for.
struct QueuedShow {
    int16_t kind;
    int16_t value;
};
inline std::vector<QueuedShow>& QueuedShows() {
    static std::vector<QueuedShow> shows;
    return shows;
}
template <int16_t Kind>
void RecordShow(int16_t value) {
    QueuedShows().push_back({Kind, value});
}

class PostedBooksTest : public LedgerWindowTest {
protected:
    void SetUp() override {
        LedgerWindowTest::SetUp();
        ASSERT_TRUE(MakeSampleBooks());
        gPlatformHooks.DateToPeriod = DateToPeriod;
        SetFiscalYear(3, 2025, 12);
        Today = Day(2024, 6, 20);
        QueuedShows().clear();
        HandlerTable[kShow][19] = KindHandler(RecordShow<19>);
        HandlerTable[kShow][22] = KindHandler(RecordShow<22>);
        HandlerTable[kShow][23] = KindHandler(RecordShow<23>);
        HandlerTable[kShow][27] = KindHandler(RecordShow<27>);
        HandlerTable[kShow][26] = KindHandler(RecordShow<26>);
        HandlerTable[kShow][28] = KindHandler(RecordShow<28>);
        HandlerTable[kShow][29] = KindHandler(RecordShow<29>);
        HandlerTable[kShow][16] = KindHandler(RecordShow<16>);
        HandlerTable[kShow][13] = KindHandler(RecordShow<13>);
        HandlerTable[kShow][40] = KindHandler(RecordShow<40>);
    }

    // Posts the transaction; its first line (0 when it was refused).
    static int16_t Post(TransactionHeader header, const std::vector<PostingLine>& lines, int16_t source = 19) {
        header.sourceKind = source;
        Handle h = LinesHandle(lines);
        int16_t posted = PostTransaction(&header, h);
        DisposHandle(h);
        if (posted == 0) return 0;
        return FirstLineOfTransaction(GetHeaderWord(kJournalLinesTable, 6));
    }
    // A cash transaction: rent paid from the bank.
    static int16_t PayRent(Date date, double amount, const char* reference, const char* memo = "Rent") {
        return Post(Header(date, kCashJournal, reference, memo), {Dr(kRent, amount), Cr(kBank, amount)});
    }

    static std::vector<int16_t> ListOf(int16_t kind) {
        std::vector<int16_t> entries;
        for (int16_t i = 0; i < ListRecordCount(kind); ++i) entries.push_back(ListRecord(kind, i));
        return entries;
    }
};

}  // namespace journalsbooks
