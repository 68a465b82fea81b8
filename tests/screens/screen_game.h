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
    Bytes data(PROGRESS_FILE_SIZE, 0);
    data[RANKING_READY_OFFSET] = 1;
    for (int n = 1; n <= 50; ++n) data[n] = static_cast<std::uint8_t>(storyStatus);
    if (storyStatus == AllCoinsCleared) data[GAME_CLEARED_OFFSET] = data[CHARACTER_SELECT_OPEN_OFFSET] = 1;
    return data;
}

// A settings file: the map of buttons 1..8, volumes, full screen, effects.
inline Bytes Settings(const std::vector<int>& map, int bgm, int se, int full, int effects) {
    Bytes data(SETTINGS_FILE_SIZE, 0);
    for (int k = 0; k < 8; ++k) data[1 + k] = static_cast<std::uint8_t>(map[k]);
    data[13] = static_cast<std::uint8_t>(bgm);
    data[14] = static_cast<std::uint8_t>(se);
    data[15] = static_cast<std::uint8_t>(full);
    data[16] = static_cast<std::uint8_t>(effects);
    return data;
}

class ScreenGame {
public:
    explicit ScreenGame(const Bytes& progressFile = Progress(), const Bytes& settingsFile = {},
                        const GameSetup& setup = GameSetup{{}, {}, true})
        : game(setup) {
        game.WriteFile("data.dat", progressFile);
        if (!settingsFile.empty()) game.WriteFile("setting.dat", settingsFile);
        EXPECT_EQ(game.Start(), 0);
        // Past the logo: the title music step, then the title's first frame.
        gameState = TitleMusic;
        stateInitialised = 0;
        game.Step();
        game.Step();
        EXPECT_EQ(gameState, Title);
    }
    // The keys held for one frame, then released for one.
    void Tap(int bits, int times = 1) {
        for (int i = 0; i < times; ++i) {
            game.Step(bits);
            game.Step(0);
        }
    }
    // From the title: the item (0 start .. 5 quit) chosen with Decide.
    void ChooseTitleItem(int item) {
        Tap(PAD_DOWN, item);
        ASSERT_EQ(cursor, item);
        Tap(DECIDE);
    }
    int Count(const char* op, const std::string& path) const {
        int count = 0;
        for (const auto& e : game.Log()) count += e.op == op && e.path == path;
        return count;
    }
    int Sounds(const char* file) const { return Count("PlaySoundHandle", file); }
    std::vector<DrawLogEntry> Drawn(const std::string& path) const {
        std::vector<DrawLogEntry> out;
        for (const auto& e : game.Log()) {
            if (e.path == path) out.push_back(e);
        }
        return out;
    }
    bool DrawnAt(const std::string& path, int x, int y, int srcX, int srcY) const {
        for (const auto& e : Drawn(path)) {
            if (e.x == x && e.y == y && e.srcX == srcX && e.srcY == srcY) return true;
        }
        return false;
    }
    // The texts drawn since the log was cleared, with their positions.
    std::vector<DrawLogEntry> Texts() const {
        std::vector<DrawLogEntry> out;
        for (const auto& e : game.Log()) {
            if (e.op == "DrawTextFormat") out.push_back(e);
        }
        return out;
    }
    TestGame game;
};
