// The play frame: the first frame's set-up, the background and decorations by
// stage and effects level, the darkness, the time-over caption and the HUD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets.h"
#include "core/records.h"
#include "tests/play/play_support.h"

namespace {

class PlayFrameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(game.Start(), 0); }
    void Play(int n, const StageImage& s) {
        InstallStage(game, n, s);
        stageNumber = static_cast<std::int16_t>(n);
        LoadWorldGraphics(1);
        game.ClearLog();
        BeginPlay(game, n);
    }
    static StageImage Plain(int darkness = 0) {
        StageImage s(1, 100, darkness);
        s.Put(0, 28, 1);
        s.Put(10, 25, HeroineStart);
        return s;
    }
    int Count(const std::string& op, const std::string& path = "") const {
        int n = 0;
        for (const auto& e : game.Log()) n += e.op == op && (path.empty() || e.path == path);
        return n;
    }
    const DrawLogEntry* Find(const std::string& path, int srcX, int srcY) const {
        for (const auto& e : game.Log()) {
            if (e.path == path && e.srcX == srcX && e.srcY == srcY) return &e;
        }
        return nullptr;
    }
    TestGame game{StageSetup(true)};
};

TEST_F(PlayFrameTest, FirstFrameStartsTheMusicOfTheWorldAndDrawsNothingElse) {
    struct Case {
        int stage;
        const char* music;
    };
    for (const Case c : {Case{5, "bgm/stage1.wav"}, Case{20, "bgm/stage2.wav"}, Case{21, "bgm/stage3.wav"},
                         Case{40, "bgm/stage4.wav"}, Case{45, "bgm/stage5.wav"}}) {
        SCOPED_TRACE(c.stage);
        Play(c.stage, Plain());
        int music = 0;
        for (const auto& e : game.Log()) {
            if (e.op == "PlayMusicFile") {
                EXPECT_EQ(e.path, c.music);
                ++music;
            }
        }
        EXPECT_EQ(music, 1);
        EXPECT_EQ(Count("DrawImage") + Count("DrawImageRegion"), 0);
        EXPECT_EQ(stateInitialised, 1);
    }
}

TEST_F(PlayFrameTest, FirstFrameSetsTheCharactersAttackAndStageOnesIdleFlag) {
    struct Case {
        int stage, character;
        int attack, idle;
    };
    for (const Case c : {Case{1, Norvek, NoAttack, 0}, Case{2, Norvek, NoAttack, 1},
                         Case{2, Lusk, BasicAttack, 1}, Case{1, Pellin, BasicAttack, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.stage << " " << c.character);
        player.character = c.character;
        Play(c.stage, Plain());
        EXPECT_EQ(player.attackKind, c.attack);
        EXPECT_EQ(player.idle, c.idle);
    }
}

TEST_F(PlayFrameTest, FifthWorldFillsTheParticlesAtFullEffectsOnly) {
    struct Case {
        int stage, sizeType, effects, particles;
    };
    for (const Case c : {Case{41, 1, FullEffects, 75}, Case{45, 3, FullEffects, 150},
                         Case{40, 1, FullEffects, 0}, Case{45, 1, ReducedEffects, 0}}) {
        SCOPED_TRACE(c.stage);
        effectsLevel = static_cast<std::uint8_t>(c.effects);
        StageImage s(c.sizeType);
        s.Put(10, 10, HeroineStart);
        Play(c.stage, s);
        int live = 0;
        for (const auto& p : particles) live += p.active != 0;
        EXPECT_EQ(live, c.particles);
    }
}

TEST_F(PlayFrameTest, MinimalEffectsDrawNoBackground) {
    for (const int level : {FullEffects, MinimalEffects}) {
        SCOPED_TRACE(level);
        effectsLevel = static_cast<std::uint8_t>(level);
        Play(12, Plain());
        game.ClearLog();
        game.Step(0);
        EXPECT_EQ(Count("DrawImage", "bsx/back02_1.jpg"), level == FullEffects ? 1 : 0);
    }
}

TEST_F(PlayFrameTest, TheMoonShowsInClearNightsAndTurnsRedForLusk) {
    struct Case {
        int character, darkness;
        bool moon;
        int tintG;
    };
    for (const Case c : {Case{Norvek, 0, true, 255}, Case{Lusk, 0, true, 64}, Case{Norvek, 1, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.character << " " << c.darkness);
        player.character = c.character;
        Play(32, Plain(c.darkness));
        game.ClearLog();
        game.Step(0);
        int moons = 0;
        for (const auto& e : game.Log()) {
            if (e.path != "bsx/moon.png") continue;
            ++moons;
            EXPECT_EQ(e.x, 200);  // stage 32's moon, the camera at 0
            EXPECT_EQ(e.y, 80);
            EXPECT_EQ(e.tintG, c.tintG);
        }
        EXPECT_EQ(moons, c.moon ? 1 : 0);
    }
}

TEST_F(PlayFrameTest, DarknessCoversTheStageButLightsThePlayer) {
    struct Case {
        int darkness, alpha;
    };
    for (const Case c : {Case{1, 168}, Case{2, 210}}) {
        SCOPED_TRACE(c.darkness);
        Play(3, Plain(c.darkness));
        game.ClearLog();
        game.Step(0);
        bool covered = false;
        for (const auto& e : game.Log()) {
            covered |= e.op == "DrawRectangle" && e.blendMode == 1 && e.blendParam == c.alpha && e.w == 800;
        }
        EXPECT_TRUE(covered);
        const DrawLogEntry* patch = Find("gsx/tr_all_04.png", 367, 13);
        ASSERT_NE(patch, nullptr);
        EXPECT_EQ(patch->x, player.x - 130);
        EXPECT_EQ(patch->blendMode, 2);
    }
}

TEST_F(PlayFrameTest, TimeOverShowsItsCaptionWhileDying) {
    Play(3, Plain());
    timeLeft = 0;
    player.state = Dying;
    player.fadeCounter = 0;
    game.ClearLog();
    game.Step(0);
    const DrawLogEntry* caption = Find("gsx/etc1.png", 114, 304);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->x, 320);
    EXPECT_EQ(caption->y, 250);
}

TEST_F(PlayFrameTest, TheStoryHudShowsTheTimeAndACharacterModeAlsoCoinsAndClock) {
    for (const int character : {Norvek, Dimeta}) {
        SCOPED_TRACE(character);
        player.character = character;
        Play(3, Plain());
        player.modeCoins = 42;
        elapsedHours = 1;
        elapsedMinutes = 23;
        elapsedSeconds = 5;
        playFrame = 10;
        game.ClearLog();
        game.Step(0);
        EXPECT_NE(Find("gsx/num.png", 0, 44), nullptr);  // the clock icon
        const bool mode = character != Norvek;
        EXPECT_EQ(Find("gsx/num.png", 9, 44) != nullptr, mode);  // the coin icon
        int colons = 0;
        for (const auto& e : game.Log()) {
            if (e.op != "DrawTextFormat") continue;
            ++colons;
            EXPECT_EQ(e.path, "\x81\x46");
            EXPECT_EQ(e.blendMode, 0);  // full strength in the first half-second
        }
        EXPECT_EQ(colons, mode ? 4 : 0);
    }
}

TEST_F(PlayFrameTest, TheClockColonsDimInTheSecondHalfOfASecond) {
    player.character = Talsi;
    Play(3, Plain());
    game.StepUntil([] { return playFrame == 31; }, 0, 60);
    game.ClearLog();
    game.Step(0);
    int dimmed = 0;
    for (const auto& e : game.Log()) dimmed += e.op == "DrawTextFormat" && e.blendMode == 1 && e.blendParam == 128;
    EXPECT_EQ(dimmed, 4);
}

}  // namespace
