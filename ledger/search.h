// search.h -- the five Search windows (kinds 57 to 61): the journal lines
// of one account, card, sale, purchase or job within a range of dates,
// with the balance brought forward, the totals of the lines listed and
// the balance at the end.
//
// One set of handlers serves the five kinds; what differs by kind is a
// row of the table in search.cpp. Another window opens a search on a
// record with QueueShow of the kind and the record.
#pragma once

#include <cstdint>

#include "ledger/journalsrows.h"

constexpr int16_t kSearchKinds = 5;

// The state of one search (t = kind - 57), kept while the program runs.
struct SearchState {
    int16_t record;   // the account, card, sale, purchase or job; 0 none
    int16_t journal;  // 0 sales, 1 purchases, 2 cash, 3 all
    JournalRange range;
};
extern SearchState Searches[kSearchKinds];

// What the window shows below the list, worked out from the list.
struct SearchFigures {
    bool balancesShown;   // opening and closing balances apply
    double opening;
    double firstTotal;    // debits (income for a job)
    double secondTotal;   // credits (expenses for a job)
    double net;           // first - second
    double closing;       // net + opening
};
// The figures of search t over its list as it stands.
SearchFigures ComputeSearchFigures(int16_t t);

void InstallSearchWindows();
