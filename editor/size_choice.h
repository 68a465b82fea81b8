// The four stage sizes as a 2 x 2 choice of pictures with a Back item below,
// shared by the new-stage screen and the editor's size change.
#pragma once

// Size type 1..4 of the picture in column 0..1, row 0..1.
inline int SizeTypeAt(int column, int row) { return 1 + column + 2 * row; }
// The caption, the four pictures (the one under cursorColumn and cursorRow
// lit, the others dimmed), their captions and the Back item.
void DrawSizeChoice();
