// Playing a small stage with attacks and effects: a floor, the player standing
// on it, enemies and blocks put where a test wants them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/assets.h"
#include "core/effects/effects.h"
#include "core/records.h"
#include "tests/play/play_support.h"

// A floor along row 28 (world y 560): a player standing on it has y 510.
constexpr int FLOOR_ROW = 28;
constexpr int STANDING_Y = 510;
constexpr int START_COL = 2;  // the player stands at x 40
constexpr int START_X = 40;

inline const char* SheetOf(int character) {
    static const char* const sheets[] = {"gsx/m01.png", "gsx/dimeta.png", "gsx/talsi.png", "gsx/lusk.png",
                                         "gsx/pellin.png"};
    return sheets[character];
}

inline StageImage FloorStage(int startCol = START_COL) {
    StageImage s;
    s.Put(0, FLOOR_ROW, 1);
    s.Put(startCol, 25, HeroineStart);
    return s;
}

class EffectsPlay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(game.Start(), 0); }

    // Builds the stage as story stage 2 for the character with its sheet and
    // lets the player land on the floor.
    void Play(const StageImage& stage, int character = Norvek) {
        InstallStage(game, 2, stage);
        player.character = character;
        ReplacePlayerSheet(SheetOf(character));
        BeginPlay(game, 2);
        ASSERT_TRUE(Settle(game));
        game.ClearLog();
    }

    // An enemy put straight into the pool. Enemies do not act in these tests:
    // a time stop keeps them in place wherever they would act.
    static Enemy& PutEnemy(int slot, int kind, int x, int y) {
        Enemy& e = enemies[slot];
        e = Enemy{};
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.state = EnemyActive;
        return e;
    }
    static void HoldEnemies() { player.timeStopTimer = 30000; }

    static int CountEffects(int kind) {
        int n = 0;
        for (const Effect& e : effects) n += e.active != 0 && e.kind == kind;
        return n;
    }
    static int SlotOf(int kind) {
        for (int i = 0; i < MAX_EFFECTS; ++i) {
            if (effects[i].active != 0 && effects[i].kind == kind) return i;
        }
        return -1;
    }
    static int ObjectAt(int code, int x, int y) {
        for (int i = 0; i < stageObjectCount; ++i) {
            const StageObject& o = stageObjects[i];
            if (o.code == code && o.x == x && o.y == y) return i;
        }
        return -1;
    }
    int CountSounds(const std::string& path) const {
        int n = 0;
        for (const auto& e : game.Log()) n += e.op == "PlaySoundHandle" && e.path == path;
        return n;
    }
    int CountRegions(const std::string& path, int srcX, int srcY, int w, int h) const {
        int n = 0;
        for (const auto& e : game.Log()) {
            n += e.op == "DrawImageRegion" && e.path == path && e.srcX == srcX && e.srcY == srcY && e.w == w &&
                 e.h == h;
        }
        return n;
    }
    int CountOps(const std::string& op, const std::string& path) const {
        int n = 0;
        for (const auto& e : game.Log()) n += e.op == op && e.path == path;
        return n;
    }

    TestGame game{StageSetup(true)};
};
