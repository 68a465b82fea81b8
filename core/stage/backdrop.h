// Large background decorations with a parallax of their own: tall strips in
// the first world, spinners in the second, cut-outs in the fifth.
#pragma once

void SpawnBackdropSprite(int kind, int x, int y, int flag);
// Places the sprites of the stage (and the first world's background offset).
void PlaceBackdropSprites();
void DrawBackdropSprites();
