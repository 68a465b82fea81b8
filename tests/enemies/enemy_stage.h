// Small stages with enemies, played by the real game headless: a floor along
// row 28 under a player who stands still at its start unless a test moves it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/records.h"
#include "tests/play/play_support.h"

// A floor along row 28 (world y 560): a player standing on it has y 510; an
// enemy cell in row 27 stands on it.
constexpr int FLOOR_ROW = 28;
constexpr int STANDING_Y = 510;

// The floor (800 wide, code 1) and the player's start at (startCol, 25).
inline StageImage FloorStage(int startCol) {
    StageImage s;
    s.Put(0, FLOOR_ROW, 1);
    s.Put(startCol, 25, HeroineStart);
    return s;
}

class EnemyStage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(game.Start(), 0); }

    // Builds the stage as story stage 2 and runs the play frame's set-up
    // frame; the player then settles on the floor. No enemy has moved yet
    // when settle is false.
    void Play(const StageImage& stage, bool settle = true) {
        InstallStage(game, 2, stage);
        BeginPlay(game, 2);
        if (settle) ASSERT_TRUE(Settle(game));
        game.ClearLog();
    }
    // Steps one frame at a time, calling `each` after every frame.
    void StepEach(int frames, const std::function<void()>& each, int bits = 0) {
        for (int i = 0; i < frames; ++i) {
            game.Step(bits);
            each();
        }
    }
    // Draws of the enemy sheet's region (srcX, srcY) since the last ClearLog.
    int SheetDraws(int srcX, int srcY) const {
        int n = 0;
        for (const DrawLogEntry& e : game.Log()) {
            n += e.op == "DrawImageRegion" && e.path == "gsx/en.png" && e.srcX == srcX && e.srcY == srcY ? 1 : 0;
        }
        return n;
    }
    int EnemySheetDraws() const {
        int n = 0;
        for (const DrawLogEntry& e : game.Log()) n += e.op == "DrawImageRegion" && e.path == "gsx/en.png" ? 1 : 0;
        return n;
    }
    int Sounds(const std::string& path) const {
        int n = 0;
        for (const DrawLogEntry& e : game.Log()) n += e.op == "PlaySoundHandle" && e.path == path ? 1 : 0;
        return n;
    }
    bool Dead() const { return player.state == Dying; }
    struct Span {
        int low, high;
    };
    // The x range an enemy covers over the frames without input, and whether
    // its y stayed.
    Span Pace(int index, int frames, bool& yStayed) {
        Span s{enemies[index].x, enemies[index].x};
        const int y = enemies[index].y;
        yStayed = true;
        for (int i = 0; i < frames; ++i) {
            game.Step(0);
            s.low = std::min(s.low, enemies[index].x);
            s.high = std::max(s.high, enemies[index].x);
            yStayed = yStayed && enemies[index].y == y;
        }
        return s;
    }

    TestGame game{StageSetup(true)};
};
