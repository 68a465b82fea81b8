// Pictures, sound effects and music. Every picture and sound is loaded once
// at start-up into a fixed slot (-1 when the load failed, which then draws or
// plays nothing); only the world pictures, the tiles and the character sheet
// are reloaded later.
#pragma once

#include <cstdint>

// One handle per picture of the start-up list, named after its file.
struct ImageHandles {
    std::int32_t title;          // gsx/title.png
    std::int32_t backgroundB;    // first bsx/back01_1.jpg; world pictures
    std::int32_t buttonConfig;   // gsx/01.png
    std::int32_t playerSheet;    // first gsx/m01.png; the current character's sheet
    std::int32_t ch02;
    std::int32_t en;
    std::int32_t ui1;
    std::int32_t ui2;
    std::int32_t check4;         // version marker; only its load result counts
    std::int32_t ef;
    std::int32_t trAll01;        // gsx/tr_all_01.png
    std::int32_t trAll04;        // gsx/tr_all_04.png
    std::int32_t all01;          // gsx/all_01.png
    std::int32_t sou;
    std::int32_t tals1;
    std::int32_t norvek1;
    std::int32_t num;
    std::int32_t font1;
    std::int32_t font2;
    std::int32_t star;
    std::int32_t star2;
    std::int32_t star3;
    std::int32_t stageType;      // gsx/stage_type.png
    std::int32_t font3;
    std::int32_t font4;
    std::int32_t message1;
    std::int32_t message2;
    std::int32_t etc1;
    std::int32_t fire;
    std::int32_t ui3;
    std::int32_t ui4;
    std::int32_t oriSele;        // gsx/ori_sele.png
    std::int32_t name;
    std::int32_t room;
    std::int32_t room2;
    std::int32_t op;
    std::int32_t exp01;          // gsx/exp_01.png
    std::int32_t title2;
    std::int32_t title3;
    std::int32_t staffRoll;      // gsx/staff_roll.png
    std::int32_t cursorPicture;  // gsx/cursor.png
    std::int32_t ending;
    std::int32_t endTalk;        // gsx/end_talk.png
    std::int32_t sky;
    std::int32_t magic;
    std::int32_t magic2;
    std::int32_t charName;       // gsx/char_name.png
    std::int32_t exp;
    std::int32_t oneUp;          // gsx/1up.png
    std::int32_t user;
    std::int32_t userName;       // gsx/user_name.png
    std::int32_t backdrop01;     // csx/a/01.png
    std::int32_t backdrop03;     // csx/a/03.png
    std::int32_t backdrop04;     // csx/a/04.png
    std::int32_t pic02;          // gsx/02.png
    std::int32_t backgroundA;    // world pictures (empty until a world loads them)
    std::int32_t backgroundC;
    // The character ending's picture: no start-up list fills it; each
    // ending frees it and loads its character's picture.
    std::int32_t characterEndingPicture;
};
extern ImageHandles imageHandles;

// The 24 tile pictures of the current world ("csx/<world>/<name>").
constexpr int TILE_COUNT = 24;
extern std::int32_t tileSet[TILE_COUNT];
extern const char* const tileNames[TILE_COUNT];
// Index in tileSet of a tile file number such as 20 for "20.png", or -1.
int TileIndex(int fileNumber);

// Sound slots: slot k holds "se/<k+1>.wav" for k 0..13 and 15..18 and
// "se/<k>.wav" for 20..37; slots 14 and 19 stay empty.
constexpr int SOUND_SLOTS = 38;
extern std::int32_t soundHandles[SOUND_SLOTS];
// The slot of sound file number n ("se/nn.wav"), or -1 for a number without one.
int SoundSlot(int fileNumber);
// Plays sound file number n in the background, from the start.
void PlaySe(int fileNumber);

void LoadImages();
void LoadSounds();
// Mode 1: the pictures of the world of stageNumber; any other mode only when
// stageNumber opens a world (11, 21, 31, 41, 51).
void LoadWorldGraphics(int mode);
void LoadTileSet(int world);
// Starts a music file (mode 1 once, 3 looping) at the music volume.
void PlayBgm(const char* path, int mode);
// Releases the character sheet and loads the given one in its place.
void ReplacePlayerSheet(const char* path);
