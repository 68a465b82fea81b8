// The stage editor: the whole 80 x 60 grid of editStage with its lines, the
// cursor and the preview of the selected code, and the placing mode. While
// it runs, camera holds the view's scroll in cells and the player's position
// the cursor cell on the screen.
#include "core/assets.h"
#include "core/number_drawing.h"
#include "core/stage/stage_builder.h"
#include "core/stage/stage_objects.h"
#include "editor/cells.h"
#include "editor/editor.h"
#include "editor/editor_draw.h"
#include "editor/editor_modes.h"

namespace {

// The view shows 40 x 30 cells. On the 80 x 60 grid, the scroll can therefore reach at most 40
// columns and 30 rows.
constexpr int VIEW_COLUMNS = 40;
constexpr int VIEW_ROWS = 30;
constexpr int MAX_SCROLL_X = STAGE_COLS - VIEW_COLUMNS;
constexpr int MAX_SCROLL_Y = STAGE_ROWS - VIEW_ROWS;
// The cursor stops here while a larger stage scrolls under it.
constexpr int SCROLL_COLUMN = 20;
constexpr int SCROLL_ROW = 15;

// Runs on the first editor frame: loads the world's tile set, puts the cursor and view at the
// top-left, enters placing with code 20 selected, and writes the world into the header.
void SetUp() {
    LoadTileSet(stageWorld);
    player.x = 0;
    player.y = 0;
    camera = {0, 0};
    repeatCounter = 0;
    editorState.editorMode = Placing;
    editorState.selectedCode = 20;
    editorState.variantStep = 0;
    editStage.bytes[WORLD_OFFSET] = static_cast<std::uint8_t>(stageWorld);
    stateInitialised = 1;
}

// The grid cell under the cursor, or -1 when the shared fields stand outside
// the grid.
int CursorCell() {
    // Grid position is scroll plus cursor. For example, camera.x 10 with player.x 20 gives column
    // 30, and with row 5 the cell is 80 * 5 + 30 = 430.
    const int column = camera.x + player.x, row = camera.y + player.y;
    if (column < 0 || column >= STAGE_COLS || row < 0 || row >= STAGE_ROWS) return -1;
    return STAGE_COLS * row + column;
}

void DrawGrid() {
    DrawRectangle(0, 0, 800, 600, MakeColorCode(0, 0, 0), 1);
    // Every cell of the whole grid is drawn, not only the cells in view.
    for (int c = 0; c < STAGE_COLS; ++c) {
        for (int r = 0; r < STAGE_ROWS; ++r) {
            UpdateStageObject(Editor, editStage.bytes[STAGE_COLS * r + c], CELL_SIZE * c, CELL_SIZE * r, 0, 0);
        }
    }
    // The grid lines start at minus the scroll, so when the view is scrolled their start lies
    // off-screen.
    const int left = -CELL_SIZE * camera.x, top = -CELL_SIZE * camera.y;
    const int right = CELL_SIZE * (STAGE_COLS - camera.x), bottom = CELL_SIZE * (STAGE_ROWS - camera.y);
    const unsigned int lines = MakeColorCode(64, 64, 64);
    for (int i = 0; i < STAGE_COLS; ++i) {
        const int x = CELL_SIZE * (i - camera.x);
        DrawLineSegment(x, top, x, bottom, lines, 1);
    }
    for (int j = 0; j < STAGE_ROWS; ++j) {
        const int y = CELL_SIZE * (j - camera.y);
        DrawLineSegment(left, y, right, y, lines, 1);
    }
    // Where the 800 x 600 screens of a larger stage meet.
    const unsigned int seams = MakeColorCode(128, 128, 128);
    // The seams lie at column 40 and row 30, shifted by the scroll.
    const int seamX = CELL_SIZE * (VIEW_COLUMNS - camera.x), seamY = CELL_SIZE * (VIEW_ROWS - camera.y);
    DrawLineSegment(seamX, top, seamX, bottom, seams, 1);
    DrawLineSegment(left, seamY, right, seamY, seams, 1);

    const int cx = CELL_SIZE * player.x, cy = CELL_SIZE * player.y;
    // The selected code is drawn translucent under the cursor as a preview, and blending is then
    // switched off again.
    SetBlendingMode(1, 168);
    UpdateStageObject(Editor, editorState.selectedCode, cx, cy, 0, 1);
    SetBlendingMode(0, 0);
    const bool placing = editorState.editorMode == Placing;
    // The cursor outline is bright red in placing and dark red while another mode is open.
    DrawRectangle(cx, cy, cx + 21, cy + 21, placing ? MakeColorCode(255, 0, 0) : MakeColorCode(128, 0, 0), 0);
    DrawTextFormat(5, 580, MakeColorCode(255, 255, 255), "(%2d,%2d)", camera.x + player.x, camera.y + player.y);
}

// One hint label: the selectedCode range it covers, its source region in ui1, and the x at which
// it is drawn on row 560.
struct HintLabel {
    int low, high;  // selectedCode range
    int srcX, srcY, w, h;
    int x;
};
// The first row whose range holds the code gives its label.
constexpr HintLabel hintLabels[] = {
    {30, 41, 200, 0, 150, 20, 693},    {60, 68, 200, 0, 150, 20, 693},    {70, 72, 200, 20, 150, 20, 658},
    {54, 59, 200, 40, 150, 20, 650},   {13, 14, 200, 60, 150, 20, 668},   {42, 44, 200, 60, 150, 20, 668},
    {115, 116, 597, 426, 180, 20, 625}, {119, 120, 597, 466, 150, 20, 675}, {101, 130, 597, 446, 150, 20, 700},
    {210, 213, 597, 546, 150, 20, 705}, {48, 53, 597, 486, 150, 20, 675},  {27, 29, 597, 506, 150, 20, 675},
    {204, 209, 597, 526, 150, 20, 685},
};

void DrawPlacingOverlay() {
    const int code = editorState.selectedCode;
    bool drawn = false;
    for (const HintLabel& h : hintLabels) {
        if (code < h.low || code > h.high) continue;
        DrawPart(imageHandles.ui1, h.x, 560, h.srcX, h.srcY, h.w, h.h);
        drawn = true;
        break;
    }
    const bool startCode = IsCharacterStartCode(code);
    // Start-cell codes with no label of their own get this one only once progress shows the game
    // cleared.
    if (!drawn && startCode && progress[GAME_CLEARED_OFFSET] != 0) {
        DrawPart(imageHandles.ui1, 645, 560, 597, 566, 150, 21);
    }
    DrawPart(imageHandles.ui1, 648, 580, 200, 80, 150, 20);
    // The number of cells of this code's category that can still be placed.
    DrawNumber(RemainingCount(code), 710, 583, SMALL_DIGITS, AlignRight, 1);
}

// The cursor moves within the view, but at or past the scroll row or column the view scrolls
// instead. Sizes 1 and 2 never scroll down, and sizes 1 and 3 never scroll right. For example,
// with row 15 and camera.y 3, Up makes camera.y 2 and the cursor stays put.
void MoveCursor(std::uint32_t bits) {
    int& column = player.x;
    int& row = player.y;
    if (bits & PAD_UP) {
        const bool scroll = camera.y > 0 && row <= SCROLL_ROW;
        // EditorRepeatStep is told whether a step is possible at all, and the move happens only
        // when it returns true.
        if (EditorRepeatStep(scroll || row > 0)) {
            if (scroll)
                --camera.y;
            else
                --row;
            PlaySe(20);
        }
    } else if (bits & PAD_DOWN) {
        const bool scroll = row >= SCROLL_ROW && camera.y < MAX_SCROLL_Y && sizeType != 1 && sizeType != 2;
        if (EditorRepeatStep(scroll || row < VIEW_ROWS - 1)) {
            if (scroll)
                ++camera.y;
            else
                ++row;
            PlaySe(20);
        }
    } else if (bits & PAD_LEFT) {
        const bool scroll = camera.x > 0 && column <= SCROLL_COLUMN;
        if (EditorRepeatStep(scroll || column > 0)) {
            if (scroll)
                --camera.x;
            else
                --column;
            PlaySe(20);
        }
    } else if (bits & PAD_RIGHT) {
        const bool scroll = column >= SCROLL_COLUMN && camera.x < MAX_SCROLL_X && sizeType != 1 && sizeType != 3;
        if (EditorRepeatStep(scroll || column < VIEW_COLUMNS - 1)) {
            if (scroll)
                ++camera.x;
            else
                ++column;
            PlaySe(20);
        }
    } else {
        // With no direction held, the key repeat restarts.
        repeatCounter = 0;
        repeatToggle = 0;
    }
}

void PlacingInput(std::uint32_t bits) {
    MoveCursor(bits);
    const int cell = CursorCell();
    if (ActionHeld(Decide)) {
        // Placing sets no latch: a held Decide paints every cell passed.
        if (!buttonLatch && cell >= 0) PlaceCell(cell, editorState.selectedCode);
    } else if (ActionHeld(Cancel)) {
        // Cancel erases the cell under the cursor on every frame it is held, with no latch.
        if (cell >= 0) EraseCell(cell);
    } else if (ActionHeld(Special)) {
        if (!buttonLatch) {
            editorState.editorMode = EditorMenu;
            PlaySe(21);
        }
        // The latch is set even when it was already set, so a held Special opens the menu only
        // once.
        buttonLatch = 1;
    } else if (ActionHeld(Pause)) {
        if (!buttonLatch) {
            // A held Pause steps the variant once per press.
            StepVariant();
            buttonLatch = 1;
        }
    } else {
        buttonLatch = 0;
    }
}

}  // namespace

// The grid is drawn every frame, and the current mode draws its own overlay on top and takes the
// input.
void StageEditor(std::uint32_t padBits) {
    if (!stateInitialised) SetUp();
    DrawGrid();
    switch (editorState.editorMode) {
        case Placing:
            DrawPlacingOverlay();
            PlacingInput(padBits);
            break;
        case EditorMenu:
            DrawEditorMenu();
            EditorMenuInput(padBits);
            break;
        case BlockPalette:
        case EnemyItemPalette:
            DrawPalette();
            PaletteInput(padBits);
            break;
        case StageSettings:
            DrawStageSettings();
            StageSettingsInput(padBits);
            break;
        case SizeChange:
            DrawSizeChange();
            SizeChangeInput(padBits);
            break;
        case QuitConfirm:
            DrawQuitConfirm();
            QuitConfirmInput(padBits);
            break;
        default:
            // A mode the editor never sets: back to placing.
            editorState.editorMode = Placing;
            break;
    }
}
