// The attacks and specials of the four further characters, played in-process
// on small stages with each character's own sheet: blades, needles, wards and
// their burst, Lusk's sweep, Pellin's stream of shots, her charge with its
// strobe and the power gauge.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/platform.h"
#include "tests/effects/effects_support.h"

namespace {

constexpr int BREAKABLE = 23;
constexpr int BRICK = 20;
constexpr int SOLID_BLOCK = 26;

using CharacterAttack = EffectsPlay;

// Pellin's shots while Decide is held, frames first to last: the frames on
// which a shot sounds and each new shot's height below her top (the newest
// shot has moved once from x + 35).
struct HeldFire {
    std::vector<int> shotFrames;
    std::vector<int> heights;
};

HeldFire HoldDecideAndRecordShots(TestGame& game, int first, int last) {
    HeldFire fire;
    for (int frame = first; frame <= last; ++frame) {
        game.ClearLog();
        game.Step(DECIDE);
        if (game.Sounds("se/32.wav") != 1) continue;
        fire.shotFrames.push_back(frame);
        for (const Effect& e : effects) {
            const bool newest = e.active && e.kind == Character4Shot && e.x == START_X + 35 + 15;
            if (newest) fire.heights.push_back(e.y - player.y);
        }
    }
    return fire;
}

TEST_F(CharacterAttack, EachCharacterDefeatsTheEnemyInFront) {
    struct Case {
        int character;
        int enemyDx;  // from the player's x
        int effectKind;
        const char* attackSound;
        int decideFrames;
        bool leavesHitBurst;
    };
    for (const Case c : {Case{Norvek, 40, HeroineStrike, "se/04.wav", 1, false},
                         Case{Dimeta, 200, ThrownShot, "se/16.wav", 1, false},
                         Case{Talsi, 200, NeedleShot, "se/16.wav", 1, true},
                         Case{Lusk, 60, Character3Strike, "se/04.wav", 1, false},
                         Case{Pellin, 200, Character4Shot, "se/32.wav", 3, true}}) {
        SCOPED_TRACE(c.character);
        Play(FloorStage(), c.character);
        if (c.character == Norvek) player.attackKind = BasicAttack;
        ASSERT_EQ(player.attackKind, BasicAttack);
        HoldEnemies();
        Enemy& enemy = PutEnemy(5, Gunner, player.x + c.enemyDx, STANDING_Y);
        int seen = 0;
        int hitBursts = 0;
        for (int i = 0; i < 40 && enemy.state == EnemyActive; ++i) {
            game.Step(i < c.decideFrames ? DECIDE : 0);
            seen = std::max(seen, CountEffects(c.effectKind));
            hitBursts = std::max(hitBursts, CountEffects(HitBurst));
        }
        EXPECT_EQ(enemy.state, EnemyDefeated);
        EXPECT_GE(seen, 1);
        EXPECT_EQ(CountSounds(c.attackSound), 1);
        EXPECT_EQ(CountSounds("se/06.wav"), 1);
        EXPECT_EQ(hitBursts, c.leavesHitBurst ? 1 : 0);
        game.Step(0, 45);
        EXPECT_EQ(player.state, Normal);
        EXPECT_EQ(player.attackFrame, 0);
    }
}

TEST_F(CharacterAttack, BladesAndNeedlesComeInThreesAndSwingsFlashRed) {
    struct Case {
        int character, shotKind;
        bool flash;
    };
    for (const Case c : {Case{Dimeta, ThrownShot, false}, Case{Talsi, NeedleShot, true}, Case{Lusk, 0, true}}) {
        SCOPED_TRACE(c.character);
        Play(FloorStage(), c.character);
        game.Step(DECIDE);
        EXPECT_EQ(CountEffects(SwingFlash), c.flash ? 1 : 0);
        if (c.flash) {
            EXPECT_EQ(effects[SlotOf(SwingFlash)].param, 2);
        }
        game.Step(DECIDE, 6);
        if (c.shotKind != 0) {
            std::set<int> heights;
            for (const Effect& e : effects) {
                if (e.active && e.kind == c.shotKind) heights.insert(e.y - player.y);
            }
            EXPECT_EQ(heights, (std::set<int>{3, 20, 37}));
        }
        // Held Decide gives one attack.
        game.Step(DECIDE, 60);
        EXPECT_EQ(CountSounds(c.character == Lusk ? "se/04.wav" : "se/16.wav"), 1);
    }
}

TEST_F(CharacterAttack, BladesBreakEachBlockButSoundOnceAFrameNeedlesTheOtherWayRound) {
    struct Case {
        int character, kind;
        int debrisBursts, breakSounds;
    };
    // Three shots side by side meet a column of three breakable blocks in the
    // same frame; three more meet three blocks above them a frame later.
    for (const Case c : {Case{Dimeta, ThrownShot, 3, 1}, Case{Talsi, NeedleShot, 1, 3}}) {
        SCOPED_TRACE(c.character);
        StageImage s = FloorStage();
        for (const int row : {18, 19, 20, 22, 23, 24}) s.Put(15, row, BREAKABLE);
        Play(s, c.character);
        for (const int y : {445, 465, 485}) SpawnEffect(c.kind, 0, 250, y, 0);
        for (const int y : {365, 385, 405}) SpawnEffect(c.kind, 0, 240, y, 0);
        game.Step(0, 4);
        auto debris = [] {
            int n = 0;
            for (const Burst& b : bursts) n += b.active && b.kind == BlockDebris;
            return n;
        };
        for (const int firstRow : {22, 18}) {
            SCOPED_TRACE(firstRow);
            game.ClearLog();
            const int before = debris();
            game.Step(0);
            for (int row = firstRow; row < firstRow + 3; ++row) {
                EXPECT_EQ(stageObjects[ObjectAt(BREAKABLE, 300, row * 20)].active, 0);
            }
            EXPECT_EQ(debris() - before, c.debrisBursts);
            EXPECT_EQ(CountSounds("se/03.wav"), c.breakSounds);
        }
    }
}

TEST_F(CharacterAttack, ShotsOnWallsAndBricks) {
    struct Case {
        int character, code;
        bool breaks;
        const char* sound;  // nullptr: none of the wall sounds
        int hitBursts;
    };
    for (const Case c : {Case{Dimeta, SOLID_BLOCK, false, "se/17.wav", 0}, Case{Dimeta, BRICK, false, "se/17.wav", 0},
                         Case{Talsi, SOLID_BLOCK, false, nullptr, 1}, Case{Talsi, BRICK, false, nullptr, 1},
                         Case{Pellin, BRICK, true, "se/03.wav", 1}, Case{Pellin, BREAKABLE, true, "se/03.wav", 1}}) {
        SCOPED_TRACE(::testing::Message() << c.character << " on " << c.code);
        StageImage s = FloorStage();
        s.Put(10, 25, c.code);
        Play(s, c.character);
        const int block = ObjectAt(c.code, 200, 500);
        int hitBursts = 0;
        for (int i = 0; i < 30; ++i) {
            game.Step(i < 2 ? DECIDE : 0);
            hitBursts = std::max(hitBursts, CountEffects(HitBurst));
        }
        EXPECT_EQ(stageObjects[block].active == 0, c.breaks);
        EXPECT_EQ(hitBursts, c.hitBursts);
        if (c.sound != nullptr) {
            EXPECT_EQ(CountSounds(c.sound), 1);
        }
        int wallSounds = 0;
        for (const char* p : {"se/33.wav", "se/34.wav", "se/35.wav"}) wallSounds += CountSounds(p);
        EXPECT_EQ(wallSounds, 0);
    }
}

TEST_F(CharacterAttack, PellinsShotOnAWallPlaysOneOfThreeSounds) {
    StageImage s = FloorStage();
    s.Put(10, 25, SOLID_BLOCK);
    Play(s, Pellin);
    game.Step(DECIDE, 3);
    game.Step(0, 20);
    int wallSounds = 0;
    for (const char* p : {"se/33.wav", "se/34.wav", "se/35.wav"}) wallSounds += CountSounds(p);
    EXPECT_EQ(wallSounds, 1);
    EXPECT_EQ(CountEffects(HitBurst), 1);
    // Hit bursts are tinted yellow while Pellin plays.
    game.ClearLog();
    game.Step(0);
    bool tinted = false;
    for (const auto& e : game.Log()) {
        if (e.path == "gsx/exp.png") tinted = e.tintR == 255 && e.tintG == 255 && e.tintB == 128;
    }
    EXPECT_TRUE(tinted);
}

TEST_F(CharacterAttack, PellinFiresWhileDecideIsHeldAtFourHeights) {
    Play(FloorStage(), Pellin);
    const auto [shotFrames, heights] = HoldDecideAndRecordShots(game, 1, 60);
    ASSERT_EQ(shotFrames.size(), 10u);
    EXPECT_EQ(shotFrames[0], 2);
    EXPECT_EQ(shotFrames[1], 8);
    EXPECT_EQ(heights, (std::vector<int>{0, 20, 40, 20, 0, 20, 40, 20, 0, 20}));
    EXPECT_EQ(player.state, Attacking);
    // The button is taken from the frame before: she stops a frame after.
    game.Step(0, 2);
    EXPECT_EQ(player.state, Normal);
    EXPECT_EQ(player.attackCycle, 0);
}

// Decide pressed on the frame before Pellin touches the goal is still held
// when she reaches it: her fire must not turn GoalReached back into Attacking.
TEST_F(CharacterAttack, HoldingDecideIntoTheGoalKeepsTheGoal) {
    StageImage s = FloorStage();
    s.Put(6, 26, Goal);
    Play(s, Pellin);
    int touch = 0;
    while (player.state != GoalReached && touch < 60) {
        game.Step(PAD_RIGHT);
        touch += 1;
    }
    ASSERT_EQ(player.state, GoalReached);
    Play(s, Pellin);
    game.Step(PAD_RIGHT, touch - 2);
    game.Step(PAD_RIGHT | DECIDE);
    ASSERT_EQ(player.state, Normal);
    game.Step(DECIDE);
    EXPECT_EQ(player.state, GoalReached);
    game.Step(DECIDE, 20);
    EXPECT_TRUE(player.state == GoalReached || player.state == Cleared) << player.state;
    EXPECT_EQ(CountEffects(Character4Shot), 0);
}

TEST_F(CharacterAttack, ThePauseClosingDecideStartsNoAttack) {
    for (const int character : {Dimeta, Pellin}) {
        SCOPED_TRACE(character);
        Play(FloorStage(), character);
        game.Step(PAUSE);
        game.Step(0);
        ASSERT_EQ(paused, 1);
        game.Step(DECIDE);  // Resume, the menu's first item
        ASSERT_EQ(paused, 0);
        game.Step(DECIDE, 20);
        EXPECT_EQ(CountEffects(ThrownShot) + CountEffects(Character4Shot), 0);
        game.Step(0);
        game.Step(DECIDE, 20);
        EXPECT_GT(CountEffects(ThrownShot) + CountEffects(Character4Shot), 0);
    }
}

// Talsi: Special places a ward (at most ten); Decide then bursts them all.
TEST_F(CharacterAttack, TalsiPlacesAtMostTenWardsThatFallAndLand) {
    Play(FloorStage(20), Talsi);
    for (int press = 0; press < 11; ++press) {
        game.Step(SPECIAL);
        game.Step(0, 14);
    }
    EXPECT_EQ(player.specialCount, 10);
    EXPECT_EQ(CountEffects(Ward), 10);
    for (const Effect& e : effects) {
        if (!e.active || e.kind != Ward) continue;
        EXPECT_EQ(e.x, player.x + 5);
        EXPECT_EQ(e.y, 560 - 19);  // resting on the floor
        EXPECT_EQ(e.fallSpeed, 0);
    }
}

TEST_F(CharacterAttack, AWardFallsFasterUpToFifteenAndRidesAConveyorToTheWall) {
    StageImage s;
    s.Put(0, FLOOR_ROW, 1);
    s.Row(20, 8, 6, 48);    // a conveyor to the right, x 160..280, y 400
    s.Put(14, 19, SOLID_BLOCK);  // a wall at its end, x 280
    s.Put(9, 25, HeroineStart);
    Play(s, Talsi);
    const Effect* ward = nullptr;
    SpawnEffect(Ward, 1, 180, 100, 2);
    ward = &effects[SlotOf(Ward)];
    std::vector<int> ys = {ward->y};
    for (int i = 0; i < 8; ++i) {
        game.Step(0);
        ys.push_back(ward->y);
    }
    EXPECT_EQ(ys[1] - ys[0], 0);
    EXPECT_EQ(ys[2] - ys[1], 1);
    EXPECT_EQ(ys[8] - ys[7], 7);
    game.Step(0, 40);
    EXPECT_EQ(ward->y, 400 - 19);
    const int x = ward->x;
    game.Step(0);
    EXPECT_EQ(ward->x, x + 2);
    game.Step(0, 60);
    // Stopped against the wall's left side (x 280): a step of 2 that would
    // put its band x+1..x+19 into the wall is taken back.
    EXPECT_EQ(ward->x, 260);
}

TEST_F(CharacterAttack, AHorizontalLiftPushesAWardAlong) {
    StageImage s = FloorStage();
    s.Put(20, 27, 57);  // a lift on the floor, moving left for its first 20 frames
    Play(s, Talsi);
    int index = -1;
    for (int i = 0; i < stageObjectCount; ++i) {
        if (stageObjects[i].code == 57) index = i;
    }
    ASSERT_GE(index, 0);
    const StageObject& lift = stageObjects[index];
    ASSERT_EQ(lift.motionState, 0);
    SpawnEffect(Ward, 1, lift.x - 21, 541, 2);  // resting on the floor left of the lift
    const Effect& ward = effects[SlotOf(Ward)];
    const int start = ward.x;
    game.Step(0, 8);
    ASSERT_EQ(lift.motionState, 0);
    EXPECT_LT(ward.x, start - 4);
    EXPECT_LE(ward.x + 19, lift.x + 1);  // pushed just ahead of its side
    EXPECT_EQ(ward.y, 541);
}

TEST_F(CharacterAttack, DecideBurstsEveryWardAtOnceDefeatingSilentlyAndSparingNobody) {
    for (const bool wardAtHerFeet : {false, true}) {
        SCOPED_TRACE(wardAtHerFeet);
        StageImage s = FloorStage(20);  // she stands at x 400
        s.Put(26, 26, BRICK).Put(27, 26, BREAKABLE).Put(28, 26, SOLID_BLOCK);
        Play(s, Talsi);
        HoldEnemies();
        SpawnEffect(Ward, 1, 540, 541, 2);
        SpawnEffect(Ward, 1, 600, 541, 2);
        if (wardAtHerFeet) SpawnEffect(Ward, 1, 405, 541, 2);
        const int wards = wardAtHerFeet ? 3 : 2;
        player.specialCount = static_cast<std::int16_t>(wards);
        Enemy& enemy = PutEnemy(0, Walker, 560, 526);
        game.Step(DECIDE);
        EXPECT_EQ(CountEffects(Ward), 0);
        EXPECT_EQ(CountEffects(WardBurst), wards);
        EXPECT_EQ(CountSounds("se/31.wav"), 1);
        EXPECT_EQ(CountEffects(NeedleShot) + CountEffects(SwingFlash), 0);
        for (const Effect& e : effects) {
            if (e.active && e.kind == WardBurst) {
                EXPECT_EQ(e.y, 541 - 22);
            }
        }
        EXPECT_EQ(enemy.state, EnemyDefeated);
        EXPECT_EQ(CountSounds("se/06.wav"), 0);  // silently
        EXPECT_EQ(CountSounds("se/03.wav"), 0);
        EXPECT_EQ(stageObjects[ObjectAt(BRICK, 520, 520)].active, 0);
        EXPECT_EQ(stageObjects[ObjectAt(BREAKABLE, 540, 520)].active, 0);
        EXPECT_EQ(stageObjects[ObjectAt(SOLID_BLOCK, 560, 520)].active, 1);
        if (wardAtHerFeet) {
            // The player who set the wards is not spared.
            EXPECT_EQ(player.state, Dying);
            EXPECT_EQ(player.shotDown, 1);
            EXPECT_EQ(CountSounds("se/14.wav"), 1);
            EXPECT_EQ(CountEffects(DeathGhost), 2);
        } else {
            EXPECT_EQ(player.burstPose, 1);
            game.Step(0, 11);
            EXPECT_EQ(player.state, Normal);
            EXPECT_EQ(player.specialCount, 0);
            EXPECT_EQ(player.burstPose, 0);
        }
    }
}

// Talsi's count of wards always equals the wards on the field. A Special
// press early in a needle attack turns its remainder into a ward; from the
// frame where the ward would appear (5) on, the press counts none and the
// needles fly. A second press during a ward placement counts none either.
TEST_F(CharacterAttack, SpecialDuringAnAttackCountsOnlyAWardThatIsPlaced) {
    struct Case {
        int startedBy;  // the button that started the running attack; 0: none, Special from rest
        int pressedAt;  // that attack's frame on which Special goes down
        int wards;
        bool needles;
    };
    for (const Case c : {Case{0, 0, 1, false}, Case{DECIDE, 4, 1, false}, Case{DECIDE, 5, 0, true},
                         Case{DECIDE, 6, 0, true}, Case{DECIDE, 10, 0, true}, Case{DECIDE, 20, 0, true},
                         Case{DECIDE, 21, 0, true}, Case{SPECIAL, 4, 1, false}, Case{SPECIAL, 10, 1, false},
                         Case{SPECIAL, 13, 1, false}}) {
        SCOPED_TRACE(::testing::Message() << c.startedBy << " at " << c.pressedAt);
        Play(FloorStage(), Talsi);
        if (c.startedBy != 0) {
            // The first frame ends with attackFrame 2; a frame without buttons
            // frees the attack button for Special.
            game.Step(c.startedBy);
            game.Step(0, c.pressedAt - 3);
            ASSERT_EQ(player.attackFrame, c.pressedAt - 1);
        }
        game.Step(SPECIAL);
        game.Step(0, 25);
        EXPECT_EQ(player.specialCount, c.wards);
        EXPECT_EQ(CountEffects(Ward), c.wards);
        EXPECT_EQ(player.specialActive, 0);
        EXPECT_EQ(CountSounds("se/16.wav"), c.needles ? 1 : 0);
        EXPECT_EQ(player.state, Normal);
    }
}

// Where she cannot attack, Special counts no ward: after the goal, and while
// the Decide that closed the pause menu is still held.
TEST_F(CharacterAttack, SpecialCountsNoWardWhenSheCannotAttack) {
    StageImage s = FloorStage();
    s.Put(6, 26, Goal);
    Play(s, Talsi);
    ASSERT_TRUE(game.StepUntil([] { return player.state == GoalReached; }, PAD_RIGHT, 60));
    game.Step(SPECIAL);
    EXPECT_EQ(player.specialCount, 0);
    game.Step(0, 10);
    EXPECT_EQ(player.specialCount, 0);
    EXPECT_EQ(CountEffects(Ward), 0);
    EXPECT_TRUE(player.state == GoalReached || player.state == Cleared) << player.state;

    Play(FloorStage(), Talsi);
    game.Step(PAUSE);
    game.Step(0);
    ASSERT_EQ(paused, 1);
    game.Step(DECIDE);  // Resume
    ASSERT_EQ(paused, 0);
    game.Step(DECIDE | SPECIAL);
    game.Step(0, 10);
    EXPECT_EQ(player.specialCount, 0);
    EXPECT_EQ(CountEffects(Ward), 0);
    // Let go, the next press places one.
    game.Step(SPECIAL);
    game.Step(0, 10);
    EXPECT_EQ(player.specialCount, 1);
    EXPECT_EQ(CountEffects(Ward), 1);
}

// A burst runs to its end whatever Special does meanwhile: the count and the
// burst pose are cleared, and the next Decide throws needles instead of
// bursting nothing.
TEST_F(CharacterAttack, SpecialDuringABurstLetsItEndAndTheNextDecideThrowsNeedles) {
    struct Case {
        int pressedAt;  // the burst's frame on which Special goes down
        int frames;     // how long it is held
    };
    for (const Case c : {Case{4, 1}, Case{6, 1}, Case{4, 15}}) {
        SCOPED_TRACE(::testing::Message() << c.pressedAt << " for " << c.frames);
        Play(FloorStage(20), Talsi);
        player.invincibleTimer = 1000;  // she stands in her own burst
        game.Step(SPECIAL);
        game.Step(0, 14);
        game.Step(SPECIAL);
        game.Step(0, 14);
        ASSERT_EQ(CountEffects(Ward), 2);
        game.Step(DECIDE);
        ASSERT_EQ(CountEffects(WardBurst), 2);
        game.Step(0, c.pressedAt - 3);
        ASSERT_EQ(player.attackFrame, c.pressedAt - 1);
        game.Step(SPECIAL, c.frames);
        game.Step(0, 20);
        EXPECT_EQ(player.state, Normal);
        EXPECT_EQ(player.burstPose, 0);
        EXPECT_EQ(player.specialCount, 0);
        EXPECT_EQ(CountEffects(Ward), 0);
        game.ClearLog();
        game.Step(DECIDE);
        game.Step(0, 6);
        EXPECT_EQ(CountEffects(NeedleShot), 3);
        EXPECT_EQ(CountSounds("se/31.wav"), 0);
    }
}

// With wards out and Special down, Decide throws needles; Special let go
// during them makes them no burst, and the wards and their count stay for the
// next Decide.
TEST_F(CharacterAttack, NeedlesThrownWithSpecialDownKeepTheWardsForTheNextDecide) {
    Play(FloorStage(20), Talsi);
    player.invincibleTimer = 1000;  // she stands in her own burst
    game.Step(SPECIAL);
    game.Step(0, 14);
    ASSERT_EQ(CountEffects(Ward), 1);
    game.Step(DECIDE | SPECIAL);
    game.Step(DECIDE, 25);
    EXPECT_EQ(CountSounds("se/16.wav"), 1);
    EXPECT_EQ(player.specialCount, 1);
    EXPECT_EQ(CountEffects(Ward), 1);
    game.Step(0);
    game.Step(DECIDE);
    EXPECT_EQ(CountEffects(WardBurst), 1);
    EXPECT_EQ(CountSounds("se/31.wav"), 1);
}

TEST_F(CharacterAttack, WardBurstShowsSevenCopiesAtFullEffectsAndFourBelow) {
    for (const int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        Play(FloorStage(), Talsi);
        effectsLevel = static_cast<std::uint8_t>(level);
        SpawnEffect(WardBurst, 1, 500, 100, 2);
        game.ClearLog();
        game.Step(0);
        EXPECT_EQ(CountOps("DrawImageRegion", "gsx/exp.png"), level == 0 ? 7 : 4);
        // The burst ends after 61 frames.
        game.Step(0, 59);
        EXPECT_EQ(CountEffects(WardBurst), 1);
        game.Step(0);
        EXPECT_EQ(CountEffects(WardBurst), 0);
        effectsLevel = 0;
    }
}

TEST_F(CharacterAttack, LusksSweepTurnsWithHimAndLasts24Steps) {
    Play(FloorStage(10), Lusk);
    HoldEnemies();
    Enemy& behind = PutEnemy(1, Gunner, player.x - 50, STANDING_Y);
    game.Step(DECIDE);
    game.Step(0, 3);
    ASSERT_EQ(CountEffects(Character3Strike), 1);
    const int slot = SlotOf(Character3Strike);
    EXPECT_EQ(behind.state, EnemyActive);
    game.Step(PAD_LEFT);  // attacking on the ground: he only turns
    EXPECT_EQ(player.facing, 1);
    EXPECT_EQ(behind.state, EnemyDefeated);
    int steps = 2;
    while (effects[slot].active && steps < 100) {
        game.Step(0);
        steps += 1;
    }
    EXPECT_EQ(steps, 24);
}

TEST_F(CharacterAttack, PellinsChargeStrobesPowersUpAndRecharges) {
    Play(FloorStage(), Pellin);
    const unsigned int red = MakeColorCode(255, 0, 0);
    const unsigned int white = MakeColorCode(255, 255, 255);
    std::vector<char> strobe;
    // The charge counter on each frame that sounded "nearly full".
    std::vector<int> nearlyFullAt;
    auto noteNearlyFull = [&] {
        for (int n = CountSounds("se/37.wav"); n > 0; --n) nearlyFullAt.push_back(player.chargeCounter);
    };
    game.ClearLog();
    game.Step(SPECIAL);
    noteNearlyFull();
    EXPECT_EQ(CountSounds("se/36.wav"), 1);
    EXPECT_EQ(player.state, Attacking);
    // One press charges to the end; Decide fires nothing meanwhile.
    int frames = 1;
    while (player.powerOn == 0 && frames < 100) {
        game.ClearLog();
        game.Step(frames % 2 ? DECIDE : 0);
        frames += 1;
        char c = '.';
        for (const auto& e : game.Log()) {
            if (e.op == "DrawRectangle" && e.w == 800 && e.h == 600 && e.blendParam == 198) {
                c = e.colour == red ? 'r' : e.colour == white ? 'w' : '?';
            }
        }
        strobe.push_back(c);
        noteNearlyFull();
    }
    EXPECT_EQ(frames, 61);
    EXPECT_EQ(nearlyFullAt, std::vector<int>{51});
    EXPECT_EQ(CountEffects(Character4Shot), 0);
    // Counters 51..61 flicker: red on multiples of 3, white on the other evens.
    const std::string tail(strobe.end() - 13, strobe.end());
    EXPECT_EQ(tail, ".rw.r.wrw.r..");
    EXPECT_EQ(player.state, Normal);
    EXPECT_EQ(player.powerGauge, 2);  // counted once by the HUD already
    // Special does nothing while the gauge runs.
    game.ClearLog();
    game.Step(SPECIAL);
    EXPECT_EQ(CountSounds("se/36.wav"), 0);
    game.Step(0, 396);
    EXPECT_EQ(player.powerOn, 1);
    game.Step(0);
    EXPECT_EQ(player.powerOn, 0);
    game.Step(0, 799);
    EXPECT_NE(player.powerGauge, 0);
    game.Step(0);
    EXPECT_EQ(player.powerGauge, 0);
}

// A charge started in the middle of her shot cycle (Decide let go as Special
// goes down) interrupts the cycle; a Decide held through the charge fires
// nothing until the power starts, and from then on fires as from rest.
TEST_F(CharacterAttack, DecideHeldThroughAChargeFiresAgainOnceThePowerStarts) {
    Play(FloorStage(), Pellin);
    // Shots on frames 2 and 8; the charge starts two frames into the cycle's
    // second height.
    game.Step(DECIDE, 9);
    ASSERT_EQ(CountSounds("se/32.wav"), 2);
    game.ClearLog();
    game.Step(SPECIAL);
    ASSERT_EQ(CountSounds("se/36.wav"), 1);
    ASSERT_TRUE(game.StepUntil([] { return player.powerOn != 0; }, DECIDE, 100));
    EXPECT_EQ(CountSounds("se/32.wav"), 0);
    EXPECT_EQ(CountEffects(Character4Shot), 0);
    // Counting the frame on which the power starts as the first, the held
    // Decide fires on the second and every 6 frames after, from the top.
    const auto [shotFrames, heights] = HoldDecideAndRecordShots(game, 2, 30);
    EXPECT_EQ(shotFrames, (std::vector<int>{2, 8, 14, 20, 26}));
    EXPECT_EQ(heights, (std::vector<int>{0, 20, 40, 20, 0}));
}

TEST_F(CharacterAttack, TheChargeSoundPlaysOnceEvenWhenTheChargeStandsAt51) {
    Play(FloorStage(), Pellin);
    game.ClearLog();
    game.Step(SPECIAL);
    ASSERT_TRUE(game.StepUntil([] { return player.chargeCounter == 51; }, 0, 60));
    game.Step(PAUSE);
    ASSERT_EQ(paused, 1);
    game.Step(0, 30);
    EXPECT_EQ(player.chargeCounter, 51);
    EXPECT_EQ(CountSounds("se/37.wav"), 1);
}

TEST_F(CharacterAttack, TheChargeWaitsInTheAir) {
    StageImage s = FloorStage();
    Play(s, Pellin);
    // Lifted into the air: the charge started there stands until she lands.
    player.y = 200;
    game.Step(SPECIAL);
    const int counter = player.chargeCounter;
    game.Step(0, 5);
    EXPECT_EQ(player.chargeCounter, counter);
    ASSERT_TRUE(Settle(game));
    game.Step(0, 3);
    EXPECT_GT(player.chargeCounter, counter);
}

TEST_F(CharacterAttack, ThePowerGaugeShowsReadyRunningAndRecharging) {
    struct Case {
        int gauge;
        unsigned int colour;
        int width;
    };
    Play(FloorStage(), Pellin);
    for (const Case c : {Case{0, MakeColorCode(64, 64, 164), 80}, Case{1, MakeColorCode(255, 64, 64), 79},
                         Case{200, MakeColorCode(255, 64, 64), 40}, Case{400, MakeColorCode(64, 255, 64), 0},
                         Case{1000, MakeColorCode(64, 255, 64), 60}}) {
        SCOPED_TRACE(c.gauge);
        player.powerGauge = c.gauge;
        game.ClearLog();
        game.Step(0);
        bool found = false;
        for (const auto& e : game.Log()) {
            if (e.op == "DrawRectangle" && e.x == 715 && e.y == 35 && e.colour == c.colour) {
                found = true;
                EXPECT_EQ(e.w, c.width);
            }
        }
        EXPECT_TRUE(found);
    }
    // Only Pellin has a gauge.
    Play(FloorStage(), Lusk);
    game.ClearLog();
    game.Step(0);
    for (const auto& e : game.Log()) EXPECT_FALSE(e.op == "DrawRectangle" && e.x == 715 && e.y == 35);
}

}  // namespace
