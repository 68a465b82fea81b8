/*
 * Runs the Opening state one frame per call. On its first frame it places the figure and starts
 * the music. Each frame then draws the background and one of eight walk frames while the figure
 * rises a pixel every second frame. Once the music has stopped, a black fill deepens by ten a
 * frame until it passes FADE_END.
 */
#include "core/story/opening.h"

#include "core/assets.h"
#include "core/records.h"
#include "core/screen_fill.h"
#include "platform/platform.h"

namespace {

constexpr int WALK_CYCLE = 40;
constexpr int FRAME_LENGTH = 5;
constexpr int FADE_STEP = 10;
constexpr int FADE_END = 245;

}  // namespace

// The scene borrows the player's fadeCounter as its walk counter, the
// player's position as the figure's and cursor as the fade value.
void OpeningScene(std::uint32_t) {
    if (!stateInitialised) {
        stateInitialised = 1;
        player.fadeCounter = 0;
        cursor = 0;
        player.x = 380;
        player.y = 430;
        PlayBgm("bgm/start.wav", 1);
    }
    DrawImage(0, 0, imageHandles.op, 0);
    if (player.fadeCounter < WALK_CYCLE) {
        DrawImageRegion(player.x, player.y, 450 + 30 * (player.fadeCounter / FRAME_LENGTH), 0, 30,
                        50, imageHandles.playerSheet, 1, 0);
    }
    player.fadeCounter += 1;
    if (player.fadeCounter == WALK_CYCLE) player.fadeCounter = 0;
    if (player.fadeCounter % 2 == 0) player.y -= 1;
    if (IsMusicPlaying() == 0) {
        FillScreen(0, 0, 0, cursor);
        cursor += FADE_STEP;
    }
    // cursor passes 245 at 250, after 25 fade frames drawn at strengths 0, 10, ..., 240. The
    // borrowed counters are zeroed so the intro card starts from clean values.
    if (cursor > FADE_END) {
        stateInitialised = 0;
        player.fadeCounter = 0;
        cursor = 0;
        gameState = StageIntro;
    }
}
