// The user stage files "stage/NN.stg": plain files in the working directory,
// read whole into a stage image and replaced whole through the safe record
// write.
#include <cstdio>

#include "core/assets.h"
#include "core/save_files.h"
#include "core/stage/stage_builder.h"
#include "editor/editor_records.h"
#include "platform/platform.h"

std::int16_t slotExists[USER_STAGE_SLOTS];
std::int16_t slotNames[USER_STAGE_SLOTS][STAGE_NAME_GLYPHS];
std::int16_t nameEntry[STAGE_NAME_GLYPHS];

void UserStagePath(int slot, char* path) {
    std::snprintf(path, 16, slot < 10 ? "stage/0%d.stg" : "stage/%d.stg", slot);
}

int ReadUserStage(int slot, StageFile& image) {
    for (auto& b : image.bytes) b = 0;
    char path[16];
    UserStagePath(slot, path);
    std::FILE* file = OpenRegularFile(path);
    if (file == nullptr) return -1;
    const std::size_t count = std::fread(image.bytes, 1, STAGE_FILE_SIZE, file);
    std::fclose(file);
    return static_cast<int>(count);
}

void ReadSlotEntry(int slot) {
    std::int16_t* name = slotNames[slot - 1];
    for (int i = 0; i < STAGE_NAME_GLYPHS; ++i) name[i] = BLANK_GLYPH;
    // The list reads every slot on entry; the stage image is only borrowed
    // here for the name, so a local one keeps editStage as it is.
    static StageFile image;
    const int count = ReadUserStage(slot, image);
    slotExists[slot - 1] = count >= 0 ? 1 : 0;
    for (int i = 0; i < STAGE_NAME_GLYPHS && NAME_OFFSET + i < count; ++i) {
        const int code = image.bytes[NAME_OFFSET + i];
        if (IsNameGlyph(code)) name[i] = static_cast<std::int16_t>(code);
    }
}

bool WriteUserStage(int slot, const StageFile& image) {
    char path[16];
    UserStagePath(slot, path);
    return WriteRecordFile(path, image.bytes, STAGE_FILE_SIZE);
}

int FirstStageOfWorld(int world) {
    if (world < 1 || world > 6) return 0;
    return 10 * (world - 1) + 1;
}

void StoreDecodedHeader() {
    editStage.bytes[SIZE_TYPE_OFFSET] = static_cast<std::uint8_t>(sizeType);
    editStage.bytes[TIME_HUNDREDS_OFFSET] = static_cast<std::uint8_t>(timeLimit / 100);
    editStage.bytes[TIME_TENS_OFFSET] = static_cast<std::uint8_t>(timeLimit / 10 % 10);
    editStage.bytes[TIME_UNITS_OFFSET] = static_cast<std::uint8_t>(timeLimit % 10);
    editStage.bytes[DARKNESS_OFFSET] = static_cast<std::uint8_t>(darkness);
    editStage.bytes[WORLD_OFFSET] = static_cast<std::uint8_t>(stageWorld);
}

void StartEditStagePlay() {
    // A start cell chooses the character and its sheet while the stage is
    // built; without one the heroine plays.
    player.character = Norvek;
    ReplacePlayerSheet("gsx/m01.png");
    stateInitialised = 0;
    gameState = SingleStagePlay;
    ResetPlayState();
    BuildStage();
    if (const int first = FirstStageOfWorld(stageWorld)) stageNumber = static_cast<std::int16_t>(first);
    LoadWorldGraphics(1);
}
