// Small stages with enemies, played by the real game headless: a floor along
// row 28 under a player who stands still at its start unless a test moves it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/records.h"
#include "tests/play/play_support.h"

class EnemyStage : public SmallStagePlay {
protected:
    // Builds the stage as story stage 2 and runs the play frame's set-up
    // frame; the player then settles on the floor. No enemy has moved yet
    // when settle is false.
    void Play(const StageImage& stage, bool settle = true) { PlayStage(stage, settle); }
    // Steps one frame at a time, calling `each` after every frame.
    void StepEach(int frames, const std::function<void()>& each, int bits = 0) {
        for (int i = 0; i < frames; ++i) {
            game.Step(bits);
            each();
        }
    }
    // Draws of the enemy sheet's region (srcX, srcY) since the last ClearLog.
    int SheetDraws(int srcX, int srcY) const { return game.Regions("gsx/en.png", srcX, srcY); }
    int EnemySheetDraws() const { return game.Count("DrawImageRegion", "gsx/en.png"); }
    int Sounds(const std::string& path) const { return game.Sounds(path); }
    bool Dead() const { return player.state == Dying; }
    // Frames stepped without input while the first enemy stays defeated (its
    // fall, fade or shatter), at most `limit`.
    int FramesWhileDefeated(int limit = 400) {
        int frames = 0;
        while (enemies[0].state == EnemyDefeated && frames < limit) {
            game.Step(0);
            ++frames;
        }
        return frames;
    }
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
};
