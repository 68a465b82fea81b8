/*
 * Runs the character mode's ending across frames. FirstFrame empties unset ranking times, enters
 * this run's clear time through InsertClearTime, saves progress and loads the character's ending
 * picture. Later frames fade the picture in from black and show the clear time beside the
 * three-place ranking. After a minimum wait, Decide fades to black and hands over to the staff
 * roll. The globals stateInitialised, phase, sceneCounterA, sceneCounterB and resultsFrames carry
 * this sequence from frame to frame.
 */
#include "screens/character_ending.h"

#include "core/assets.h"
#include "core/stage/particles.h"
#include "core/save_files.h"
#include "platform/platform.h"
#include "core/screen_fill.h"

namespace {

// Marks an empty place in every field. Its key, 999999, sorts below any time under 99 hours, and a
// character of 99 lies past Pellin, so DrawResults gives it the empty icon.
constexpr std::uint8_t EMPTY = 99;
constexpr int RESULTS_MIN_FRAMES = 150;
constexpr int GLYPH_W = 12;
constexpr int GLYPH_H = 23;
constexpr int GLYPH_Y = 537;
constexpr int rankRowY[RANKING_ENTRIES] = {500, 527, 554};

struct Ending {
    const char* picture;
    bool music;
};
// By CharacterId 1..4.
constexpr Ending endings[4] = {
    {"gsx/omake.png", true},
    {"gsx/end_tals.png", true},
    {"gsx/end_lusk.png", true},
    {"gsx/end_pellin.png", false},
};

struct Icon {
    int srcY, w, dy;
};
// By CharacterId 0..4; the empty place has its own.
constexpr Icon icons[5] = {{225, 71, 7}, {262, 71, 7}, {299, 71, 7}, {373, 90, 10}, {410, 90, 11}};
constexpr Icon emptyIcon = {336, 71, 7};

struct Place {
    int character;
    int key;
};

// Minutes and seconds each take two decimal places, so 1:05:09 gives 10509. Ordering keys orders
// the times while both stay below 100.
int KeyOf(int hours, int minutes, int seconds) { return hours * 10000 + minutes * 100 + seconds; }
int KeyOf(const RankingEntry& e) { return KeyOf(e.hours, e.minutes, e.seconds); }

// A time of 0:00:00 is no time: the place shows as empty.
void EmptyUnsetTimes(RankingEntry (&ranking)[RANKING_ENTRIES]) {
    for (RankingEntry& e : ranking) {
        if (e.hours == 0 && e.minutes == 0 && e.seconds == 0) e = {EMPTY, EMPTY, EMPTY, EMPTY};
    }
}

void Glyph(int x, int y, int srcX) {
    DrawImageRegion(x, y, srcX, GLYPH_Y, GLYPH_W, GLYPH_H, imageHandles.cursorPicture, 1, 0);
}

// h:mm:ss from one of the two digit sets, its leftmost x and separators.
void DrawTime(int hours, int minutes, int seconds, int y, int digitsX, int left, int separatorX) {
    // Digit glyphs are 14 source pixels apart. The hours' tens digit is skipped when zero, so
    // 1:05:09 at left 390 draws 1 at 410, then 0 and 5 at 440 and 460, then 0 and 9 at 490 and
    // 510.
    const auto digit = [&](int x, int d) { Glyph(x, y, digitsX + 14 * d); };
    if (hours / 10 % 10 != 0) digit(left, hours / 10 % 10);
    digit(left + 20, hours % 10);
    digit(left + 50, minutes / 10 % 10);
    digit(left + 70, minutes % 10);
    digit(left + 100, seconds / 10 % 10);
    digit(left + 120, seconds % 10);
    Glyph(left + 32, y - 1, separatorX);
    Glyph(left + 82, y - 1, separatorX);
}

void DrawResults() {
    DrawImageRegion(240, 30, 347, 278, 321, 66, imageHandles.etc1, 1, 0);
    DrawTime(elapsedHours, elapsedMinutes, elapsedSeconds, 50, 168, 390, 311);
    const RankingEntry* ranking = Ranking();
    for (int k = 0; k < RANKING_ENTRIES; ++k) {
        const RankingEntry& e = ranking[k];
        const int y = rankRowY[k];
        DrawTime(e.hours, e.minutes, e.seconds, y, 0, 570, 143);
        DrawImageRegion(500, y - 5, 719, 80 + 41 * k, 60, 34, imageHandles.cursorPicture, 1, 0);
        const Icon& icon = e.character <= Pellin ? icons[e.character] : emptyIcon;
        DrawImageRegion(720, y - icon.dy, 710, icon.srcY, icon.w, 35, imageHandles.cursorPicture, 1, 0);
    }
}

void FirstFrame() {
    stateInitialised = 1;
    phase = 1;
    sceneCounterA = 255;
    sceneCounterB = 0;
    resultsFrames = 0;
    // Views the storage behind Ranking()'s pointer as the fixed array, so both helpers change it
    // in place.
    RankingEntry (&ranking)[RANKING_ENTRIES] = *reinterpret_cast<RankingEntry(*)[RANKING_ENTRIES]>(Ranking());
    EmptyUnsetTimes(ranking);
    SaveProgress();
    InsertClearTime(ranking, player.character, elapsedHours, elapsedMinutes, elapsedSeconds);
    SaveProgress();

    DeleteImage(imageHandles.characterEndingPicture, 0);
    imageHandles.characterEndingPicture = -1;
    // Only Dimeta through Pellin have an ending picture. For any other character the handle stays
    // -1.
    if (player.character >= Dimeta && player.character <= Pellin) {
        const Ending& ending = endings[player.character - 1];
        imageHandles.characterEndingPicture = LoadImageFile(ending.picture, 0);
        if (ending.music) PlayBgm("bgm/end.wav", MUSIC_LOOP);
    }
}

}  // namespace

void InsertClearTime(RankingEntry (&ranking)[RANKING_ENTRIES], int character, int hours, int minutes,
                     int seconds) {
    Place places[RANKING_ENTRIES];
    EmptyUnsetTimes(ranking);
    for (int k = 0; k < RANKING_ENTRIES; ++k) places[k] = {ranking[k].character, KeyOf(ranking[k])};
    // The places move as (character, time) pairs, so a swap compares the
    // times as they now stand and takes each character along with its time.
    const int key = KeyOf(hours, minutes, seconds);
    // The new time enters only when strictly faster than the third place, which it replaces. One
    // bottom-up pass then lifts it. With keys 1000, 2000 and 999999 and a new 1500, the third
    // place becomes 1500, k = 2 swaps it above 2000, and k = 1 leaves it below 1000. One pass
    // suffices when the stored places were already in order.
    if (key < places[2].key) places[2] = {character, key};
    for (int k = RANKING_ENTRIES - 1; k > 0; --k) {
        if (places[k].key < places[k - 1].key) {
            const Place slower = places[k - 1];
            places[k - 1] = places[k];
            places[k] = slower;
        }
    }
    // Unpacks each key into bytes; an empty place's 999999 comes back as 99, 99, 99.
    for (int k = 0; k < RANKING_ENTRIES; ++k) {
        const int t = places[k].key;
        ranking[k] = {static_cast<std::uint8_t>(places[k].character), static_cast<std::uint8_t>(t / 10000),
                      static_cast<std::uint8_t>(t % 10000 / 100), static_cast<std::uint8_t>(t % 100)};
    }
}

void CharacterEnding(std::uint32_t) {
    if (stateInitialised == 0) FirstFrame();
    SpawnParticle(1);
    UpdateParticles();
    DrawImage(0, 0, imageHandles.characterEndingPicture, 0);
    switch (phase) {
        case 1:
            // The black cover starts at 255 and loses 3 per frame, so phase 2 begins after 84
            // fading frames.
            if (sceneCounterA > 3) {
                FillScreen(0, 0, 0, sceneCounterA);
                sceneCounterA -= 3;
            } else {
                phase = 2;
            }
            break;
        case 2:
            DrawResults();
            // resultsFrames counts every shown frame, so Decide is read only after 150 of them.
            if (++resultsFrames > RESULTS_MIN_FRAMES && ActionHeld(Decide)) phase = 3;
            break;
        case 3:
            FillScreen(0, 0, 0, sceneCounterB);
            sceneCounterB += 2;
            // The fade out takes 128 frames. Clearing stateInitialised lets the staff roll run its
            // own first-frame setup.
            if (sceneCounterB > 254) {
                gameState = StaffRollState;
                stateInitialised = 0;
            }
            break;
        default: break;
    }
}
