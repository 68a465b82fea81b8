// A whole play frame on the heaviest placeholder stage: the dark stage of the
// fifth world (falling particles) with the most objects and lights, at full
// effects, the player standing at the start.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/assets.h"
#include "core/effects/effects.h"
#include "core/play_frame.h"
#include "core/records.h"
#include "core/stage/stage_builder.h"
#include "platform/internal.h"
#include "tests/play/play_support.h"
#include "tests/support/game_fixture.h"

namespace {

std::vector<unsigned char> StageBytes(int n) {
    char name[96];
    std::snprintf(name, sizeof name, "%s/bin/bin%02d", VM_PLACEHOLDER_DIR, n);
    std::ifstream in(name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The dark stage of 41..50 with the most cells in use (objects, lights and
// enemies); any stage of 41..50 when none is dark.
int HeaviestStage() {
    int best = 41;
    int bestScore = -1;
    for (int n = 41; n <= 50; ++n) {
        const std::vector<unsigned char> s = StageBytes(n);
        if (s.size() < static_cast<std::size_t>(STAGE_FILE_SIZE)) continue;
        int cells = 0;
        for (int i = 0; i < STAGE_CELLS; ++i) cells += s[static_cast<std::size_t>(i)] != 0;
        const int score = (s[DARKNESS_OFFSET] != 0 ? 100000 : 0) + cells;
        if (score > bestScore) {
            bestScore = score;
            best = n;
        }
    }
    return best;
}

// Arg 0: the whole frame loop pass (clear, play frame, present); arg 1: the
// play frame's own work only.
void BM_PlayFrame(benchmark::State& state) {
    TestGame game;
    if (game.Start() != 0) {
        state.SkipWithError("the game did not start");
        return;
    }
    stageNumber = static_cast<std::int16_t>(HeaviestStage());
    LoadWorldGraphics(1);
    ResetPlayState();
    BuildStage();
    gameState = CampaignPlay;
    stateInitialised = 0;
    game.Step(0);  // the first frame's set-up
    game.Step(0, 60);
    const bool wholePass = state.range(0) == 0;
    for (auto _ : state) {
        timeLeft = 999;  // the stage must not end while measured
        if (wholePass) {
            game.Step(0);
        } else {
            PlayFrame(0);
        }
    }
    if (gameState != CampaignPlay || player.state != Normal) state.SkipWithError("play ended");
    state.counters["stage"] = stageNumber;
    state.counters["objects"] = stageObjectCount;
    state.counters["lights"] = lightCount;
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A one-screen dark stage of the fifth world built to fill the pools: four
// floors of enemies of every family that moves on screen, lamps along the
// walls, and the effect pool topped up to all 60 slots before every frame.
StageImage FullPoolsStage() {
    StageImage image(1, 999, 1, 5);
    image.Row(29, 0, 40, 26).Column(0, 0, 29, 26).Column(39, 0, 29, 26);
    for (int floor : {8, 15, 22}) image.Row(floor, 1, 38, 26);
    image.Put(2, 27, HeroineStart);
    const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 23, 24, 25, 26, 27, 28};
    int n = 0;
    for (int row : {7, 14, 21, 28}) {
        for (int col = 4; col <= 36; col += 3) {
            if (n == MAX_ENEMIES) break;
            const int kind = kinds[n % 24];
            const bool lancer = kind == 11 || kind == 12 || kind >= 27;
            image.Put(col, row - (lancer ? 2 : 0), 100 + kind);
            ++n;
        }
    }
    for (int row = 2; row < 28; row += 4) image.Put(1, row, FirstLightCode).Put(38, row, FirstLightCode);
    return image;
}

void TopUpEffects() {
    // Only kinds that leave the enemies standing, so the enemy pool stays full.
    static const int kinds[] = {EnemyBullet, AimedBullet, EnemyWave, EnemyStrike, Explosion,
                                SwingFlash,  DeathGhost,  HitBurst,  EnemyBullet, EnemyWave};
    int k = 0;
    for (int i = 0; i < MAX_EFFECTS; ++i) {
        if (effects[i].active != 0) continue;
        SpawnEffect(kinds[k % 10], k & 1, 100 + 60 * (k % 10), 100 + 40 * (k / 10 % 10), 0);
        ++k;
    }
}

// Arg: 1 with the widest row kernels the processor has, 0 with the baseline.
void BM_PlayFrameFullPools(benchmark::State& state) {
    vmplat::SetWideKernels(state.range(0) != 0);
    TestGame game(StageSetup());
    if (game.Start() != 0) {
        state.SkipWithError("the game did not start");
        return;
    }
    InstallStage(game, 41, FullPoolsStage());
    LoadWorldGraphics(5);
    BeginPlay(game, 41);
    for (auto _ : state) {
        timeLeft = 999;
        player.invincibleTimer = 100;  // the player must live through every frame measured
        TopUpEffects();
        game.Step(0);
    }
    vmplat::SetWideKernels(true);
    int liveEnemies = 0;
    for (const Enemy& e : enemies) liveEnemies += e.state != EnemyFree;
    int liveEffects = 0;
    for (const Effect& e : effects) liveEffects += e.active != 0;
    if (gameState != CampaignPlay || player.state == Dying) state.SkipWithError("play ended");
    state.counters["enemies"] = liveEnemies;
    state.counters["effects"] = liveEffects;
    state.counters["lights"] = lightCount;
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayFrameFullPools)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
