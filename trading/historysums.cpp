// historysums.cpp -- the history sums, read straight from the records.
#include "trading/historysums.h"

#include <algorithm>

#include "data/datafile.h"
#include "data/tables.h"
#include "platform/numbers.h"
#include "trading/cards.h"
#include "trading/items.h"
#include "trading/store.h"

namespace {

// Adds up a range of periods from one year's 13 doubles in a stored history record. The record
// sums each pick a table, a field offset and a number of decimals; SumOfRecord then fetches the
// year through ReadYearBlock, adds it with SumPeriods and rounds the total.
constexpr int16_t kPeriods = 13;
constexpr int kBlockBytes = 8 * kPeriods;

// The year's block of the record at `offset` (the year-0 block), or false
// when there is nothing to sum.
bool ReadYearBlock(int table, int16_t history, int offset, int16_t yearIndex, uint8_t block[kBlockBytes]) {
    if (yearIndex < 0 || yearIndex > 1 || !TableHoldsRecord(table, history)) return false;
    // A year takes 8 * 13 = 104 bytes, so year index 1 starts 104 bytes after `offset`.
    StoredBytes(table, history, offset + kBlockBytes * yearIndex, kBlockBytes, block);
    return true;
}

double SumOfRecord(int table, int16_t history, int offset, int16_t yearIndex, int16_t first, int16_t last,
                   int decimals) {
    uint8_t block[kBlockBytes];
    if (!ReadYearBlock(table, history, offset, yearIndex, block)) return 0;
    // Rounding comes once, after the addition, so that the rounding errors of single periods
    // cannot pile up.
    return *RoundReal(decimals, SumPeriods(block, first, last));
}

}  // namespace

double SumPeriods(const uint8_t* block, int16_t first, int16_t last) {
    first = std::max<int16_t>(first, 1);
    last = std::min<int16_t>(last, kPeriods);
    double sum = 0;
    // Period 1 lies at byte 0 and period 13 at byte 96.
    for (int16_t period = first; period <= last; ++period) sum += GetDoubleLE(block + 8 * (period - 1));
    return sum;
}

double SumItemUnitsSold(int16_t history, int16_t yearIndex, int16_t first, int16_t last) {
    return SumOfRecord(kItemHistoryTable, history, ItemHistoryAt::kUnits, yearIndex, first, last, 3);
}

double SumItemSalesAmount(int16_t history, int16_t yearIndex, int16_t first, int16_t last) {
    return SumOfRecord(kItemHistoryTable, history, ItemHistoryAt::kAmounts, yearIndex, first, last, 2);
}

double SumCardSalesAmount(int16_t history, int16_t yearIndex, int16_t first, int16_t last) {
    return SumOfRecord(kCardHistoryTable, history, CardHistoryAt::kAmounts, yearIndex, first, last, 2);
}
