/*
 * Loads the game's pictures and sounds into fixed handle slots and replaces them later. LoadImages
 * walks a table that pairs a member pointer of ImageHandles with a path, so a new start-up picture
 * needs both a field and a table row. LoadSounds and PlaySe both map a sound file number to its
 * slot through SoundSlot, so they agree on where each sound lives. A world change goes through
 * LoadWorldGraphics, which reloads the tile set and up to three background slots, each old picture
 * released before its replacement loads.
 */
#include "core/assets.h"

#include <cstdio>
#include <cstring>

#include "core/records.h"
#include "platform/platform.h"

// The file numbers skip values. TileIndex searches this list, so the order of this list is the
// index order of tileSet.
const char* const tileNames[TILE_COUNT] = {
    "01.png", "07.png", "13.png", "20.png", "23.png", "26.png", "27.png", "30.png",
    "33.png", "36.png", "39.png", "42.png", "48.png", "54.png", "57.png", "60.png",
    "63.png", "66.png", "70.png", "73.png", "76.png", "79.png", "80.png", "98.png",
};

// Formats the number as two digits and compares it with each name. For example, 20 gives "20.png"
// at index 3 and 7 gives "07.png" at index 1. A number that is not listed, such as 2 or 100, gives
// -1.
int TileIndex(int fileNumber) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.png", fileNumber);
    for (int i = 0; i < TILE_COUNT; ++i) {
        if (std::strcmp(tileNames[i], name) == 0) return i;
    }
    return -1;
}

// Traced: 14 gives slot 13, 15 gives -1, 16 gives 15, 19 gives 18, and 20 gives 20.
int SoundSlot(int fileNumber) {
    if (fileNumber >= 1 && fileNumber <= 14) return fileNumber - 1;
    if (fileNumber >= 16 && fileNumber <= 19) return fileNumber - 1;
    if (fileNumber >= 20 && fileNumber <= 37) return fileNumber;
    return -1;
}

void PlaySe(int fileNumber) {
    const int slot = SoundSlot(fileNumber);
    // A number without a slot plays nothing.
    if (slot >= 0) PlaySoundHandle(soundHandles[slot], 1, 1);
}

namespace {

// The member pointer lets one loop fill each named field of imageHandles.
struct ImageEntry {
    std::int32_t ImageHandles::*handle;
    const char* path;
};

// The start-up picture list, in load order.
const ImageEntry startupImages[] = {
    {&ImageHandles::title, "gsx/title.png"},
    {&ImageHandles::backgroundB, "bsx/back01_1.jpg"},
    {&ImageHandles::buttonConfig, "gsx/01.png"},
    {&ImageHandles::playerSheet, "gsx/m01.png"},
    {&ImageHandles::ch02, "gsx/ch02.png"},
    {&ImageHandles::en, "gsx/en.png"},
    {&ImageHandles::ui1, "gsx/ui1.png"},
    {&ImageHandles::ui2, "gsx/ui2.png"},
    {&ImageHandles::check4, "gsx/check4.jpg"},
    {&ImageHandles::ef, "gsx/ef.png"},
    {&ImageHandles::trAll01, "gsx/tr_all_01.png"},
    {&ImageHandles::trAll04, "gsx/tr_all_04.png"},
    {&ImageHandles::all01, "gsx/all_01.png"},
    {&ImageHandles::sou, "gsx/sou.png"},
    {&ImageHandles::tals1, "gsx/tals1.png"},
    {&ImageHandles::norvek1, "gsx/norvek1.png"},
    {&ImageHandles::num, "gsx/num.png"},
    {&ImageHandles::font1, "gsx/font1.png"},
    {&ImageHandles::font2, "gsx/font2.png"},
    {&ImageHandles::star, "gsx/star.png"},
    {&ImageHandles::star2, "gsx/star2.png"},
    {&ImageHandles::star3, "gsx/star3.png"},
    {&ImageHandles::stageType, "gsx/stage_type.png"},
    {&ImageHandles::font3, "gsx/font3.png"},
    {&ImageHandles::font4, "gsx/font4.png"},
    {&ImageHandles::message1, "gsx/message1.png"},
    {&ImageHandles::message2, "gsx/message2.png"},
    {&ImageHandles::etc1, "gsx/etc1.png"},
    {&ImageHandles::fire, "gsx/fire.png"},
    {&ImageHandles::ui3, "gsx/ui3.png"},
    {&ImageHandles::ui4, "gsx/ui4.png"},
    {&ImageHandles::oriSele, "gsx/ori_sele.png"},
    {&ImageHandles::name, "gsx/name.png"},
    {&ImageHandles::room, "gsx/room.png"},
    {&ImageHandles::room2, "gsx/room2.png"},
    {&ImageHandles::op, "gsx/op.png"},
    {&ImageHandles::exp01, "gsx/exp_01.png"},
    {&ImageHandles::title2, "gsx/title2.png"},
    {&ImageHandles::title3, "gsx/title3.png"},
    {&ImageHandles::staffRoll, "gsx/staff_roll.png"},
    {&ImageHandles::cursorPicture, "gsx/cursor.png"},
    {&ImageHandles::ending, "gsx/ending.png"},
    {&ImageHandles::endTalk, "gsx/end_talk.png"},
    {&ImageHandles::sky, "gsx/sky.jpg"},
    {&ImageHandles::magic, "gsx/magic.png"},
    {&ImageHandles::magic2, "gsx/magic2.png"},
    {&ImageHandles::charName, "gsx/char_name.png"},
    {&ImageHandles::exp, "gsx/exp.png"},
    {&ImageHandles::oneUp, "gsx/1up.png"},
    {&ImageHandles::user, "gsx/user.png"},
    {&ImageHandles::userName, "gsx/user_name.png"},
    {&ImageHandles::backdrop01, "csx/a/01.png"},
    {&ImageHandles::backdrop03, "csx/a/03.png"},
    {&ImageHandles::backdrop04, "csx/a/04.png"},
    {&ImageHandles::pic02, "gsx/02.png"},
};

// The old picture is released before the new one loads. If the load fails, the slot holds the
// failed handle, not the old picture.
void ReplaceImage(std::int32_t& handle, const char* path) {
    DeleteImage(handle, 0);
    handle = LoadImageFile(path, 0);
}

// The paths a, b and c go to backgroundA, backgroundB and backgroundC.
struct WorldPictures {
    const char* a;
    const char* b;
    const char* c;
};
// Background pictures by world 1..6; a null entry keeps what the slot holds.
const WorldPictures worldPictures[6] = {
    {nullptr, "bsx/back01_1.jpg", nullptr},
    {"bsx/back02_1.jpg", nullptr, nullptr},
    {"bsx/03_1.png", "bsx/back03_1.jpg", nullptr},
    {"bsx/04_1.png", "bsx/back04_2.jpg", "bsx/moon.png"},
    {"bsx/back04_2.jpg", "bsx/05_1.png", nullptr},
    {"bsx/back06_1.jpg", nullptr, nullptr},
};

}  // namespace

void LoadImages() {
    for (const auto& entry : startupImages) imageHandles.*entry.handle = LoadImageFile(entry.path, 0);
}

void LoadSounds() {
    // Numbers without a slot, which in this range is only 15, are skipped. Number 5 loads
    // "se/05.wav" into slot 4.
    for (int number = 1; number <= 37; ++number) {
        const int slot = SoundSlot(number);
        if (slot < 0) continue;
        char path[16];
        std::snprintf(path, sizeof path, "se/%02d.wav", number);
        soundHandles[slot] = LoadSoundFile(path, 3, -1);
    }
}

// For world 5, tile index 3 loads "csx/5/20.png". Each slot's old picture is released first.
void LoadTileSet(int world) {
    for (int i = 0; i < TILE_COUNT; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "csx/%d/%s", world, tileNames[i]);
        ReplaceImage(tileSet[i], path);
    }
}

// In mode 1, every stage loads its world through WorldOfStage. In any other mode, only the first
// stage of a world loads: stage 41 gives world 5, while stage 42 returns with nothing loaded.
void LoadWorldGraphics(int mode) {
    const int n = stageNumber;
    int world = 0;
    if (mode == 1) {
        world = WorldOfStage(n);
    } else {
        switch (n) {
        case 11: world = 2; break;
        case 21: world = 3; break;
        case 31: world = 4; break;
        case 41: world = 5; break;
        case 51: world = 6; break;
        default: return;
        }
    }
    LoadTileSet(world);
    // The table has six rows indexed by world-1, so the world must be in 1..6.
    const WorldPictures& pictures = worldPictures[world - 1];
    if (pictures.a != nullptr) ReplaceImage(imageHandles.backgroundA, pictures.a);
    if (pictures.b != nullptr) ReplaceImage(imageHandles.backgroundB, pictures.b);
    if (pictures.c != nullptr) ReplaceImage(imageHandles.backgroundC, pictures.c);
}

void PlayBgm(const char* path, int mode) {
    // The failure flag is set only while gameState is TitleMusic. The volume is applied whether or
    // not the music started.
    if (PlayMusicFile(path, mode) == -1 && gameState == TitleMusic) musicFailed = 1;
    SetMusicVolume(bgmVolume);
}

void ReplacePlayerSheet(const char* path) { ReplaceImage(imageHandles.playerSheet, path); }
