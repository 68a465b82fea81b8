#include "core/stage/stage_builder.h"

#include "core/assets.h"
#include "core/enemies/enemies.h"
#include "core/stage/lights.h"
#include "core/stage/stage_objects.h"
#include "platform/platform.h"

const char* const stageNames[51] = {
    "",
    "bin/bin01", "bin/bin02", "bin/bin03", "bin/bin04", "bin/bin05",
    "bin/bin06", "bin/bin07", "bin/bin08", "bin/bin09", "bin/bin10",
    "bin/bin11", "bin/bin12", "bin/bin13", "bin/bin14", "bin/bin15",
    "bin/bin16", "bin/bin17", "bin/bin18", "bin/bin19", "bin/bin20",
    "bin/bin21", "bin/bin22", "bin/bin23", "bin/bin24", "bin/bin25",
    "bin/bin26", "bin/bin27", "bin/bin28", "bin/bin29", "bin/bin30",
    "bin/bin31", "bin/bin32", "bin/bin33", "bin/bin34", "bin/bin35",
    "bin/bin36", "bin/bin37", "bin/bin38", "bin/bin39", "bin/bin40",
    "bin/bin41", "bin/bin42", "bin/bin43", "bin/bin44", "bin/bin45",
    "bin/bin46", "bin/bin47", "bin/bin48", "bin/bin49", "bin/bin50",
};

bool IsStartCode(int code) { return code == HeroineStart || (code >= 170 && code <= 180); }

bool IsCharacterStartCode(int code) { return code == HeroineStart || (code >= 170 && code <= 173); }

namespace {

// The character a start code plays with and its sheet; codes 174..180 have
// none.
const char* SheetOfStart(int code, int& character) {
    switch (code) {
        case HeroineStart: character = Norvek; return "gsx/m01.png";
        case 170: character = Dimeta; return "gsx/dimeta.png";
        case 171: character = Talsi; return "gsx/talsi.png";
        case 172: character = Lusk; return "gsx/lusk.png";
        case 173: character = Pellin; return "gsx/pellin.png";
        default: return nullptr;
    }
}

void PlaceStart(int col, int row) {
    player.x = CELL_SIZE * col;
    player.y = CELL_SIZE * row;
}

// A start cell that chooses the character: the old sheet goes in any case.
void TakeStartCharacter(int code) {
    DeleteImage(imageHandles.playerSheet, 0);
    imageHandles.playerSheet = -1;
    int character = player.character;
    const char* sheet = SheetOfStart(code, character);
    if (sheet == nullptr) return;
    player.character = character;
    imageHandles.playerSheet = LoadImageFile(sheet, 0);
}

void SpawnCell(int code, int col, int row) {
    const int x = CELL_SIZE * col, y = CELL_SIZE * row;
    if (code == Key) {
        // Only a key that found a slot can be taken, so only it is needed.
        const int before = stageObjectCount;
        SpawnStageObject(Key, x, y);
        if (stageObjectCount != before && keysNeeded < 255) keysNeeded += 1;
    } else if (code >= FirstLightCode) {
        SpawnLight(code, x, y);
    } else if (code == Empty) {
    } else if (code <= ClosedGoal) {
        SpawnStageObject(code, x, y);
    } else {
        SpawnEnemy(code - 100, col, row);
    }
}

// Spawns every cell but the starts in file order; a start places the player.
template <typename OnStart>
void BuildInFileOrder(const StageFile& image, OnStart onStart) {
    for (int offset = 0; offset < STAGE_CELLS; ++offset) {
        const int code = image.bytes[offset];
        const int col = offset % STAGE_COLS, row = offset / STAGE_COLS;
        if (IsStartCode(code))
            onStart(code, col, row);
        else
            SpawnCell(code, col, row);
    }
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The single-stage image is visited column by column, so of several starts
// the rightmost, then lowest, wins.
void BuildEditStage() {
    camera.x = 0;
    camera.y = 0;
    player.x = 0;
    player.y = 0;
    for (int col = 0; col < STAGE_COLS; ++col) {
        for (int row = 0; row < STAGE_ROWS; ++row) {
            const int code = editStage.bytes[STAGE_COLS * row + col];
            if (!IsStartCode(code)) continue;
            PlaceStart(col, row);
            TakeStartCharacter(code);
        }
    }
    for (int col = 0; col < STAGE_COLS; ++col) {
        for (int row = 0; row < STAGE_ROWS; ++row) {
            const int code = editStage.bytes[STAGE_COLS * row + col];
            if (!IsStartCode(code)) SpawnCell(code, col, row);
        }
    }
    DecodeStageHeader(editStage);
}

struct ExtraCharacter {
    int collection, column, row, startCode;
};
// Extra stages played with another character than their file's start.
constexpr ExtraCharacter extraCharacters[] = {
    {1, 1, 0, 172}, {1, 0, 1, 173}, {4, 0, 0, 171}, {4, 1, 0, 173}, {4, 0, 1, 172},
    {4, 1, 1, 172}, {4, 1, 2, 173}, {4, 0, 3, 171}, {4, 1, 3, 170}, {4, 0, 4, 170},
};

int ExtraStartCode(int fileCode) {
    for (const ExtraCharacter& e : extraCharacters) {
        if (e.collection == extraCollection && e.column == cursorColumn && e.row == cursorRow) return e.startCode;
    }
    return fileCode;
}

}  // namespace

// The header bytes pick pictures, tables and music: a byte outside its range
// is held to the nearest value the game knows.
void DecodeStageHeader(const StageFile& image) {
    sizeType = static_cast<std::int16_t>(Clamp(image.bytes[SIZE_TYPE_OFFSET], 1, 4));
    darkness = static_cast<std::int16_t>(Clamp(image.bytes[DARKNESS_OFFSET], 0, 2));
    stageWorld = static_cast<std::int16_t>(Clamp(image.bytes[WORLD_OFFSET], 1, 6));
    const int limit = Clamp(image.bytes[TIME_HUNDREDS_OFFSET], 0, 9) * 100 +
                      Clamp(image.bytes[TIME_TENS_OFFSET], 0, 9) * 10 + Clamp(image.bytes[TIME_UNITS_OFFSET], 0, 9);
    timeLimit = static_cast<std::int16_t>(limit);
    timeLeft = timeLimit;
}

void ReadStageFile(const char* path, StageFile& image) {
    FillBytes(image.bytes, 0, sizeof image.bytes);
    const int size = GetDataFileSize(path);
    if (size <= 0) return;
    const KitFile handle = OpenDataFile(path);
    if (handle == 0) return;
    ReadDataFile(image.bytes, size < STAGE_FILE_SIZE ? size : STAGE_FILE_SIZE, handle);
    CloseDataFile(handle);
}

void BuildStage() {
    if (gameState == SingleStagePlay) {
        BuildEditStage();
        return;
    }
    // The story keeps the character its mode chose: a start only places.
    const int n = stageNumber >= 1 && stageNumber <= 50 ? stageNumber : 0;
    ReadStageFile(stageNames[n], playStage);
    BuildInFileOrder(playStage, [](int, int col, int row) { PlaceStart(col, row); });
    DecodeStageHeader(playStage);
}

void BuildExtraStage(const char* path) {
    ReadStageFile(path, playStage);
    ResetPlayState();
    DeleteImage(imageHandles.playerSheet, 0);
    imageHandles.playerSheet = -1;
    BuildInFileOrder(playStage, [](int code, int col, int row) {
        PlaceStart(col, row);
        TakeStartCharacter(ExtraStartCode(code));
    });
    DecodeStageHeader(playStage);
}
