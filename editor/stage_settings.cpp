// The stage's settings (time limit, darkness, world) and its size, two modes
// of the editor opened from its menu; both write the header of editStage.
#include "core/assets.h"
#include "core/input.h"
#include "editor/editor.h"
#include "editor/editor_draw.h"
#include "editor/editor_modes.h"
#include "editor/size_choice.h"

namespace {

enum SettingsRow : int { TimeRow = 0, DarknessRow = 1, WorldRow = 2, BackRow = 3, AcceptRow = 4 };
constexpr int MAX_TIME = 999;
constexpr int WORLDS = 6;

// Gives how many worlds can be picked: one world, plus one more for each full ten cleared stages,
// capped at WORLDS. With 25 cleared, 25 / 10 + 1 = 3; with 60 cleared, 7 is capped to 6.
int HighestOpenWorld() {
    const int highest = editorState.clearedStageCount / 10 + 1;
    return highest < WORLDS ? highest : WORLDS;
}

bool WorldOpen(int world) { return world <= HighestOpenWorld(); }

// Counts stages 1 to 50 whose status is anything but NotCleared, so the count never exceeds 50.
// The result is kept in editorState for HighestOpenWorld and the open-world test in
// OpenStageSettings.
void CountClearedStages() {
    int cleared = 0;
    for (int stage = 1; stage <= 50; ++stage) cleared += StageStatusOf(stage) != NotCleared ? 1 : 0;
    editorState.clearedStageCount = static_cast<std::int16_t>(cleared);
}

// Digits sit side by side in one strip 26 pixels wide each, so digit 7 is cut from source x 182.
void DrawTimeDigit(int digit, int x) { DrawPart(imageHandles.name, x, 108, 26 * digit, 548, 26, 26); }

void DrawLeftArrow() { DrawPart(imageHandles.name, 370, 109, 442, 548, 26, 26); }
void DrawRightArrow() { DrawPart(imageHandles.name, 473, 109, 468, 548, 26, 26); }

void BackToMenu() {
    editorState.editorMode = EditorMenu;
    cursorColumn = 0;
    cursorRow = 0;
}

// Writes the edited values into the header and the live globals, then returns to the menu. A time
// of 345 is stored as the bytes 3, 4 and 5.
void AcceptSettings() {
    PlaySe(24);
    editorState.editorMode = EditorMenu;
    const int time = editorState.editTime;
    editStage.bytes[TIME_HUNDREDS_OFFSET] = static_cast<std::uint8_t>(time / 100);
    editStage.bytes[TIME_TENS_OFFSET] = static_cast<std::uint8_t>(time / 10 % 10);
    editStage.bytes[TIME_UNITS_OFFSET] = static_cast<std::uint8_t>(time % 10);
    timeLimit = static_cast<std::int16_t>(time);
    // A column outside 1..WORLDS falls back to world 1.
    const int world = cursorColumn >= 1 && cursorColumn <= WORLDS ? cursorColumn : 1;
    stageWorld = static_cast<std::int16_t>(world);
    editStage.bytes[WORLD_OFFSET] = static_cast<std::uint8_t>(world);
    // Stores darkness as exactly 0 or 1, whatever nonzero value it holds.
    editStage.bytes[DARKNESS_OFFSET] = darkness != 0 ? 1 : 0;
    LoadTileSet(world);
    // Starts at the world's first stage, so world 3 gives stage 21.
    stageNumber = static_cast<std::int16_t>(10 * (world - 1) + 1);
    LoadWorldGraphics(1);
    cursorColumn = 0;
    cursorRow = 0;
}

// The time row steps with key repeat while Left or Right is held, on top of
// the row's once-per-press test.
void StepTime(std::uint32_t bits) {
    if (bits & PAD_LEFT) {
        // Value, sound and red arrow change only on the calls where KeyRepeatActsHalfRate returns
        // true.
        if (KeyRepeatActsHalfRate()) {
            if (editorState.editTime > 0) editorState.editTime -= 1;
            PlaySe(25);
            // The arrow flashes red, and the tint goes back to white so later draws are untinted.
            SetDrawTint(255, 0, 0);
            DrawLeftArrow();
            SetDrawTint(255, 255, 255);
        }
    } else if (bits & PAD_RIGHT) {
        if (KeyRepeatActsHalfRate()) {
            if (editorState.editTime < MAX_TIME) editorState.editTime += 1;
            PlaySe(25);
            SetDrawTint(255, 0, 0);
            DrawRightArrow();
            SetDrawTint(255, 255, 255);
        }
    } else {
        // With neither key held, the repeat state is cleared so the next hold starts from the
        // beginning.
        repeatCounter = 0;
        repeatToggle = 0;
    }
}

}  // namespace

void OpenStageSettings() {
    // The settings are edited in working copies. Only AcceptSettings commits them, so leaving
    // through Back drops them.
    editorState.editTime = timeLimit;
    darkness = editStage.bytes[DARKNESS_OFFSET] != 0 ? 1 : 0;
    editorState.editorMode = StageSettings;
    cursorRow = 0;
    cursorColumn = stageWorld;
    // Must run before the test below, which reads the count.
    CountClearedStages();
    // A world this player has not opened, or none at all, starts on world 1.
    if (editorState.clearedStageCount / 10 < stageWorld - 1 || stageWorld < 1) cursorColumn = 1;
}

void DrawStageSettings() {
    FillScreen(0, 0, 0, 168);
    DrawImage(0, 0, imageHandles.ui4, 1);
    // Picks the help line for the current row: row r is 23 pixels high at source y 23 * (20 + r).
    DrawPart(imageHandles.message2, 105, 493, 0, 23 * (20 + cursorRow), 590, 23);
    // Rows 0 to 2 are 60 pixels apart from 107 (107, 167, 227). Back and Accept sit lower, at 375
    // and 407.
    const int top = cursorRow <= WorldRow ? 107 + 60 * cursorRow : cursorRow == BackRow ? 375 : 407;
    DrawHighlight(125, top, 650, top + 30);
    const int labelY[5] = {132, 162, 192, 252, 282};
    const int labelAt[5] = {111, 171, 231, 380, 410};
    for (int i = 0; i < 5; ++i) DrawPart(imageHandles.ui1, 132, labelAt[i], 205, labelY[i], 97, 28);
    DrawPart(imageHandles.ui1, 400, 171, 205, 222, 120, 28);
    const int time = editorState.editTime;
    // The time never exceeds 999, so each of the three digits is a single figure.
    DrawTimeDigit(time / 100 % 10, 400);
    DrawTimeDigit(time / 10 % 10, 420);
    DrawTimeDigit(time % 10, 440);
    // An arrow appears only while stepping that way can still change the time.
    if (time > 0) DrawLeftArrow();
    if (time < MAX_TIME) DrawRightArrow();
    SetDrawTint(255, 128, 128);
    // The chosen darkness option is redrawn tinted over the plain label drawn above.
    if (darkness == 1)
        DrawPart(imageHandles.ui1, 400, 171, 205, 222, 50, 28);
    else if (darkness == 0)
        DrawPart(imageHandles.ui1, 450, 171, 255, 222, 60, 28);
    SetDrawTint(255, 255, 255);
    if (cursorRow == WorldRow) {
        // Column k spans 75 + 90k to 155 + 90k. For world 1 that is 165 to 245, just around its
        // picture at 170 to 240.
        DrawHighlight(75 + 90 * cursorColumn, 275, 155 + 90 * cursorColumn, 350, 255, 128, 128);
    }
    for (int k = 1; k <= WORLDS; ++k) DrawPart(imageHandles.etc1, 170 + 90 * (k - 1), 280, 70 * (k - 1), 535, 70, 65);
    // World 1 is never locked. A closed world gets a white box and a lock picture over it.
    for (int k = 2; k <= WORLDS; ++k) {
        if (WorldOpen(k)) continue;
        const int x = 170 + 90 * (k - 1);
        DrawRectangle(x, 280, x + 70, 345, MakeColorCode(255, 255, 255), 1);
        DrawPart(imageHandles.etc1, 190 + 90 * (k - 1), 295, 18, 242, 29, 37);
    }
    // Every world except the one under the cursor is dimmed with half-transparent black. The blend
    // mode is reset after each rectangle.
    for (int k = 1; k <= WORLDS; ++k) {
        if (k == cursorColumn) continue;
        const int x = 170 + 90 * (k - 1);
        SetBlendingMode(1, 128);
        DrawRectangle(x, 280, x + 70, 345, MakeColorCode(0, 0, 0), 1);
        SetBlendingMode(0, 255);
    }
}

// The else-if chain handles at most one input per frame, and Decide takes priority over the pad
// directions.
void StageSettingsInput(std::uint32_t bits) {
    if (ActionHeld(Decide) && cursorRow == BackRow) {
        if (Press()) {
            PlaySe(22);
            // Leaving through Back restores darkness from the header, discarding the edit.
            darkness = editStage.bytes[DARKNESS_OFFSET] != 0 ? 1 : 0;
            BackToMenu();
        }
    } else if (ActionHeld(Decide) && cursorRow == AcceptRow) {
        if (Press()) AcceptSettings();
    } else if (ActionHeld(Decide)) {
        buttonLatch = 1;
    } else if (bits & PAD_UP) {
        if (Press()) {
            PlaySe(25);
            if (cursorRow > 0) --cursorRow;
        }
    } else if (bits & PAD_DOWN) {
        if (Press()) {
            PlaySe(25);
            if (cursorRow < AcceptRow) ++cursorRow;
        }
    } else if (bits & PAD_LEFT) {
        if (Press()) {
            PlaySe(25);
            // Left selects darkness on (1) and Right selects it off (0). On the time row these
            // branches only play the sound.
            if (cursorRow == DarknessRow && darkness == 0) darkness = 1;
            if (cursorRow == WorldRow && cursorColumn > 1) --cursorColumn;
        }
    } else if (bits & PAD_RIGHT) {
        if (Press()) {
            PlaySe(25);
            if (cursorRow == DarknessRow && darkness == 1) darkness = 0;
            // Right stops at the highest world the player has opened.
            if (cursorRow == WorldRow && cursorColumn < HighestOpenWorld()) ++cursorColumn;
        }
    } else {
        buttonLatch = 0;
    }
    // Runs after the chain, but only if the frame did not leave the mode through Back or Accept.
    if (editorState.editorMode == StageSettings && cursorRow == TimeRow) StepTime(bits);
}

void OpenSizeChange() {
    // Maps sizeType 1 to 4 onto a 2×2 grid: 1 goes to (0,0), 2 to (1,0), 3 to (0,1) and 4 to
    // (1,1). Any other value lands where 2 does.
    cursorColumn = sizeType == 1 || sizeType == 3 ? 0 : 1;
    cursorRow = sizeType == 3 || sizeType == 4 ? 1 : 0;
    editorState.editorMode = SizeChange;
}

void DrawSizeChange() {
    FillScreen(0, 0, 0, 198);
    DrawSizeChoice();
}

void SizeChangeInput(std::uint32_t bits) {
    if (ActionHeld(Decide)) {
        if (!Press()) return;
        // Row 2 is the cancel row: it plays a different sound and keeps the current size.
        if (cursorRow != 2) {
            PlaySe(24);
            sizeType = static_cast<std::int16_t>(SizeTypeAt(cursorColumn, cursorRow));
            editStage.bytes[SIZE_TYPE_OFFSET] = static_cast<std::uint8_t>(sizeType);
        } else {
            PlaySe(22);
        }
        // Whichever row was chosen, the view and the player go back to the origin before returning
        // to the menu.
        camera = {0, 0};
        player.x = 0;
        player.y = 0;
        editorState.editorMode = EditorMenu;
    } else if (bits & PAD_UP) {
        if (!Press()) return;
        PlaySe(23);
        if (cursorRow > 0) --cursorRow;
    } else if (bits & PAD_DOWN) {
        if (!Press()) return;
        PlaySe(23);
        if (cursorRow < 2) ++cursorRow;
    } else if (bits & PAD_LEFT) {
        if (!Press()) return;
        PlaySe(23);
        if (cursorColumn > 0) --cursorColumn;
    } else if (bits & PAD_RIGHT) {
        if (!Press()) return;
        PlaySe(23);
        // Columns run only from 0 to 1, matching the two-column grid.
        if (cursorColumn < 1) ++cursorColumn;
    } else {
        buttonLatch = 0;
    }
}
