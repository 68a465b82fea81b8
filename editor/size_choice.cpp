/*
 * Draws the shared size choice. The title and the four pictures are copied from the stageType
 * image to where they lie in it, the picture under the cursor at full brightness and the others at
 * half. Each caption comes from font4 when lit and from font3 otherwise. The Back item is lit from
 * font1 when the cursor is on row 2.
 */
#include "editor/size_choice.h"

#include "core/assets.h"
#include "editor/editor_draw.h"

namespace {

struct SizePicture {
    int srcX, srcY, w, h;   // picture region, drawn where it lies in its source
    int captionX, captionY;  // caption region, 130 x 53, drawn likewise
};
constexpr SizePicture sizePictures[4] = {
    {117, 71, 230, 178, 183, 234},
    {450, 71, 225, 178, 505, 234},
    {117, 293, 225, 178, 183, 458},
    {450, 293, 225, 178, 505, 458},
};

// Choice i (0..3) is size type i + 1. For example, column 1 and row 0 give type 2, which is choice
// 1. On row 2, the Back item, no picture is lit.
bool UnderCursor(int choice) { return cursorRow != 2 && choice == SizeTypeAt(cursorColumn, cursorRow) - 1; }

}  // namespace

void DrawSizeChoice() {
    DrawPart(imageHandles.stageType, 0, 0, 0, 0, 225, 58);
    for (int i = 0; i < 4; ++i) {
        const SizePicture& p = sizePictures[i];
        const int tint = UnderCursor(i) ? 255 : 128;
        SetDrawTint(tint, tint, tint);
        DrawPart(imageHandles.stageType, p.srcX, p.srcY, p.srcX, p.srcY, p.w, p.h);
    }
    // The tint is reset so that the captions and every later draw are not dimmed.
    SetDrawTint(255, 255, 255);
    for (int i = 0; i < 4; ++i) {
        const SizePicture& p = sizePictures[i];
        const int image = UnderCursor(i) ? imageHandles.font4 : imageHandles.font3;
        DrawPart(image, p.captionX, p.captionY, p.captionX, p.captionY, 130, 53);
    }
    const int back = cursorRow == 2 ? imageHandles.font1 : imageHandles.font2;
    DrawPart(back, 370, 515, 51, 159, 75, 51);
}
