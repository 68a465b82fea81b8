/*
 * Runs two screens. The first is a menu of four stage collections on a 2-by-2 grid with a back
 * row. The second lists the chosen collection: two stages per row, followed by a back cell. Both
 * move the shared cursorColumn and cursorRow with latched pad input. The menu stores its choice in
 * extraCollection, which the list reads through Collection(). Playing a cell maps it to a stage
 * file and a progress byte, builds the stage in one of two ways and switches to single-stage play.
 * In the list, cursor holds the info page.
 */
#include "screens/extra_stages.h"

#include <cstdio>

#include "core/assets.h"
#include "core/records.h"
#include "core/stage/stage_builder.h"
#include "platform/platform.h"
#include "screens/extra_stage_info.h"

namespace {

constexpr int COLLECTIONS = 4;
// Stage k of a collection sits at row k / 2, column k % 2. Every count is odd, so index count (the
// back button) takes the right cell of the last row.
constexpr int stageCounts[COLLECTIONS] = {5, 5, 13, 9};
// Name strips of user_name.png are counted over the collections in order.
constexpr int firstNameStrip[COLLECTIONS] = {0, 5, 10, 23};
constexpr int BACK_MENU_ROW = 2;

struct Label {
    int srcX, srcY, w, h, x, y;
};
struct Panel {
    int x, y;
    Label first, second;
};
// By collection, at (column, row) = ((c - 1) % 2, (c - 1) / 2).
constexpr Panel panels[COLLECTIONS] = {
    {143, 121, {658, 159, 108, 44, 184, 140}, {658, 202, 108, 44, 184, 182}},
    {448, 121, {658, 64, 108, 45, 493, 140}, {658, 202, 108, 44, 493, 182}},
    {143, 315, {658, 112, 108, 45, 187, 334}, {658, 202, 108, 44, 184, 376}},
    {448, 315, {658, 14, 108, 44, 490, 334}, {658, 202, 108, 44, 490, 376}},
};
constexpr int listCaptionX[COLLECTIONS] = {275, 285, 270, 280};

void Region(int x, int y, int srcX, int srcY, int w, int h, int image) {
    DrawImageRegion(x, y, srcX, srcY, w, h, image, 1, 0);
}
void DrawLabel(const Label& l, int x, int y) { Region(x, y, l.srcX, l.srcY, l.w, l.h, imageHandles.user); }
void BackCaption(int x, int y, int font) { Region(x, y, 56, 210, 139, 52, font); }

// Any extraCollection outside 1..4 is read as collection 1.
int Collection() { return extraCollection >= 1 && extraCollection <= COLLECTIONS ? extraCollection : 1; }

// The list's last row: the back button's row.
int LastRow(int collection) { return stageCounts[collection - 1] / 2; }

// The stage index of the cursor cell; the stage count for the back button.
int CursorStage() { return cursorRow * 2 + cursorColumn; }

// Collection 1's first stage, collection 2's first four and all of collection 3 are read into
// editStage and built by BuildStage. Every other stage goes through BuildExtraStage.
bool LoadsIntoEditImage(int collection, int k) {
    return (collection == 1 && k == 0) || (collection == 2 && k < 4) || collection == 3;
}

// Collections 1 and 2 use three fixed row heights, and later rows share the third. Collection 3
// steps 60 from 65 and collection 4 steps 60 from 115, so collection 3's row 6 lies at 425.
int RowY(int collection, int row) {
    static constexpr int nearRows[3] = {115, 192, 266};
    if (collection <= 2) return nearRows[row < 3 ? row : 2];
    return (collection == 3 ? 65 : 115) + 60 * row;
}

int BackCaptionY(int collection) {
    if (collection <= 2) return 270;
    return collection == 3 ? 430 : 355;
}

void BackToTitle() {
    cursor = 3;  // the title's extra-stages item
    cursorColumn = 1;
    phase = 0;
    stateInitialised = 0;
    gameState = Title;
    SetTextSize(16);
    SetTextThickness(2);
}

void DrawMenu() {
    DrawImage(0, 0, imageHandles.oriSele, 0);
    Region(290, 18, 0, 0, 210, 50, imageHandles.user);
    for (int c = 1; c <= COLLECTIONS; ++c) {
        const Panel& p = panels[c - 1];
        const bool selected = cursorRow == (c - 1) / 2 && cursorColumn == (c - 1) % 2;
        if (!selected) SetBlendingMode(1, 128);
        Region(p.x, p.y, 6, 54, 202, 129, imageHandles.user);
        DrawLabel(p.first, p.first.x, p.first.y);
        DrawLabel(p.second, p.second.x, p.second.y);
        SetBlendingMode(0, 0);
    }
    if (cursorRow == BACK_MENU_ROW) {
        Region(333, 500, 467, 97, 173, 44, imageHandles.user);
        BackCaption(368, 480, imageHandles.font1);
    } else {
        SetBlendingMode(1, 168);
        BackCaption(368, 480, imageHandles.font2);
        SetBlendingMode(0, 0);
    }
    Region(126, 550, 109, 388, 549, 47, imageHandles.user);
}

void DrawList() {
    const int c = Collection();
    DrawImage(0, 0, imageHandles.oriSele, 0);
    const Label& first = panels[c - 1].first;
    for (int twice = 0; twice < 2; ++twice) {
        DrawLabel(first, listCaptionX[c - 1], 10);
        DrawLabel(panels[c - 1].second, 380, 10);
    }
    // Collection 1's first cell gets the taller info frame; every other cell gets the shorter
    // strip.
    if (c == 1 && cursorColumn == 0 && cursorRow == 0) {
        Region(40, 436, 40, 436, 719, 163, imageHandles.user);
    } else {
        Region(40, c == 3 ? 485 : 480, 40, 270, 719, 112, imageHandles.user);
    }
    const int count = stageCounts[c - 1];
    for (int k = 0; k < count; ++k) {
        const int x = k % 2 == 0 ? 40 : 424;
        const int y = RowY(c, k / 2);
        // Every cell except the cursor cell is drawn at blend 128.
        if (k != CursorStage()) SetBlendingMode(1, 128);
        Region(x, y, 3, 194, 301, 58, imageHandles.user);
        // Uses name strip firstNameStrip + k, 30 pixels high: collection 3's stage 2 takes strip
        // 12, at source y 360.
        Region(x, y + 13, 0, 30 * (firstNameStrip[c - 1] + k), 300, 30, imageHandles.userName);
        SetBlendingMode(0, 0);
    }
    SetBlendingMode(1, 168);
    for (int k = 0; k < count; ++k) {
        if (progress[ExtraStageProgressByte(c, k)] != AllCoinsCleared) continue;
        // The all-coins mark sits 5 below its cell's top.
        Region(k % 2 == 0 ? 21 : 405, RowY(c, k / 2) + 5, 289, 282, 53, 48, imageHandles.font1);
    }
    SetBlendingMode(0, 0);
    const int captionY = BackCaptionY(c);
    if (CursorStage() == count) {
        Region(512, captionY + 20, 467, 97, 173, 44, imageHandles.user);
        BackCaption(547, captionY, imageHandles.font1);
    } else {
        SetBlendingMode(1, 196);
        BackCaption(547, captionY, imageHandles.font2);
        SetBlendingMode(0, 0);
    }
    DrawExtraStageInfo();
}

// Puts the menu cursor on this collection's panel. stateInitialised stays 1, so
// ExtraCollectionMenu skips its reset and keeps this cell and its text size.
void BackToCollections() {
    PlaySe(22);
    gameState = ExtraCollections;
    const int c = Collection();
    cursorColumn = (c - 1) % 2;
    cursorRow = (c - 1) / 2;
}

void StartStage() {
    const int c = Collection();
    const int k = CursorStage();
    PlaySe(24);
    // The builder reads editStage in this state.
    gameState = SingleStagePlay;
    char path[32];
    ExtraStageFile(c, k, path, sizeof path);
    if (LoadsIntoEditImage(c, k)) {
        // Bounded: a longer file must not overrun the image, a missing one
        // leaves it empty.
        ReadStageFile(path, editStage);
        ResetPlayState();
        BuildStage();
    } else {
        std::snprintf(extraStagePath, sizeof extraStagePath, "%s", path);
        BuildExtraStage(extraStagePath);
    }
    extraStageId = static_cast<std::int16_t>(ExtraStageProgressByte(c, k));
    // A built world of 1..6 sets the stage number to that world's first: world 3 gives 21.
    if (stageWorld >= 1 && stageWorld <= 6) stageNumber = static_cast<std::int16_t>(10 * (stageWorld - 1) + 1);
    LoadWorldGraphics(1);
    stateInitialised = 0;
    cursor = 0;
    extraStagePlay = 1;
}

}  // namespace

int ExtraStageCount(int collection) {
    return collection >= 1 && collection <= COLLECTIONS ? stageCounts[collection - 1] : 0;
}

void ExtraStageFile(int collection, int k, char* path, int size) {
    // Collection 4 files start at 91, the others at 10c + 1. Collection 2's stage 3 reads
    // gsx/24.stg.
    const int file = collection == 4 ? 91 + k : 10 * collection + 1 + k;
    std::snprintf(path, static_cast<std::size_t>(size), "gsx/%d.stg", file);
}

int ExtraStageProgressByte(int collection, int k) {
    // Collection 4 bytes start at 141, the others at 100 + 10(c - 1) + 1. Collection 2's stage 3
    // uses byte 114.
    return collection == 4 ? 141 + k : 100 + 10 * (collection - 1) + 1 + k;
}

void ExtraCollectionMenu(std::uint32_t bits) {
    if (stateInitialised == 0) {
        cursorColumn = 0;
        cursorRow = 0;
        stateInitialised = 1;
        SetTextSize(14);
        SetTextThickness(2);
    }
    DrawMenu();

    // Input acts once per press: any handled input sets buttonLatch, and only a frame with none
    // clears it. Cancel takes priority, then Decide, then the directions.
    const bool act = buttonLatch == 0;
    if (ActionHeld(Cancel)) {
        if (act) {
            PlaySe(22);
            BackToTitle();
        }
    } else if (ActionHeld(Decide)) {
        if (act) {
            if (cursorRow == BACK_MENU_ROW) {
                PlaySe(22);
                BackToTitle();
            } else {
                PlaySe(24);
                // The panel cell picks the collection: row 1, column 0 gives 3.
                extraCollection = static_cast<std::int16_t>(1 + cursorColumn + 2 * cursorRow);
                gameState = ExtraStageListState;
                stateInitialised = 0;
            }
        }
    } else if ((bits & PAD_UP) != 0) {
        if (act) {
            PlaySe(25);
            // The move sound plays even when the cursor is already at an edge.
            if (cursorRow > 0) --cursorRow;
        }
    } else if ((bits & PAD_DOWN) != 0) {
        if (act) {
            PlaySe(25);
            if (cursorRow < BACK_MENU_ROW) ++cursorRow;
        }
    } else if ((bits & PAD_LEFT) != 0) {
        if (act) {
            PlaySe(25);
            if (cursorColumn == 1) cursorColumn = 0;
        }
    } else if ((bits & PAD_RIGHT) != 0) {
        if (act) {
            PlaySe(25);
            if (cursorColumn == 0) cursorColumn = 1;
        }
    } else {
        buttonLatch = 0;
        return;
    }
    buttonLatch = 1;
}

void ExtraStageList(std::uint32_t bits) {
    if (stateInitialised == 0) {
        cursorColumn = 0;
        cursorRow = 0;
        cursor = 0;  // the info page: the first
        stateInitialised = 1;
    }
    DrawList();

    const int c = Collection();
    const bool act = buttonLatch == 0;
    if (ActionHeld(Cancel)) {
        if (act) BackToCollections();
    } else if (ActionHeld(Special)) {
        // Special flips the info page; every cursor move below returns it to page 0.
        if (act) cursor = cursor == 0 ? 1 : 0;
    } else if (ActionHeld(Decide)) {
        if (act) {
            // The back cell's index equals the stage count, so Decide there leaves instead of
            // playing.
            if (CursorStage() >= ExtraStageCount(c)) {
                BackToCollections();
            } else {
                StartStage();
            }
        }
    } else if ((bits & PAD_UP) != 0) {
        if (act) {
            PlaySe(25);
            if (cursorRow > 0) --cursorRow;
            cursor = 0;
        }
    } else if ((bits & PAD_DOWN) != 0) {
        if (act) {
            PlaySe(25);
            // LastRow is count / 2, the back cell's row: 13 stages give row 6.
            if (cursorRow < LastRow(c)) ++cursorRow;
            cursor = 0;
        }
    } else if ((bits & PAD_LEFT) != 0) {
        if (act) {
            PlaySe(25);
            if (cursorColumn == 1) cursorColumn = 0;
            cursor = 0;
        }
    } else if ((bits & PAD_RIGHT) != 0) {
        if (act) {
            PlaySe(25);
            if (cursorColumn == 0) cursorColumn = 1;
            cursor = 0;
        }
    } else {
        buttonLatch = 0;
        return;
    }
    buttonLatch = 1;
}
