// The real game run headless into the user-stage list and the editor, with
// the user stage files of a test in its working directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/play/play_support.h"

using Bytes = std::vector<std::uint8_t>;

// "stage/NN.stg" of a slot.
std::string SlotFile(int slot);
// A stage image with a name of glyph codes (the rest blank).
StageImage NamedStage(const std::vector<int>& name, int sizeType = 1, int timeLimit = 100, int world = 1);

class EditorGame : public GameOnTitle {
public:
    // storyCleared: the number of story stages cleared (status 1); flags:
    // the game-cleared and character-select bytes of the progress file.
    explicit EditorGame(int storyCleared = 0, int gameCleared = 0, int characterSelect = 0);

    void WriteSlot(int slot, const Bytes& bytes) const { game.WriteFile(SlotFile(slot), bytes); }
    void WriteSlot(int slot, const StageImage& image) const { WriteSlot(slot, image.bytes); }
    Bytes ReadSlot(int slot) const { return game.ReadFile(SlotFile(slot)); }

    void Hold(int bits, int frames) { game.Step(bits, frames); }

    // From the title's user-stages item into the list (its files read).
    void EnterList();
    // Moves the list's highlight onto a slot with Up and Down taps.
    void Highlight(int slot);
    // Opens the panel on the slot and decides on a panel item.
    void Choose(int slot, int item);
    // Remake of a slot at a size: the editor then runs on the empty stage.
    void Remake(int slot, int sizeType);
    // Edit of a slot that has a file.
    void Edit(int slot);
    // The editor's menu: opened from placing, the cursor moved to an item,
    // Decide pressed.
    void MenuItem(int item);
    // Puts the cursor on a grid cell by setting the view and cursor directly
    // (the scroll as the editor's own stepping would leave it).
    void CursorTo(int column, int row);
    // Places the selected code on the cell under the cursor with one tap.
    void PlaceAt(int column, int row);
    // Chooses a palette entry: page 0 blocks, 1 enemies and items.
    void Select(int page, int column, int row);
};
