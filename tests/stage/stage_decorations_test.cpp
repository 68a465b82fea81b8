// Lights, backdrop sprites and falling particles.
#include "core/stage/backdrop.h"
#include "core/stage/lights.h"
#include "core/stage/particles.h"
#include "tests/stage/play_world.h"

namespace {

using Decorations = PlayWorld;

TEST_F(Decorations, LightPoolKeepsTheFirstHundred) {
    // 101 lights are spread over a 20-pixel grid with codes cycling 204..213. The 101st finds no
    // slot, so slot 99 holds 204 + 99 % 10 = 213.
    for (int i = 0; i < 101; ++i) SpawnLight(204 + i % 10, 20 * (i % 40), 20 * (i / 40));
    EXPECT_EQ(lightCount, 100);
    for (const Light& l : lights) EXPECT_EQ(l.active, 1);
    EXPECT_EQ(lights[99].code, 204 + 99 % 10);
}

TEST_F(Decorations, UndefinedLightCodesTakeASlotAndDrawNothing) {
    // Codes 202 and 230 each take a slot, so the count is 2, yet DrawLights logs no draw for
    // either.
    SpawnLight(202, 100, 100);
    SpawnLight(230, 100, 100);
    DrawLights();
    EXPECT_EQ(lightCount, 2);
    EXPECT_TRUE(game_.Log().empty());
}

TEST_F(Decorations, LampFlaresOnTheSecondFrameOfEveryEight) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        ResetPlayState();
        effectsLevel = static_cast<std::uint8_t>(level);
        SpawnLight(208, 300, 200);
        for (int f = 0; f < 16; ++f) {
            game_.ClearLog();
            DrawLights();
            const bool flare = f % 8 == 1;
            // Each frame is counted on its own log. Frames 1 and 9 draw the small region twice at
            // every effects level, while the large region gets its second draw only at level 0.
            EXPECT_EQ(CountRegions("gsx/tr_all_01.png", 579, 44, 61, 60), flare ? 2 : 1) << f;
            EXPECT_EQ(CountRegions("gsx/tr_all_04.png", 367, 13, 310, 317), flare && level == 0 ? 2 : 1) << f;
        }
        // Blue tint on the halo, and the lamp itself is drawn untinted.
        const auto& log = game_.Log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0].path, "gsx/sou.png");
        EXPECT_EQ(log[0].tintR, 255);
        EXPECT_EQ(log[1].tintR, 168);
        EXPECT_EQ(log[1].tintB, 255);
        EXPECT_EQ(log[1].y, 200 - 26);
    }
}

TEST_F(Decorations, LampsFlickerOnWhilePaused) {
    SpawnLight(204, 300, 200);
    paused = 1;
    // frameCounter still rises by one per DrawLights call while paused.
    for (int f = 0; f < 3; ++f) DrawLights();
    EXPECT_EQ(lights[0].frameCounter, 3);
}

TEST_F(Decorations, DecorationSwingDriftsByTenMinusItsAmplitudePerCycle) {
    struct Case {
        int code, amplitude, drift;
    };
    const Case cases[] = {{212, 2, 8}, {210, 10, 0}, {211, 20, -10}, {213, 12, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ResetPlayState();
        SpawnLight(c.code, 400, 100);
        Light& l = lights[0];
        l.swingAmplitude = c.amplitude;
        l.swingPhase = 0;
        // For amplitude a a full cycle lasts 10*(3a+20) frames. It ends 10-a pixels to the right
        // with the phase back at 0, and its leftmost point is 399-a. For code 212 with a of 2,
        // that is 260 frames, ending at 408 with a leftmost point of 397.
        const int cycleFrames = 10 * (3 * c.amplitude + 20);
        int leftmost = 400;
        for (int f = 0; f < cycleFrames; ++f) {
            DrawLights();
            if (l.x < leftmost) leftmost = l.x;
        }
        EXPECT_EQ(l.x, 400 + c.drift);
        EXPECT_EQ(l.swingPhase, 0);
        EXPECT_EQ(leftmost, 400 + (c.amplitude - 1) - 2 * c.amplitude);
    }
}

TEST_F(Decorations, DecorationsStartWithinTheirCycle) {
    for (int code = 210; code <= 213; ++code) {
        static constexpr int base[] = {7, 20, 2, 12};
        // No reset happens between codes, so each code takes the next slot, code - 210.
        SpawnLight(code, 0, 0);
        const Light& l = lights[code - 210];
        EXPECT_GE(l.swingAmplitude, base[code - 210]);
        EXPECT_LE(l.swingAmplitude, base[code - 210] + 5);
        EXPECT_GE(l.swingPhase, 0);
        EXPECT_LE(l.swingPhase, l.swingAmplitude);
    }
}

TEST_F(Decorations, BackdropPlacementByStage) {
    struct Case {
        int stage, sprites, backgroundX, backgroundY;
    };
    const Case cases[] = {
        {1, 3, 0, -400}, {8, 0, -100, -400}, {10, 2, -300, 0}, {11, 2, 77, 77}, {14, 8, 77, 77},
        {21, 0, 77, 77}, {31, 0, 77, 77},    {43, 13, 77, 77}, {50, 11, 77, 77}, {51, 0, 77, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        ResetPlayState();
        stageNumber = static_cast<std::int16_t>(c.stage);
        // Presetting both counters to 77 shows which stages leave the background offset alone.
        // Stages 1 to 10 set it, for example 0,-400 for stage 1, and the later stages keep 77.
        sceneCounterA = 77;
        sceneCounterB = 77;
        PlaceBackdropSprites();
        int live = 0;
        for (const BackdropSprite& s : backdropSprites) live += s.active != 0 ? 1 : 0;
        EXPECT_EQ(live, c.sprites);
        EXPECT_EQ(sceneCounterA, c.backgroundX);
        EXPECT_EQ(sceneCounterB, c.backgroundY);
    }
}

TEST_F(Decorations, BackdropPoolHoldsTwenty) {
    // Only the first 20 of the 25 spawns fit. After that, ResetPlayState empties the pool before
    // stage 12 places its own sprites.
    for (int i = 0; i < 25; ++i) SpawnBackdropSprite(TallStrip, i, 0, 0);
    EXPECT_EQ(backdropSprites[19].x, 19);
    stageNumber = 12;
    ResetPlayState();
    PlaceBackdropSprites();
    EXPECT_EQ(backdropSprites[2].kind, FastSpinner);
    EXPECT_EQ(backdropSprites[2].x, 550);
    EXPECT_EQ(backdropSprites[2].angle, 1);
    EXPECT_EQ(backdropSprites[2].flag, 1);
}

TEST_F(Decorations, SpinnersTurnByTheirFlagAndStandInATimeStop) {
    SpawnBackdropSprite(SlowSpinner, 100, 100, 0);
    SpawnBackdropSprite(FastSpinner, 100, 100, 1);
    backdropSprites[1].angle = 359;
    // The fast spinner starts at 359 and wraps to 0 on the first frame, then rises by one each
    // frame.
    const int slow[] = {1, 0, 0, 359, 359, 358};
    const int fast[] = {0, 1, 2, 3, 4, 5};
    for (int f = 0; f < 6; ++f) {
        DrawBackdropSprites();
        EXPECT_EQ(backdropSprites[0].angle, slow[f]) << f;
        EXPECT_EQ(backdropSprites[1].angle, fast[f]) << f;
    }
    player.timeStopTimer = 30;
    // While timeStopTimer is set neither spinner turns. Pausing afterwards also stops the fast
    // one.
    for (int f = 0; f < 4; ++f) DrawBackdropSprites();
    EXPECT_EQ(backdropSprites[0].angle, 358);
    EXPECT_EQ(backdropSprites[1].angle, 5);
    player.timeStopTimer = 0;
    paused = 1;
    DrawBackdropSprites();
    EXPECT_EQ(backdropSprites[1].angle, 5);
}

TEST_F(Decorations, BackdropParallax) {
    camera.x = 300;
    camera.y = -301;
    SpawnBackdropSprite(SlowSpinner, 500, 400, 0);
    SpawnBackdropSprite(TallStrip, 500, 400, 0);
    SpawnBackdropSprite(9, 500, 400, 1);
    // The rotated spinner moves by half the camera (500-150=350, 400-150=250), while the strip
    // moves by the whole camera (500-300=200, 400-301=99). The second call, in single-stage play,
    // logs entries 3 to 5.
    DrawBackdropSprites();
    gameState = SingleStagePlay;
    DrawBackdropSprites();
    const auto& log = game_.Log();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].op, "DrawImageRotated");
    EXPECT_EQ(log[0].x, 350);
    EXPECT_EQ(log[0].y, 250);  // -301 / 2 truncates toward zero
    EXPECT_EQ(log[1].x, 200);
    EXPECT_EQ(log[1].y, 99);
    EXPECT_EQ(log[4].y, 79);   // single-stage play lifts the strips by 20
    EXPECT_EQ(log[2].x, 400);
    EXPECT_EQ(log[2].y, 400 - 150 - 177);
    EXPECT_EQ(log[2].mirror, 1);
    EXPECT_EQ(log[2].srcX, 34);
}

TEST_F(Decorations, ParticlesKeepToHalfThePoolInOneScreenHighStages) {
    for (int type : {1, 2, 3, 4}) {
        SCOPED_TRACE(type);
        ResetPlayState();
        sizeType = static_cast<std::int16_t>(type);
        // 200 spawns meet a cap of 75 live particles in size types 1 and 2 and 150 in types 3 and
        // 4. Each live particle starts inside the stage's height with kind 0..2.
        for (int i = 0; i < 200; ++i) SpawnParticle(0);
        int live = 0;
        for (const Particle& p : particles) {
            live += p.active != 0 ? 1 : 0;
            if (p.active == 0) continue;
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 1600);
            EXPECT_LE(p.y, type <= 2 ? 550 : 1180);
            EXPECT_GE(p.kind, 0);
            EXPECT_LE(p.kind, 2);
            EXPECT_EQ(p.stepCounter, 1);
        }
        EXPECT_EQ(live, type <= 2 ? 75 : 150);
    }
    ResetPlayState();
    sizeType = 1;
    // Spawning with argument 1 puts the particle at y -50 instead of a random height.
    SpawnParticle(1);
    EXPECT_EQ(particles[0].y, -50);
}

TEST_F(Decorations, ParticlesFallByTheirSpeedAndLeaveBelowTheStage) {
    struct Case {
        int type, speed, startY, updates, y;
        bool active;
    };
    // Speed 0 moves one pixel every second update (1400 updates take y from -50 to 650), speed 1
    // moves one pixel per update and speed 2 moves two. A particle stays active at 650 (types 1
    // and 2) or 1250 (types 3 and 4) and is dropped once it passes that line.
    const Case cases[] = {
        {1, 0, -50, 1400, 650, true}, {1, 0, -50, 1401, 651, false}, {1, 1, 649, 1, 650, true},
        {2, 1, 649, 2, 651, false},   {3, 2, 1240, 5, 1250, true},   {4, 2, 1240, 6, 1252, false},
        {1, 7, 0, 3, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.speed << " " << c.updates);
        ResetPlayState();
        sizeType = static_cast<std::int16_t>(c.type);
        particles[149] = Particle{1, 10, c.startY, 1, c.speed, 1};
        for (int i = 0; i < c.updates; ++i) UpdateParticles();
        EXPECT_EQ(particles[149].y, c.y);
        EXPECT_EQ(particles[149].active == 1, c.active);
    }
}

TEST_F(Decorations, PausedParticlesAreDrawnButStandStill) {
    camera.x = 100;
    camera.y = -50;
    particles[3] = Particle{2, 300, 200, 1, 2, 1};
    paused = 1;
    UpdateParticles();
    EXPECT_EQ(particles[3].y, 200);
    EXPECT_EQ(CountDraws([](const DrawLogEntry& e) {
                  // While paused y stays at 200, yet the particle is still drawn at its screen
                  // position: 300-100=200 and 200-50=150.
                  return e.path == "gsx/ef.png" && e.srcX == 131 && e.srcY == 72 && e.x == 200 && e.y == 150;
              }),
              1);
}

}  // namespace
