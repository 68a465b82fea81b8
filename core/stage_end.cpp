#include "core/stage_end.h"

#include "core/assets.h"
#include "core/save_files.h"
#include "core/records.h"
#include "core/screen_fill.h"
#include "platform/platform.h"

namespace {

constexpr int DEATH_LIE_FRAMES = 100;
// The death fade's strength is fadeCounter minus this: the screen darkens
// only once the body has lain still for a while.
constexpr int DEATH_FADE_DELAY = 150;
constexpr int FADE_DONE = 254;

void BackToEditor() {
    gameState = Editor;
    player.x = 0;
    player.y = 0;
    camera = {0, 0};
    stateInitialised = 1;  // the editor resumes without its set-up
    // A button still held from play must not act on the editor unseen (a
    // held Cancel would erase cells): it first has to be released.
    buttonLatch = 1;
}

void BackToExtraStageList() {
    gameState = ExtraStageListState;  // stateInitialised stays 1: the list resumes
    // cursor is the list's info page, and the pause menu may have left its
    // item there: the list comes back on the first page, as it started.
    cursor = 0;
    // The attack button held into the goal or the fall must not start the
    // stage again at once: the list acts on the next fresh press.
    buttonLatch = 1;
    extraStagePlay = 0;
    PlayBgm("bgm/openning.wav", 3);
}

void BackToUserStageList() {
    stateInitialised = 0;
    gameState = UserStageList;
    userListPlay = 0;
    // As on the other returns from play: a Decide held into the goal or the
    // fall must not open the slot's panel on the list's first frame.
    buttonLatch = 1;
}

void RecordStageStatus(int stage) {
    if (stage < 1 || stage > 50) return;
    StageStatusOf(stage) = static_cast<std::uint8_t>(ClearedStatus(StageStatusOf(stage)));
}

}  // namespace

int ClearedStatus(int oldStatus) {
    // coinsTaken wraps at 100 for the extra life; "all coins" is judged on
    // the count of the attempt that does not wrap.
    if (player.stageCoinsTaken >= coinsInStage) return AllCoinsCleared;
    return oldStatus == AllCoinsCleared ? AllCoinsCleared : StageCleared;
}

void UpdateDeathFade() {
    if (player.state != Dying || player.fadeCounter <= DEATH_LIE_FRAMES) return;
    player.fadeCounter += 1;
    FillScreen(0, 0, 0, player.fadeCounter - DEATH_FADE_DELAY);
    if (player.fadeCounter - DEATH_FADE_DELAY < FADE_DONE) return;
    if (gameState != SingleStagePlay) {
        stateInitialised = 0;
        if (player.lives > 0) player.lives -= 1;
        gameState = player.lives == 0 ? GameOver : StageIntro;
        StopMusicFile();
    } else if (userListPlay) {
        BackToUserStageList();
        StopMusicFile();
    } else if (extraStagePlay) {
        BackToExtraStageList();
    } else {
        BackToEditor();
        ReplacePlayerSheet("gsx/m01.png");
        StopMusicFile();
    }
}

void UpdateClearFade() {
    if (player.state != Cleared) return;
    player.fadeCounter += 2;
    FillScreen(0, 0, 0, player.fadeCounter);
    if (player.fadeCounter >= FADE_DONE) StageClearBookkeeping();
}

void StageClearBookkeeping() {
    if (userListPlay) {
        BackToUserStageList();
        return;
    }
    if (extraStagePlay) {
        const int id = extraStageId;
        BackToExtraStageList();
        if (id >= 0 && id < PROGRESS_FILE_SIZE) {
            progress[id] = static_cast<std::uint8_t>(ClearedStatus(progress[id]));
        }
        SaveProgress();
        return;
    }
    if (gameState == SingleStagePlay) {
        BackToEditor();
        return;
    }
    const int n = stageNumber;
    if (n == 50) {
        progress[GAME_CLEARED_OFFSET] = 1;
        progress[CHARACTER_SELECT_OPEN_OFFSET] = 1;
        const bool characterMode = player.character >= Dimeta && player.character <= Pellin;
        gameState = characterMode ? CharacterEndingState : StoryEndingState;
        stateInitialised = 0;
        RecordStageStatus(n);
        SaveProgress();
        return;
    }
    stageNumber = static_cast<std::int16_t>(n + 1);
    gameState = StageIntro;
    stateInitialised = 0;
    LoadWorldGraphics(2);
    RecordStageStatus(n);
    SaveProgress();
}
