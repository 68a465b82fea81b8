// The options and the button configuration, stepped from the title: the
// values, the rows, the bytes saved and the button map made live.
#include <gtest/gtest.h>

#include "core/assets.h"
#include "core/input.h"
#include "screens/button_config.h"
#include "tests/screens/screen_game.h"

namespace {

const std::vector<int> DEFAULT_MAP = {1, 2, 3, 4, 5, 6, 7, 8};

class OptionsGame : public ScreenGame {
public:
    explicit OptionsGame(const Bytes& settings = {}) : ScreenGame(Progress(), settings) {
        ChooseTitleItem(4);
        EXPECT_EQ(gameState, Options);
        EXPECT_EQ(cursor, 0);
        game.ClearLog();
    }
    // Last volume handed to the music, or -1.
    int MusicVolumeSet() const {
        int v = -1;
        for (const auto& e : game.Log()) {
            if (e.op == "SetMusicVolume") v = e.x;
        }
        return v;
    }
    void OpenButtonConfig() {
        Tap(PAD_DOWN, 3 - cursor);
        Tap(DECIDE);
        ASSERT_EQ(gameState, ButtonConfig);
        game.ClearLog();
    }
};

TEST(Options, VolumesWrapAndReachTheMusicAtOnce) {
    OptionsGame o;
    o.Tap(PAD_RIGHT);  // 100 wraps to 0
    EXPECT_EQ(bgmVolume, 0);
    EXPECT_EQ(o.MusicVolumeSet(), 0);
    o.Tap(PAD_LEFT);  // 0 wraps to 100
    EXPECT_EQ(bgmVolume, 100);
    EXPECT_EQ(o.MusicVolumeSet(), 100);
    o.Tap(PAD_LEFT);
    EXPECT_EQ(bgmVolume, 90);
    EXPECT_EQ(o.Sounds("se/23.wav"), 3);

    // The effect volume reaches the cursor sound's slot at once, the others
    // only when the screen is left.
    o.Tap(PAD_DOWN);
    o.game.ClearLog();
    o.Tap(PAD_LEFT, 6);
    EXPECT_EQ(seVolume, 40);
    int slotCalls = 0, otherCalls = 0;
    for (const auto& e : o.game.Log()) {
        if (e.op != "SetSoundHandleVolume") continue;
        (e.path == "se/23.wav" ? slotCalls : otherCalls) += 1;
    }
    EXPECT_EQ(slotCalls, 6);
    EXPECT_EQ(otherCalls, 0);
}

TEST(Options, HoldingADirectionStepsOnce) {
    OptionsGame o;
    o.game.Step(PAD_LEFT, 40);
    EXPECT_EQ(bgmVolume, 90);
}

TEST(Options, RowsSkipTheGapAndStopAtTheEnds) {
    OptionsGame o;
    struct Move {
        int bits, row;
    };
    const Move moves[] = {{PAD_UP, 0}, {PAD_DOWN, 1}, {PAD_DOWN, 2}, {PAD_DOWN, 3}, {PAD_DOWN, 4},
                          {PAD_DOWN, 6}, {PAD_DOWN, 6}, {PAD_UP, 4}, {PAD_UP, 3}};
    for (const Move& m : moves) {
        o.Tap(m.bits);
        EXPECT_EQ(cursor, m.row);
    }
    // The cursor sound plays for every press, also at the ends.
    EXPECT_EQ(o.Sounds("se/23.wav"), 9);
}

TEST(Options, FullScreenAndEffectsStopAtTheirEndsSilently) {
    OptionsGame o;
    o.Tap(PAD_DOWN, 2);
    o.game.ClearLog();
    o.Tap(PAD_LEFT);  // already windowed
    EXPECT_EQ(fullScreen, 0);
    EXPECT_EQ(o.Sounds("se/23.wav"), 0);
    o.Tap(PAD_RIGHT);
    o.Tap(PAD_RIGHT);
    EXPECT_EQ(fullScreen, 1);
    EXPECT_EQ(o.Sounds("se/23.wav"), 1);

    o.Tap(PAD_DOWN, 2);
    o.game.ClearLog();
    o.Tap(PAD_LEFT);
    EXPECT_EQ(effectsLevel, 0);
    o.Tap(PAD_RIGHT, 3);
    EXPECT_EQ(effectsLevel, 2);
    EXPECT_EQ(o.Sounds("se/23.wav"), 2);
}

TEST(Options, LeavingSavesTheSettingsAndAppliesTheEffectVolume) {
    struct Case {
        const char* name;
        int leaveRow;  // -1: Cancel from row 0
        const char* sound;
    };
    const Case cases[] = {{"back row", 6, "se/24.wav"}, {"cancel", -1, "se/22.wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsGame o;
        o.Tap(PAD_LEFT);             // music 90
        o.Tap(PAD_DOWN);
        o.Tap(PAD_LEFT, 2);          // effects sound 80
        o.Tap(PAD_DOWN);
        o.Tap(PAD_RIGHT);            // full screen
        o.Tap(PAD_DOWN, 2);
        o.Tap(PAD_RIGHT);            // effects level 1
        o.game.ClearLog();
        if (c.leaveRow < 0) {
            o.Tap(CANCEL);
        } else {
            o.Tap(PAD_DOWN);
            o.Tap(DECIDE);
        }
        EXPECT_EQ(gameState, Title);
        EXPECT_EQ(cursor, 4);
        EXPECT_EQ(o.Sounds(c.sound), 1);
        const Bytes saved = o.game.ReadFile("setting.dat");
        ASSERT_EQ(saved.size(), 100u);
        EXPECT_EQ(saved[13], 90);
        EXPECT_EQ(saved[14], 80);
        EXPECT_EQ(saved[15], 1);
        EXPECT_EQ(saved[16], 1);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(saved[1 + k], k + 1);
        int applied = 0;
        for (const auto& e : o.game.Log()) applied += e.op == "SetSoundHandleVolume" && e.x == 80;
        EXPECT_EQ(applied, SOUND_SLOTS);
    }
}

TEST(Options, ValuesFromTheFileStepWithinTheirRanges) {
    // A file may hold any byte; loading keeps them, stepping brings them back.
    struct Case {
        int bgm, se, full, effects;
        int bits;  // the step on each row
        int bgmAfter, seAfter, fullAfter, effectsAfter;
    };
    const Case cases[] = {
        {5, 255, 2, 7, PAD_LEFT, 100, 90, 0, 1},
        // At the shown top a step does nothing: the stored level stays.
        {5, 255, 2, 7, PAD_RIGHT, 10, 0, 2, 7},
        {47, 101, 0, 3, PAD_RIGHT, 50, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bgm << " " << c.se << " " << c.full << " " << c.effects << " "
                                        << c.bits);
        OptionsGame o(Settings(DEFAULT_MAP, c.bgm, c.se, c.full, c.effects));
        EXPECT_EQ(bgmVolume, c.bgm);
        o.Tap(c.bits);
        o.Tap(PAD_DOWN);
        o.Tap(c.bits);
        o.Tap(PAD_DOWN);
        o.Tap(c.bits);
        o.Tap(PAD_DOWN, 2);
        o.Tap(c.bits);
        EXPECT_EQ(bgmVolume, c.bgmAfter);
        EXPECT_EQ(seVolume, c.seAfter);
        EXPECT_EQ(fullScreen, c.fullAfter);
        EXPECT_EQ(effectsLevel, c.effectsAfter);
        o.Tap(CANCEL);
        const Bytes saved = o.game.ReadFile("setting.dat");
        ASSERT_EQ(saved.size(), 100u);
        EXPECT_EQ(saved[13], c.bgmAfter);
        EXPECT_EQ(saved[14], c.seAfter);
        EXPECT_EQ(saved[15], c.fullAfter);
        EXPECT_EQ(saved[16], c.effectsAfter);
    }
}

TEST(Options, VolumeDigitsStayOnTheirStrip) {
    OptionsGame o(Settings(DEFAULT_MAP, 255, 7, 0, 0));
    o.Tap(PAD_DOWN, 2);  // neither volume row selected
    o.game.ClearLog();
    o.game.Step();
    for (const auto& e : o.Drawn("gsx/font1.png")) {
        EXPECT_GE(e.srcX, 376);
        EXPECT_LE(e.srcX + e.w, 376 + 250);
    }
    // 255 shows as 100, 7 as 0.
    EXPECT_TRUE(o.DrawnAt("gsx/font1.png", 260, 106, 376 + 25, 551));
    EXPECT_TRUE(o.DrawnAt("gsx/font1.png", 310, 159, 376, 551));
}

// ---- button configuration ----------------------------------------------------------------

std::vector<int> Map() { return std::vector<int>(buttonMap, buttonMap + 8); }
std::vector<int> EditedMap() { return std::vector<int>(editedButtonMap, editedButtonMap + 8); }
// Start-up puts the default in place of a map that leaves an action without
// a button, so such a map can only be made live here, to show how the screen
// copes with one all the same.
void SetLiveMap(const std::vector<int>& map) {
    for (int k = 0; k < 8; ++k) buttonMap[k] = map[static_cast<std::size_t>(k)];
}

TEST(ButtonConfig, ASwapIsSavedAndTakesEffect) {
    OptionsGame o;
    o.OpenButtonConfig();
    EXPECT_EQ(cursor, 0);
    o.Tap(PAD_BUTTON3);  // Decide to button 3, button 1 takes Special
    EXPECT_EQ(EditedMap(), (std::vector<int>{3, 2, 1, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Map(), DEFAULT_MAP);
    EXPECT_EQ(o.Sounds("se/21.wav"), 1);
    o.game.ClearLog();
    o.game.Step();
    // Row 0 shows button 3, row 2 button 1.
    EXPECT_TRUE(o.DrawnAt("gsx/font1.png", 350, 80, 376 + 75, 551));
    EXPECT_TRUE(o.DrawnAt("gsx/font2.png", 350, 80 + 104, 376 + 25, 551));

    o.Tap(PAD_DOWN, 8);
    EXPECT_EQ(cursor, 8);
    o.Tap(PAD_BUTTON3);  // the working copy is not live yet
    EXPECT_EQ(gameState, ButtonConfig);
    EXPECT_FALSE(o.game.FileExists("setting.dat"));
    o.Tap(PAD_BUTTON1);
    EXPECT_EQ(gameState, Options);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(Map(), (std::vector<int>{3, 2, 1, 4, 5, 6, 7, 8}));
    const Bytes saved = o.game.ReadFile("setting.dat");
    ASSERT_EQ(saved.size(), 100u);
    EXPECT_EQ(saved[1], 3);
    EXPECT_EQ(saved[3], 1);

    // Live: button 3 now decides, button 1 does not.
    o.Tap(PAD_DOWN, 3);
    o.Tap(PAD_BUTTON1);
    EXPECT_EQ(gameState, Options);
    o.Tap(PAD_BUTTON3);
    EXPECT_EQ(gameState, ButtonConfig);
}

TEST(ButtonConfig, AssignmentRules) {
    struct Case {
        int row, button;
        std::vector<int> map, after;
        int sounds;
    };
    const Case cases[] = {
        {2, 3, DEFAULT_MAP, DEFAULT_MAP, 1},                         // already its own: nothing changes
        {1, 6, DEFAULT_MAP, {1, 6, 3, 4, 5, 2, 7, 8}, 0},            // buttons 5..8 are silent
        {1, 2, {1, 1, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, 1},  // nobody held Cancel
        {0, 4, {1, 1, 3, 4, 5, 6, 7, 8}, {4, 1, 3, 1, 5, 6, 7, 8}, 1},  // the first holder from button 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " button " << c.button);
        OptionsGame o;
        SetLiveMap(c.map);
        o.OpenButtonConfig();
        o.Tap(PAD_DOWN, c.row);
        o.game.ClearLog();
        o.Tap(PAD_BUTTON1 << (c.button - 1));
        EXPECT_EQ(EditedMap(), c.after);
        EXPECT_EQ(o.Sounds("se/21.wav"), c.sounds);
    }
}

TEST(ButtonConfig, CancelDropsTheChangesAndWritesNothing) {
    OptionsGame o;
    o.OpenButtonConfig();
    o.Tap(PAD_BUTTON3);
    o.Tap(PAD_DOWN);
    o.Tap(PAD_BUTTON4);
    o.Tap(PAD_DOWN, 8);
    EXPECT_EQ(cursor, 9);
    o.Tap(PAD_DOWN);  // the last row: no move, no sound
    EXPECT_EQ(cursor, 9);
    o.game.ClearLog();
    o.Tap(PAD_BUTTON1);
    EXPECT_EQ(gameState, Options);
    EXPECT_EQ(o.Sounds("se/22.wav"), 1);
    EXPECT_EQ(Map(), DEFAULT_MAP);
    EXPECT_FALSE(o.game.FileExists("setting.dat"));
}

TEST(ButtonConfig, SaveIsRefusedWhileAnActionHasNoButton) {
    // No button holds Cancel in this live map; giving Cancel to button 1
    // then leaves Decide on no button at all.
    const std::vector<int> broken = {1, 3, 3, 4, 5, 6, 7, 8};
    OptionsGame o(Settings(DEFAULT_MAP, 100, 100, 0, 0));
    SetLiveMap(broken);
    const Bytes before = o.game.ReadFile("setting.dat");
    o.OpenButtonConfig();
    o.Tap(PAD_DOWN);
    o.Tap(PAD_BUTTON1);
    EXPECT_EQ(EditedMap(), (std::vector<int>{2, 3, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(EveryActionHasAButton(editedButtonMap));
    o.Tap(PAD_DOWN, 7);
    ASSERT_EQ(cursor, 8);
    o.game.ClearLog();
    o.Tap(PAD_BUTTON1);  // button 1 still decides in the live map
    EXPECT_EQ(gameState, ButtonConfig);
    EXPECT_EQ(o.Sounds("se/22.wav"), 1);
    EXPECT_EQ(o.game.ReadFile("setting.dat"), before);
    EXPECT_EQ(Map(), broken);
    // Decide back on a button: now it saves.
    o.Tap(PAD_UP, 8);
    o.Tap(PAD_BUTTON2);
    EXPECT_EQ(EditedMap(), (std::vector<int>{2, 1, 3, 4, 5, 6, 7, 8}));
    o.Tap(PAD_DOWN, 8);
    o.Tap(PAD_BUTTON1);
    EXPECT_EQ(gameState, Options);
    EXPECT_EQ(Map(), (std::vector<int>{2, 1, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
