// What a grid cell counts as, placing and erasing cells against the
// editor's limits and the pools a built stage fills, and the variant step.
#include "editor/cells.h"

#include "core/stage/stage_builder.h"
#include "editor/editor_records.h"

namespace {

// The pool a cell fills when the stage is built; starts only place the player.
enum SpawnPool : int { NoPool, ObjectPool, LightPool, EnemyPool };

// The order matters: empty and start cells fill no pool, then the light codes are tested, then
// codes up to ClosedGoal are objects, and anything left is an enemy.
SpawnPool PoolOf(int code) {
    if (code == Empty || IsStartCode(code)) return NoPool;
    if (code >= FirstLightCode) return LightPool;
    if (code <= ClosedGoal) return ObjectPool;
    return EnemyPool;
}

// NoPool gets 0, but callers test for NoPool before asking.
int PoolCapacity(SpawnPool pool) {
    switch (pool) {
        case ObjectPool: return MAX_STAGE_OBJECTS;
        case LightPool: return MAX_LIGHTS;
        case EnemyPool: return MAX_ENEMIES;
        default: return 0;
    }
}

// Scans the whole grid on every call.
int PoolCells(SpawnPool pool) {
    int count = 0;
    for (int i = 0; i < STAGE_CELLS; ++i) count += PoolOf(editStage.bytes[i]) == pool ? 1 : 0;
    return count;
}

// Counts the codes that follow a family's code. Character starts depend on progress: none before
// the game is cleared, 3 once the select is open, otherwise 1 when the cleared flag is 1.
int VariantCount(int code) {
    if (IsCharacterStartCode(code)) {
        if (progress[GAME_CLEARED_OFFSET] == 0) return 0;
        if (progress[CHARACTER_SELECT_OPEN_OFFSET] == 1) return 3;
        return progress[GAME_CLEARED_OFFSET] == 1 ? 1 : 0;
    }
    const auto in = [code](int low, int high) { return code >= low && code <= high; };
    if (in(1, 12) || in(27, 29) || in(30, 41) || in(48, 59) || in(66, 68) || in(70, 72) || in(204, 209)) return 2;
    if (in(210, 213)) return 3;
    if (in(13, 14) || in(42, 44) || in(101, 150)) return 1;
    return 0;
}

}  // namespace

// Codes outside these ranges, such as 97..100 or 150..200, fall to NoCategory unless they are a
// start or the goal.
CellCategory CategoryOf(int code) {
    if ((code >= 1 && code <= 79) || (code >= 201 && code <= 255)) return BlockCell;
    if ((code >= 80 && code <= 96) || code == Key) return ItemCell;
    if (code >= 101 && code <= 149) return EnemyCell;
    if (IsStartCode(code)) return StartCell;
    if (code == Goal) return GoalCell;
    return NoCategory;
}

// Returns nullptr for NoCategory, so each caller checks for it before writing.
std::int16_t* CounterOf(CellCategory category) {
    switch (category) {
        case BlockCell: return &editorState.blockCount;
        case ItemCell: return &editorState.itemCount;
        case EnemyCell: return &editorState.enemyCount;
        case StartCell: return &editorState.startCount;
        case GoalCell: return &editorState.goalCount;
        default: return nullptr;
    }
}

int LimitOf(CellCategory category) {
    switch (category) {
        case BlockCell: return MAX_EDITOR_BLOCKS;
        case ItemCell: return MAX_EDITOR_ITEMS;
        case EnemyCell: return MAX_EDITOR_ENEMIES;
        case StartCell: return MAX_EDITOR_STARTS;
        case GoalCell: return MAX_EDITOR_GOALS;
        default: return 0;
    }
}

// Rebuilds the five counters from the grid, counting only cells with a category.
void RecountCells() {
    editorState.blockCount = editorState.itemCount = editorState.enemyCount = 0;
    editorState.startCount = editorState.goalCount = 0;
    for (int i = 0; i < STAGE_CELLS; ++i) {
        if (std::int16_t* counter = CounterOf(CategoryOf(editStage.bytes[i]))) *counter += 1;
    }
}

bool PlaceCell(int index, int code) {
    const int old = editStage.bytes[index];
    if (old == code) return false;
    const CellCategory category = CategoryOf(code);
    if (category == NoCategory) return false;
    const CellCategory oldCategory = CategoryOf(old);
    // The cell being replaced is left out when it shares the category. With a limit of 100 and 100
    // blocks, a block can still replace another block because 99 < 100.
    const int others = *CounterOf(category) - (oldCategory == category ? 1 : 0);
    if (others >= LimitOf(category)) return false;
    // Blocks and lamps share one limit that is larger than the lamps' pool,
    // and blocks, items and the goal share the object pool: a cell that the
    // built stage could not hold would silently be lost in play (often the
    // goal, the rightmost cell), so it is refused here.
    const SpawnPool pool = PoolOf(code);
    // Checked only when the old cell lies outside the new pool, because a swap within the pool
    // keeps its count.
    if (pool != NoPool && PoolOf(old) != pool && PoolCells(pool) >= PoolCapacity(pool)) return false;
    // The old category's counter goes down before the new one goes up, which keeps both equal to
    // the grid.
    if (std::int16_t* counter = CounterOf(oldCategory)) *counter -= 1;
    *CounterOf(category) += 1;
    editStage.bytes[index] = static_cast<std::uint8_t>(code);
    return true;
}

bool EraseCell(int index) {
    const int old = editStage.bytes[index];
    if (old == Empty) return false;
    if (std::int16_t* counter = CounterOf(CategoryOf(old))) *counter -= 1;
    editStage.bytes[index] = Empty;
    return true;
}

// These ranges are wider than CategoryOf's, so codes such as 97..100 are counted against the item
// limit here.
int RemainingCount(int code) {
    int remaining;
    if (IsStartCode(code))
        remaining = MAX_EDITOR_STARTS - editorState.startCount;
    else if (code == Goal)
        remaining = MAX_EDITOR_GOALS - editorState.goalCount;
    else if (code >= 80 && code <= 100)
        remaining = MAX_EDITOR_ITEMS - editorState.itemCount;
    else if (code >= 101 && code <= 200)
        remaining = MAX_EDITOR_ENEMIES - editorState.enemyCount;
    else
        remaining = MAX_EDITOR_BLOCKS - editorState.blockCount;
    const SpawnPool pool = PoolOf(code);
    if (pool != NoPool) {
        const int free = PoolCapacity(pool) - PoolCells(pool);
        if (free < remaining) remaining = free;
    }
    // A stage made elsewhere may hold more than a limit allows.
    return remaining < 0 ? 0 : remaining;
}

// 48 and 51 swap with each other directly. Character starts cycle HeroineStart, 170, 171, 172, 173
// when there are 3 variants, or toggle HeroineStart and 170 when there is 1. Any other code counts
// variantStep up and then jumps back, so 66 steps 67, 68, 66 and 210 steps 211, 212, 213, 210.
void StepVariant() {
    int code = editorState.selectedCode;
    const int v = VariantCount(code);
    if (code == 48 || code == 51) {
        editorState.selectedCode = static_cast<std::int16_t>(code == 48 ? 51 : 48);
        return;
    }
    if (IsCharacterStartCode(code)) {
        if (v == 1) {
            code = code == HeroineStart ? 170 : HeroineStart;
        } else if (v == 3) {
            code = code == HeroineStart ? 170 : code == 173 ? HeroineStart : code + 1;
        }
        editorState.selectedCode = static_cast<std::int16_t>(code);
        return;
    }
    if (editorState.variantStep == v) {
        editorState.selectedCode = static_cast<std::int16_t>(code - v);
        editorState.variantStep = 0;
    } else {
        editorState.selectedCode = static_cast<std::int16_t>(code + 1);
        editorState.variantStep += 1;
    }
}
