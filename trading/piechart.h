// piechart.h -- the sales pie chart: the 13 largest values with the rest
// in one slice, slices too small to see merged into the rest, whole-degree
// angles that add up to a full turn, and the drawing.
//
// The chart data are three Handles that only the chart's owner keeps:
//
//   values  15 doubles: slots 0-13 the slices, slot 14 the running total
//   ids     14 int16: the record each slice shows, -1 for the rest
//   angles  14 int16: each slice's angle in whole degrees, negative
//
// Slots 0-12 hold the largest values in descending order (an equal value
// stays behind the one given first); slot 13 holds the 14th value while
// exactly 14 have been given, and from the 15th on the sum of all values
// below the 13 largest, with id -1. The count is the number of slices.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

constexpr int16_t kPieSlices = 14;
constexpr int16_t kPieRestId = -1;

// The three handles of the sales chart while Analyse Sales shows it (null
// otherwise), and its slice count.
extern Handle PieAngles;
extern Handle PieValues;
extern Handle PieIds;
extern int16_t PieCount;

// count = 0 and three new zero-filled handles (28, 120 and 28 bytes); the
// handles held before are freed.
void NewPieData(Handle* angles, Handle* values, Handle* ids, int16_t* count);
void DisposePieData(Handle* angles, Handle* values, Handle* ids);

// Adds one value with the record it stands for; 0 and below are ignored.
void AddPieValue(double value, int16_t id, Handle values, Handle ids, int16_t* count);
// Merges the slices below 0.9 % of the total into the rest and fills the
// angles: from the last slice back to slice 1 the share times -360,
// truncated, and slice 0 what makes the sum exactly -360.
void ComputePieAngles(Handle angles, Handle ids, Handle values, int16_t* count);

// Slot k of the handles.
double PieValueAt(Handle values, int16_t slot);
int16_t PieWordAt(Handle words, int16_t slot);

// The legend's swatch of slice k: rect filled with the slice's pattern in
// its colours and framed in the port's pen.
void DrawPieSwatch(int16_t slice, const RECT* rect);

// Draws the pie inside rect (less one pixel each side) on the current
// port: the last slice first, counter-clockwise from the top.
void DrawPie(const RECT* rect, int16_t count, Handle angles);
