// The extra-stage collections and list, stepped from the title: browsing,
// the info panel's pages, and a stage played, recorded and resumed.
#include <gtest/gtest.h>

#include <cstring>

#include "core/assets.h"
#include "screens/extra_stage_info.h"
#include "tests/screens/screen_game.h"

namespace {

class ExtraGame : public ScreenGame {
public:
    explicit ExtraGame(const Bytes& progressFile = Progress(), const GameSetup& setup = GameSetup{{}, {}, true})
        : ScreenGame(progressFile, {}, setup) {
        ChooseTitleItem(3);
        EXPECT_EQ(gameState, ExtraCollections);
        game.Step();
    }
    // From the menu: the collection's panel, then its list's first frame.
    void OpenCollection(int collection) {
        Tap(PAD_LEFT);
        Tap(PAD_UP, 2);
        if (collection % 2 == 0) Tap(PAD_RIGHT);
        if (collection > 2) Tap(PAD_DOWN);
        Tap(DECIDE);
        ASSERT_EQ(gameState, ExtraStageListState);
        ASSERT_EQ(extraCollection, collection);
        game.Step();
    }
    void MoveTo(int column, int row) {
        Tap(PAD_UP, 7);
        Tap(PAD_LEFT);
        Tap(PAD_DOWN, row);
        if (column == 1) Tap(PAD_RIGHT);
        ASSERT_EQ(cursorColumn, column);
        ASSERT_EQ(cursorRow, row);
    }
};

TEST(ExtraCollections, MenuAndListsMoveAndReturn) {
    ExtraGame g;
    EXPECT_EQ(cursorColumn, 0);
    EXPECT_EQ(cursorRow, 0);
    g.game.ClearLog();
    g.Tap(PAD_UP);  // the sound plays though the cursor stays
    EXPECT_EQ(cursorRow, 0);
    EXPECT_EQ(g.Sounds("se/25.wav"), 1);

    g.OpenCollection(3);
    EXPECT_EQ(cursorColumn, 0);
    EXPECT_EQ(cursorRow, 0);
    g.MoveTo(1, 5);
    g.Tap(PAD_DOWN);  // onto the back button
    EXPECT_EQ(cursorRow, 6);
    g.Tap(PAD_LEFT);
    g.game.ClearLog();
    g.Tap(PAD_DOWN);  // the last row: no move, but the sound
    EXPECT_EQ(cursorRow, 6);
    EXPECT_EQ(g.Sounds("se/25.wav"), 1);

    g.Tap(CANCEL);
    EXPECT_EQ(gameState, ExtraCollections);
    g.OpenCollection(4);
    g.MoveTo(1, 4);  // the back button of collection 4
    g.Tap(DECIDE);
    EXPECT_EQ(gameState, ExtraCollections);
    EXPECT_EQ(cursorColumn, 1);  // on the panel just left
    EXPECT_EQ(cursorRow, 1);

    g.Tap(PAD_DOWN);
    g.Tap(DECIDE);
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(cursorColumn, 1);
}

TEST(ExtraCollections, ClearedMarksShowOnlyForAllCoins) {
    Bytes data = Progress();
    data[101] = AllCoinsCleared;
    data[102] = StageCleared;
    data[133] = AllCoinsCleared;  // the last stage of collection 3
    ExtraGame g(data);
    g.OpenCollection(1);
    g.game.ClearLog();
    g.game.Step();
    int marks = 0;
    for (const auto& e : g.Drawn("gsx/font1.png")) marks += e.srcX == 289 && e.srcY == 282;
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(g.DrawnAt("gsx/font1.png", 21, 120, 289, 282));
    g.Tap(CANCEL);
    g.OpenCollection(3);
    g.game.ClearLog();
    g.game.Step();
    EXPECT_TRUE(g.DrawnAt("gsx/font1.png", 21, 70 + 60 * 6, 289, 282));
}

TEST(ExtraStageInfo, PanelShowsThePageTheStageHas) {
    struct Case {
        const char* name;
        int collection, column, row;
        int pageChoice;  // what cursor holds when the panel is drawn
        int creatorY;    // -1: the back hint instead
        int markerSrcY;  // -1: no marker
        int lines, firstLineY;
    };
    const Case cases[] = {
        {"first stage, page 0", 1, 0, 0, 0, 457, 12, 5, 479},
        {"first stage, page 1", 1, 0, 0, 1, 457, 42, 5, 479},
        {"collection 3 two pages, page 1", 3, 0, 0, 1, 500, 42, 1, 522},
        {"collection 3 one page after Special", 3, 1, 0, 1, 500, -1, 3, 522},
        {"collection 2 one line", 2, 1, 0, 0, 495, -1, 1, 517},
        {"collection 4 two lines", 4, 0, 4, 0, 495, -1, 2, 517},
        // The pause menu leaves its own item in cursor during the play.
        {"pause item 2 on a two-page stage", 3, 0, 1, 2, 500, 12, 3, 522},
        {"back button, collection 3", 3, 1, 6, 0, -1, -1, 0, 500},
        {"back button, collection 1", 1, 1, 2, 1, -1, -1, 0, 495},
    };
    ExtraGame g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (gameState == ExtraStageListState) g.Tap(CANCEL);
        g.OpenCollection(c.collection);
        g.MoveTo(c.column, c.row);
        cursor = c.pageChoice;
        g.game.ClearLog();
        g.game.Step();
        const std::vector<DrawLogEntry> texts = g.Texts();
        std::vector<DrawLogEntry> markers;
        for (const auto& e : g.Drawn("gsx/user.png")) {
            if (e.srcX == 470) markers.push_back(e);
        }
        if (c.creatorY < 0) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].y, c.firstLineY);
            EXPECT_EQ(texts[0].colour, MakeColorCode(255, 255, 255));
            EXPECT_TRUE(markers.empty());
            continue;
        }
        const ExtraStageInfo* info = InfoOfCell(c.collection, c.column, c.row);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(texts.size(), static_cast<size_t>(1 + c.lines));
        EXPECT_EQ(texts[0].y, c.creatorY);
        EXPECT_EQ(texts[0].path, info->creator);
        EXPECT_EQ(texts[0].colour, MakeColorCode(255, 128, 128));
        EXPECT_EQ(texts[0].h, 14);  // the extra screens' text size
        for (int i = 0; i < c.lines; ++i) EXPECT_EQ(texts[1 + i].y, c.firstLineY + 22 * i);
        if (c.markerSrcY < 0) {
            EXPECT_TRUE(markers.empty());
        } else {
            ASSERT_EQ(markers.size(), 1u);
            EXPECT_EQ(markers[0].srcY, c.markerSrcY);
            EXPECT_EQ(markers[0].x, 590);
        }
    }
}

TEST(ExtraStageInfo, SpecialSwitchesAndAnyMoveResetsThePage) {
    ExtraGame g;
    g.OpenCollection(3);
    g.Tap(SPECIAL);
    EXPECT_EQ(cursor, 1);
    g.Tap(SPECIAL);
    EXPECT_EQ(cursor, 0);
    g.Tap(SPECIAL);
    g.Tap(PAD_LEFT);  // no move, still a reset
    EXPECT_EQ(cursor, 0);
}

TEST(ExtraStageInfo, TableFitsTheLayout) {
    int stages[5] = {};
    for (const ExtraStageInfo& info : extraStageInfo) {
        SCOPED_TRACE(testing::Message() << info.collection << " " << info.column << " " << info.row);
        ++stages[info.collection];
        EXPECT_EQ(std::strncmp(info.creator, "\x90\xBB\x8D\xEC\x8E\xD2\x81\x46", 8), 0);  // 製作者：
        EXPECT_GE(info.page0Count, 1);
        EXPECT_LE(info.page0Count, INFO_PAGE_LINES);
        EXPECT_LE(info.page1Count, INFO_PAGE_LINES);
        const bool firstOfFirst = info.collection == 1 && info.column == 0 && info.row == 0;
        if (info.page1Count > 0) {
            EXPECT_TRUE(firstOfFirst || info.collection == 3);
        }
        if (info.page0Count == 5) {
            EXPECT_TRUE(firstOfFirst);
        }
        for (int p = 0; p < 2; ++p) {
            const int count = p == 0 ? info.page0Count : info.page1Count;
            for (int i = 0; i < count; ++i) {
                const char* line = p == 0 ? info.page0[i] : info.page1[i];
                ASSERT_NE(line, nullptr);
                EXPECT_LE(std::strlen(line), 96u);
                EXPECT_EQ(std::strchr(line, '%'), nullptr);
            }
        }
    }
    EXPECT_EQ(stages[1], 5);
    EXPECT_EQ(stages[2], 5);
    EXPECT_EQ(stages[3], 13);
    EXPECT_EQ(stages[4], 9);
}

TEST(ExtraStages, AStageIsPlayedRecordedAndTheListResumesOnIt) {
    struct Case {
        int column, row;
        int progressByte;
        int character;
        bool fromEditImage;
    };
    const Case cases[] = {{0, 0, 101, Norvek, true}, {0, 1, 103, Pellin, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progressByte);
        ExtraGame g;
        g.OpenCollection(1);
        g.MoveTo(c.column, c.row);
        g.Tap(DECIDE);
        ASSERT_EQ(gameState, SingleStagePlay);
        EXPECT_EQ(extraStagePlay, 1);
        EXPECT_EQ(extraStageId, c.progressByte);
        EXPECT_EQ(stageNumber, 10 * (stageWorld - 1) + 1);
        EXPECT_EQ(player.character, c.character);
        if (c.fromEditImage) {
            const Bytes file = g.game.ReadFile("gsx/11.stg");
            ASSERT_EQ(file.size(), 4880u);
            EXPECT_EQ(std::memcmp(editStage.bytes, file.data(), 4880), 0);
        } else {
            EXPECT_STREQ(extraStagePath, "gsx/13.stg");
        }

        // The placeholder stages are cleared by holding Right.
        ASSERT_TRUE(g.game.StepUntil([] { return gameState != SingleStagePlay; }, PAD_RIGHT, 5000));
        EXPECT_EQ(gameState, ExtraStageListState);
        EXPECT_EQ(extraStagePlay, 0);
        const Bytes saved = g.game.ReadFile("data.dat");
        ASSERT_EQ(saved.size(), 150u);
        for (int id = 101; id <= 149; ++id) {
            if (id == c.progressByte) {
                EXPECT_GE(saved[id], StageCleared);
            } else {
                EXPECT_EQ(saved[id], NotCleared) << id;
            }
        }
        g.game.ClearLog();
        g.game.Step();
        EXPECT_EQ(gameState, ExtraStageListState);
        EXPECT_EQ(cursorColumn, c.column);
        EXPECT_EQ(cursorRow, c.row);
        // The highlighted entry is drawn opaque; the mark shows with all coins.
        const int y = c.row == 0 ? 115 : 192;
        bool opaque = false;
        for (const auto& e : g.Drawn("gsx/user_name.png")) opaque = opaque || (e.y == y + 13 && e.blendMode == 0);
        EXPECT_TRUE(opaque);
        EXPECT_EQ(g.DrawnAt("gsx/font1.png", 21, c.row == 0 ? 120 : 197, 289, 282),
                  saved[c.progressByte] == AllCoinsCleared);
    }
}

TEST(ExtraStages, CollectionFourIsBuiltWithItsCharacter) {
    ExtraGame g;
    g.OpenCollection(4);
    g.MoveTo(1, 0);
    g.Tap(DECIDE);
    ASSERT_EQ(gameState, SingleStagePlay);
    EXPECT_STREQ(extraStagePath, "gsx/92.stg");
    EXPECT_EQ(extraStageId, 142);
    EXPECT_EQ(player.character, Pellin);
    EXPECT_EQ(stageNumber, 10 * (stageWorld - 1) + 1);
}

TEST(ExtraStages, StageFilesAreReadWithinTheImage) {
    // A file longer than a stage and a missing one.
    GameSetup setup{{"gsx/21.stg"}, {"gsx"}, true};
    StageImage stage;
    stage.Row(28, 0, 40, 1).Put(2, 25, HeroineStart).Put(36, 25, Goal);
    Bytes longer = stage.bytes;
    longer.resize(6000, 0xEE);
    Bytes data = Progress();
    ExtraGame g(data, setup);
    g.game.WriteFile("gsx/11.stg", longer);
    g.OpenCollection(1);
    g.Tap(DECIDE);
    ASSERT_EQ(gameState, SingleStagePlay);
    EXPECT_EQ(std::memcmp(editStage.bytes, stage.bytes.data(), 4880), 0);
    g.game.Step(0, 5);
    EXPECT_EQ(gameState, SingleStagePlay);

    g.Tap(PAUSE);
    ASSERT_EQ(paused, 1);
    g.Tap(PAD_DOWN, 2);
    g.Tap(DECIDE);  // Quit
    ASSERT_TRUE(g.game.StepUntil([] { return gameState == Title; }, 0, 10));
    g.ChooseTitleItem(3);
    g.game.Step();
    g.OpenCollection(2);
    g.Tap(DECIDE);  // gsx/21.stg is missing: an empty stage, no read at all
    EXPECT_EQ(gameState, SingleStagePlay);
    for (std::uint8_t byte : editStage.bytes) ASSERT_EQ(byte, 0);
    g.game.Step(0, 5);
}

}  // namespace

namespace {

// The pause menu keeps its item in cursor, which is also the list's info
// page: a menu closed with Pause on its second item must not bring the list
// back on the second page.
TEST(ExtraStages, ListComesBackOnTheFirstInfoPageAfterThePauseMenu) {
    ExtraGame g;
    g.OpenCollection(3);  // its first stage has two pages
    g.Tap(DECIDE);
    ASSERT_EQ(gameState, SingleStagePlay);
    g.game.Step(0, 3);
    g.Tap(PAUSE);
    ASSERT_EQ(paused, 1);
    g.Tap(PAD_DOWN);
    g.Tap(PAUSE);  // closed on Retry without choosing it
    ASSERT_EQ(paused, 0);
    ASSERT_EQ(cursor, 1);
    ASSERT_TRUE(g.game.StepUntil([] { return gameState != SingleStagePlay; }, PAD_RIGHT, 5000));
    ASSERT_EQ(gameState, ExtraStageListState);
    g.game.ClearLog();
    g.game.Step();
    EXPECT_EQ(cursor, 0);
    int markers = 0;
    for (const auto& e : g.Drawn("gsx/user.png")) {
        if (e.srcX != 470) continue;
        ++markers;
        EXPECT_EQ(e.srcY, 12);  // the first page's marker
    }
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(g.Texts().size(), 4u);  // the creator and page 0's three lines
}

}  // namespace

namespace {

// The attack button held into the goal, or into a death, must not start the
// stage again on the list's first frame back: the list waits for a release.
TEST(ExtraStages, ADecideHeldFromPlayDoesNotRestartTheStage) {
    struct Case {
        const char* name;
        bool die;
    };
    for (const Case& c : {Case{"clear", false}, Case{"death", true}}) {
        SCOPED_TRACE(c.name);
        ExtraGame g;
        g.OpenCollection(1);
        g.Tap(DECIDE);
        ASSERT_EQ(gameState, SingleStagePlay);
        g.game.Step(0, 3);
        if (c.die) {
            player.state = Dying;
            player.fadeCounter = 0;
        }
        ASSERT_TRUE(g.game.StepUntil([] { return gameState != SingleStagePlay; }, PAD_RIGHT | DECIDE, 6000));
        ASSERT_EQ(gameState, ExtraStageListState);
        g.game.Step(PAD_RIGHT | DECIDE, 5);
        EXPECT_EQ(gameState, ExtraStageListState);
        EXPECT_EQ(extraStagePlay, 0);
        g.game.Step(0);
        g.Tap(DECIDE);  // a fresh press plays the stage again
        EXPECT_EQ(gameState, SingleStagePlay);
    }
}

}  // namespace
