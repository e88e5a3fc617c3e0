// historysums.h -- sums over the period slots of an item's or a card's
// sales history, as Analyse Sales and the reports read them.
//
// A history block holds 13 Money slots per year, period 1 first; year
// index 0 is last financial year and 1 this one. The sums never fail: a
// history record of 0 or one the table lacks, a year index other than 0
// and 1, or an empty period range gives 0; periods are clamped to 1-13.
#pragma once

#include <cstdint>

// The sum of periods first to last of a block of 13 little-endian doubles
// (`block` points at period 1), not rounded.
double SumPeriods(const uint8_t* block, int16_t first, int16_t last);

// Over an item history record (table 6): units rounded to 3 decimals,
// amounts to pence.
double SumItemUnitsSold(int16_t history, int16_t yearIndex, int16_t first, int16_t last);
double SumItemSalesAmount(int16_t history, int16_t yearIndex, int16_t first, int16_t last);
// Over a card history record (table 12), rounded to pence.
double SumCardSalesAmount(int16_t history, int16_t yearIndex, int16_t first, int16_t last);
