// A started game put straight into the story's play state with empty pools,
// so a test can spawn objects and run their per-frame routines by hand.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/assets.h"
#include "core/records.h"
#include "tests/support/game_fixture.h"

class PlayWorld : public ::testing::Test {
protected:
    PlayWorld() : game_(WorldSetup()) {}

    static GameSetup WorldSetup() {
        GameSetup setup;
        setup.logDraws = true;
        setup.copy = {"bin"};
        return setup;
    }

    void SetUp() override {
        ASSERT_EQ(game_.Start(), 0);
        LoadTileSet(1);
        gameState = CampaignPlay;
        stateInitialised = 1;
        ResetPlayState();
        sizeType = 1;
        player.x = 0;
        player.y = 0;
        player.lives = 5;
        game_.ClearLog();
    }

    // Draw-log entries matching a predicate.
    int CountDraws(const std::function<bool(const DrawLogEntry&)>& match) const { return game_.CountLog(match); }
    int CountRegions(const std::string& path, int srcX, int srcY, int w, int h) const {
        return game_.Regions(path, srcX, srcY, w, h);
    }
    int CountSounds(const std::string& path) const { return game_.Sounds(path); }

    TestGame game_;
};
