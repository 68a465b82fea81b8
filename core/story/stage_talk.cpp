/*
 * Decides whether a story stage opens with a talk, then runs that talk frame by frame. StageTalk
 * draws the portrait, a blinking face and a moving mouth, and it types the stage's two lines
 * through talkLineState. The text buffers are locals rebuilt from the shared counters on every
 * frame, so all progress lives in the talk globals. A fresh Decide press first shows both lines,
 * and a second press starts CampaignPlay.
 */
#include "core/story/stage_talk.h"

#include <cstring>

#include "core/assets.h"
#include "core/records.h"
#include "platform/platform.h"

// Stages with a talk: 1-5, 11, 15, 21, 28, 31, 41 and 50.
const int talkFlags[TALK_STAGES + 1] = {
    0, 1, 1, 1, 1, 1, 0, 0, 0, 0,
    0, 1, 0, 0, 0, 1, 0, 0, 0, 0,
    0, 1, 0, 0, 0, 0, 0, 0, 1, 0,
    0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
    1,
};

// Talsi speaks to the heroine; the lines are Shift-JIS byte strings.
const char* const talkText[TALK_STAGES + 1][TALK_LINES] = {
    {"", "", "", ""},  // 0
    // 1: ノルベク、よく来たわね。この先の森には鍵のかかった門があるの。 / 鍵を全て集めて門に触れてね。
    {"\x83\x6D\x83\x8B\x83\x78\x83\x4E\x81\x41\x82\xE6\x82\xAD\x97\x88\x82\xBD\x82\xED\x82\xCB\x81\x42\x82\xB1\x82\xCC\x90\xE6\x82\xCC\x90\x58\x82\xC9\x82\xCD\x8C\xAE\x82\xCC\x82\xA9\x82\xA9\x82\xC1\x82\xBD\x96\xE5\x82\xAA\x82\xA0\x82\xE9\x82\xCC\x81\x42",
     "\x8C\xAE\x82\xF0\x91\x53\x82\xC4\x8F\x57\x82\xDF\x82\xC4\x96\xE5\x82\xC9\x90\x47\x82\xEA\x82\xC4\x82\xCB\x81\x42", "", ""},
    // 2: うまくジャンプを使って進んで。
    {"\x82\xA4\x82\xDC\x82\xAD\x83\x57\x83\x83\x83\x93\x83\x76\x82\xF0\x8E\x67\x82\xC1\x82\xC4\x90\x69\x82\xF1\x82\xC5\x81\x42",
     "", "", ""},
    // 3: ボタンを長く押すほど高く跳べるわ。高い足場も平気よ。
    {"\x83\x7B\x83\x5E\x83\x93\x82\xF0\x92\xB7\x82\xAD\x89\x9F\x82\xB7\x82\xD9\x82\xC7\x8D\x82\x82\xAD\x92\xB5\x82\xD7\x82\xE9\x82\xED\x81\x42\x8D\x82\x82\xA2\x91\xAB\x8F\xEA\x82\xE0\x95\xBD\x8B\x43\x82\xE6\x81\x42",
     "", "", ""},
    // 4: 赤いとげに触れると、命を落としてしまうわ。 / 落ちても同じよ。足元をよく見て、慎重に進みましょう。
    {"\x90\xD4\x82\xA2\x82\xC6\x82\xB0\x82\xC9\x90\x47\x82\xEA\x82\xE9\x82\xC6\x81\x41\x96\xBD\x82\xF0\x97\x8E\x82\xC6\x82\xB5\x82\xC4\x82\xB5\x82\xDC\x82\xA4\x82\xED\x81\x42",
     "\x97\x8E\x82\xBF\x82\xC4\x82\xE0\x93\xAF\x82\xB6\x82\xE6\x81\x42\x91\xAB\x8C\xB3\x82\xF0\x82\xE6\x82\xAD\x8C\xA9\x82\xC4\x81\x41\x90\x54\x8F\x64\x82\xC9\x90\x69\x82\xDD\x82\xDC\x82\xB5\x82\xE5\x82\xA4\x81\x42", "", ""},
    // 5: 時間にも気をつけて。零になると終わりよ。 / 砂時計で時間が元に戻るわ。
    {"\x8E\x9E\x8A\xD4\x82\xC9\x82\xE0\x8B\x43\x82\xF0\x82\xC2\x82\xAF\x82\xC4\x81\x42\x97\xEB\x82\xC9\x82\xC8\x82\xE9\x82\xC6\x8F\x49\x82\xED\x82\xE8\x82\xE6\x81\x42",
     "\x8D\xBB\x8E\x9E\x8C\x76\x82\xC5\x8E\x9E\x8A\xD4\x82\xAA\x8C\xB3\x82\xC9\x96\xDF\x82\xE9\x82\xED\x81\x42", "", ""},
    {"", "", "", ""},  // 6
    {"", "", "", ""},  // 7
    {"", "", "", ""},  // 8
    {"", "", "", ""},  // 9
    {"", "", "", ""},  // 10
    // 11: ここからは水の国。氷の床は滑るから、すぐ止まれないわ。
    {"\x82\xB1\x82\xB1\x82\xA9\x82\xE7\x82\xCD\x90\x85\x82\xCC\x8D\x91\x81\x42\x95\x58\x82\xCC\x8F\xB0\x82\xCD\x8A\x8A\x82\xE9\x82\xA9\x82\xE7\x81\x41\x82\xB7\x82\xAE\x8E\x7E\x82\xDC\x82\xEA\x82\xC8\x82\xA2\x82\xED\x81\x42",
     "", "", ""},
    {"", "", "", ""},  // 12
    {"", "", "", ""},  // 13
    {"", "", "", ""},  // 14
    // 15: 動く床に乗れば、遠くの足場まで運んでくれるはずよ。
    {"\x93\xAE\x82\xAD\x8F\xB0\x82\xC9\x8F\xE6\x82\xEA\x82\xCE\x81\x41\x89\x93\x82\xAD\x82\xCC\x91\xAB\x8F\xEA\x82\xDC\x82\xC5\x89\x5E\x82\xF1\x82\xC5\x82\xAD\x82\xEA\x82\xE9\x82\xCD\x82\xB8\x82\xE6\x81\x42",
     "", "", ""},
    {"", "", "", ""},  // 16
    {"", "", "", ""},  // 17
    {"", "", "", ""},  // 18
    {"", "", "", ""},  // 19
    {"", "", "", ""},  // 20
    // 21: 空の国に着いたわね。風が強いわ。 / 崩れる足場の上に長く立たないで。すぐに消えてしまうわ。
    {"\x8B\xF3\x82\xCC\x8D\x91\x82\xC9\x92\x85\x82\xA2\x82\xBD\x82\xED\x82\xCB\x81\x42\x95\x97\x82\xAA\x8B\xAD\x82\xA2\x82\xED\x81\x42",
     "\x95\xF6\x82\xEA\x82\xE9\x91\xAB\x8F\xEA\x82\xCC\x8F\xE3\x82\xC9\x92\xB7\x82\xAD\x97\xA7\x82\xBD\x82\xC8\x82\xA2\x82\xC5\x81\x42\x82\xB7\x82\xAE\x82\xC9\x8F\xC1\x82\xA6\x82\xC4\x82\xB5\x82\xDC\x82\xA4\x82\xED\x81\x42", "", ""},
    {"", "", "", ""},  // 22
    {"", "", "", ""},  // 23
    {"", "", "", ""},  // 24
    {"", "", "", ""},  // 25
    {"", "", "", ""},  // 26
    {"", "", "", ""},  // 27
    // 28: ばねを踏むと高く跳ね上がれるわ。上に続く道を探してみて。
    {"\x82\xCE\x82\xCB\x82\xF0\x93\xA5\x82\xDE\x82\xC6\x8D\x82\x82\xAD\x92\xB5\x82\xCB\x8F\xE3\x82\xAA\x82\xEA\x82\xE9\x82\xED\x81\x42\x8F\xE3\x82\xC9\x91\xB1\x82\xAD\x93\xB9\x82\xF0\x92\x54\x82\xB5\x82\xC4\x82\xDD\x82\xC4\x81\x42",
     "", "", ""},
    {"", "", "", ""},  // 29
    {"", "", "", ""},  // 30
    // 31: 夜の国よ。今夜は月が赤く光っているわ。 / 暗い所では灯りが頼りよ。
    {"\x96\xE9\x82\xCC\x8D\x91\x82\xE6\x81\x42\x8D\xA1\x96\xE9\x82\xCD\x8C\x8E\x82\xAA\x90\xD4\x82\xAD\x8C\xF5\x82\xC1\x82\xC4\x82\xA2\x82\xE9\x82\xED\x81\x42",
     "\x88\xC3\x82\xA2\x8F\x8A\x82\xC5\x82\xCD\x93\x94\x82\xE8\x82\xAA\x97\x8A\x82\xE8\x82\xE6\x81\x42", "", ""},
    {"", "", "", ""},  // 32
    {"", "", "", ""},  // 33
    {"", "", "", ""},  // 34
    {"", "", "", ""},  // 35
    {"", "", "", ""},  // 36
    {"", "", "", ""},  // 37
    {"", "", "", ""},  // 38
    {"", "", "", ""},  // 39
    {"", "", "", ""},  // 40
    // 41: ここが最後の国。白い雪が静かに降り続いているわ。 / あと少し、最後まで頑張って。
    {"\x82\xB1\x82\xB1\x82\xAA\x8D\xC5\x8C\xE3\x82\xCC\x8D\x91\x81\x42\x94\x92\x82\xA2\x90\xE1\x82\xAA\x90\xC3\x82\xA9\x82\xC9\x8D\x7E\x82\xE8\x91\xB1\x82\xA2\x82\xC4\x82\xA2\x82\xE9\x82\xED\x81\x42",
     "\x82\xA0\x82\xC6\x8F\xAD\x82\xB5\x81\x41\x8D\xC5\x8C\xE3\x82\xDC\x82\xC5\x8A\xE6\x92\xA3\x82\xC1\x82\xC4\x81\x42", "", ""},
    {"", "", "", ""},  // 42
    {"", "", "", ""},  // 43
    {"", "", "", ""},  // 44
    {"", "", "", ""},  // 45
    {"", "", "", ""},  // 46
    {"", "", "", ""},  // 47
    {"", "", "", ""},  // 48
    {"", "", "", ""},  // 49
    // 50: いよいよ最後の門。 / あなたならきっと乗り越えられるわ。
    {"\x82\xA2\x82\xE6\x82\xA2\x82\xE6\x8D\xC5\x8C\xE3\x82\xCC\x96\xE5\x81\x42",
     "\x82\xA0\x82\xC8\x82\xBD\x82\xC8\x82\xE7\x82\xAB\x82\xC1\x82\xC6\x8F\xE6\x82\xE8\x89\x7A\x82\xA6\x82\xE7\x82\xEA\x82\xE9\x82\xED\x81\x42", "", ""},
};

// 1 while the first line types, 2 while the second types, 3 once both are shown. State 3 also
// closes the mouth and lets Decide start play.
int talkLineState;
// Counts frames from 1 to TYPE_FRAMES. TypeLines adds a character when it reaches 5, and StageTalk
// zeroes it only after that, at the end of the frame.
int talkTypeTimer;
// Characters typed into the current line. TypeLines doubles it into bytes and zeroes it when a
// line is done.
int talkTypedChars;
int talkFaceCounter;
// Frames since the mouth frame last changed. talkMouthFrame is the chosen frame, each step 16
// pixels down the source picture.
int talkMouthTimer;
int talkMouthFrame;

namespace {

constexpr int TYPE_FRAMES = 5;
constexpr int FACE_CYCLE = 185;
constexpr int MOUTH_FRAMES = 5;

// The row of a stage; stages outside the table have no lines.
const char* const* TalkRow() {
    static const char* const none[TALK_LINES] = {"", "", "", ""};
    // A stage outside 1..TALK_STAGES gets empty lines. TypeLines then sees typed 0 ≥ length 0 and
    // reaches state 3 within two frames.
    if (stageNumber < 1 || stageNumber > TALK_STAGES) return none;
    return talkText[stageNumber];
}

// Copies at most count bytes of a line into a zero-filled 80-byte buffer,
// always leaving the terminator.
void CopyLine(char* buffer, const char* line, int count) {
    // Only bytes are copied and no terminator is written, so the buffer must already be zero;
    // StageTalk's zero-initialised locals supply that. Clamping keeps the last byte zero even when
    // a whole line is asked for, and a count of 0 copies nothing.
    const int length = static_cast<int>(std::strlen(line));
    int n = count < length ? count : length;
    if (n > TALK_LINE_BUFFER - 1) n = TALK_LINE_BUFFER - 1;
    if (n > 0) std::memcpy(buffer, line, static_cast<std::size_t>(n));
}

void SetUp() {
    stateInitialised = 1;
    cursor = 0;
    talkLineState = 1;
    talkTypeTimer = 0;
    talkTypedChars = 0;
    talkFaceCounter = 0;
    talkMouthTimer = 0;
    talkMouthFrame = 0;
    PlayBgm("bgm/ishtar.wav", 3);
}

void DrawFace() {
    // Blinks: the face frames run 1, 2, 3, 4, 3, 2, 1 over frames 150..184.
    static const int blinkY[7] = {280, 560, 840, 1120, 840, 560, 280};
    int y = -1;
    // Frames 0..149 show the open face. Each of the seven blink frames lasts five frames: counter
    // 162 gives index 2, row 840. On 185 no overlay is drawn and the portrait beneath shows, so
    // the cycle is 186 frames.
    if (talkFaceCounter < 150) {
        y = 0;
    } else if (talkFaceCounter < FACE_CYCLE) {
        y = blinkY[(talkFaceCounter - 150) / 5];
    }
    if (y >= 0) DrawImageRegion(428, 0, 520, y, 280, 280, imageHandles.tals1, 1, 0);
    talkFaceCounter += 1;
    if (talkFaceCounter > FACE_CYCLE) talkFaceCounter = 0;
}

void DrawMouth() {
    // Once both lines are shown, the mouth stays on row 0. A new frame from GetRandomUpTo(3) is
    // picked every sixth frame, when the timer passes MOUTH_FRAMES.
    const int y = talkLineState == 3 ? 0 : 16 * talkMouthFrame;
    DrawImageRegion(535, 166, 498, y, 22, 16, imageHandles.tals1, 1, 0);
    talkMouthTimer += 1;
    if (talkMouthTimer > MOUTH_FRAMES) {
        talkMouthTimer = 0;
        talkMouthFrame = GetRandomUpTo(3);
    }
}

// Types one double-byte character every fifth frame into the two buffers.
void TypeLines(char* first, char* second) {
    // One character is two bytes, so typed grows by 2 every five frames; a 30-byte line takes 75
    // frames. typed is always even, so a line made only of two-byte characters is never cut inside
    // one.
    const char* const* row = TalkRow();
    talkTypeTimer += 1;
    if (talkTypeTimer == TYPE_FRAMES) talkTypedChars += 1;
    const int typed = 2 * talkTypedChars;
    if (talkLineState == 1) {
        CopyLine(first, row[0], typed);
        // When the copy has reached the line's end, the next line starts from zero characters.
        // talkTypeTimer is not reset, so its count carries over.
        if (typed >= static_cast<int>(std::strlen(row[0]))) {
            talkLineState = 2;
            talkTypedChars = 0;
        }
    } else if (talkLineState == 2) {
        CopyLine(first, row[0], TALK_LINE_BUFFER);
        CopyLine(second, row[1], typed);
        if (typed >= static_cast<int>(std::strlen(row[1]))) {
            talkLineState = 3;
            talkTypedChars = 0;
        }
    } else {
        CopyLine(first, row[0], TALK_LINE_BUFFER);
        CopyLine(second, row[1], TALK_LINE_BUFFER);
    }
}

void DrawLines(const char* first, const char* second) {
    // The faint copies are drawn first, one pixel lower. Blending is then switched off before the
    // solid copies, so these sit on top and later drawing is unblended.
    const unsigned int colour = MakeColorCode(0, 0, 128);
    // A faint copy one pixel lower under each line.
    SetBlendingMode(1, 96);
    DrawTextFormat(100, 474, colour, "%s", first);
    DrawTextFormat(100, 506, colour, "%s", second);
    SetBlendingMode(0, 0);
    DrawTextFormat(100, 473, colour, "%s", first);
    DrawTextFormat(100, 505, colour, "%s", second);
}

}  // namespace

void ChooseTalkOrPlay() {
    // Only Norvek has talks, and the range check keeps the lookup inside talkFlags. The intro card
    // has already cleared stateInitialised, so whichever state is chosen sets itself up.
    const bool hasTalk = player.character == Norvek && stageNumber >= 1 &&
                         stageNumber <= TALK_STAGES && talkFlags[stageNumber] != 0;
    gameState = hasTalk ? StageTalkState : CampaignPlay;
}

void StageTalk(std::uint32_t) {
    if (!stateInitialised) SetUp();
    DrawRectangle(0, 0, 800, 600, MakeColorCode(0, 0, 0), 1);
    // Draw order: base portrait, face overlay, mouth, then the text box picture with the lines
    // over it.
    DrawImageRegion(350, 0, 0, 0, 435, 610, imageHandles.tals1, 1, 0);
    DrawFace();
    DrawMouth();
    char first[TALK_LINE_BUFFER] = {};
    char second[TALK_LINE_BUFFER] = {};
    TypeLines(first, second);
    DrawImageRegion(0, 400, 0, 0, 800, 215, imageHandles.etc1, 1, 0);
    DrawLines(first, second);
    // Zeroed here, after TypeLines has seen it equal TYPE_FRAMES this frame. Zeroing it earlier
    // would keep characters from ever being added.
    if (talkTypeTimer == TYPE_FRAMES) talkTypeTimer = 0;

    // Decide acts once per press. Releasing it clears buttonLatch, and a press still held does
    // nothing. While the lines are typing, a press shows both lines at once; the next fresh press
    // starts play.
    if (!ActionHeld(Decide)) {
        buttonLatch = 0;
        return;
    }
    if (buttonLatch) return;
    buttonLatch = 1;
    if (talkLineState == 3) {
        stateInitialised = 0;
        gameState = CampaignPlay;
    } else {
        talkLineState = 3;
    }
}
