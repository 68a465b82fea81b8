/*
 * Runs the button configuration screen, one call per frame. On entry it copies the live buttonMap
 * into editedButtonMap, where the entry for button b holds the action number (row + 1) that the
 * button performs. Each frame it draws rows 0..7 as actions, with row 8 as save and row 9 as
 * cancel, then handles a single input. buttonLatch makes a press act only once until every handled
 * input is released. Saving copies the working map back and persists it only when every action
 * still has a button.
 */
#include "screens/button_config.h"

#include "core/assets.h"
#include "core/input.h"
#include "core/records.h"
#include "core/save_files.h"
#include "platform/platform.h"

namespace {

constexpr int BUTTONS = 8;
constexpr int SAVE_ROW = 8;
constexpr int CANCEL_ROW = 9;
// Source x of the plain and the highlighted label columns in the label sheet; rows are drawn 52
// pixels apart.
constexpr int PLAIN_X = 117;
constexpr int HIGHLIGHT_X = 341;
constexpr int LABEL_W = 226;
constexpr int LABEL_H = 53;
// The four actions that nothing reads share one label.
constexpr int labelSourceY[10] = {16, 68, 120, 172, 224, 224, 224, 224, 276, 328};

void DrawScreen() {
    DrawImage(0, 0, imageHandles.oriSele, 0);
    DrawImageRegion(280, 10, 255, 264, 145, 49, imageHandles.ef, 1, 0);
    const int labels = imageHandles.buttonConfig;
    for (int row = 0; row <= CANCEL_ROW; ++row) {
        DrawImageRegion(50, 70 + 52 * row, PLAIN_X, labelSourceY[row], LABEL_W, LABEL_H, labels, 1, 0);
    }
    // After every row is drawn plain, the cursor row is drawn again highlighted.
    if (cursor >= 0 && cursor <= CANCEL_ROW) {
        DrawImageRegion(50, 70 + 52 * cursor, HIGHLIGHT_X, labelSourceY[cursor], LABEL_W, LABEL_H, labels, 1, 0);
    }
    for (int row = 0; row < BUTTONS; ++row) {
        const bool selected = row == cursor;
        for (int button = 1; button <= BUTTONS; ++button) {
            if (editedButtonMap[button - 1] != row + 1) continue;
            // The digit image for button b sits at source x 376 + 25 * b, so button 3 uses x 451.
            DrawImageRegion(350, 80 + 52 * row, 376 + 25 * button, 551, 25, 35,
                            selected ? imageHandles.font1 : imageHandles.font2, 1, 0);
            DrawImageRegion(380, 72 + 52 * row, selected ? HIGHLIGHT_X : PLAIN_X, 384, LABEL_W, LABEL_H, labels, 1, 0);
        }
    }
}

void BackToOptions(int sound) {
    cursor = 0;
    gameState = Options;
    PlaySe(sound);
}

// The first of pad buttons 1..8 held, or 0.
int FirstButtonHeld(std::uint32_t bits) {
    for (int button = 1; button <= BUTTONS; ++button) {
        if ((bits & (PAD_BUTTON1 << (button - 1))) != 0) return button;
    }
    return 0;
}

}  // namespace

// Swaps mappings: the button that held the cursor's action takes over the pressed button's old
// action. With cursor 0 and button 3 mapped to action 3, the holder of action 1 gets action 3 and
// button 3 gets action 1. Numbers outside 1..8 are ignored.
void AssignButton(int button) {
    if (button < 1 || button > BUTTONS) return;
    const int action = cursor + 1;
    for (int holder = 1; holder <= BUTTONS; ++holder) {
        if (editedButtonMap[holder - 1] != action) continue;
        editedButtonMap[holder - 1] = editedButtonMap[button - 1];
        break;
    }
    editedButtonMap[button - 1] = action;
}

void ButtonConfigScreen(std::uint32_t bits) {
    if (stateInitialised == 0) {
        for (int k = 0; k < BUTTONS; ++k) editedButtonMap[k] = buttonMap[k];
        stateInitialised = 1;
        WaitMilliseconds(500);
    }
    DrawScreen();

    // The branches are tested in priority order, and any handled input sets the latch, so holding
    // a key never repeats.
    const bool act = buttonLatch == 0;
    const int button = FirstButtonHeld(bits);
    if ((bits & PAD_UP) != 0) {
        if (act && cursor > 0) {
            --cursor;
            PlaySe(23);
        }
    } else if ((bits & PAD_DOWN) != 0) {
        if (act && cursor < CANCEL_ROW) {
            ++cursor;
            PlaySe(23);
        }
    } else if (ActionHeld(Decide) && cursor == SAVE_ROW) {
        if (act) {
            // A working copy that leaves an action without a button is never
            // made live: it could leave the game without Decide.
            if (!EveryActionHasAButton(editedButtonMap)) {
                PlaySe(22);
            } else {
                BackToOptions(24);
                for (int k = 0; k < BUTTONS; ++k) buttonMap[k] = editedButtonMap[k];
                SaveSettings();
            }
        }
    } else if (ActionHeld(Decide) && cursor == CANCEL_ROW) {
        if (act) BackToOptions(22);
    } else if (cursor < BUTTONS && button != 0) {
        if (act) {
            AssignButton(button);
            // Only buttons 1..4 play a sound; the others are assigned silently.
            if (button <= 4) PlaySe(21);
        }
    } else {
        // No handled input was held this frame, so the next press acts.
        buttonLatch = 0;
        return;
    }
    buttonLatch = 1;
}
