#include "tools/replay/headless_session.h"

#include "game/game_main.h"
#include "core/records.h"
#include "platform/platform.h"

int StartHeadlessGame(const HeadlessOptions& options) {
    ClearAllGameGlobals();
    HeadlessResetPlatform();
    HeadlessEnable(options);
    return GameStartup();
}

void HoldHeadlessInput(int padBits, bool escape) {
    HeadlessSetPadBits(padBits);
    HeadlessSetEscape(escape);
    // The platform takes its input snapshot when it pumps messages at the end
    // of a frame; pumping once more here lets the very next frame see the
    // keys, as a press made before that frame would be seen.
    ProcessMessage();
}
