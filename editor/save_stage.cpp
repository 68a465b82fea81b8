// The save screen: the stage's name typed on a keyboard of 38 glyphs, a
// yes/no box, and the whole of editStage written as the slot's file.
#include "core/assets.h"
#include "core/input.h"
#include "editor/editor.h"
#include "editor/editor_draw.h"

namespace {

// The 38 glyphs sit in two rows of 19 keys. The key at row r and column k types code 19 * r + k.
constexpr int KEY_COLUMNS = 19;
enum KeyRow : int { GlyphRow0 = 0, GlyphRow1 = 1, OkRow = 2, BackRow = 3 };

// Starts from the slot's saved name, with codes that are not glyphs turned into blanks. cursor
// becomes the number of non-blank glyphs.
void SetUp() {
    stateInitialised = 1;
    cursor = cursorColumn = cursorRow = phase = 0;
    sceneCounterB = 0;
    for (auto& glyph : nameEntry) glyph = BLANK_GLYPH;
    const int slot = editorState.currentSlot;
    if (slot < 1 || slot > USER_STAGE_SLOTS) return;
    for (int i = 0; i < STAGE_NAME_GLYPHS; ++i) {
        const int code = slotNames[slot - 1][i];
        nameEntry[i] = static_cast<std::int16_t>(IsNameGlyph(code) ? code : BLANK_GLYPH);
        if (nameEntry[i] != BLANK_GLYPH) ++cursor;
    }
}

void Draw() {
    const int name = imageHandles.name;
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < KEY_COLUMNS; ++k) {
            const bool selected = cursorRow == r && cursorColumn == k;
            // The selected key is drawn from the lit strip (source y 232) instead of the plain one
            // (source y 23).
            DrawPart(name, 21 + 40 * k, 123 + 53 * r, 21 + 40 * k, selected ? 232 : 23, 40, 39);
        }
    }
    // The OK and Back rows are lit from source y 349 when under the cursor, and from 140
    // otherwise.
    DrawPart(name, 0, 239, 0, cursorRow == OkRow ? 349 : 140, 800, 60);
    DrawPart(name, 0, 290, 0, cursorRow == BackRow ? 349 : 140, 800, 60);
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < KEY_COLUMNS; ++k) DrawGlyph(name, KEY_COLUMNS * r + k, 28 + 40 * k, 128 + 53 * r);
    }
    DrawPart(name, 360, 255, 338, 548, 26, 26);
    DrawPart(name, 410, 255, 364, 548, 26, 26);
    DrawPart(name, 360, 306, 390, 548, 26, 26);
    DrawPart(name, 410, 306, 416, 548, 26, 26);
    DrawPart(name, 60, 385, 0, 488, 405, 58);
    // The underline marks the next typing place. It is hidden once the name is full.
    if (cursor < STAGE_NAME_GLYPHS) {
        DrawRectangle(82 + 24 * cursor, 428, 102 + 24 * cursor, 430, MakeColorCode(255, 255, 255), 1);
    }
    // Only the first cursor glyphs are drawn, so the blanks after them never show.
    for (int i = 0; i < cursor && i < STAGE_NAME_GLYPHS; ++i) DrawGlyph(name, nameEntry[i], 80 + 24 * i, 401);
    // In phase 1 the yes/no box shows sceneCounterB as the choice: 0 is yes, 1 is no.
    if (phase == 1) {
        DrawYesNoBox(201, 438, 210, 35, sceneCounterB);
    }
}

void BackToEditor() {
    gameState = Editor;  // stateInitialised stays 1: the editor keeps its state
    cursor = cursorColumn = cursorRow = 0;
    ReplacePlayerSheet("gsx/m01.png");
}

// The old file is replaced only once the new one is wholly written; when
// that fails the player hears it at once and is back at the name, with the
// old file as it was.
void Save() {
    // Each glyph code is stored as its low byte at the name's place in the header.
    for (int i = 0; i < STAGE_NAME_GLYPHS; ++i) {
        editStage.bytes[NAME_OFFSET + i] = static_cast<std::uint8_t>(nameEntry[i] & 0xFF);
    }
    // On failure the typed name is kept, and the player is back in typing with the box closed.
    if (!WriteUserStage(editorState.currentSlot, editStage)) {
        PlaySe(22);
        phase = 0;
        sceneCounterB = 0;
        return;
    }
    PlaySe(24);
    // Waits half a second after the success sound before returning to the editor.
    WaitMilliseconds(500);
    BackToEditor();
}

void TypingInput(std::uint32_t bits) {
    if (bits & PAD_UP) {
        // Moves happen only when KeyRepeatActsHalfRate allows them. The cursor stops at the edges
        // of the keyboard instead of wrapping.
        if (KeyRepeatActsHalfRate()) {
            PlaySe(20);
            if (cursorRow > 0) --cursorRow;
        }
    } else if (bits & PAD_DOWN) {
        if (KeyRepeatActsHalfRate()) {
            PlaySe(20);
            if (cursorRow < BackRow) ++cursorRow;
        }
    } else if (bits & PAD_LEFT) {
        if (KeyRepeatActsHalfRate()) {
            PlaySe(20);
            if (cursorColumn > 0) --cursorColumn;
        }
    } else if (bits & PAD_RIGHT) {
        if (KeyRepeatActsHalfRate()) {
            PlaySe(20);
            if (cursorColumn < KEY_COLUMNS - 1) ++cursorColumn;
        }
    } else {
        // With no direction held, the repeat state restarts, so the next press acts at once.
        repeatCounter = 0;
        repeatToggle = 0;
    }

    if (ActionHeld(Decide)) {
        // Press decides whether this frame counts as a new press; when it does not, nothing more
        // happens this frame.
        if (!Press()) return;
        if (cursorRow == GlyphRow0 || cursorRow == GlyphRow1) {
            if (cursor < STAGE_NAME_GLYPHS) {
                // For example, row 1 and column 3 type code 22. Once all STAGE_NAME_GLYPHS places
                // are filled, further keys are ignored.
                nameEntry[cursor] = static_cast<std::int16_t>(KEY_COLUMNS * cursorRow + cursorColumn);
                ++cursor;
                PlaySe(21);
            }
        } else if (cursorRow == OkRow) {
            if (cursor == 0) {
                PlaySe(22);  // a stage is never saved without a name
            } else {
                PlaySe(24);
                phase = 1;
            }
        } else {
            // The Back row leaves without writing anything.
            phase = 0;
            BackToEditor();
            PlaySe(22);
        }
    } else if (ActionHeld(Cancel)) {
        if (!Press()) return;
        // Cancel deletes the last glyph, like a backspace, and does nothing on an empty name.
        if (cursor > 0) {
            --cursor;
            nameEntry[cursor] = BLANK_GLYPH;
            PlaySe(22);
        }
    } else {
        buttonLatch = 0;
    }
}

// Handles the yes/no box: Decide on 0 saves, and Decide on 1 closes the box. Up and down keep the
// choice within 0..1.
void BoxInput(std::uint32_t bits) {
    if (ActionHeld(Decide)) {
        if (!Press()) return;
        if (sceneCounterB == 0) {
            Save();
        } else {
            PlaySe(22);
            sceneCounterB = 0;
            phase = 0;
        }
    } else if (bits & PAD_UP) {
        if (!Press()) return;
        PlaySe(25);
        if (sceneCounterB > 0) --sceneCounterB;
    } else if (bits & PAD_DOWN) {
        if (!Press()) return;
        PlaySe(25);
        if (sceneCounterB < 1) ++sceneCounterB;
    } else {
        buttonLatch = 0;
    }
}

}  // namespace

// phase 0 is typing the name and phase 1 is the yes/no box.
void SaveStageScreen(std::uint32_t padBits) {
    if (!stateInitialised) SetUp();
    Draw();
    if (phase == 0)
        TypingInput(padBits);
    else
        BoxInput(padBits);
}
