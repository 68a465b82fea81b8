// A stage image of any content played as a single stage: the real game,
// headless on the placeholder data, builds the 4880 bytes as the editor's test
// play does and runs a few hundred frames of arbitrary pad input over it, so
// every enemy, effect, attack and object the grid can hold acts, hits and
// draws. Nothing may read or write outside a buffer or overflow.
//
// Input: the stage image (cut or zero-padded to 4880 bytes), then pad steps
// of two bytes (see InputReader::PadStep).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/records.h"
#include "editor/editor_records.h"
#include "fuzz/input_reader.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr int kMaxFrames = 400;

// One game for the whole run, started before the first input (what the
// kit keeps for its life is then not taken for a leak of an input): starting
// it costs far more than an input, and every input begins from a fresh build
// of its stage with empty pools. It is shut down by an exit handler
// registered after its start-up, so before the statics the kit made while
// starting are destroyed, and before the leak check at exit.
TestGame* game = nullptr;

void EndGame() {
    delete game;
    game = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    game = new TestGame();
    if (game->Start() != 0) std::abort();
    std::atexit(EndGame);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TestGame& session = *game;
    // No pad bit leaves the game from play or the editor it returns to.
    if (session.Ended()) std::abort();
    InputReader in(data, size);
    const std::vector<std::uint8_t> stage = in.Bytes(STAGE_FILE_SIZE);
    std::fill(std::begin(editStage.bytes), std::end(editStage.bytes), 0);
    std::copy(stage.begin(), stage.end(), editStage.bytes);

    // As the editor's test play starts it.
    paused = 0;
    userListPlay = 0;
    extraStagePlay = 0;
    player.lives = 3;
    StartEditStagePlay();

    int frames = 0;
    while (frames < kMaxFrames && gameState == SingleStagePlay && !session.Ended()) {
        int bits = 0, hold = 0;
        if (in.Left() > 0) in.PadStep(bits, hold);
        else hold = kMaxFrames - frames;  // then stand still to the end
        hold = std::min(hold, kMaxFrames - frames);
        frames += hold;
        session.Step(bits, hold);
    }
    return 0;
}
