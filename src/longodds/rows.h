// Rows of bets composed from the open linked items of the long-odds list.
#pragma once
#include <cstdint>

#include "core/array1.h"

enum class RowKind { ValueRow, LowEstimateRow };

extern int16_t RowLength;
extern Array1<int16_t, 6> RowItem;
extern Array1<uint8_t, 6> RowSide;
extern Array1<double, 6> RowValue;
// The row, and what BuildRow was examining, empty.
void ResetRowsValues();

void BuildRow(RowKind kind);
void InsertRowCandidate(int16_t place, uint8_t side);
