// The stage intro card shown before every attempt of the story and of the
// character modes.
#pragma once

#include <cstdint>

// The start and goal positions on the card's stage map: world pixels / 8.
struct IntroDot {
    int x, y;
};
extern IntroDot introStartDot;
extern IntroDot introGoalDot;

constexpr int INTRO_CARD_FRAMES = 152;

// Handler of the StageIntro state: builds the stage on its first frame, shows
// the card for 152 frames, then hands over to TalkOrPlay.
void StageIntroCard(std::uint32_t padBits);
