#include "game/game_main.h"

#include "archive/archive.h"
#include "core/assets.h"
#include "core/input.h"
#include "core/play_clock.h"
#include "core/records.h"
#include "core/save_files.h"
#include "platform/platform.h"

// "ヴェラモア　～Vellamore～   ver1.5.2"
const char WINDOW_CAPTION[] =
    "\x83\x94\x83\x46\x83\x89\x83\x82\x83\x41\x81\x40\x81\x60Vellamore\x81\x60   ver1.5.2";

namespace {
// Set once the loop has met one of its ends; every later pass returns at once.
bool loopEnded;
}

int GameStartup() {
    loopEnded = false;
    quitChosen = false;

    SetDefaultSettings();
    LoadSettings();
    if (fullScreen == 0) ChangeWindowMode(1);
    SetWindowTitle(WINDOW_CAPTION);
    SetKitLogOutput(0);
    SetScreenMode(800, 600, 32, 60);
    SetWindowIconResource(101);

    stateInitialised = 0;
    // Every file the kit opens goes through the archive layer from InitKit on.
    RegisterArchiveLayer(ArchiveLayerFunctions());
    if (InitKit() == -1) return -1;
    // InitKit clears the archive manager, so the archive settings follow it.
    SetArchiveUse(1);
    SetArchiveFileExtension("akn");
    SetArchiveKey(ARCHIVE_KEY_SETTING);

    LoadProgress();
    PrepareProgress();
    ResetNewGame();
    ResetPlayState();
    LoadImages();
    LoadSounds();
    // Every slot gets the call, the two empty ones included.
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) SetSoundHandleVolume(seVolume, soundHandles[slot]);
    SetTextSize(16);
    SetTextThickness(2);

    gameState = imageHandles.check4 == -1 ? VersionError : Logo;
    phase = 0;
    cursor = 0;
    cursorColumn = 1;
    listCursor = 0;
    listScroll = 0;
    SetDrawTarget(-2);
    musicFailed = 0;

    if (ProcessMessage() != 0) loopEnded = true;
    return 0;
}

int GameFrame() {
    if (loopEnded) return 1;
    if (IsKeyPressed(1) || quitChosen) {
        loopEnded = true;
        return 1;
    }
    ClearDrawTarget();
    frameStartTime = GetMillisecondCount();
    padBits = static_cast<std::uint32_t>(GetPadKeyBits(0x1001));
    MapPadButtons(padBits);
    RunStateHandler(padBits);
    if (musicFailed) gameState = FileError;
    debrisThisFrame = 0;
    PresentScreen();
    if (!ActionHeld(Decide)) decideConsumed = 0;
    // Spin until the frame has lasted FRAME_MS; the difference survives the
    // clock's wrap-around.
    while (static_cast<int>(static_cast<unsigned>(GetMillisecondCount()) -
                            static_cast<unsigned>(frameStartTime)) < FRAME_MS) {
    }
    AdvancePlayClock();
    skipRestOfFrame = 0;
    if (ProcessMessage() != 0) {
        loopEnded = true;
        return 1;
    }
    return 0;
}

void GameShutdown() { EndKit(); }

int GameMain() {
    if (GameStartup() == -1) return -1;
    while (GameFrame() == 0) {
    }
    GameShutdown();
    return 0;
}
