// Playing a small stage with attacks and effects: a floor, the player standing
// on it, enemies and blocks put where a test wants them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/assets.h"
#include "core/effects/effects.h"
#include "core/records.h"
#include "tests/play/play_support.h"

// FloorStage's default start column: the player stands at x 40.
constexpr int START_COL = 2;
constexpr int START_X = 40;

class EffectsPlay : public SmallStagePlay {
protected:
    // Builds the stage as story stage 2 for the character with its sheet and
    // lets the player land on the floor.
    void Play(const StageImage& stage, int character = Norvek) {
        player.character = character;
        ReplacePlayerSheet(SheetOf(character));
        PlayStage(stage);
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
    int CountSounds(const std::string& path) const { return game.Sounds(path); }
    int CountRegions(const std::string& path, int srcX, int srcY, int w, int h) const {
        return game.Regions(path, srcX, srcY, w, h);
    }
    int CountOps(const std::string& op, const std::string& path) const { return game.Count(op, path); }
};
