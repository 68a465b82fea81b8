// Placing and erasing grid cells of editStage, the remaining count and the
// variant step of the selected code.
#pragma once

#include "editor/editor_records.h"

// Puts code into cell index (80 * row + column) when its category's limit and
// the pool its cells fill when built allow; keeps the counters equal to the
// grid. false when nothing changed.
bool PlaceCell(int index, int code);
// Empties the cell; false when it was empty.
bool EraseCell(int index);
// How many more cells of code may be placed: the smaller of its category's
// and its pool's free room, never below 0.
int RemainingCount(int code);
// Steps selectedCode through its family's neighbouring codes.
void StepVariant();
