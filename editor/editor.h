// The stage editor's screens: the handlers of the game states UserStageList,
// NewStage, Editor and SaveStage.
#pragma once

#include <cstdint>

void StageListScreen(std::uint32_t padBits);
void NewStageScreen(std::uint32_t padBits);
void StageEditor(std::uint32_t padBits);
void SaveStageScreen(std::uint32_t padBits);

// Prepares editStage, the slot's name and the editor's counters for a new
// empty stage in currentSlot.
void NewStageSetup();
