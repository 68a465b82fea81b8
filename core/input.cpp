/*
 * Turns pad bits into per-action flags through buttonMap, checks that a button map reaches every
 * action, and runs the key-repeat timing that menus use for a held direction. Both repeat
 * functions share repeatCounter and repeatToggle, and ReleaseMenuInput resets them together with
 * buttonLatch.
 */
#include "core/input.h"

#include "core/records.h"

void MapPadButtons(std::uint32_t bits) {
    for (auto& flag : actionFlags) flag = 0;
    for (int k = 0; k < 8; ++k) {
        // Map entry k belongs to pad bit 4+k, so the low four bits never reach an action.
        if ((bits & (0x10u << k)) == 0) continue;
        const int action = buttonMap[k];
        if (action >= 1 && action <= ACTION_COUNT) actionFlags[action - 1] = 1;
    }
}

bool EveryActionHasAButton(const std::int32_t* map) {
    for (int action = 1; action <= ACTION_COUNT; ++action) {
        bool held = false;
        for (int k = 0; k < 8; ++k) held = held || map[k] == action;
        if (!held) return false;
    }
    return true;
}

bool KeyRepeatActs() {
    bool acts = false;
    if (repeatCounter == 0 || repeatCounter == 20) {
        if (repeatToggle != 0) {
            repeatToggle = 0;
        } else {
            acts = true;
        }
    }
    if (repeatCounter < 20) ++repeatCounter;
    return acts;
}

bool KeyRepeatActsHalfRate() {
    const bool acts = KeyRepeatActs();
    if (acts) repeatToggle = 1;
    return acts;
}

void ReleaseMenuInput() {
    buttonLatch = 0;
    repeatCounter = 0;
    repeatToggle = 0;
}
