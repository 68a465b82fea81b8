// A new, empty user stage: its set-up, and the screen that picks its size
// from four pictures.
#include "core/assets.h"
#include "editor/editor.h"
#include "editor/editor_draw.h"
#include "editor/size_choice.h"

// Starts a fresh stage in editStage: every grid cell becomes Empty, the counters are zeroed, and
// the header gets world 1, no darkness, the current sizeType and a time limit of 50. The time
// limit is stored as the digits 0, 5 and 0.
void NewStageSetup() {
    for (int i = 0; i < STAGE_CELLS; ++i) editStage.bytes[i] = Empty;
    const int slot = editorState.currentSlot;
    // slotNames is indexed from 0, so slot n uses entry n - 1. A slot outside 1..50 keeps its
    // names untouched.
    if (slot >= 1 && slot <= USER_STAGE_SLOTS) {
        for (auto& glyph : slotNames[slot - 1]) glyph = BLANK_GLYPH;
    }
    stageWorld = 1;
    darkness = 0;
    editorState.blockCount = editorState.itemCount = editorState.enemyCount = 0;
    editorState.startCount = editorState.goalCount = 0;
    timeLimit = 50;
    timeLeft = 50;
    editStage.bytes[SIZE_TYPE_OFFSET] = static_cast<std::uint8_t>(sizeType);
    editStage.bytes[TIME_HUNDREDS_OFFSET] = 0;
    editStage.bytes[TIME_TENS_OFFSET] = 5;
    editStage.bytes[TIME_UNITS_OFFSET] = 0;
    editStage.bytes[DARKNESS_OFFSET] = 0;
    editStage.bytes[WORLD_OFFSET] = 1;
}

namespace {

void BackToList() {
    PlaySe(22);
    // Clearing stateInitialised makes the list's SetUp run again, which rereads every slot entry
    // from disk.
    stateInitialised = 0;
    gameState = UserStageList;
}

void ChooseSize() {
    PlaySe(24);
    // Row 2 is Back and never reaches here, so this always yields 1..4. For example, column 1 and
    // row 1 give 1 + 1 + 2 = 4. This overwrites the header's size byte that NewStageSetup wrote.
    sizeType = static_cast<std::int16_t>(SizeTypeAt(cursorColumn, cursorRow));
    editStage.bytes[SIZE_TYPE_OFFSET] = static_cast<std::uint8_t>(sizeType);
    gameState = Editor;
    ReplacePlayerSheet("gsx/m01.png");
    stateInitialised = 0;
}

}  // namespace

void NewStageScreen(std::uint32_t padBits) {
    // On the first frame of the screen, the cursor starts on the top-left picture.
    if (!stateInitialised) {
        cursorColumn = 0;
        cursorRow = 0;
        stateInitialised = 1;
    }
    DrawRectangle(0, 0, 800, 600, MakeColorCode(0, 0, 0), 1);
    DrawImage(0, 0, imageHandles.oriSele, 0);
    DrawSizeChoice();

    // A held button acts only once. The latch is cleared only on a frame with no direction, Decide
    // or Cancel held.
    const bool anyHeld = (padBits & (PAD_UP | PAD_DOWN | PAD_LEFT | PAD_RIGHT)) != 0 || ActionHeld(Decide) ||
                         ActionHeld(Cancel);
    if (!anyHeld) {
        buttonLatch = 0;
        return;
    }
    if (buttonLatch) return;
    buttonLatch = 1;
    if (padBits & PAD_UP) {
        PlaySe(23);
        // Rows wrap through 0..2, where row 2 is the Back item. Columns wrap through 0..1.
        cursorRow = cursorRow == 0 ? 2 : cursorRow - 1;
    } else if (padBits & PAD_DOWN) {
        PlaySe(23);
        cursorRow = cursorRow == 2 ? 0 : cursorRow + 1;
    } else if (padBits & PAD_RIGHT) {
        PlaySe(23);
        cursorColumn = cursorColumn == 1 ? 0 : cursorColumn + 1;
    } else if (padBits & PAD_LEFT) {
        PlaySe(23);
        cursorColumn = cursorColumn == 0 ? 1 : cursorColumn - 1;
    } else if (ActionHeld(Decide)) {
        if (cursorRow == 2)
            BackToList();
        else
            ChooseSize();
    } else {
        BackToList();
    }
}
