// The stage editor's own records: the user-stage slot table, the name being
// typed, the cell categories with their limits, and the user stage files.
// Like the core's records they live for the whole run; the game allocates
// nothing.
#pragma once

#include <cstdint>

#include "core/records.h"

// ---- user stage slots ----------------------------------------------------------------------
constexpr int USER_STAGE_SLOTS = 50;
// 1 when the slot's file could be read when the list was entered.
extern std::int16_t slotExists[USER_STAGE_SLOTS];
// The slot's name as NameGlyph codes: 0..37, or BLANK_GLYPH.
extern std::int16_t slotNames[USER_STAGE_SLOTS][STAGE_NAME_GLYPHS];
// The name being typed on the save screen.
extern std::int16_t nameEntry[STAGE_NAME_GLYPHS];

constexpr int NAME_GLYPH_COUNT = 38;
inline bool IsNameGlyph(int code) { return code >= 0 && code < NAME_GLYPH_COUNT; }
// The 26 x 26 cell of a glyph in the name picture.
inline int GlyphSourceX(int code) { return code < 26 ? 26 * code : 26 * (code - 26); }
inline int GlyphSourceY(int code) { return code < 26 ? 574 : 548; }
constexpr int GLYPH_SIZE = 26;

// "stage/NN.stg" for slot n (1..50) into path, which holds at least 16 bytes.
void UserStagePath(int slot, char* path);

// Reads the slot's file into an image that is zeroed first, so a short file
// leaves zeros, never the previous stage's bytes. Returns the number of bytes
// read, or -1 when the slot has no readable file (the image is then zero).
int ReadUserStage(int slot, StageFile& image);
// Fills the slot's table entry from its file: exists flag and name. Name
// bytes beyond the end of a short file, and bytes that are not glyphs, read
// as blanks.
void ReadSlotEntry(int slot);
// Writes the whole image as the slot's file through the safe record write;
// false when the file could not be replaced (the old one is then unchanged).
bool WriteUserStage(int slot, const StageFile& image);

// ---- cell categories and limits ---------------------------------------------------------------
enum CellCategory : int { NoCategory = 0, BlockCell, ItemCell, EnemyCell, StartCell, GoalCell };
constexpr int MAX_EDITOR_BLOCKS = 2000;
constexpr int MAX_EDITOR_ITEMS = 20;
constexpr int MAX_EDITOR_ENEMIES = 40;
constexpr int MAX_EDITOR_STARTS = 1;
constexpr int MAX_EDITOR_GOALS = 1;

CellCategory CategoryOf(int code);
// The editor counter of a category; nullptr for NoCategory.
std::int16_t* CounterOf(CellCategory category);
int LimitOf(CellCategory category);
// Counts every cell of editStage into the five counters.
void RecountCells();

// The header's world as the first stage number of that world (1, 11, .. 51),
// or 0 for a value outside 1..6.
int FirstStageOfWorld(int world);
// Puts the decoded header values back into editStage's header, so that a
// damaged header is saved in the form the game reads it.
void StoreDecodedHeader();

// Single-stage play (test play or play from the list) of editStage: the pools
// are emptied and the stage built; a stage without a start cell is played by
// the heroine with her sheet.
void StartEditStagePlay();
