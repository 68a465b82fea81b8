/*
 * Runs the story ending as a per-frame state machine. StoryEnding does its set-up once while
 * stateInitialised is zero; after that, each call draws the moon and particles and then dispatches
 * on phase 1 to 7. Each phase draws its frame and advances the shared counters (timeLeft,
 * sceneCounterA to D, player fields, cursor). It moves to the next phase when its timer runs out
 * or Decide is pressed. FirstPages and Talk both drive EndingPageFade through endingPageState and
 * endingPageAlpha, and cursor picks the dialogue page. Phase 7 fades to black and hands over to
 * the staff roll.
 */
#include "screens/story_ending.h"

#include "core/assets.h"
#include "core/stage/particles.h"
#include "core/records.h"
#include "platform/platform.h"
#include "core/screen_fill.h"

namespace {

// Highest page index: EndingPageFade clamps cursor to 0..20, and Talk leaves for the fade to black
// once cursor reaches it.
constexpr int LAST_PAGE = 20;
// The walker starts at x -100 and moves 3 per frame, so it lands exactly on 260 after 120 frames;
// the equality test that plays the sound depends on that.
constexpr int WALK_STOP_X = 260;
enum PageState : int { PageSteady = 0, PageFadingOut = 1, PageFadingIn = 2 };

void Picture(int x, int y, int image) { DrawImage(x, y, image, 1); }
void Region(int x, int y, int srcX, int srcY, int w, int h, int image) {
    DrawImageRegion(x, y, srcX, srcY, w, h, image, 1, 0);
}

void Letterbox() {
    DrawRectangle(0, 0, 800, 80, MakeColorCode(0, 0, 0), 1);
    DrawRectangle(0, 520, 800, 600, MakeColorCode(0, 0, 0), 1);
}

// The room as phases 1 and 2 show it: the second room picture and two
// pieces of the heroine's sheet.
void RoomWithPieces() {
    Picture(0, 0, imageHandles.room2);
    Region(450, 375, 559, 458, 31, 49, imageHandles.playerSheet);
    Region(420, 400, 607, 478, 43, 21, imageHandles.playerSheet);
}

void FirstFigure(int srcX) { Region(280, 418, srcX, 340, 120, 108, imageHandles.playerSheet); }
void SecondFigure(int srcX) { Region(490, 383, srcX, 448, 57, 108, imageHandles.playerSheet); }
void StillPiece() { Region(410, 453, 419, 509, 93, 46, imageHandles.playerSheet); }

void RestPose() {
    FirstFigure(0);
    SecondFigure(0);
    StillPiece();
}

void Portraits() {
    Region(450, 150, 0, 0, 435, 610, imageHandles.tals1);
    Region(-130, 150, 0, 0, 600, 800, imageHandles.norvek1);
}

// A press that is not yet latched; the latch is cleared while Decide is up.
bool DecidePressed() {
    if (!ActionHeld(Decide)) {
        buttonLatch = 0;
        return false;
    }
    if (buttonLatch != 0) return false;
    buttonLatch = 1;
    return true;
}

void RoomFadesIn() {
    RoomWithPieces();
    ++timeLeft;
    if (sceneCounterA > 0) {
        FillScreen(0, 0, 0, sceneCounterA);
        sceneCounterA -= 3;
    }
    // The black overlay starts at 255 and drops 3 per frame, so it is gone after 85 frames; the
    // room holds for 151 frames in all.
    if (timeLeft > 150) {
        player.walkAnim = 1;
        timeLeft = 0;
        player.fadeCounter = 0;
        phase = 2;
    }
}

void Walk() {
    RoomWithPieces();
    if (player.x < WALK_STOP_X) {
        static constexpr int dy[8] = {0, 2, 4, 2, 0, 2, 4, 2};
        // walkAnim runs 1..33, so (walkAnim - 1) / 4 yields 0..8; the clamp folds 8 (walkAnim 33)
        // onto frame 7.
        int frame = (player.walkAnim - 1) / 4;
        if (frame < 0) frame = 0;
        if (frame > 7) frame = 7;
        Region(player.x, player.y + dy[frame], 30 * frame, 50, 30, 50, imageHandles.playerSheet);
        player.x += 3;
        if (++player.walkAnim > 33) player.walkAnim = 1;
        if (player.x == WALK_STOP_X) PlaySe(30);
    } else {
        // After the stop, six 80x80 frames play at one per 6 frames and hold on the last from
        // fadeCounter 30, while the figure drifts 2 per frame for 32 frames.
        int frame = player.fadeCounter / 6;
        if (frame > 5) frame = 5;
        Region(player.x - 45, player.y - 15, 240 + 80 * frame, 260, 80, 80, imageHandles.playerSheet);
        if (player.fadeCounter < 32) player.x += 2;
        ++player.fadeCounter;
    }
    // The phase lasts 301 frames whenever the walk itself ends.
    if (++timeLeft > 300) {
        sceneCounterA = 255;
        timeLeft = 0;
        sceneCounterB = 0;
        phase = 3;
    }
}

void StepCrossFade() {
    if (sceneCounterA > 0) sceneCounterA -= 3;
    if (sceneCounterB < 255) sceneCounterB += 3;
}

void FadeToEndingPicture() {
    SetBlendingMode(1, sceneCounterA);
    Picture(0, 0, imageHandles.room);
    Picture(0, 0, imageHandles.room2);
    SetBlendingMode(1, sceneCounterB);
    Picture(0, 0, imageHandles.room);
    Picture(0, 0, imageHandles.ending);
    SetBlendingMode(0, 255);
    Letterbox();
    // A falls and B rises by 3 per frame, so the two pictures swap over 85 frames; the phase still
    // waits 121 frames before page 0 fades in.
    StepCrossFade();
    if (++timeLeft > 120) {
        timeLeft = 0;
        sceneCounterA = 255;
        sceneCounterB = sceneCounterC = sceneCounterD = 0;
        endingPageState = PageFadingIn;
        PlayBgm("bgm/end.wav", MUSIC_LOOP);
        phase = 4;
    }
}

void FirstPages() {
    Picture(0, 0, imageHandles.room);
    Picture(0, 0, imageHandles.ending);
    Letterbox();
    EndingPageFade();
    if (!DecidePressed()) return;
    // At page 1 a press leaves for the room. If the page was steady, it is set to fade in from 0,
    // so page 2 fades in once Talk draws pages again. Presses made during a fade are otherwise
    // ignored.
    if (cursor == 1) {
        phase = 5;
        if (endingPageState == PageSteady) {
            endingPageState = PageFadingIn;
            endingPageAlpha = 0;
        }
    } else if (endingPageState == PageSteady) {
        endingPageState = PageFadingOut;
    }
}

void BackToRoom() {
    SetBlendingMode(1, sceneCounterA);
    Picture(0, 0, imageHandles.room);
    Picture(0, 0, imageHandles.ending);
    SetBlendingMode(1, sceneCounterB);
    Picture(0, -22, imageHandles.room);
    RestPose();
    SetBlendingMode(0, 255);
    Letterbox();
    StepCrossFade();
    if (++timeLeft > 120) {
        // BackToRoom never draws the page, so cursor moves from 1 to 2 here without a fade-out.
        ++cursor;
        timeLeft = 0;
        sceneCounterA = sceneCounterB = sceneCounterC = sceneCounterD = 0;
        phase = 6;
    }
}

// Source x of a figure's frame by 10-frame bands of its counter; 0 after the
// last band.
template <int N>
int Band(const int (&frames)[N], int counter) {
    // Example: counter 25 gives band 2; with a four-entry table, counter 40 or more gives 0, the
    // rest frame.
    const int band = counter / 10;
    return band < N ? frames[band] : 0;
}

void Talk() {
    Picture(0, -22, imageHandles.room);
    static constexpr int firstNormal[4] = {0, 120, 240, 120};
    static constexpr int firstAlt[4] = {0, 360, 480, 360};
    // sceneCounterA cycles 0..100 and B steps 0, 1, 2 once per cycle, so every third cycle uses
    // the alternate frames; C (0..70) and D (0..3) choose the second figure's table the same way.
    FirstFigure(sceneCounterB == 2 ? Band(firstAlt, sceneCounterA) : Band(firstNormal, sceneCounterA));
    static constexpr int secondNormal[4] = {0, 57, 114, 57};
    static constexpr int secondAlt2[4] = {0, 171, 228, 171};
    static constexpr int secondAlt3[5] = {0, 285, 342, 342, 285};
    int secondX = Band(secondNormal, sceneCounterC);
    if (sceneCounterD == 3) {
        secondX = Band(secondAlt3, sceneCounterC);
    } else if (sceneCounterD == 2) {
        secondX = Band(secondAlt2, sceneCounterC);
    }
    SecondFigure(secondX);
    StillPiece();
    Portraits();
    Letterbox();
    if (++sceneCounterA > 100) {
        sceneCounterA = 0;
        sceneCounterB = sceneCounterB >= 2 ? 0 : sceneCounterB + 1;
    }
    if (++sceneCounterC > 70) {
        sceneCounterC = 0;
        sceneCounterD = sceneCounterD >= 3 ? 0 : sceneCounterD + 1;
    }
    EndingPageFade();
    if (!DecidePressed()) return;
    // On the last page a press fades to black instead of fading the page out.
    if (cursor >= LAST_PAGE) {
        sceneCounterB = 0;
        phase = 7;
    } else if (endingPageState == PageSteady) {
        endingPageState = PageFadingOut;
    }
}

void FadeToBlack() {
    Picture(0, -22, imageHandles.room);
    RestPose();
    Portraits();
    Letterbox();
    FillScreen(0, 0, 0, sceneCounterB);
    sceneCounterB += 2;
    // B climbs 2 per frame from 0 and passes 254 on the 128th frame; clearing stateInitialised
    // makes the staff roll run its own set-up.
    if (sceneCounterB > 254) {
        gameState = StaffRollState;
        stateInitialised = 0;
    }
}

}  // namespace

void EndingPageFade() {
    const int page = cursor < 0 ? 0 : (cursor > LAST_PAGE ? LAST_PAGE : cursor);
    const auto draw = [page] { Region(20, 530, 0, 60 * page, 800, 60, imageHandles.endTalk); };
    switch (endingPageState) {
        case PageSteady:
            draw();
            endingPageAlpha = 255;
            break;
        case PageFadingOut:
            SetBlendingMode(1, endingPageAlpha);
            draw();
            SetBlendingMode(0, 255);
            endingPageAlpha -= 20;
            // From 255, alpha falls by 20 to 15 in 12 frames, then the next page starts at 0.
            // Fading in, it reaches 240 in 12 frames, and Steady then pins it at 255.
            if (endingPageAlpha < 20) {
                endingPageState = PageFadingIn;
                endingPageAlpha = 0;
                ++cursor;
            }
            break;
        case PageFadingIn:
            SetBlendingMode(1, endingPageAlpha);
            draw();
            SetBlendingMode(0, 255);
            endingPageAlpha += 20;
            if (endingPageAlpha > 235) endingPageState = PageSteady;
            break;
        default: break;
    }
}

void StoryEnding(std::uint32_t) {
    // Set-up runs only while stateInitialised is 0; the moon picture replaces whatever backgroundC
    // held.
    if (stateInitialised == 0) {
        stateInitialised = 1;
        phase = 1;
        camera = {0, 0};
        player.x = -100;
        player.y = 390;
        player.fadeCounter = 0;
        sceneCounterA = 255;
        timeLeft = 0;
        sizeType = 1;  // at most 75 particles, gone below y 650
        cursor = 0;
        endingPageState = PageSteady;
        endingPageAlpha = 0;
        DeleteImage(imageHandles.backgroundC, 0);
        imageHandles.backgroundC = LoadImageFile("bsx/moon.png", 0);
    }
    Picture(400, 30, imageHandles.backgroundC);
    SpawnParticle(1);
    UpdateParticles();
    switch (phase) {
        case 1: RoomFadesIn(); break;
        case 2: Walk(); break;
        case 3: FadeToEndingPicture(); break;
        case 4: FirstPages(); break;
        case 5: BackToRoom(); break;
        case 6: Talk(); break;
        case 7: FadeToBlack(); break;
        default: break;
    }
}
