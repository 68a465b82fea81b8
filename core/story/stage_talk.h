// The short talk before some story stages, and the one-frame choice between
// the talk and play.
#pragma once

#include <cstdint>

constexpr int TALK_STAGES = 50;
constexpr int TALK_LINES = 4;     // only the first two of a row are shown
constexpr int TALK_LINE_BUFFER = 80;

// Indexed by stage number 0..50 (0 unused): nonzero when the stage has a talk.
extern const int talkFlags[TALK_STAGES + 1];
// Zero-terminated Shift-JIS lines of double-byte characters, by stage number.
extern const char* const talkText[TALK_STAGES + 1][TALK_LINES];

// The talk typing state; set on the talk's first frame.
extern int talkLineState;    // 1 first line, 2 second line, 3 both complete
extern int talkTypeTimer;    // one character every fifth frame
extern int talkTypedChars;   // double-byte characters typed on the current line
extern int talkFaceCounter;  // 0..185
extern int talkMouthTimer;   // 0..5
extern int talkMouthFrame;   // 0..3

// Handler of TalkOrPlay: the story's stages with a talk go to it, everything
// else straight to play.
void ChooseTalkOrPlay();
// Handler of StageTalkState: portrait, typed lines, Decide to go on.
void StageTalk(std::uint32_t padBits);
