// "setting.dat" and "data.dat" of any length and content (or missing), then
// the real game's start-up headless on the placeholder data and a few hundred
// frames from the title with arbitrary pad input. Whatever the files hold, the
// game must start, run and keep a whole progress record; nothing may read or
// write outside a buffer.
//
// Input: a flags byte (1: write "setting.dat", 2: write "data.dat"), the two
// files' lengths (16-bit little-endian each, cut to what the input holds),
// their bytes, then pad steps of two bytes (see InputReader::PadStep).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/records.h"
#include "core/save_files.h"
#include "fuzz/input_reader.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr int kMaxFrames = 400;
constexpr int kSettleFrames = 30;  // with nothing held, after the input runs out

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const int flags = in.Byte();
    const std::size_t settingsLength = in.Byte() | (in.Byte() << 8);
    const std::size_t progressLength = in.Byte() | (in.Byte() << 8);
    const std::vector<std::uint8_t> settings = in.Bytes(settingsLength);
    const std::vector<std::uint8_t> progressBytes = in.Bytes(progressLength);

    TestGame game;
    if (flags & 1) game.WriteFile(SETTINGS_FILE_NAME, settings);
    if (flags & 2) game.WriteFile(PROGRESS_FILE_NAME, progressBytes);
    if (game.Start() != 0) std::abort();

    // Straight to the title, as the logo hands over when it ends.
    stateInitialised = 0;
    cursor = 0;
    phase = 0;
    gameState = TitleMusic;

    int frames = 0;
    while (in.Left() > 0 && frames < kMaxFrames && !game.Ended()) {
        int bits = 0, hold = 0;
        in.PadStep(bits, hold);
        if (hold > kMaxFrames - frames) hold = kMaxFrames - frames;
        frames += game.Step(bits, hold);
    }
    if (!game.Ended()) game.Step(0, kSettleFrames);

    // The progress record on disk is always whole.
    if (game.ReadFile(PROGRESS_FILE_NAME).size() != static_cast<std::size_t>(PROGRESS_FILE_SIZE)) std::abort();
    return 0;
}
