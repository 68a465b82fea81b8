// The play frame: the first frame's set-up, the background and decorations by
// stage and effects level, the darkness, the time-over caption and the HUD.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/assets.h"
#include "core/records.h"
#include "tests/play/play_support.h"

namespace {

class PlayFrameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(game.Start(), 0); }
    // Order matters: the stage and world graphics are installed and the log is cleared before
    // BeginPlay, so afterwards the log holds only the first frame. Set any globals the first frame
    // reads, such as the character, effects level or game state, before calling this.
    void Play(int n, const StageImage& s) {
        InstallStage(game, n, s);
        stageNumber = static_cast<std::int16_t>(n);
        LoadWorldGraphics(1);
        game.ClearLog();
        BeginPlay(game, n);
    }
    // Uses size type 1 and the given darkness, with one tile at (0, 28) and the heroine's start at
    // (10, 25), so play can begin on any stage.
    static StageImage Plain(int darkness = 0) {
        StageImage s(1, 100, darkness);
        s.Put(0, 28, 1);
        s.Put(10, 25, HeroineStart);
        return s;
    }
    // An empty path matches every path; each boolean match adds 0 or 1 to the count.
    int Count(const std::string& op, const std::string& path = "") const {
        int n = 0;
        for (const auto& e : game.Log()) n += e.op == op && (path.empty() || e.path == path);
        return n;
    }
    // The picture a handle holds, read back from the draw log.
    std::string PathOf(int handle) {
        // The log is cleared before and after the draw, so this leaves the log empty. Call it
        // before stepping, not between a step and the checks on that step's log. It returns "" if
        // the draw logs nothing.
        game.ClearLog();
        DrawImage(0, 0, handle, 0);
        const std::string path = game.Log().empty() ? "" : game.Log()[0].path;
        game.ClearLog();
        return path;
    }
    // Returns the first entry whose picture and source corner match. The pointer points into the
    // log and is only good until the log is cleared or changed.
    const DrawLogEntry* Find(const std::string& path, int srcX, int srcY) const {
        for (const auto& e : game.Log()) {
            if (e.path == path && e.srcX == srcX && e.srcY == srcY) return &e;
        }
        return nullptr;
    }
    TestGame game{StageSetup(true)};
};

// Stages 20 and 21 are neighbouring cases with different tracks, so a world boundary lies between
// them. The other cases pick one stage from each of the remaining worlds.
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
        // The first frame only sets up the stage: neither the whole-image draw nor the region draw
        // may appear.
        EXPECT_EQ(Count("DrawImage") + Count("DrawImageRegion"), 0);
        EXPECT_EQ(stateInitialised, 1);
    }
}

// The cases show that the attack kind depends only on the character, NoAttack for Norvek and
// BasicAttack for the others. The idle flag depends only on the stage: 1 on stage 2 and 0 on stage
// 1, for every character tried.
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
    // Size type 1 gives 75 particles and size type 3 gives 150. Stage 40 gets none because it lies
    // below the fifth world, and reduced effects give none. Stage 55 still fills 75 on its first
    // frame.
    for (const Case c : {Case{41, 1, FullEffects, 75}, Case{45, 3, FullEffects, 150},
                         Case{40, 1, FullEffects, 0}, Case{45, 1, ReducedEffects, 0},
                         Case{55, 1, FullEffects, 75}}) {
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

TEST_F(PlayFrameTest, ParticlesFallOnlyInTheFifthWorldAtFullEffects) {
    struct Case {
        int stage, effects;
        bool fall;
    };
    // Above stage 50 the particles of the first frame stay where they were
    // put and are never drawn.
    for (const Case c : {Case{45, FullEffects, true}, Case{45, ReducedEffects, false},
                         Case{55, FullEffects, false}}) {
        SCOPED_TRACE(::testing::Message() << c.stage << " effects " << c.effects);
        effectsLevel = static_cast<std::uint8_t>(c.effects);
        StageImage s;
        s.Put(10, 10, HeroineStart);
        Play(c.stage, s);
        std::vector<int> before;
        // Inactive particles are recorded as -1000, so a particle that turns on or off also counts
        // as a change.
        for (const auto& p : particles) before.push_back(p.active ? p.y : -1000);
        game.ClearLog();
        game.Step(0, 4);
        std::vector<int> after;
        for (const auto& p : particles) after.push_back(p.active ? p.y : -1000);
        int drawn = 0;
        // Only the particle sprite is counted: ef.png at source x 131 and width 28.
        for (const auto& e : game.Log()) drawn += e.path == "gsx/ef.png" && e.srcX == 131 && e.w == 28;
        EXPECT_EQ(drawn > 0, c.fall);
        EXPECT_EQ(after != before, c.fall);
    }
}

TEST_F(PlayFrameTest, BackgroundLayersFollowTheStageRange) {
    enum Layer { A, B, C };
    struct Layered {
        int layer, x, y, transparent;
    };
    struct Case {
        const char* name;
        int stage, sizeType, darkness;
        bool single;
        std::vector<Layered> layers;
    };
    // The camera stands at (301, -301): every division truncates toward zero.
    const Case cases[] = {
        {"story, first world", 5, 1, 0, false, {{B, 7, 9, 0}}},
        {"single stage, wide", 5, 2, 0, true, {{B, -100, 9, 1}}},
        {"single stage, tall", 5, 3, 0, true, {{B, -100, -250, 0}}},
        {"second world", 12, 1, 0, false, {{A, -100, -150, 1}}},
        {"third world", 25, 1, 0, false, {{B, 0, 0, 0}, {A, -100, -100, 1}}},
        {"fourth world, moon", 32, 1, 0, false, {{B, 0, 0, 0}, {C, 150, 30, 1}, {A, -100, -150, 1}}},
        {"fourth world, dark", 32, 1, 1, false, {{B, 0, 0, 0}, {A, -100, -150, 1}}},
        {"fifth world", 45, 1, 0, false, {{A, 0, 0, 1}, {B, -100, 670, 1}}},
        {"above fifty", 55, 1, 0, false, {{A, -100, -100, 1}}},
    };
    // The effects level is set once for all cases, so every layer list below is the full-effects
    // picture.
    effectsLevel = FullEffects;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageImage s(c.sizeType, 100, c.darkness);
        s.Put(10, 10, HeroineStart);
        gameState = CampaignPlay;  // the builder reads the story's file
        Play(c.stage, s);
        // The switch happens after Play, so the first frame is built as campaign play while the
        // checked frame is drawn as a single stage. In both single-stage cases, layer B's x
        // becomes -100.
        if (c.single) gameState = SingleStagePlay;
        // The pictures are resolved before the camera and counters are set, because PathOf clears
        // the log.
        const std::string paths[3] = {PathOf(imageHandles.backgroundA), PathOf(imageHandles.backgroundB),
                                      PathOf(imageHandles.backgroundC)};
        camera = {301, -301};
        // In the first-world story case, layer B is drawn at exactly these counter values, (7, 9).
        sceneCounterA = 7;
        sceneCounterB = 9;
        game.Step(0);
        using Drawn = std::tuple<std::string, int, int, int>;  // picture, x, y, transparent
        std::vector<Drawn> expected, drawn;
        for (const Layered& l : c.layers) expected.emplace_back(paths[l.layer], l.x, l.y, l.transparent);
        for (const auto& e : game.Log()) {
            // Only whole-image draws of the three background pictures are kept. The vectors are
            // compared in order, so each case's layer list also fixes the draw order.
            if (e.op != "DrawImage" || (e.path != paths[0] && e.path != paths[1] && e.path != paths[2])) continue;
            drawn.emplace_back(e.path, e.x, e.y, e.transparent);
        }
        EXPECT_EQ(drawn, expected);
    }
}

TEST_F(PlayFrameTest, MinimalEffectsDrawNoBackground) {
    for (const int level : {FullEffects, MinimalEffects}) {
        SCOPED_TRACE(level);
        effectsLevel = static_cast<std::uint8_t>(level);
        Play(12, Plain());
        // The backdrop picture's path is needed to count region draws cut from it.
        const std::string cutOuts = PathOf(imageHandles.backdrop03);
        game.ClearLog();
        game.Step(0);
        // On stage 12 the second world's background is drawn once at full effects and never at
        // minimal effects.
        EXPECT_EQ(Count("DrawImage", "bsx/back02_1.jpg"), level == FullEffects ? 1 : 0);
        // Nor the backdrop sprites: the world stands on black.
        const int sprites = Count("DrawImageRotated") + Count("DrawImageRegion", cutOuts);
        EXPECT_EQ(sprites > 0, level == FullEffects);
    }
}

TEST_F(PlayFrameTest, TheMoonShowsInClearNightsAndTurnsRedForLusk) {
    struct Case {
        int character, darkness;
        bool moon;
        int tintG;
    };
    // Lusk lowers the moon's green tint from 255 to 64. A darkness of 1 removes the moon entirely.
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
    // Darkness 1 covers the screen at blend parameter 168, and darkness 2 at 210. The cover is the
    // 800-wide rectangle with blend mode 1.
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
        // The lit patch is drawn from tr_all_04.png at source (367, 13). It is placed 130 to the
        // left of the player with blend mode 2.
        const DrawLogEntry* patch = Find("gsx/tr_all_04.png", 367, 13);
        ASSERT_NE(patch, nullptr);
        EXPECT_EQ(patch->x, player.x - 130);
        EXPECT_EQ(patch->blendMode, 2);
    }
}

TEST_F(PlayFrameTest, TimeOverShowsItsCaptionWhileDying) {
    Play(3, Plain());
    // All three conditions are set together: no time left, the Dying state and a fade counter of
    // 0. Under them the caption from etc1.png at source (114, 304) is drawn at (320, 250).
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
        // The clock icon at source (0, 44) is expected for every character. The coin icon at (9,
        // 44) and the four colons appear only for characters other than Norvek.
        EXPECT_NE(Find("gsx/num.png", 0, 44), nullptr);  // the clock icon
        const bool mode = character != Norvek;
        EXPECT_EQ(Find("gsx/num.png", 9, 44) != nullptr, mode);  // the coin icon
        int colons = 0;
        for (const auto& e : game.Log()) {
            if (e.op != "DrawTextFormat") continue;
            ++colons;
            // Every colon is drawn with this same format string.
            EXPECT_EQ(e.path, "\x81\x46");
            EXPECT_EQ(e.blendMode, 0);  // full strength in the first half-second
        }
        EXPECT_EQ(colons, mode ? 4 : 0);
    }
}

TEST_F(PlayFrameTest, TheElapsedTimeShowsTwoDigitsAField) {
    struct Case {
        int hours, minutes, seconds;
        std::vector<std::pair<int, int>> digits;  // (x, digit) on row 18
    };
    const Case cases[] = {
        {1, 23, 5, {{725, 0}, {735, 1}, {750, 2}, {760, 3}, {775, 0}, {785, 5}}},
        {12, 0, 59, {{725, 1}, {735, 2}, {750, 0}, {760, 0}, {775, 5}, {785, 9}}},
        // Hours are not bounded: three digits from the field's x.
        {123, 9, 10, {{725, 1}, {735, 2}, {745, 3}, {750, 0}, {760, 9}, {775, 1}, {785, 0}}},
    };
    // Any character other than Norvek shows the clock, and Play runs once because only the time
    // changes between cases.
    player.character = Pellin;
    Play(3, Plain());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hours << ":" << c.minutes << ":" << c.seconds);
        elapsedHours = c.hours;
        elapsedMinutes = c.minutes;
        elapsedSeconds = c.seconds;
        playFrame = 10;
        game.ClearLog();
        game.Step(0);
        std::vector<std::pair<int, int>> drawn;
        for (const auto& e : game.Log()) {
            // The source x divided by 9 gives the digit, so the digits sit 9 pixels apart on row 0
            // of num.png. Only glyphs drawn at screen y 18 are kept.
            if (e.path == "gsx/num.png" && e.y == 18 && e.srcY == 0) drawn.emplace_back(e.x, e.srcX / 9);
        }
        EXPECT_EQ(drawn, c.digits);
    }
}

TEST_F(PlayFrameTest, TheClockColonsDimInTheSecondHalfOfASecond) {
    player.character = Talsi;
    Play(3, Plain());
    // The game steps until playFrame reaches 31, within a limit of 60 steps. Only the one step
    // after that is logged.
    game.StepUntil([] { return playFrame == 31; }, 0, 60);
    game.ClearLog();
    game.Step(0);
    int dimmed = 0;
    // At playFrame 10 the colons draw with blend mode 0. Here all four are expected with blend
    // mode 1 at parameter 128.
    for (const auto& e : game.Log()) dimmed += e.op == "DrawTextFormat" && e.blendMode == 1 && e.blendParam == 128;
    EXPECT_EQ(dimmed, 4);
}

}  // namespace
