#include "core/play_clock.h"

#include "core/assets.h"
#include "core/records.h"

void AdvancePlayClock() {
    if (gameState != CampaignPlay && gameState != SingleStagePlay) return;
    if (stateInitialised == 0) return;
    if (++playFrame < 60) return;
    playFrame = 0;
    // A second that ends while paused or while the player is not in play is lost.
    if ((player.state != Normal && player.state != Attacking) || paused != 0) return;
    const int t = timeLeft;
    if (t > 0) {
        if (++elapsedSeconds >= 60) {
            elapsedSeconds = 0;
            if (++elapsedMinutes >= 60) {
                elapsedMinutes = 0;
                ++elapsedHours;
            }
        }
    }
    timeLeft = static_cast<std::int16_t>(t - 1);
    if (timeLeft == -1) {
        timeLeft = 0;
        PlaySe(9);
        player.state = Dying;
        player.fadeCounter = 0;
    }
}
