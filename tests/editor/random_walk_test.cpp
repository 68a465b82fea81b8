// Random presses through every editor screen, test play and play from the
// list included: whatever the player does, the editor's fields stay in their
// ranges and its counters equal the grid. Random placements and erasures on a
// grid at the editor's limits: each is refused exactly when it would pass a
// limit or overflow a pool of the built stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "core/records.h"
#include "editor/editor_records.h"
#include "tests/editor/editor_support.h"

namespace {

// Empty when everything holds, else what does not.
std::string Broken() {
    std::ostringstream why;
    const auto check = [&why](bool ok, const char* what) {
        if (!ok) why << what << "; ";
    };
    if (gameState == SingleStagePlay && !stateInitialised) {
        // Just built from the editor's image: every cell found its slot.
        int objects = 0, lamps = 0;
        for (int i = 0; i < STAGE_CELLS; ++i) {
            const int code = editStage.bytes[i];
            const bool start = code == HeroineStart || (code >= 170 && code <= 180);
            objects += code >= 1 && code <= ClosedGoal && !start ? 1 : 0;
            lamps += code >= FirstLightCode ? 1 : 0;
        }
        check(stageObjectCount == objects && lightCount == lamps, "built stage");
    }
    // A screen entered this frame sets its fields up on its first frame.
    if (!stateInitialised) return "";
    if (gameState == Editor) {
        check(camera.x >= 0 && camera.x <= 40 && camera.y >= 0 && camera.y <= 30, "view");
        check(player.x >= 0 && player.x <= 39 && player.y >= 0 && player.y <= 29, "cursor");
        const EditorState kept = editorState;
        RecountCells();
        check(kept.blockCount == editorState.blockCount && kept.itemCount == editorState.itemCount &&
                  kept.enemyCount == editorState.enemyCount && kept.startCount == editorState.startCount &&
                  kept.goalCount == editorState.goalCount,
              "counters");
        editorState = kept;
        check(editorState.blockCount <= MAX_EDITOR_BLOCKS && editorState.itemCount <= MAX_EDITOR_ITEMS &&
                  editorState.enemyCount <= MAX_EDITOR_ENEMIES && editorState.startCount <= MAX_EDITOR_STARTS &&
                  editorState.goalCount <= MAX_EDITOR_GOALS,
              "limits");
        check(CategoryOf(editorState.selectedCode) != NoCategory, "selected code");
        switch (editorState.editorMode) {
            case Placing: break;
            case EditorMenu: check(cursor >= 0 && cursor <= 6, "menu cursor"); break;
            case BlockPalette: check(cursorColumn >= 0 && cursorColumn <= 5 && cursorRow >= 0 && cursorRow <= 4, "blocks"); break;
            case EnemyItemPalette:
                check(cursorColumn >= 0 && cursorColumn <= 4 && cursorRow >= 0 && cursorRow <= 3, "enemies");
                break;
            case StageSettings:
                check(cursorRow >= 0 && cursorRow <= 4 && cursorColumn >= 1 && cursorColumn <= 6, "settings");
                check(editorState.editTime >= 0 && editorState.editTime <= 999, "time");
                break;
            case SizeChange: check(cursorColumn >= 0 && cursorColumn <= 1 && cursorRow >= 0 && cursorRow <= 2, "size"); break;
            case QuitConfirm: check(cursor == 0 || cursor == 1, "quit box"); break;
            default: check(false, "mode");
        }
        check(sizeType >= 1 && sizeType <= 4 && editStage.bytes[SIZE_TYPE_OFFSET] == sizeType, "size type");
        check(stageWorld >= 1 && stageWorld <= 6 && editStage.bytes[WORLD_OFFSET] == stageWorld, "world");
    } else if (gameState == UserStageList) {
        check(listCursor >= 0 && listCursor <= 5 && listScroll >= 0 && listScroll <= 44, "list");
        check(phase == 0 || (phase == 1 && cursor >= 0 && cursor <= 3), "panel");
        check(phase == 0 || slotExists[listScroll + listCursor] || (cursor != 0 && cursor != 2), "greyed item");
    } else if (gameState == NewStage) {
        check(cursorColumn >= 0 && cursorColumn <= 1 && cursorRow >= 0 && cursorRow <= 2, "sizes");
    } else if (gameState == SaveStage) {
        check(cursor >= 0 && cursor <= 15 && cursorRow >= 0 && cursorRow <= 3 && cursorColumn >= 0 && cursorColumn <= 18,
              "keyboard");
        for (int i = 0; i < 15; ++i) check(IsNameGlyph(nameEntry[i]) || nameEntry[i] == BLANK_GLYPH, "name");
    }
    return why.str();
}

// Every editor frame draws the whole grid: fewer presses under the sanitizers.
constexpr int PRESSES = SANITIZED ? 800 : 4000;

TEST(EditorRandomWalk, FieldsStayInRangeAndCountersMatchTheGrid) {
    EditorGame e(50, 2, 1);  // every world and every start code open
    e.WriteSlot(2, NamedStage({1, 2, 3}, 4, 5, 3));
    std::mt19937 random(11);
    const int keys[] = {0, 0, 0, PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, DECIDE, DECIDE, CANCEL, SPECIAL, PAUSE,
                        DECIDE | PAD_RIGHT, CANCEL | PAD_DOWN};
    e.EnterList();
    int playFrames = 0;
    for (int press = 0; press < PRESSES; ++press) {
        if (gameState == Title || gameState == TitleMusic) {
            // Back into the list through the title's user-stages item.
            e.Tap(cursor == 2 ? DECIDE : cursor < 2 ? PAD_DOWN : PAD_UP);
            continue;
        }
        if (gameState == SingleStagePlay) {
            // A while of play, then a death ends it whichever way it started.
            if (++playFrames == 200) {
                player.state = Dying;
                player.fadeCounter = 0;
            }
            if (playFrames > 200) {
                e.game.Step(0);
                continue;
            }
        } else {
            playFrames = 0;
        }
        const int bits = keys[random() % (sizeof keys / sizeof keys[0])];
        const int hold = 1 + static_cast<int>(random() % 4);
        e.game.Step(bits, hold);
        const std::string broken = Broken();
        ASSERT_EQ(broken, "") << "press " << press << " state " << gameState << " mode " << editorState.editorMode;
    }
}

// ---- placements at the limits ----------------------------------------------------------------

// The editor's categories with their limits, and the pools a built stage
// fills with their sizes, as the game defines them.
enum Group : int { Blocks, Items, Enemies, Starts, Goals, GROUPS, NoGroup = GROUPS };
constexpr int groupLimit[GROUPS] = {2000, 20, 40, 1, 1};
const char* const groupName[GROUPS] = {"blocks", "items", "enemies", "start", "goal"};
enum Pool : int { Objects, Lights, EnemySlots, POOLS, NoPool = POOLS };
constexpr int poolSize[POOLS] = {2000, 100, 40};
const char* const poolName[POOLS] = {"objects", "lights", "enemies"};

Group GroupOf(int code) {
    if ((code >= 1 && code <= 79) || code >= 201) return Blocks;
    if ((code >= 80 && code <= 96) || code == 98) return Items;
    if (code >= 101 && code <= 149) return Enemies;
    if (code == 97 || (code >= 170 && code <= 180)) return Starts;
    if (code == 99) return Goals;
    return NoGroup;
}

Pool PoolOf(int code) {
    if (code == 0 || GroupOf(code) == Starts) return NoPool;
    if (code >= 201) return Lights;
    return code <= 100 ? Objects : EnemySlots;
}

// The grid counted by category and by pool (the last entries: neither).
struct Tally {
    int group[GROUPS + 1] = {};
    int pool[POOLS + 1] = {};
};
Tally CountGrid() {
    Tally t;
    for (int i = 0; i < STAGE_CELLS; ++i) {
        t.group[GroupOf(editStage.bytes[i])] += 1;
        t.pool[PoolOf(editStage.bytes[i])] += 1;
    }
    return t;
}

// The corner kept empty around the start, so that a test play neither
// starts on an enemy nor next to the goal: no play ends before the pause.
constexpr int START_COLUMN = 2, START_ROW = 2;
bool InStartCorner(int cell) { return cell % STAGE_COLS < 6 && cell / STAGE_COLS < 7; }

// A Large stage with the start in its corner and the given numbers of cells
// of each code family strewn over the rest, so that placements land both on
// empty and on full cells.
StageImage CrowdedStage(int terrain, int lamps, int items, int enemies, bool goal, unsigned seed) {
    std::vector<int> codes;
    const auto add = [&codes](int count, std::initializer_list<int> family) {
        for (int i = 0; i < count; ++i) codes.push_back(family.begin()[i % family.size()]);
    };
    add(terrain, {20, 1, 30, 48, 79});
    add(lamps, {204, 210});
    add(items, {Coin, 80, Key});
    add(enemies, {101, 123});
    add(goal ? 1 : 0, {Goal});
    std::vector<int> cells;
    for (int i = 0; i < STAGE_CELLS; ++i) {
        if (!InStartCorner(i)) cells.push_back(i);
    }
    codes.resize(cells.size(), 0);
    std::mt19937 random(seed);
    std::shuffle(codes.begin(), codes.end(), random);
    StageImage image = NamedStage({1}, 4);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        image.bytes[static_cast<std::size_t>(cells[i])] = static_cast<std::uint8_t>(codes[i]);
    }
    return image.Put(START_COLUMN, START_ROW, HeroineStart);
}

// Test play of the grid and straight back through the pause menu's Back to
// editor, then the menu closed: empty when the built stage holds every cell.
std::string BuildsWhole(EditorGame& e, const Tally& t) {
    // The menu's cursor is put on Test play rather than stepped there: the
    // walk runs hundreds of test plays.
    e.Tap(SPECIAL);
    if (editorState.editorMode != EditorMenu) return "no menu";
    cursor = 4;
    e.Tap(DECIDE);
    if (gameState != SingleStagePlay) return "no test play";
    int enemiesBuilt = 0;
    for (const Enemy& enemy : enemies) enemiesBuilt += enemy.state != EnemyFree ? 1 : 0;
    std::ostringstream why;
    const int built[POOLS] = {stageObjectCount, lightCount, enemiesBuilt};
    for (int p = 0; p < POOLS; ++p) {
        if (built[p] != t.pool[p] || built[p] > poolSize[p]) {
            why << poolName[p] << " built " << built[p] << " of " << t.pool[p] << " cells; ";
        }
    }
    // Should the play end before the pause (an enemy walking into the
    // start), the death brings the editor back.
    e.game.Step(0);
    if (player.state == Normal) {
        e.Tap(PAUSE);
        e.Tap(PAD_DOWN);
        e.Tap(DECIDE);
    }
    if (gameState != Editor) e.game.StepUntil([] { return gameState == Editor; }, 0, 1000);
    if (gameState != Editor || editorState.editorMode != EditorMenu) return why.str() + "not back in the editor";
    e.Tap(CANCEL);
    if (editorState.editorMode != Placing) return why.str() + "menu still open";
    return why.str();
}

// Every step may run a test play: fewer steps under the sanitizers.
constexpr int STEPS = SANITIZED ? 60 : 100;

TEST(EditorRandomWalk, PlacementsAtTheLimitsAreRefusedExactlyWhenAPoolWouldOverflow) {
    struct Case {
        const char* what;
        int terrain, lamps, items, enemies;
        bool goal;
        unsigned seed;
    };
    // Few lamps: the blocks, items and goal fill the object pool before the
    // blocks reach their own limit. Many lamps: the light pool and the
    // blocks' limit come first. Items and enemies a few below theirs.
    const Case cases[] = {
        {"object pool", 1981, 6, 17, 37, false, 5},
        {"light pool", 1900, 98, 18, 38, true, 8},
    };
    const int codes[] = {20, 1, 30, 48, 79, 204, 210, Coin, 80, Key, 101, 123, HeroineStart, Goal};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorGame e;
        e.WriteSlot(1, CrowdedStage(c.terrain, c.lamps, c.items, c.enemies, c.goal, c.seed));
        e.EnterList();
        e.Edit(1);
        ASSERT_EQ(BuildsWhole(e, CountGrid()), "");
        std::mt19937 random(c.seed);
        int refusedByLimit[GROUPS] = {}, refusedByPool[POOLS] = {};
        for (int step = 0; step < STEPS; ++step) {
            const int code = codes[random() % (sizeof codes / sizeof codes[0])];
            const Tally before = CountGrid();
            // Mostly placements, on empty cells more than on full ones, so
            // the counts stay at their limits; erasures of the code's own
            // category bring them back below.
            std::vector<int> empty, full, same;
            for (int i = 0; i < STAGE_CELLS; ++i) {
                if (InStartCorner(i)) continue;
                const int old = editStage.bytes[i];
                (old == 0 ? empty : full).push_back(i);
                if (old != 0 && GroupOf(old) == GroupOf(code)) same.push_back(i);
            }
            const int roll = static_cast<int>(random() % 10);
            const bool erase = roll < 2 && !same.empty();
            const std::vector<int>& from = erase ? same : roll < 7 ? empty : full;
            const int cell = from[random() % from.size()];
            const int old = editStage.bytes[cell];
            bool accepted = true;
            if (erase) {
                e.CursorTo(cell % 80, cell / 80);
                e.Tap(CANCEL);
                ASSERT_EQ(editStage.bytes[cell], 0) << "step " << step << " erasing " << old;
            } else {
                const Group group = GroupOf(code);
                const Pool pool = PoolOf(code);
                const bool underLimit = before.group[group] - (GroupOf(old) == group ? 1 : 0) < groupLimit[group];
                const bool poolRoom = pool == NoPool || PoolOf(old) == pool || before.pool[pool] < poolSize[pool];
                accepted = old != code && underLimit && poolRoom;
                if (!underLimit) refusedByLimit[group] += 1;
                if (underLimit && !poolRoom) refusedByPool[pool] += 1;
                editorState.selectedCode = static_cast<std::int16_t>(code);
                e.PlaceAt(cell % 80, cell / 80);
                ASSERT_EQ(editStage.bytes[cell], accepted ? code : old)
                    << "step " << step << ": " << code << " on " << old << " at " << cell;
            }
            const Tally after = CountGrid();
            const std::int16_t counters[GROUPS] = {editorState.blockCount, editorState.itemCount, editorState.enemyCount,
                                                   editorState.startCount, editorState.goalCount};
            for (int g = 0; g < GROUPS; ++g) {
                ASSERT_EQ(counters[g], after.group[g]) << "step " << step << " " << groupName[g];
                ASSERT_LE(after.group[g], groupLimit[g]) << "step " << step << " " << groupName[g];
            }
            e.game.ClearLog();  // a full grid logs thousands of draws a frame
            if (!erase && !accepted) continue;  // nothing changed to build
            ASSERT_EQ(BuildsWhole(e, after), "") << "step " << step;
            e.game.ClearLog();
        }
        // The walk met the limits it is about; which ones depends on the grid.
        for (int g : {Items, Enemies, Starts, Goals}) EXPECT_GT(refusedByLimit[g], 0) << groupName[g];
        if (c.lamps < 50) {
            EXPECT_GT(refusedByPool[Objects], 0);
        } else {
            EXPECT_GT(refusedByLimit[Blocks], 0);
            EXPECT_GT(refusedByPool[Lights], 0);
        }
    }
}

}  // namespace
