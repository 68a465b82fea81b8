// The save screen: the name entry, the file written byte for byte, saves that
// fail, and damaged user stage files that must open, play and save.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

#include "core/records.h"
#include "editor/editor_records.h"
#include "tests/editor/editor_support.h"

namespace fs = std::filesystem;

namespace {

// Types a glyph on the on-screen keyboard from wherever the key cursor is.
void TypeGlyph(EditorGame& e, int glyph) {
    const int row = glyph / 19, column = glyph % 19;
    while (cursorRow != row) e.Tap(cursorRow < row ? PAD_DOWN : PAD_UP);
    while (cursorColumn != column) e.Tap(cursorColumn < column ? PAD_RIGHT : PAD_LEFT);
    e.Tap(DECIDE);
}

void PressOk(EditorGame& e) {
    while (cursorRow != 2) e.Tap(cursorRow < 2 ? PAD_DOWN : PAD_UP);
    e.Tap(DECIDE);
}

// The slot opened from the list, a block put at cell (4, 4), and the save
// screen's yes/no box opened on a one-glyph name: the next Decide saves.
void OpenSaveBoxWithABlock(EditorGame& e, int slot) {
    e.EnterList();
    e.Edit(slot);
    editorState.selectedCode = 20;
    e.PlaceAt(4, 4);
    e.MenuItem(5);
    TypeGlyph(e, 9);
    PressOk(e);
}

TEST(SaveStage, WritesTheStageTheNameAndTheSettingsByteForByte) {
    EditorGame e(50);
    e.EnterList();
    e.Remake(12, 2);
    editorState.selectedCode = 20;
    e.PlaceAt(0, 29);
    e.PlaceAt(79, 29);
    editorState.selectedCode = HeroineStart;
    e.PlaceAt(2, 27);
    editorState.selectedCode = Goal;
    e.PlaceAt(70, 26);
    e.MenuItem(2);
    e.Tap(PAD_RIGHT, 70);  // 50 -> 120
    e.Tap(PAD_DOWN);
    e.Tap(PAD_LEFT);       // dark
    e.Tap(PAD_DOWN);
    e.Tap(PAD_RIGHT, 4);   // world 5
    e.Tap(PAD_DOWN, 2);
    e.Tap(DECIDE);
    ASSERT_EQ(editStage.bytes[WORLD_OFFSET], 5);
    e.MenuItem(5);
    ASSERT_EQ(gameState, SaveStage);
    EXPECT_EQ(cursor, 0);  // a remade slot starts with no name
    TypeGlyph(e, 3);
    TypeGlyph(e, 20);
    TypeGlyph(e, 37);
    e.game.ClearLog();
    PressOk(e);
    EXPECT_EQ(phase, 1);
    EXPECT_EQ(sceneCounterB, 0);
    const FolderSnapshot before = SnapshotOf(e.game.Dir());
    e.Tap(DECIDE);
    EXPECT_EQ(gameState, Editor);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(editorState.editorMode, EditorMenu);

    StageImage expected(2, 120, 1, 5);
    expected.Put(0, 29, 20).Put(79, 29, 20).Put(2, 27, HeroineStart).Put(70, 26, Goal);
    const int name[15] = {3, 20, 37, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    for (int i = 0; i < 15; ++i) expected.bytes[static_cast<std::size_t>(NAME_OFFSET + i)] = static_cast<std::uint8_t>(name[i]);
    EXPECT_EQ(e.ReadSlot(12), expected.bytes);
    EXPECT_EQ(ChangedEntries(before, SnapshotOf(e.game.Dir())), std::vector<std::string>{"stage/12.stg"});

    // The list shows the new name on its next entry.
    e.MenuItem(6);
    e.Tap(PAD_UP);
    e.Tap(DECIDE);
    e.game.Step(0, 3);
    e.EnterList();
    EXPECT_EQ(slotNames[11][2], 37);
}

TEST(SaveStage, TheNameEntryKeepsToFifteenGlyphsAndRefusesAnEmptyName) {
    EditorGame e;
    e.WriteSlot(7, NamedStage({4, 99, 6}));
    e.EnterList();
    e.Edit(7);
    e.MenuItem(5);
    // A blank inside the name: only the glyphs count, typing goes on there.
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(nameEntry[1], BLANK_GLYPH);
    e.game.ClearLog();
    e.Tap(CANCEL, 3);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(e.Sounds("se/22.wav"), 2);
    PressOk(e);
    EXPECT_EQ(phase, 0);  // no name, no box
    e.Tap(PAD_UP, 2);
    for (int i = 0; i < 15; ++i) e.Tap(DECIDE);
    EXPECT_EQ(cursor, 15);
    e.game.ClearLog();
    e.Tap(DECIDE);
    EXPECT_EQ(cursor, 15);
    EXPECT_EQ(e.Sounds("se/21.wav"), 0);
    // No in the box: back to typing with the name kept; Back writes nothing.
    PressOk(e);
    e.Tap(PAD_DOWN);
    e.Tap(DECIDE);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(cursor, 15);
    e.Tap(PAD_DOWN);
    EXPECT_EQ(cursorRow, 3);
    e.Tap(DECIDE);
    EXPECT_EQ(gameState, Editor);
    EXPECT_EQ(e.ReadSlot(7), NamedStage({4, 99, 6}).bytes);
}

// Answers Yes in the save box: true when the save was refused as the player
// must be told of it, at once: the refusal sound, no success sound, and back
// at the name.
bool YesIsRefused(EditorGame& e) {
    e.game.ClearLog();
    e.Tap(DECIDE);
    return gameState == SaveStage && phase == 0 && e.Sounds("se/22.wav") == 1 && e.Sounds("se/24.wav") == 0;
}

// Answers Yes to a save in a child process that cannot replace the slot's
// file. The parent's game stays in the box, so the same save can follow.
void FailedSaveInChild(EditorGame& e, bool (*limit)()) {
    EXPECT_EQ(RunInChild([&] {
                  if (!limit()) return 2;
                  return YesIsRefused(e) ? 0 : 1;
              }),
              0);
}

TEST(SaveStage, AFailedSaveLeavesTheOldFileAndTellsThePlayer) {
    enum Lock { Unlocked, ReadOnlyFolder, ReadOnlyFile, UnreadableFile };
    struct Case {
        const char* what;
        Lock lock;
        bool (*limit)();
    };
    for (const Case& c : {Case{"read-only stage directory", ReadOnlyFolder, DropPrivileges},
                          Case{"a stage file the player may not write", ReadOnlyFile, DropPrivileges},
                          Case{"a stage file the player may not read", UnreadableFile, DropPrivileges},
                          Case{"a disk that fills", Unlocked, LimitFileSize}}) {
        EditorGame e;
        const StageImage old = NamedStage({1, 2});
        e.WriteSlot(3, old);
        OpenSaveBoxWithABlock(e, 3);
        ASSERT_EQ(phase, 1);
        if (c.lock != Unlocked) {
            // The player owns the game's folder, the stage folder and the
            // file, so only the one lock of the case stands in the way: a
            // writable folder would let a new file take the old one's place,
            // a writable file could be overwritten where it stands.
            for (const std::string& path : {e.game.Dir(), e.game.Path("stage"), e.game.Path(SlotFile(3))}) {
                ASSERT_TRUE(GiveToUnprivilegedUser(path)) << path;
            }
        }
        if (c.lock == ReadOnlyFile) {
            ASSERT_EQ(chmod(e.game.Path(SlotFile(3)).c_str(), 0444), 0);
        }
        // Writable, but not readable: it could not have been listed or
        // loaded, so what it holds is unknown and must not be lost.
        if (c.lock == UnreadableFile) {
            ASSERT_EQ(chmod(e.game.Path(SlotFile(3)).c_str(), 0200), 0);
        }
        const FolderSnapshot before = SnapshotOf(e.game.Dir());
        if (c.lock == ReadOnlyFolder) {
            ASSERT_EQ(chmod(e.game.Path("stage").c_str(), 0555), 0);
        }
        FailedSaveInChild(e, c.limit);
        ASSERT_EQ(chmod(e.game.Path("stage").c_str(), 0755), 0);
        EXPECT_EQ(ChangedEntries(before, SnapshotOf(e.game.Dir())), std::vector<std::string>{}) << c.what;
        // The file's lock comes off too, so whoever runs the test may read
        // and write it again: the old bytes are still there, and the same
        // save goes through.
        ASSERT_EQ(chmod(e.game.Path(SlotFile(3)).c_str(), 0644), 0);
        EXPECT_EQ(e.ReadSlot(3), old.bytes) << c.what;
        e.Tap(DECIDE);
        EXPECT_EQ(gameState, Editor) << c.what;
        const Bytes saved = e.ReadSlot(3);
        ASSERT_EQ(saved.size(), 4880u) << c.what;
        EXPECT_EQ(saved[4 * 80 + 4], 20) << c.what;
    }
}

// The player's own arrangement of the slot's file survives a save: a link
// stays a link and the stage lands in the file it points to, in a folder of
// the player's beside the game's; the file keeps its mode. Nothing else
// changes, not even what lies beside the file under a name a temporary file
// might have had.
TEST(SaveStage, ALinkedSlotStaysALinkAndTheFileKeepsItsMode) {
    struct Case {
        const char* what;
        bool linked;
        const char* file;  // the file that receives the stage
        int mode;
        const char* besideLink;  // a link laid beside that file to another of the player's
    };
    const Case cases[] = {
        {"a link into another folder", true, "kept/07.stg", 0600, nullptr},
        {"a file of mode 0640", false, "stage/07.stg", 0640, nullptr},
        {"a link by a temporary-looking name", false, "stage/07.stg", 0644, "stage/07.stg.tmp"},
        {"the same beside a linked file", true, "kept/07.stg", 0644, "kept/07.stg.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorGame e;
        fs::create_directory(e.game.Path("kept"));
        e.game.WriteFile(c.file, NamedStage({1, 2}).bytes);
        e.game.WriteFile("kept/other.stg", NamedStage({3, 4}).bytes);
        ASSERT_EQ(chmod(e.game.Path(c.file).c_str(), static_cast<mode_t>(c.mode)), 0);
        if (c.linked) fs::create_symlink(e.game.Path(c.file), e.game.Path(SlotFile(7)));
        if (c.besideLink != nullptr) fs::create_symlink(e.game.Path("kept/other.stg"), e.game.Path(c.besideLink));
        OpenSaveBoxWithABlock(e, 7);
        const FolderSnapshot before = SnapshotOf(e.game.Dir());
        e.Tap(DECIDE);
        EXPECT_EQ(ChangedEntries(before, SnapshotOf(e.game.Dir())), std::vector<std::string>{c.file});
        EXPECT_EQ(gameState, Editor);
        const Bytes saved = e.game.ReadFile(c.file);
        ASSERT_EQ(saved.size(), 4880u);
        EXPECT_EQ(saved[4 * 80 + 4], 20);
        EXPECT_EQ(saved[NAME_OFFSET + 2], 9);
        EXPECT_EQ(fs::is_symlink(e.game.Path(SlotFile(7))), c.linked);
        EXPECT_EQ(FileModeOf(e.game.Path(c.file)), c.mode);
    }
}

TEST(SaveStage, ADirectoryInPlaceOfTheFileIsNotReplaced) {
    EditorGame e;
    e.EnterList();
    e.Remake(8, 1);
    fs::create_directory(e.game.Path(SlotFile(8)));
    fs::create_directory(e.game.Path(SlotFile(8) + "/keep"));
    e.MenuItem(5);
    TypeGlyph(e, 9);
    PressOk(e);
    ASSERT_EQ(phase, 1);
    const FolderSnapshot before = SnapshotOf(e.game.Dir());
    e.game.ClearLog();
    e.Tap(DECIDE);
    EXPECT_EQ(gameState, SaveStage);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(e.Sounds("se/22.wav"), 1);
    EXPECT_EQ(e.Sounds("se/24.wav"), 0);
    EXPECT_TRUE(fs::is_directory(e.game.Path(SlotFile(8) + "/keep")));
    EXPECT_EQ(ChangedEntries(before, SnapshotOf(e.game.Dir())), std::vector<std::string>{});
}

// A slot whose name holds a FIFO or a device, or a link to one, is listed as
// an empty slot at once (a FIFO would otherwise hold the list until a writer
// came), and a stage saved there is refused as any failed save is: the
// refusal sound, back to the name, and the thing left as it is. Run in a
// child that an alarm ends, so a wait fails the test instead of hanging it.
enum class NoFile { Fifo, Device };
struct NoFileCase {
    const char* what;
    const char* at;
    NoFile kind;
    bool linked;  // the slot's name a link to it
};

void CheckSlotThatIsNoFile(const NoFileCase& c) {
    SCOPED_TRACE(c.what);
    EditorGame e;
    e.WriteSlot(4, NamedStage({1}));
    e.WriteSlot(6, NamedStage({2}));
    fs::create_directory(e.game.Path("kept"));
    if (c.kind == NoFile::Fifo) {
        ASSERT_EQ(mkfifo(e.game.Path(c.at).c_str(), 0644), 0);
    } else if (!MakeNullDevice(e.game.Path(c.at))) {
        GTEST_SKIP() << "no device node can be made by this user";
    }
    if (c.linked) fs::create_symlink(e.game.Path(c.at), e.game.Path(SlotFile(5)));
    const FolderSnapshot before = SnapshotOf(e.game.Dir());
    EXPECT_EQ(RunInChild([&] {
                  if (!GiveUpAfter(30)) return 2;
                  e.EnterList();
                  if (gameState != UserStageList) return 3;
                  if (slotExists[3] != 1 || slotExists[4] != 0 || slotExists[5] != 1) return 4;
                  e.Remake(5, 1);
                  e.MenuItem(5);
                  TypeGlyph(e, 9);
                  PressOk(e);
                  return YesIsRefused(e) ? 0 : 1;
              }),
              0);
    EXPECT_EQ(ChangedEntries(before, SnapshotOf(e.game.Dir())), std::vector<std::string>{});
}

TEST(SaveStage, ASlotThatIsNoFileListsAsEmptyAndIsNotReplaced) {
    for (const NoFileCase& c : {NoFileCase{"a FIFO", "stage/05.stg", NoFile::Fifo, false},
                                NoFileCase{"a link to a FIFO", "kept/fifo", NoFile::Fifo, true}}) {
        CheckSlotThatIsNoFile(c);
    }
}

// Only the superuser may make a device node, so these rows are skipped for
// anyone else.
TEST(SaveStage, ASlotThatIsADeviceListsAsEmptyAndIsNotReplaced) {
    for (const NoFileCase& c : {NoFileCase{"a link to a device", "kept/null", NoFile::Device, true},
                                NoFileCase{"a device", "stage/05.stg", NoFile::Device, false}}) {
        CheckSlotThatIsNoFile(c);
        if (IsSkipped()) return;
    }
}

TEST(SaveStage, AShortFileIsEditedFromZerosNotFromThePreviousStage) {
    EditorGame e;
    StageImage full = NamedStage({1});
    for (int i = 0; i < 4800; ++i) full.bytes[static_cast<std::size_t>(i)] = 20;
    e.WriteSlot(1, full);
    StageImage small = NamedStage({2});
    Bytes shortFile(small.bytes.begin(), small.bytes.begin() + 100);
    for (auto& b : shortFile) b = 23;
    e.WriteSlot(2, shortFile);
    e.EnterList();
    e.Edit(1);
    EXPECT_EQ(editorState.blockCount, 4800);  // more than the limit: counted as is
    e.MenuItem(6);
    e.Tap(PAD_UP);
    e.Tap(DECIDE);
    e.game.Step(0, 3);
    e.EnterList();
    e.Edit(2);
    EXPECT_EQ(editorState.blockCount, 100);
    EXPECT_EQ(editStage.bytes[100], 0);
    EXPECT_EQ(editStage.bytes[4799], 0);
    EXPECT_EQ(sizeType, 1);  // a missing header reads as the smallest values
    EXPECT_EQ(timeLimit, 0);
    e.MenuItem(5);
    TypeGlyph(e, 5);
    PressOk(e);
    e.Tap(DECIDE);
    const Bytes saved = e.ReadSlot(2);
    ASSERT_EQ(saved.size(), 4880u);
    EXPECT_EQ(saved[99], 23);
    EXPECT_EQ(saved[100], 0);
    EXPECT_EQ(saved[WORLD_OFFSET], 1);
    EXPECT_EQ(saved[NAME_OFFSET], 5);
}

TEST(SaveStage, AStageWithMoreCellsThanThePoolsOpensPlaysAndSaves) {
    EditorGame e;
    StageImage crowded = NamedStage({1}, 4, 5);
    for (int i = 0; i < 4800; ++i) crowded.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 3 == 0 ? 204 : 20);
    crowded.Put(0, 0, HeroineStart);
    e.WriteSlot(1, crowded);
    e.EnterList();
    e.Edit(1);
    EXPECT_EQ(editorState.startCount, 1);
    e.game.ClearLog();
    e.game.Step(0);
    e.MenuItem(4);
    EXPECT_EQ(gameState, SingleStagePlay);
    EXPECT_EQ(lightCount, MAX_LIGHTS);
    EXPECT_EQ(stageObjectCount, MAX_STAGE_OBJECTS);
    e.game.Step(0, 20);
    e.Tap(PAUSE);
    e.Tap(PAD_DOWN);
    e.Tap(DECIDE);
    ASSERT_EQ(gameState, Editor);
    e.MenuItem(5);
    PressOk(e);
    e.Tap(DECIDE);
    EXPECT_EQ(gameState, Editor);
    EXPECT_EQ(e.ReadSlot(1), crowded.bytes);
}

}  // namespace

namespace {

// A damaged file in slot 1 opens in the editor, test-plays, saves as a
// whole stage with a header and name the game reads as they are, and plays
// from the list.
TEST(SaveStage, DamagedFilesOpenPlayAndSaveWithoutHarm) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes badHeader = NamedStage({1}).bytes;
    for (int i = SIZE_TYPE_OFFSET; i < STAGE_FILE_SIZE; ++i) badHeader[static_cast<std::size_t>(i)] = 0xEE;
    Bytes longFile(6000, 20);
    const Case cases[] = {
        {"empty", Bytes{}},
        {"ten bytes", Bytes(10, 99)},
        {"no name", Bytes(4815, 0)},
        {"bad header and name", badHeader},
        {"longer than a stage", longFile},
    };
    for (const Case& c : cases) {
        EditorGame e;
        e.WriteSlot(1, c.bytes);
        e.EnterList();
        ASSERT_EQ(slotExists[0], 1) << c.what;
        e.Edit(1);
        e.MenuItem(4);
        ASSERT_EQ(gameState, SingleStagePlay) << c.what;
        e.game.Step(0, 10);
        if (gameState == SingleStagePlay && player.state == Normal) {
            e.Tap(PAUSE);
            e.Tap(PAD_DOWN);
            e.Tap(DECIDE);
        }
        // Or the play ends by itself (a fall, the time, the goal).
        e.game.StepUntil([] { return gameState == Editor; }, 0, 3000);
        ASSERT_EQ(gameState, Editor) << c.what;
        e.MenuItem(5);
        if (cursor == 0) TypeGlyph(e, 1);
        PressOk(e);
        e.Tap(DECIDE);
        ASSERT_EQ(gameState, Editor) << c.what;
        const Bytes saved = e.ReadSlot(1);
        ASSERT_EQ(saved.size(), 4880u) << c.what;
        EXPECT_GE(saved[SIZE_TYPE_OFFSET], 1) << c.what;
        EXPECT_LE(saved[SIZE_TYPE_OFFSET], 4) << c.what;
        for (int i = TIME_HUNDREDS_OFFSET; i <= TIME_UNITS_OFFSET; ++i) EXPECT_LE(saved[static_cast<std::size_t>(i)], 9) << c.what;
        EXPECT_LE(saved[DARKNESS_OFFSET], 2) << c.what;
        EXPECT_GE(saved[WORLD_OFFSET], 1) << c.what;
        EXPECT_LE(saved[WORLD_OFFSET], 6) << c.what;
        for (int i = 0; i < 15; ++i) {
            const int glyph = saved[static_cast<std::size_t>(NAME_OFFSET + i)];
            EXPECT_TRUE(glyph <= 37 || glyph == 99) << c.what << " " << i;
        }
        // And the original file, written once more, plays from the list.
        e.WriteSlot(1, c.bytes);
        e.MenuItem(6);
        e.Tap(PAD_UP);
        e.Tap(DECIDE);
        e.game.Step(0, 3);
        e.EnterList();
        e.Choose(1, 0);
        EXPECT_EQ(gameState, SingleStagePlay) << c.what;
        EXPECT_EQ(userListPlay, 1);
        e.game.Step(0, 10);
    }
}

}  // namespace
