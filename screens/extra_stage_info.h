// The text panel at the foot of the extra-stage list: the highlighted stage's
// creator and one page of its description, or the back button's hint.
#pragma once

constexpr int EXTRA_STAGE_COUNT = 32;
constexpr int INFO_PAGE_LINES = 5;

// One stage's texts (Shift-JIS), keyed by collection and list cell.
struct ExtraStageInfo {
    int collection, column, row;
    const char* creator;
    int page0Count;
    const char* page0[INFO_PAGE_LINES];
    int page1Count;  // 0: a single page
    const char* page1[INFO_PAGE_LINES];
};
extern const ExtraStageInfo extraStageInfo[EXTRA_STAGE_COUNT];

// The record of a list cell, or nullptr (the back button, an empty cell).
const ExtraStageInfo* InfoOfCell(int collection, int column, int row);
// The page a cell shows for a page choice: page 1 only when chosen and the
// stage has one.
int InfoPageShown(const ExtraStageInfo& info, int pageChoice);
// Draws the panel for extraCollection and the cursor cell; cursor picks the page.
void DrawExtraStageInfo();
