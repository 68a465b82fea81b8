/*
 * Plays the staff roll on a white backdrop with a sky picture. It fades in from black, then shows
 * credit images that each fade in while rising, hold, and fade out. The last credit stays until
 * Decide or the end of the music, then a fade to white leads to the title-music state. Shared
 * globals serve as counters: timeLeft first counts frames and then names the credit, cursor counts
 * credit frames, screenTimer is the rise and creditLevel the fade.
 */
#include "screens/staff_roll.h"

#include "core/assets.h"
#include "core/records.h"
#include "platform/platform.h"
#include "core/screen_fill.h"

namespace {

constexpr int SKY_FRAMES = 400;
constexpr int SKY_TOP = -600;
constexpr int SKY_RISE_AFTER = 250;
constexpr int FIRST_LAST_CREDIT = 9;
enum CreditStep : int { CreditFadingIn = 0, CreditHolding = 1, CreditFadingOut = 2 };

// timeLeft holds the credit being shown from the credits' phase on; the
// rise is screenTimer.
void DrawCredit(int alpha) {
    if (alpha >= 0) SetBlendingMode(1, alpha);
    DrawImageRegion(200, 300 - screenTimer, 0, 100 * timeLeft, 400, 100, imageHandles.staffRoll, 1, 0);
    SetBlendingMode(0, 255);
}

bool EveryStoryStageHasAllCoins() {
    for (int stage = 1; stage <= 50; ++stage) {
        if (StageStatusOf(stage) != AllCoinsCleared) return false;
    }
    return true;
}

// The last credit tells how the game was finished.
int LastCredit() {
    // Norvek's last credit is 10 when all 50 story stages are AllCoinsCleared, and 9 otherwise.
    // Any other character gets 11.
    if (player.character != Norvek) return 11;
    return EveryStoryStageHasAllCoins() ? 10 : FIRST_LAST_CREDIT;
}

void FadeInStep() {
    ++screenTimer;
    creditLevel += 5;
    DrawCredit(creditLevel);
    if (creditLevel >= 250) {
        creditStep = CreditHolding;
        creditLevel = 0;
    }
}

void Credits() {
    // After 250 credit frames the sky moves up one pixel every third frame until it reaches -600.
    if (cursor > SKY_RISE_AFTER && sceneCounterB > SKY_TOP && cursor % 3 == 0) --sceneCounterB;
    ++cursor;
    switch (creditStep) {
        case CreditFadingIn: FadeInStep(); break;
        case CreditHolding:
            ++creditLevel;
            DrawCredit(-1);
            // A credit holds for 201 frames. Once credit 9 or later has held, phase 2 keeps it on
            // screen without fading out.
            if (creditLevel > 200) {
                creditStep = CreditFadingOut;
                creditLevel = 255;
                if (timeLeft >= FIRST_LAST_CREDIT) phase = 2;
            }
            break;
        case CreditFadingOut:
            ++screenTimer;
            creditLevel -= 5;
            DrawCredit(creditLevel);
            if (creditLevel <= 5) {
                creditStep = CreditFadingIn;
                creditLevel = 0;
                screenTimer = 0;
                // Credits 0 to 8 show in order; the one after 8 is replaced by LastCredit.
                if (++timeLeft == FIRST_LAST_CREDIT) timeLeft = static_cast<std::int16_t>(LastCredit());
                // No frame passes without a credit.
                FadeInStep();
            }
            break;
        default: break;
    }
}

void Leave() {
    // A Decide still held must not also start a story on the title.
    if (ActionHeld(Decide)) buttonLatch = 1;
    gameState = TitleMusic;
    stateInitialised = 0;
    cursor = 0;
    phase = 0;
    cursorColumn = 1;
}

}  // namespace

void StaffRoll(std::uint32_t) {
    if (stateInitialised == 0) {
        stateInitialised = 1;
        phase = 0;
        sceneCounterA = 255;
        timeLeft = 0;
        sceneCounterB = 0;
        cursor = 0;
        creditLevel = 0;
        screenTimer = 0;
        creditStep = CreditFadingIn;
        PlayBgm("bgm/staff.wav", MUSIC_ONCE);
    }
    DrawRectangle(0, 0, 800, 600, MakeColorCode(255, 255, 255), 1);
    DrawImage(0, sceneCounterB, imageHandles.sky, 0);
    switch (phase) {
        case 0:
            ++timeLeft;
            if (sceneCounterA > 0) {
                FillScreen(0, 0, 0, sceneCounterA);
                sceneCounterA -= 3;
            }
            // The intro lasts 401 frames, and the black fade within it ends after 85.
            if (timeLeft > SKY_FRAMES) {
                timeLeft = 0;
                phase = 1;
            }
            break;
        case 1: Credits(); break;
        case 2:
            DrawCredit(-1);
            if (ActionHeld(Decide) || !IsMusicPlaying()) {
                sceneCounterA = 0;
                phase = 3;
            }
            break;
        case 3:
            DrawCredit(-1);
            FillScreen(255, 255, 255, sceneCounterA);
            // The fade to white takes 255 frames before leaving.
            if (++sceneCounterA > 254) Leave();
            break;
        default: break;
    }
}
