// The user-stage list: the 50 slots on disk, six rows at a time, and the
// panel that plays, remakes or edits the highlighted slot.
#include "core/assets.h"
#include "core/input.h"
#include "core/stage/stage_builder.h"
#include "editor/cells.h"
#include "editor/editor.h"
#include "editor/editor_draw.h"

namespace {

// LAST_SCROLL is 44, so the last row can show slot 50.
constexpr int ROWS = 6;
constexpr int LAST_SCROLL = USER_STAGE_SLOTS - ROWS;

enum PanelItem : int { PlayItem = 0, RemakeItem = 1, EditItem = 2, CancelItem = 3 };

// The help line under the list (Shift-JIS), padded to one width so that
// every line stands centred.
const char* const helpLines[5] = {
    // ステージデータを選択してください。
    "    " "\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x66\x81\x5B\x83\x5E\x82\xF0\x91\x49\x91\xF0\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42" "    ",
    // 選択しているステージをプレイします。
    "   " "\x91\x49\x91\xF0\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x83\x58\x83\x65\x81\x5B\x83\x57\x82\xF0\x83\x76\x83\x8C\x83\x43\x82\xB5\x82\xDC\x82\xB7\x81\x42" "   ",
    // 選択しているステージを新たに作り直します。
    "\x91\x49\x91\xF0\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x83\x58\x83\x65\x81\x5B\x83\x57\x82\xF0\x90\x56\x82\xBD\x82\xC9\x8D\xEC\x82\xE8\x92\xBC\x82\xB5\x82\xDC\x82\xB7\x81\x42",
    // 選択しているステージを編集します。
    "    " "\x91\x49\x91\xF0\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x83\x58\x83\x65\x81\x5B\x83\x57\x82\xF0\x95\xD2\x8F\x57\x82\xB5\x82\xDC\x82\xB7\x81\x42" "    ",
    // 選択をキャンセルします。
    "         " "\x91\x49\x91\xF0\x82\xF0\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B\x82\xB5\x82\xDC\x82\xB7\x81\x42" "         ",
};

// greySrcX is the source x of the greyed picture, used when the highlighted slot has no file. In
// the table, only Play and Edit have one.
struct PanelEntry {
    int y, srcX, srcY, greySrcX;  // greySrcX 0: never greyed
};
constexpr PanelEntry panelEntries[4] = {
    {220, 56, 54, 240}, {272, 56, 106, 0}, {324, 56, 158, 240}, {376, 56, 210, 0}};

// Index 0..49 into the slot tables. The slot number is this index + 1.
int HighlightedIndex() { return listScroll + listCursor; }
bool HighlightedHasFile() { return slotExists[HighlightedIndex()] != 0; }

// On entering the list, all 50 slot entries are reread from disk.
void SetUp() {
    phase = 0;
    cursor = 0;
    cursorRow = 0;
    stateInitialised = 1;
    for (int slot = 1; slot <= USER_STAGE_SLOTS; ++slot) ReadSlotEntry(slot);
}

void DrawRowFrame(int row, unsigned int colour) {
    DrawRectangle(18, 65 + 85 * row, 783, 132 + 85 * row, colour, 0);
}

// For example, n = 7 is one digit at x 37, 10..49 are two digits at 28 and 40, and 50 is drawn at
// 26 and 42. Digit d is copied from source x 376 + 25 * d.
void DrawSlotNumber(int row) {
    const int n = listScroll + row + 1;
    const int image = row == listCursor ? imageHandles.font1 : imageHandles.font2;
    const int y = 81 + 85 * row;
    const auto digit = [&](int d, int x) { DrawPart(image, x, y, 376 + 25 * d, 551, 25, 35); };
    if (n < 10) {
        digit(n, 37);
    } else if (n < 50) {
        digit(n / 10, 28);
        digit(n % 10, 40);
    } else {
        digit(n / 10, 26);
        digit(n % 10, 42);
    }
}

void DrawPanel() {
    for (int row = 0; row < ROWS; ++row) {
        if (row == listCursor) continue;
        // Every row except the highlighted one is darkened with translucent black while the panel
        // is open.
        SetBlendingMode(1, 108);
        DrawRectangle(18, 65 + 85 * row, 783, 132 + 85 * row, MakeColorCode(0, 0, 0), 1);
        SetBlendingMode(0, 0);
    }
    DrawPart(imageHandles.ui1, 500, 200, 200, 348, 197, 253);
    const bool hasFile = HighlightedHasFile();
    for (int item = 0; item < 4; ++item) {
        const PanelEntry& e = panelEntries[item];
        if (!hasFile && e.greySrcX != 0) {
            DrawPart(imageHandles.font1, 520, e.y, e.greySrcX, e.srcY, 139, 52);
        } else {
            // The item under the cursor is drawn from font2, and the others from font1.
            const int image = item == cursor ? imageHandles.font2 : imageHandles.font1;
            DrawPart(image, 520, e.y, e.srcX, e.srcY, 139, 52);
        }
    }
    SetDrawTint(255, 255, 255);
}

void Draw() {
    DrawImage(0, 0, imageHandles.oriSele, 0);
    DrawPart(imageHandles.ef, 280, 10, 252, 141, 242, 56);
    for (int row = 0; row < ROWS; ++row) DrawRowFrame(row, MakeColorCode(0, 183, 238));
    DrawRowFrame(listCursor, MakeColorCode(255, 183, 238));
    for (int row = 0; row < ROWS; ++row) DrawSlotNumber(row);
    for (int row = 0; row < ROWS; ++row) {
        const int index = listScroll + row;
        // An empty slot shows only its number.
        if (!slotExists[index]) continue;
        for (int i = 0; i < STAGE_NAME_GLYPHS; ++i) {
            DrawGlyph(imageHandles.name, slotNames[index][i], 80 + 22 * i, 83 + 85 * row);
        }
    }
    if (phase == 1) DrawPanel();
    const int line = phase == 0 ? 0 : 1 + (cursor >= 0 && cursor <= 3 ? cursor : 3);
    DrawTextFormat(270, 570, MakeColorCode(255, 255, 255), "%s", helpLines[line]);
}

// Play or Edit read the slot again: a file gone since the list was entered
// is refused, and the slot shows as empty from then on.
bool ReadHighlightedStage() {
    // The stage is read straight into editStage, so the editor and play both use this image.
    if (ReadUserStage(HighlightedIndex() + 1, editStage) >= 0) return true;
    ReadSlotEntry(HighlightedIndex() + 1);
    PlaySe(22);
    // The slot now has no file, so the cursor moves off the items that have just become grey.
    cursor = RemakeItem;
    return false;
}

void PlayHighlighted() {
    if (!ReadHighlightedStage()) return;
    PlaySe(24);
    // Marks the play as started from the list and not as an extra stage before the stage is built.
    userListPlay = 1;
    extraStagePlay = 0;
    StartEditStagePlay();
}

void RemakeHighlighted() {
    PlaySe(24);
    cursor = 0;
    // currentSlot is set before NewStageSetup, so the name blanked is this slot's name.
    editorState.currentSlot = static_cast<std::int16_t>(HighlightedIndex() + 1);
    stateInitialised = 0;
    gameState = NewStage;
    NewStageSetup();
}

void EditHighlighted() {
    if (!ReadHighlightedStage()) return;
    PlaySe(24);
    editorState.currentSlot = static_cast<std::int16_t>(HighlightedIndex() + 1);
    ReplacePlayerSheet("gsx/m01.png");
    gameState = Editor;
    cursor = cursorColumn = cursorRow = 0;
    stateInitialised = 0;
    // The counters are rebuilt from the loaded cells, so the category limits apply to what the
    // file already holds.
    RecountCells();
    // A header made elsewhere is taken as the builder takes it, and saved so.
    DecodeStageHeader(editStage);
    StoreDecodedHeader();
    // The view and cursor start at the top-left.
    camera = {0, 0};
    player.x = 0;
    player.y = 0;
}

void ClosePanel() {
    PlaySe(22);
    cursor = 0;
    phase = 0;
}

void BrowseInput(std::uint32_t bits) {
    if (ActionHeld(Decide)) {
        if (!buttonLatch) {
            PlaySe(24);
            phase = 1;
            buttonLatch = 1;
            cursor = HighlightedHasFile() ? PlayItem : RemakeItem;
            // The panel belongs to this slot: the highlight stays put.
            return;
        }
    } else if (ActionHeld(Cancel)) {
        if (!buttonLatch) {
            PlaySe(22);
            stateInitialised = 0;
            cursor = 2;
            gameState = TitleMusic;
            return;
        }
    } else {
        buttonLatch = 0;
    }

    if (bits & PAD_UP) {
        // The highlight moves within the six rows first, and the list scrolls only at the edge.
        // For example, listCursor 5 with listScroll 44 is slot 50, and Down does nothing.
        if (EditorRepeatStep(listCursor > 0 || listScroll > 0)) {
            if (listCursor > 0)
                --listCursor;
            else
                --listScroll;
            PlaySe(23);
        }
    } else if (bits & PAD_DOWN) {
        if (EditorRepeatStep(listCursor < ROWS - 1 || listScroll < LAST_SCROLL)) {
            if (listCursor < ROWS - 1)
                ++listCursor;
            else
                ++listScroll;
            PlaySe(23);
        }
    } else {
        repeatCounter = 0;
        repeatToggle = 0;
    }
}

// Without a file, the cursor jumps over Play and Edit. Up from Cancel passes Edit and lands on
// Remake. Down from Remake skips Edit to Cancel, so only Remake and Cancel can be reached.
void PanelInput(std::uint32_t bits) {
    const bool hasFile = HighlightedHasFile();
    if (bits & PAD_UP) {
        if (!Press()) return;
        PlaySe(25);
        if (cursor > 0) --cursor;
        if (!hasFile && (cursor == PlayItem || cursor == EditItem)) cursor = RemakeItem;
    } else if (bits & PAD_DOWN) {
        if (!Press()) return;
        PlaySe(25);
        if (cursor < CancelItem) ++cursor;
        if (!hasFile && cursor == EditItem) cursor = CancelItem;
    } else if (ActionHeld(Cancel)) {
        if (!Press()) return;
        ClosePanel();
    } else if (ActionHeld(Decide)) {
        if (!Press()) return;
        // Play and Edit check for a file again, so a greyed item never acts. Cancel, and any other
        // value, closes the panel.
        switch (cursor) {
            case PlayItem:
                if (hasFile) PlayHighlighted();
                break;
            case RemakeItem: RemakeHighlighted(); break;
            case EditItem:
                if (hasFile) EditHighlighted();
                break;
            default: ClosePanel(); break;
        }
    } else {
        buttonLatch = 0;
    }
}

}  // namespace

// phase 0 browses the slots, and phase 1 is the panel of the highlighted slot.
void StageListScreen(std::uint32_t padBits) {
    if (!stateInitialised) SetUp();
    Draw();
    if (phase == 0)
        BrowseInput(padBits);
    else
        PanelInput(padBits);
}
