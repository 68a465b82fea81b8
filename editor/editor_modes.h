// The modes of the stage editor other than placing, each drawn over the grid
// picture and fed the frame's input by the editor's handler.
#pragma once

#include <cstdint>

void DrawEditorMenu();
void EditorMenuInput(std::uint32_t padBits);
void DrawPalette();
void PaletteInput(std::uint32_t padBits);
void DrawQuitConfirm();
void QuitConfirmInput(std::uint32_t padBits);

// Opened from the menu.
void OpenStageSettings();
void OpenSizeChange();
void DrawStageSettings();
void StageSettingsInput(std::uint32_t padBits);
void DrawSizeChange();
void SizeChangeInput(std::uint32_t padBits);
