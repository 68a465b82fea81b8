// Building stages from files and from the single-stage image: starts, keys,
// header decoding and damaged files.
#include "core/stage/stage_builder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/stage/lights.h"
#include "core/stage/stage_objects.h"
#include "tests/stage/play_world.h"
#include "tests/play/play_support.h"

namespace {

// Each helper resets the play state itself before building, so a test can build twice in a row and
// each result shows only what the second build read.
class Builder : public PlayWorld {
protected:
    // Builds story stage 1 from the given file bytes.
    void BuildStory(const std::vector<std::uint8_t>& file) {
        // The bytes go to the path that stageNames[1] holds, so with stageNumber 1 and the
        // StageIntro state the story build reads this file.
        game_.WriteFile("bin/bin01", file);
        stageNumber = 1;
        gameState = StageIntro;
        ResetPlayState();
        BuildStage();
    }
    void BuildSingle(const StageImage& image) {
        // A single-stage build takes its cells from editStage rather than from a file, so the
        // image is copied there first.
        image.CopyTo(editStage);
        gameState = SingleStagePlay;
        ResetPlayState();
        BuildStage();
    }
    int LiveObjects() const {
        int n = 0;
        for (const StageObject& o : stageObjects) n += o.active == 1 ? 1 : 0;
        return n;
    }
};

// Story stages are numbered from 1, and each name carries the stage number in two digits under
// bin/.
TEST_F(Builder, StageNamesCoverEveryStoryStage) {
    EXPECT_STREQ(stageNames[0], "");
    EXPECT_STREQ(stageNames[1], "bin/bin01");
    EXPECT_STREQ(stageNames[10], "bin/bin10");
    EXPECT_STREQ(stageNames[50], "bin/bin50");
}

// Cells land at 20 pixels per column and row: the key at (5,5) is at 100,100, code 1 at row 29 is
// at y 580, and light 204 at (10,3) is at 200,60. Six cells become objects, code 204 becomes a
// light, and code 101 is counted as neither. The header digits 3, 0 and 7 give a time of 307.
TEST_F(Builder, StoryBuildSpawnsCellsAndDecodesTheHeader) {
    StageImage image;
    image.Put(0, 29, 1).Put(3, 10, 26).Put(5, 5, Key).Put(6, 5, Key).Put(7, 7, Goal).Put(9, 9, Coin);
    image.Put(10, 3, 204).Put(12, 12, 101).Header(4, 3, 0, 7, 2, 5);
    BuildStory(image.bytes);
    EXPECT_EQ(stageObjectCount, 6);
    EXPECT_EQ(keysNeeded, 2);
    EXPECT_EQ(coinsInStage, 1);
    EXPECT_EQ(lightCount, 1);
    EXPECT_EQ(lights[0].x, 200);
    EXPECT_EQ(lights[0].y, 60);
    // File order: row by row.
    EXPECT_EQ(stageObjects[0].code, Key);
    EXPECT_EQ(stageObjects[0].x, 100);
    EXPECT_EQ(stageObjects[0].y, 100);
    EXPECT_EQ(stageObjects[5].code, 1);
    EXPECT_EQ(stageObjects[5].y, 580);
    EXPECT_EQ(sizeType, 4);
    EXPECT_EQ(timeLimit, 307);
    EXPECT_EQ(timeLeft, 307);
    EXPECT_EQ(darkness, 2);
    EXPECT_EQ(stageWorld, 5);
}

// In row order the cells come as (70,5), then (2,8), then (3,10). The last of these, code 171,
// puts the player at 60,200. A story build keeps the character and the sheet it had.
TEST_F(Builder, StoryStartIsTheLastInFileOrderAndKeepsTheCharacter) {
    StageImage image;
    image.Put(70, 5, HeroineStart).Put(3, 10, 171).Put(2, 8, 97);
    player.character = Lusk;
    const int sheet = imageHandles.playerSheet;
    BuildStory(image.bytes);
    EXPECT_EQ(player.x, 60);
    EXPECT_EQ(player.y, 200);
    EXPECT_EQ(player.character, Lusk);
    EXPECT_EQ(imageHandles.playerSheet, sheet);
}

// In column order the cells come as column 3, then column 70 at rows 2 and 5. So code 172 at
// (70,5) wins: the player goes to 1400,100, takes Lusk and gets a sheet loaded, and the camera
// returns to 0,0.
TEST_F(Builder, SingleStageStartIsTheLastInColumnOrderAndChoosesTheCharacter) {
    StageImage image;
    image.Put(3, 10, HeroineStart).Put(70, 5, 172).Put(70, 2, 170);
    camera.x = 300;
    camera.y = -100;
    BuildSingle(image);
    EXPECT_EQ(player.x, 1400);
    EXPECT_EQ(player.y, 100);
    EXPECT_EQ(player.character, Lusk);
    EXPECT_EQ(camera.x, 0);
    EXPECT_EQ(camera.y, 0);
    EXPECT_NE(imageHandles.playerSheet, -1);
}

// With no start cell the player is moved to 0,0 rather than left at 333,444, and the ordinary
// block still spawns.
TEST_F(Builder, SingleStageWithoutAStartBeginsAtTheOrigin) {
    StageImage image;
    image.Put(5, 5, 26);
    player.x = 333;
    player.y = 444;
    BuildSingle(image);
    EXPECT_EQ(player.x, 0);
    EXPECT_EQ(player.y, 0);
    EXPECT_EQ(stageObjectCount, 1);
}

// Code 180 moves the player to column 4 (x 80) but sets no character and loads no sheet, which
// stays -1.
TEST_F(Builder, StartCodesWithoutACharacterOnlyPlaceThePlayer) {
    StageImage image;
    image.Put(4, 4, 180);
    player.character = Talsi;
    BuildSingle(image);
    EXPECT_EQ(player.x, 80);
    EXPECT_EQ(player.character, Talsi);
    EXPECT_EQ(imageHandles.playerSheet, -1);
}

TEST_F(Builder, StartCellsAreNeverSpawned) {
    StageImage image;
    int col = 0;
    // The eight start codes sit along row 0 and are built in both modes. None of them may leave an
    // object, a light or a taken enemy slot.
    for (int code : {97, 170, 171, 172, 173, 174, 177, 180}) image.Put(col++, 0, code);
    for (int single : {0, 1}) {
        SCOPED_TRACE(single);
        if (single)
            BuildSingle(image);
        else
            BuildStory(image.bytes);
        EXPECT_EQ(stageObjectCount, 0);
        EXPECT_EQ(lightCount, 0);
        for (const Enemy& e : enemies) EXPECT_EQ(e.state, EnemyFree);
    }
}

TEST_F(Builder, OnlyKeysThatFindASlotAreNeeded) {
    for (int room : {0, 1}) {
        SCOPED_TRACE(room);
        StageImage image;
        // Column order: 2000 blocks (minus room) fill the pool before the keys.
        int placed = 0;
        // At 30 rows per column, the 2000 blocks fill about 67 columns. The keys sit in column 79,
        // so in column order they come last.
        for (int col = 0; col < STAGE_COLS && placed < MAX_STAGE_OBJECTS - room; ++col)
            for (int row = 0; row < 30 && placed < MAX_STAGE_OBJECTS - room; ++row, ++placed) image.Put(col, row, 26);
        image.Put(79, 58, Key).Put(79, 59, Key);
        BuildSingle(image);
        EXPECT_EQ(stageObjectCount, MAX_STAGE_OBJECTS);
        // With no room left neither key is counted. With one free slot the first key takes it and
        // only that key is needed.
        EXPECT_EQ(keysNeeded, room);
    }
}

TEST_F(Builder, ShortFileLeavesNothingOfThePreviousStage) {
    StageImage full;
    // The first build fills all 80 cells of row 20 and sets a header. The second build must not
    // inherit either of them.
    for (int col = 0; col < STAGE_COLS; ++col) full.Put(col, 20, 26);
    full.Header(3, 2, 0, 0, 1, 3);
    BuildStory(full.bytes);
    ASSERT_EQ(stageObjectCount, STAGE_COLS);

    StageImage small;
    small.Put(1, 0, 26);
    // Only the first 100 bytes survive, so the header is missing and every header value falls back
    // to what zero bytes give: size 1, time 0, darkness 0, world 1. The rest of the stage is
    // cleared too, not kept from the first build.
    BuildStory(std::vector<std::uint8_t>(small.bytes.begin(), small.bytes.begin() + 100));
    EXPECT_EQ(stageObjectCount, 1);
    EXPECT_EQ(darkness, 0);
    EXPECT_EQ(timeLimit, 0);
    EXPECT_EQ(sizeType, 1);
    EXPECT_EQ(stageWorld, 1);
}

TEST_F(Builder, LongFileFillsOnlyTheImage) {
    StageImage image;
    image.Put(79, 59, 26).Header(2, 0, 9, 9, 1, 2);
    std::vector<std::uint8_t> file = image.bytes;
    // The extra bytes are all block code 26. Exactly one object and a time of 99 show that only
    // one file's worth of bytes was read.
    file.resize(3 * STAGE_FILE_SIZE, 26);
    editStage.bytes[0] = 0x5A;  // the image after playStage stays as it was
    BuildStory(file);
    EXPECT_EQ(stageObjectCount, 1);
    EXPECT_EQ(sizeType, 2);
    EXPECT_EQ(timeLimit, 99);
    EXPECT_EQ(editStage.bytes[0], 0x5A);
}

TEST_F(Builder, MissingFileIsNotReadAndBuildsAnEmptyStage) {
    StageImage image;
    image.Put(3, 3, 26);
    BuildStory(image.bytes);
    ASSERT_EQ(stageObjectCount, 1);
    // The stage number and state stay as they were, so calling ResetPlayState and BuildStage
    // directly rebuilds from the now absent file. Cell (3,3) reads back as 0, so playStage is
    // cleared rather than left holding the previous build.
    std::remove(game_.Path("bin/bin01").c_str());
    ResetPlayState();
    BuildStage();
    EXPECT_EQ(stageObjectCount, 0);
    EXPECT_EQ(playStage.bytes[80 * 3 + 3], 0);
    EXPECT_EQ(sizeType, 1);
}

TEST_F(Builder, HeaderBytesOutOfRangeAreHeldToTheirRanges) {
    struct Case {
        int size, hundreds, tens, units, dark, world;
        int expectSize, expectTime, expectDark, expectWorld;
    };
    // The size is held to 1..4, the time to at most 999, darkness to at most 2 and the world to
    // 1..6. Digits of 10 or 255 all give 999, and 9, 9, 9 passes through as 999 unchanged.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 1, 0, 0, 1},
        {5, 10, 10, 10, 3, 7, 4, 999, 2, 6},
        {255, 255, 255, 255, 255, 255, 4, 999, 2, 6},
        {3, 9, 9, 9, 2, 6, 3, 999, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        StageImage image;
        image.Header(c.size, c.hundreds, c.tens, c.units, c.dark, c.world);
        BuildSingle(image);
        EXPECT_EQ(sizeType, c.expectSize);
        EXPECT_EQ(timeLimit, c.expectTime);
        EXPECT_EQ(darkness, c.expectDark);
        EXPECT_EQ(stageWorld, c.expectWorld);
    }
}

TEST_F(Builder, ExtraStageListPositionChoosesTheCharacter) {
    struct Case {
        int collection, column, row, character;
    };
    // Stages that play with another character than their file's start;
    // every other position keeps the heroine of the file.
    const Case cases[] = {
        {1, 1, 0, Lusk}, {1, 0, 1, Pellin}, {1, 0, 0, Norvek}, {2, 1, 0, Norvek}, {3, 0, 1, Norvek},
        {4, 0, 0, Talsi}, {4, 1, 3, Dimeta}, {4, 0, 4, Dimeta}, {4, 1, 2, Pellin}, {4, 0, 2, Norvek},
    };
    StageImage image;
    image.Put(4, 4, HeroineStart).Put(6, 6, Key).Put(7, 6, 26).Header(2, 0, 5, 0, 1, 4);
    // The same file is built for every position. The header gives size 2 and time 050, and the
    // heroine start at (4,4) puts the player at 80,80.
    game_.WriteFile("bin/extra.stg", image.bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.collection << " " << c.column << " " << c.row);
        extraCollection = static_cast<std::int16_t>(c.collection);
        cursorColumn = c.column;
        cursorRow = c.row;
        player.character = Lusk;
        stageObjects[5].active = 1;  // left over: the build resets the play state itself
        keysNeeded = 3;
        // The key and the block make two objects and one needed key. This holds despite keysNeeded
        // being set to 3 just before the call.
        BuildExtraStage("bin/extra.stg");
        EXPECT_EQ(player.character, c.character);
        EXPECT_NE(imageHandles.playerSheet, -1);
        EXPECT_EQ(player.x, 80);
        EXPECT_EQ(player.y, 80);
        EXPECT_EQ(stageObjectCount, 2);
        EXPECT_EQ(stageObjects[5].active, 0);
        EXPECT_EQ(keysNeeded, 1);
        EXPECT_EQ(sizeType, 2);
        EXPECT_EQ(timeLimit, 50);
    }
}

}  // namespace
