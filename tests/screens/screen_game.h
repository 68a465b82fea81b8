// A real game started on the title with the progress and settings files a
// test gives, and the few steps the screens' tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "tests/play/play_support.h"

using Bytes = std::vector<std::uint8_t>;

// A progress record after the first-run set-up, with the story statuses given.
inline Bytes Progress(int storyStatus = 0) {
    const int cleared = storyStatus == AllCoinsCleared ? 1 : 0;
    return ProgressFile(std::vector<int>(50, storyStatus), cleared, cleared);
}

// A settings file: the map of buttons 1..8, volumes, full screen, effects.
inline Bytes Settings(const std::vector<int>& map, int bgm, int se, int full, int effects) {
    return SettingsFile(map, bgm, se, full, effects);
}

class ScreenGame : public GameOnTitle {
public:
    explicit ScreenGame(const Bytes& progressFile = Progress(), const Bytes& settingsFile = {},
                        const GameSetup& setup = GameSetup{{}, {}, true})
        : GameOnTitle(setup, progressFile, settingsFile) {}
    // From the title: the item (0 start .. 5 quit) chosen with Decide.
    void ChooseTitleItem(int item) {
        Tap(PAD_DOWN, item);
        ASSERT_EQ(cursor, item);
        Tap(DECIDE);
    }
};
