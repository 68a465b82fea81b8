// The editor's menu, its two palette pages and the quit box; the menu also
// starts test play and the save screen. Every input here acts once per press.
#include "core/assets.h"
#include "core/stage/stage_objects.h"
#include "editor/editor.h"
#include "editor/editor_draw.h"
#include "editor/editor_modes.h"

namespace {

// The values match cursor and the menu picture's rows, spaced 30 pixels apart.
enum MenuItem : int {
    BlockPaletteItem, EnemyItemPaletteItem, SettingsItem, SizeItem, TestPlayItem, SaveItem, QuitItem,
};
constexpr int MENU_ITEMS = 7;

constexpr int BLOCK_COLUMNS = 6, BLOCK_ROWS = 5;
constexpr int ENEMY_COLUMNS = 5, ENEMY_ROWS = 4;

// Indexed [column][row]. Decide picks the code from here and resets variantStep, so StepVariant
// counts from the code shown.
constexpr int blockPalette[BLOCK_COLUMNS][BLOCK_ROWS] = {
    {20, 23, 26, 30, 66}, {33, 36, 39, 4, 1},    {10, 7, 42, 13, 48},
    {54, 57, 60, 63, 70}, {73, 76, 79, 27, 210}, {204, 207, 99, 98, 97},
};
constexpr int enemyItemPalette[ENEMY_COLUMNS][ENEMY_ROWS] = {
    {101, 103, 123, 107}, {105, 125, 111, 127}, {109, 113, 115, 119}, {86, 80, 81, 82}, {83, 84, 85, 87},
};

// One icon of a palette page: a region of a picture (a world tile, given
// by its file number, or a start-up picture), drawn at a fixed place.
enum IconSource : int { TileIcon, Etc1Icon, SouIcon, Ch02Icon, EnIcon };
// The place of one palette icon. A tint other than 255, 255, 255 colours it, and mirror is passed
// straight to DrawImageRegion.
struct PaletteIcon {
    IconSource source;
    int tile;  // TileIcon: the tile's file number
    int srcX, srcY, w, h;
    int x, y;
    int mirror;
    int tintR, tintG, tintB;
};

// Drawn in array order at fixed places; the cursor only moves the highlight behind them.
constexpr PaletteIcon blockIcons[] = {
    {TileIcon, 20, 0, 0, 20, 20, 165, 85, 0, 255, 255, 255},
    {TileIcon, 23, 0, 0, 20, 20, 165, 170, 0, 255, 255, 255},
    {TileIcon, 26, 0, 0, 20, 20, 165, 255, 0, 255, 255, 255},
    {TileIcon, 30, 0, 0, 20, 20, 165, 340, 0, 255, 255, 255},
    {TileIcon, 66, 0, 0, 40, 20, 155, 425, 0, 255, 255, 255},
    {TileIcon, 33, 0, 0, 20, 40, 254, 74, 0, 255, 255, 255},
    {TileIcon, 36, 0, 0, 20, 60, 254, 150, 0, 255, 255, 255},
    {TileIcon, 39, 0, 0, 40, 40, 244, 244, 0, 255, 255, 255},
    {TileIcon, 1, 0, 0, 60, 20, 236, 340, 0, 255, 255, 255},
    {Etc1Icon, 0, 504, 381, 38, 20, 260, 360, 0, 255, 255, 255},
    {TileIcon, 1, 0, 0, 60, 20, 236, 423, 0, 255, 255, 255},
    {Etc1Icon, 0, 504, 424, 38, 20, 260, 445, 0, 255, 255, 255},
    {TileIcon, 7, 0, 0, 20, 60, 348, 68, 0, 255, 255, 255},
    {Etc1Icon, 0, 504, 465, 19, 39, 369, 90, 0, 255, 255, 255},
    {TileIcon, 7, 0, 0, 20, 60, 348, 150, 0, 255, 255, 255},
    {Etc1Icon, 0, 504, 519, 19, 39, 369, 175, 0, 255, 255, 255},
    {TileIcon, 42, 0, 0, 20, 40, 348, 245, 0, 255, 255, 255},
    {TileIcon, 13, 0, 0, 40, 20, 338, 340, 0, 255, 255, 255},
    {TileIcon, 48, 0, 0, 40, 20, 338, 425, 1, 255, 255, 255},
    {TileIcon, 54, 0, 0, 40, 20, 426, 85, 0, 255, 255, 255},
    {TileIcon, 57, 0, 0, 40, 20, 426, 170, 0, 255, 255, 255},
    {TileIcon, 60, 0, 0, 20, 20, 436, 255, 0, 255, 255, 255},
    {TileIcon, 63, 0, 0, 40, 20, 426, 340, 0, 255, 255, 255},
    {TileIcon, 70, 0, 0, 40, 20, 426, 425, 0, 255, 255, 255},
    {TileIcon, 73, 0, 0, 20, 20, 525, 85, 0, 255, 255, 255},
    {TileIcon, 76, 0, 0, 40, 20, 515, 170, 0, 255, 255, 255},
    {TileIcon, 79, 0, 0, 20, 20, 525, 255, 0, 255, 255, 255},
    {TileIcon, 27, 0, 0, 20, 20, 525, 340, 0, 255, 255, 255},
    {SouIcon, 0, 13, 334, 81, 40, 490, 415, 0, 255, 255, 255},
    {SouIcon, 0, 0, 0, 20, 20, 615, 85, 0, 255, 255, 255},
    {SouIcon, 0, 0, 20, 20, 20, 615, 170, 0, 255, 255, 255},
    {Ch02Icon, 0, 20, 0, 40, 60, 604, 237, 0, 255, 255, 255},
    {Ch02Icon, 0, 0, 40, 20, 20, 617, 342, 0, 255, 255, 255},
    {Ch02Icon, 0, 100, 0, 30, 50, 612, 410, 0, 255, 255, 255},
};

constexpr PaletteIcon enemyItemIcons[] = {
    {EnIcon, 0, 0, 0, 30, 30, 180, 148, 1, 255, 255, 255},
    {EnIcon, 0, 60, 390, 30, 30, 180, 245, 1, 255, 255, 255},
    {EnIcon, 0, 270, 390, 30, 30, 180, 330, 1, 255, 255, 255},
    {EnIcon, 0, 0, 150, 30, 30, 180, 412, 1, 255, 255, 255},
    {EnIcon, 0, 0, 90, 30, 60, 269, 145, 1, 255, 255, 255},
    {EnIcon, 0, 0, 90, 30, 60, 269, 230, 1, 255, 128, 128},
    {EnIcon, 0, 0, 300, 30, 60, 272, 312, 1, 255, 255, 255},
    {EnIcon, 0, 0, 300, 30, 60, 272, 397, 1, 255, 198, 255},
    {EnIcon, 0, 0, 30, 30, 30, 360, 158, 0, 255, 255, 255},
    {EnIcon, 0, 0, 420, 40, 40, 359, 235, 1, 255, 255, 255},
    {EnIcon, 0, 60, 60, 20, 20, 365, 335, 0, 255, 255, 255},
    {EnIcon, 0, 90, 360, 30, 30, 361, 410, 0, 255, 255, 255},
    {EnIcon, 0, 600, 0, 30, 30, 502, 153, 0, 255, 255, 255},
    {TileIcon, 80, 0, 0, 20, 20, 505, 245, 0, 255, 255, 255},
    {TileIcon, 80, 20, 0, 20, 20, 505, 330, 0, 255, 255, 255},
    {TileIcon, 80, 40, 0, 20, 20, 505, 415, 0, 255, 255, 255},
    {TileIcon, 80, 60, 0, 20, 20, 595, 158, 0, 255, 255, 255},
    {TileIcon, 80, 80, 0, 20, 20, 597, 245, 0, 255, 255, 255},
    {TileIcon, 80, 100, 0, 20, 20, 597, 330, 0, 255, 255, 255},
    {TileIcon, 80, 120, 0, 20, 20, 597, 415, 0, 255, 255, 255},
};

// Tile icons look their picture up by file number; the final -1 covers a source value outside the
// enum.
int IconImage(const PaletteIcon& icon) {
    switch (icon.source) {
        case TileIcon: return TileImage(icon.tile);
        case Etc1Icon: return imageHandles.etc1;
        case SouIcon: return imageHandles.sou;
        case Ch02Icon: return imageHandles.ch02;
        case EnIcon: return imageHandles.en;
    }
    return -1;
}

// The size comes from the array type. Each tinted icon resets the tint to white so that later
// icons draw untinted.
template <int N>
void DrawIcons(const PaletteIcon (&icons)[N]) {
    for (const PaletteIcon& icon : icons) {
        const bool tinted = icon.tintR != 255 || icon.tintG != 255 || icon.tintB != 255;
        if (tinted) SetDrawTint(icon.tintR, icon.tintG, icon.tintB);
        DrawImageRegion(icon.x, icon.y, icon.srcX, icon.srcY, icon.w, icon.h, IconImage(icon), 1, icon.mirror);
        if (tinted) SetDrawTint(255, 255, 255);
    }
}

bool BlockPage() { return editorState.editorMode == BlockPalette; }

// Clears both mode flags before the edit stage starts so that test play runs as neither mode.
void StartTestPlay() {
    userListPlay = 0;
    extraStagePlay = 0;
    StartEditStagePlay();
}

// The palette items start their page at column 0, row 0. Save clears stateInitialised so the save
// screen sets itself up, and Quit opens the box with cursor 1, the "no" answer.
void ChooseMenuItem() {
    switch (cursor) {
        case BlockPaletteItem:
            editorState.editorMode = BlockPalette;
            cursorColumn = cursorRow = 0;
            break;
        case EnemyItemPaletteItem:
            editorState.editorMode = EnemyItemPalette;
            cursorColumn = cursorRow = 0;
            break;
        case SettingsItem: OpenStageSettings(); break;
        case SizeItem: OpenSizeChange(); break;
        case TestPlayItem: StartTestPlay(); break;
        case SaveItem:
            stateInitialised = 0;
            gameState = SaveStage;
            break;
        case QuitItem:
            editorState.editorMode = QuitConfirm;
            cursor = 1;
            break;
        default: break;
    }
}

}  // namespace

// Dims the screen, then draws the menu 500 pixels to the right when player.x is below 21; the
// highlight moves 30 pixels per item.
void DrawEditorMenu() {
    FillScreen(0, 0, 0, 128);
    // The menu stands on the half of the screen away from the cursor.
    const int o = player.x < 21 ? 500 : 0;
    DrawPart(imageHandles.ui1, 50 + o, 110, 0, 0, 190, 270);
    DrawHighlight(64 + o, 132 + 30 * cursor, 223 + o, 162 + 30 * cursor);
    DrawPart(imageHandles.ui1, 61 + o, 133, 405, 368, 166, 210);
}

// The first match wins: Special or Cancel, Decide, Up, then Down. Up and Down wrap through 0..6,
// and the latch is freed only when none of these is held.
void EditorMenuInput(std::uint32_t bits) {
    if (ActionHeld(Special) || ActionHeld(Cancel)) {
        if (!Press()) return;
        PlaySe(22);
        editorState.editorMode = Placing;
    } else if (ActionHeld(Decide)) {
        if (!Press()) return;
        PlaySe(24);
        ChooseMenuItem();
    } else if (bits & PAD_UP) {
        if (!Press()) return;
        PlaySe(25);
        cursor = cursor <= 0 ? MENU_ITEMS - 1 : cursor - 1;
    } else if (bits & PAD_DOWN) {
        if (!Press()) return;
        PlaySe(25);
        cursor = cursor >= MENU_ITEMS - 1 ? 0 : cursor + 1;
    } else {
        buttonLatch = 0;
    }
}

void DrawPalette() {
    FillScreen(0, 0, 0, 128);
    const bool blocks = BlockPage();
    DrawImage(0, 0, blocks ? imageHandles.ui2 : imageHandles.ui3, 1);
    if (blocks) {
        DrawHighlight(138 + 90 * cursorColumn, 59 + 85 * cursorRow, 212 + 90 * cursorColumn, 133 + 85 * cursorRow);
        DrawIcons(blockIcons);
        DrawPart(imageHandles.message1, 105, 533, 0, 23 * (5 * cursorColumn + cursorRow), 590, 23);
    } else {
        // The item columns stand apart from the enemy columns.
        const int left = cursorColumn < 3 ? 158 : 208;
        DrawHighlight(left + 90 * cursorColumn, 134 + 85 * cursorRow, left + 74 + 90 * cursorColumn,
                      208 + 85 * cursorRow);
        DrawIcons(enemyItemIcons);
        DrawPart(imageHandles.message2, 105, 533, 0, 23 * (4 * cursorColumn + cursorRow), 590, 23);
    }
}

// Up and Down wrap through the page's rows and Left and Right through its columns, with one step
// per press.
void PaletteInput(std::uint32_t bits) {
    const bool blocks = BlockPage();
    const int columns = blocks ? BLOCK_COLUMNS : ENEMY_COLUMNS;
    const int rows = blocks ? BLOCK_ROWS : ENEMY_ROWS;
    if (ActionHeld(Decide)) {
        if (!Press()) return;
        PlaySe(24);
        // A column or row outside this page's size reads as 0, so the lookup stays inside the
        // array.
        const int column = cursorColumn >= 0 && cursorColumn < columns ? cursorColumn : 0;
        const int row = cursorRow >= 0 && cursorRow < rows ? cursorRow : 0;
        const int code = blocks ? blockPalette[column][row] : enemyItemPalette[column][row];
        editorState.selectedCode = static_cast<std::int16_t>(code);
        editorState.variantStep = 0;
        editorState.editorMode = Placing;
    } else if (bits & PAD_UP) {
        if (!Press()) return;
        PlaySe(25);
        cursorRow = cursorRow <= 0 ? rows - 1 : cursorRow - 1;
    } else if (bits & PAD_DOWN) {
        if (!Press()) return;
        PlaySe(25);
        cursorRow = cursorRow >= rows - 1 ? 0 : cursorRow + 1;
    } else if (bits & PAD_LEFT) {
        if (!Press()) return;
        PlaySe(25);
        cursorColumn = cursorColumn <= 0 ? columns - 1 : cursorColumn - 1;
    } else if (bits & PAD_RIGHT) {
        if (!Press()) return;
        PlaySe(25);
        cursorColumn = cursorColumn >= columns - 1 ? 0 : cursorColumn + 1;
    } else {
        buttonLatch = 0;
    }
}

// The question is the ui1 region at 589, 365; cursor chooses between yes (0) and no (1).
void DrawQuitConfirm() {
    DrawYesNoBox(589, 365, 203, 38, cursor);
}

// Yes (0) leaves for the title without saving. No (1) returns to the editor menu at its first
// item.
void QuitConfirmInput(std::uint32_t bits) {
    if (ActionHeld(Decide)) {
        if (!Press()) return;
        if (cursor == 0) {
            // Leaves without saving: the title opens on its user-stages item.
            PlaySe(24);
            // Title item 2 is the user-stages entry, and stage 1 is the start stage shown.
            cursor = 2;
            cursorColumn = 1;
            stateInitialised = 0;
            gameState = TitleMusic;
        } else {
            PlaySe(22);
            editorState.editorMode = EditorMenu;
            cursor = 0;
        }
    } else if (bits & PAD_UP) {
        if (!Press()) return;
        PlaySe(23);
        // Up and Down stay within 0..1 rather than wrapping, but the sound plays even at an end.
        if (cursor > 0) --cursor;
    } else if (bits & PAD_DOWN) {
        if (!Press()) return;
        PlaySe(23);
        if (cursor < 1) ++cursor;
    } else {
        buttonLatch = 0;
    }
}
