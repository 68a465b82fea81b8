// Items and keys: what a touch gives, the coin count and its lives, and the
// glow animations.
#include "core/stage/stage_objects.h"
#include "tests/stage/play_world.h"

namespace {

// Fixture over PlayWorld. UpdateStageObjects and PickUpItem read and change the same play state
// (player, stageObjects, timeLeft, the coin counts) that the tests set and check.
class Items : public PlayWorld {
protected:
    // An item at (200, 300) and the player standing over it.
    void PlaceOnItem(int code) {
        // A player at (190, 260) has a reach of 200..210 across and 270..311 down. That overlaps
        // the item's zone of 202..218 by 302..318, so one update takes the item.
        SpawnStageObject(code, 200, 300);
        player.x = 190;
        player.y = 260;
    }
};

TEST_F(Items, TouchAppliesTheEffectAndRemovesTheItem) {
    struct Case {
        int code, character;
        const char* sound;
        std::function<bool()> effect;
    };
    // Every case starts from 5 lives, a limit of 120 with 7 seconds left and no mode coins. So
    // ExtraLife gives 6, Hourglass refills timeLeft to 120, and only Talsi's coin also raises
    // modeCoins.
    const Case cases[] = {
        {ExtraLife, Norvek, "se/28.wav", [] { return player.lives == 6; }},
        {Hourglass, Norvek, "se/10.wav", [] { return timeLeft == 120; }},
        {Invincibility, Norvek, "se/11.wav", [] { return player.invincibleTimer == 500; }},
        {TimeStop, Norvek, "se/18.wav", [] { return player.timeStopTimer == 500; }},
        {CeaseFire, Norvek, "se/19.wav", [] { return player.ceaseFireTimer == 500; }},
        {BlastItem, Norvek, "se/27.wav", [] { return player.attackKind == BlastAttack; }},
        {StrikeItem, Norvek, "se/26.wav", [] { return player.attackKind == BasicAttack; }},
        {Coin, Norvek, "se/05.wav", [] { return player.coinsTaken == 1 && player.modeCoins == 0; }},
        {Coin, Talsi, "se/05.wav", [] { return player.coinsTaken == 1 && player.modeCoins == 1; }},
        {Key, Norvek, "se/05.wav", [] { return player.keysTaken == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Resetting between cases leaves PlaceOnItem's spawn as the only object, so the item is
        // always in slot 0.
        ResetPlayState();
        player.character = c.character;
        player.lives = 5;
        player.modeCoins = 0;
        timeLimit = 120;
        timeLeft = 7;
        PlaceOnItem(c.code);
        // The log is cleared just before the update, so CountSounds sees only the sound of this
        // touch.
        game_.ClearLog();
        UpdateStageObjects();
        EXPECT_TRUE(c.effect());
        EXPECT_EQ(stageObjects[0].active, 0);
        EXPECT_EQ(CountSounds(c.sound), 1);
    }
}

// Lives stop at 9, but the item is still removed and its sound still plays.
TEST_F(Items, ExtraLifeAtNineLivesStillPlaysAndGoes) {
    player.lives = 9;
    PlaceOnItem(ExtraLife);
    UpdateStageObjects();
    EXPECT_EQ(player.lives, 9);
    EXPECT_EQ(stageObjects[0].active, 0);
    EXPECT_EQ(CountSounds("se/28.wav"), 1);
}

TEST_F(Items, ItemsAreNotTakenWhilePausedOrFromTheirRim) {
    PlaceOnItem(Hourglass);
    paused = 1;
    UpdateStageObjects();
    EXPECT_EQ(stageObjects[0].active, 1);
    paused = 0;
    // Taking needs a strict overlap. With py 260, px 182 gives a reach of 192..202, which only
    // meets the zone's edge at 202, so the item is not taken; px 183 gives 193..203 and takes it.
    // Likewise px 208 meets 218 only, py 251 reaches down to 302 only, and py 308 starts at 318.
    struct Case {
        int px, py;
        bool taken;
    };
    // The zone is 202..218 across and 302..318 down; the reach is
    // (px+10..px+20, py+10..py+51).
    const Case cases[] = {
        {182, 260, false}, {183, 260, true}, {208, 260, false}, {207, 260, true},
        {190, 251, false}, {190, 252, true}, {190, 308, false}, {190, 307, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        // A take clears active, so each case turns the same record back on before the next update.
        stageObjects[0].active = 1;
        player.x = c.px;
        player.y = c.py;
        UpdateStageObjects();
        EXPECT_EQ(stageObjects[0].active == 0, c.taken);
    }
}

TEST_F(Items, HeroineAttackItemsChangeNothingForOtherCharacters) {
    PlaceOnItem(Hourglass);  // any slot: the attack items are not spawned for them
    player.character = Pellin;
    player.attackKind = BasicAttack;
    // PickUpItem is called straight on slot 0 with BlastItem's code. For Pellin the attack kind
    // stays BasicAttack, yet the slot is still freed.
    PickUpItem(BlastItem, 0);
    EXPECT_EQ(player.attackKind, BasicAttack);
    EXPECT_EQ(stageObjects[0].active, 0);
}

TEST_F(Items, HundredthCoinGivesALifeSilentlyAndWrapsTheCount) {
    // A worked case: coinsTaken goes from 99 to 100, wraps to 0 and adds one life (5 to 6). Coin
    // sound se/05.wav is not played for this coin.
    PlaceOnItem(Coin);
    player.coinsTaken = 99;
    UpdateStageObjects();
    EXPECT_EQ(player.coinsTaken, 0);
    EXPECT_EQ(player.lives, 6);
    EXPECT_EQ(CountSounds("se/05.wav"), 0);
}

TEST_F(Items, HundredthCoinOfBothCountsInACharacterModeGivesTwoLives) {
    // Dimeta keeps both counts. One coin takes both from 99 to 100, so 7 lives become 9 and the
    // extra-life sound plays once.
    player.character = Dimeta;
    player.coinsTaken = 99;
    player.modeCoins = 99;
    player.lives = 7;
    PlaceOnItem(Coin);
    UpdateStageObjects();
    EXPECT_EQ(player.lives, 9);
    EXPECT_EQ(player.modeCoins, 0);
    EXPECT_EQ(CountSounds("se/28.wav"), 1);

    // The same coin with 9 lives already: the cap holds and no life is added.
    ResetPlayState();
    player.coinsTaken = 99;
    player.modeCoins = 99;
    player.lives = 9;
    PlaceOnItem(Coin);
    UpdateStageObjects();
    EXPECT_EQ(player.lives, 9);
}

// A stage of a hundred coins or more can still be taken whole: the count of
// the attempt's coins does not wrap with the count that gives lives.
TEST_F(Items, AllCoinsOfALargeStageAreCountedWhole) {
    // 99 never wraps; 100 and 150 wrap once, 250 wraps twice. For 250 that gives coinsTaken 50 and
    // lives 1 + 2 = 3, while stageCoinsTaken keeps the full 250.
    for (int coins : {99, 100, 150, 250}) {
        SCOPED_TRACE(coins);
        ResetPlayState();
        player.lives = 1;
        // All coins share one spot, so a single player position reaches every slot. PickUpItem
        // then takes them one by one by index.
        for (int i = 0; i < coins; ++i) SpawnStageObject(Coin, 200, 300);
        player.x = 190;
        player.y = 260;
        ASSERT_EQ(coinsInStage, coins);
        for (int i = 0; i < coins; ++i) PickUpItem(Coin, i);
        EXPECT_EQ(player.stageCoinsTaken, coins);
        // stageCoinsTaken must reach coinsInStage for the stage to count as cleared with all its
        // coins.
        EXPECT_GE(player.stageCoinsTaken, coinsInStage);
        EXPECT_EQ(player.coinsTaken, coins % 100);
        EXPECT_EQ(player.lives, 1 + coins / 100);
    }
}

TEST_F(Items, KeysCountUpAndEachGoes) {
    keysNeeded = 2;
    SpawnStageObject(Key, 200, 300);
    SpawnStageObject(Key, 400, 300);
    player.x = 190;
    player.y = 260;
    UpdateStageObjects();
    // Moving to x 390 puts the reach over the second key just as x 190 did for the first. The
    // first key is already gone, so it is not counted again.
    player.x = 390;
    UpdateStageObjects();
    EXPECT_EQ(player.keysTaken, 2);
    EXPECT_EQ(stageObjects[0].active + stageObjects[1].active, 0);
    EXPECT_EQ(CountSounds("se/05.wav"), 2);
}

TEST_F(Items, GlowPassesRiseAndFallOverSeventyTwoFrames) {
    SpawnStageObject(Coin, 200, 300);
    // At x 600 the player is far from the coin, so it stays and keeps glowing.
    player.x = 600;
    std::vector<int> passes;
    for (int f = 0; f < 78; ++f) {
        game_.ClearLog();
        UpdateStageObjects();
        passes.push_back(CountDraws([](const DrawLogEntry& e) {
            return e.path == "gsx/en.png" && e.blendMode == 2 && e.blendParam == 15;
        }));
    }
    for (int f = 0; f < 78; ++f) {
        // The additive pass count steps every 6 frames and repeats every 72. Frame 0 is step 0 (1
        // pass); frames 1..6 are step 1 (2 passes); frames 31..36 are step 6 (7 passes, the peak);
        // frames 37..42 are step 7, level 5 (6 passes); frames 67..72 wrap to step 0 (1 pass);
        // frame 73 is step 1 again.
        const int step = ((f + 5) / 6) % 12;
        const int level = step <= 6 ? step : 12 - step;
        EXPECT_EQ(passes[f], level + 1) << "frame " << f;
    }
}

TEST_F(Items, AttackItemHaloFlaresTwoFramesInFive) {
    SpawnStageObject(StrikeItem, 200, 300);
    player.x = 600;
    for (int f = 0; f < 10; ++f) {
        game_.ClearLog();
        UpdateStageObjects();
        // f % 5 < 2 holds on frames 0, 1, 5 and 6. Those frames draw three copies of the halo
        // region; the others draw one.
        EXPECT_EQ(CountRegions("gsx/ef.png", 112, 100, 103, 103), f % 5 < 2 ? 3 : 1) << f;
    }
}

TEST_F(Items, EditorShowsOneGlowPassAndAFlaredHalo) {
    // The editor draws the same item region twice, the item and one glow pass, instead of the pass
    // count that rises in play.
    UpdateStageObject(Editor, Invincibility, 100, 100, 0, 1);
    EXPECT_EQ(CountRegions("csx/1/80.png", 40, 0, 20, 20), 2);
    game_.ClearLog();
    UpdateStageObject(Editor, BlastItem, 100, 100, 0, 1);
    EXPECT_EQ(CountRegions("gsx/ef.png", 112, 100, 103, 103), 3);
}

TEST_F(Items, ExtraLifeShowsTheCurrentCharactersPicture) {
    struct Case {
        int character;
        const char* path;
        int srcX;
    };
    // Norvek and Dimeta use regions of csx/1/80.png. Talsi, Lusk and Pellin use gsx/1up.png at
    // 20-pixel steps.
    const Case cases[] = {
        {Norvek, "csx/1/80.png", 0}, {Dimeta, "csx/1/80.png", 140}, {Talsi, "gsx/1up.png", 0},
        {Lusk, "gsx/1up.png", 20},   {Pellin, "gsx/1up.png", 40},
    };
    for (const Case& c : cases) {
        game_.ClearLog();
        player.character = c.character;
        UpdateStageObject(Editor, ExtraLife, 100, 100, 0, 1);
        EXPECT_EQ(CountRegions(c.path, c.srcX, 0, 20, 20), 1) << c.character;
    }
}

}  // namespace
