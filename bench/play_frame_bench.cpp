// A whole play frame on the heaviest placeholder stage: the dark stage of the
// fifth world (falling particles) with the most objects and lights, at full
// effects, the player standing at the start.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/assets.h"
#include "core/play_frame.h"
#include "core/records.h"
#include "core/stage_builder.h"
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
