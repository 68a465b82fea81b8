// Random presses through every editor screen, test play and play from the
// list included: whatever the player does, the editor's fields stay in their
// ranges and its counters equal the grid.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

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
#if defined(__SANITIZE_ADDRESS__)
constexpr int PRESSES = 800;
#else
constexpr int PRESSES = 4000;
#endif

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

}  // namespace
