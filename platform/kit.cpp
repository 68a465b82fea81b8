// Window and lifecycle, the clock, random numbers, input and the headless
// harness.
#include "platform/internal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <random>

namespace vmplat {

KitState& Kit() {
    static KitState k;
    return k;
}

namespace {

std::mt19937 rng;
std::vector<DrawLogEntry> drawLog;

// Real-window state.
bool minimised = false;
bool focused = true;
std::uint32_t lastAudioTicks = 0;
SDL_GameController* controller = nullptr;
SDL_Joystick* joystick = nullptr;
int instanceLockFd = -1;

void OpenPad() {
    if (controller != nullptr || joystick != nullptr) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            controller = SDL_GameControllerOpen(i);
            if (controller != nullptr) return;
        }
    }
    if (SDL_NumJoysticks() > 0) joystick = SDL_JoystickOpen(0);
}

void ClosePad() {
    if (controller != nullptr) SDL_GameControllerClose(controller);
    if (joystick != nullptr) SDL_JoystickClose(joystick);
    controller = nullptr;
    joystick = nullptr;
}

void HandleEvent(const SDL_Event& e) {
    KitState& k = Kit();
    switch (e.type) {
    case SDL_QUIT:
        k.closed = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            k.closed = true;
            break;
        default:
            break;
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_JOYDEVICEADDED:
        OpenPad();
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEREMOVED:
        ClosePad();
        OpenPad();
        break;
    default:
        break;
    }
}

void PumpAll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Without an audio device the mixer still has to move on, or a once-played
// track would never end; it follows the wall clock then.
void AdvanceAudioByWallClock() {
    std::uint32_t now = SDL_GetTicks();
    std::uint32_t delta = now - lastAudioTicks;
    lastAudioTicks = now;
    if (!AudioHasDevice() && delta > 0) AudioAdvanceMilliseconds(static_cast<int>(delta > 1000 ? 1000 : delta));
}

int KeyboardBits() {
    const Uint8* ks = SDL_GetKeyboardState(nullptr);
    int bits = 0;
    if (ks[SDL_SCANCODE_DOWN] || ks[SDL_SCANCODE_KP_2]) bits |= PAD_DOWN;
    if (ks[SDL_SCANCODE_LEFT] || ks[SDL_SCANCODE_KP_4]) bits |= PAD_LEFT;
    if (ks[SDL_SCANCODE_RIGHT] || ks[SDL_SCANCODE_KP_6]) bits |= PAD_RIGHT;
    if (ks[SDL_SCANCODE_UP] || ks[SDL_SCANCODE_KP_8]) bits |= PAD_UP;
    static const SDL_Scancode buttons[8] = {SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_A,
                                            SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_Q, SDL_SCANCODE_W};
    for (int i = 0; i < 8; ++i)
        if (ks[buttons[i]]) bits |= PAD_BUTTON1 << i;
    return bits;
}

// A stick counts as a direction beyond a quarter of its travel.
constexpr int kStickThreshold = 32768 / 4;

int StickBits(int x, int y) {
    int bits = 0;
    if (x < -kStickThreshold) bits |= PAD_LEFT;
    if (x > kStickThreshold) bits |= PAD_RIGHT;
    if (y < -kStickThreshold) bits |= PAD_UP;
    if (y > kStickThreshold) bits |= PAD_DOWN;
    return bits;
}

int JoypadBits() {
    int bits = 0;
    if (controller != nullptr) {
        bits |= StickBits(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                          SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
        if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) bits |= PAD_DOWN;
        if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) bits |= PAD_LEFT;
        if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) bits |= PAD_RIGHT;
        if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP)) bits |= PAD_UP;
        static const SDL_GameControllerButton map[8] = {
            SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,
            SDL_CONTROLLER_BUTTON_X,           SDL_CONTROLLER_BUTTON_Y,
            SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
            SDL_CONTROLLER_BUTTON_BACK,        SDL_CONTROLLER_BUTTON_START};
        for (int i = 0; i < 8; ++i)
            if (SDL_GameControllerGetButton(controller, map[i])) bits |= PAD_BUTTON1 << i;
    } else if (joystick != nullptr) {
        if (SDL_JoystickNumAxes(joystick) >= 2)
            bits |= StickBits(SDL_JoystickGetAxis(joystick, 0), SDL_JoystickGetAxis(joystick, 1));
        if (SDL_JoystickNumHats(joystick) > 0) {
            Uint8 hat = SDL_JoystickGetHat(joystick, 0);
            if (hat & SDL_HAT_DOWN) bits |= PAD_DOWN;
            if (hat & SDL_HAT_LEFT) bits |= PAD_LEFT;
            if (hat & SDL_HAT_RIGHT) bits |= PAD_RIGHT;
            if (hat & SDL_HAT_UP) bits |= PAD_UP;
        }
        int n = SDL_JoystickNumButtons(joystick);
        for (int i = 0; i < 8 && i < n; ++i)
            if (SDL_JoystickGetButton(joystick, i)) bits |= PAD_BUTTON1 << i;
    }
    return bits;
}

void TakeInputSnapshot() {
    KitState& k = Kit();
    if (k.headless) {
        k.padSnapshot = k.headlessPad;
        k.escapeSnapshot = k.headlessEscape;
        return;
    }
    if (k.window == nullptr) return;
    k.padSnapshot = KeyboardBits() | JoypadBits();
    k.escapeSnapshot = SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_ESCAPE] != 0;
}

// The player's own runtime folder, when it is one that no one else can
// write to or plant a file in; empty otherwise.
std::string PrivateRuntimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (dir == nullptr || dir[0] != '/' || stat(dir, &st) != 0) return "";
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "";
    return dir;
}

// Two copies of the game with the same caption must not run at once: an
// advisory lock on a file named from the caption stands in for the window
// lookup. Each user has a lock of their own, so only the player's own other
// copy can refuse the start: a file at the name that is not the player's
// (another user planted it, or a link) is no lock at all.
bool TakeInstanceLock(const std::string& title) {
    int fd = open(InstanceLockPath(title).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return true;  // nowhere to lock: do not refuse to start
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool heldByAnotherCopy = errno == EWOULDBLOCK;
        close(fd);
        return !heldByAnotherCopy;
    }
    instanceLockFd = fd;
    return true;
}

// The file itself stays: removing it could race with a copy that is just
// starting and already has it open.
void ReleaseInstanceLock() {
    if (instanceLockFd >= 0) close(instanceLockFd);
    instanceLockFd = -1;
}

bool InitWindow() {
    KitState& k = Kit();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    Uint32 flags = SDL_WINDOW_SHOWN;
    SDL_Rect place {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), kScreenW,
                    kScreenH};
    if (!k.windowed) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        // Made as large as the display at its corner, so the screen is
        // covered even where no window manager carries out the full-screen
        // request.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) == 0) place = bounds;
    }
    k.window = SDL_CreateWindow(k.titleUtf8.c_str(), place.x, place.y, place.w, place.h, flags);
    if (k.window == nullptr) return false;
    k.renderer = SDL_CreateRenderer(k.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (k.renderer == nullptr) k.renderer = SDL_CreateRenderer(k.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (k.renderer == nullptr) k.renderer = SDL_CreateRenderer(k.window, -1, 0);
    if (k.renderer == nullptr) return false;
    // Letterboxed to the 800x600 back buffer whatever the window's size.
    SDL_RenderSetLogicalSize(k.renderer, kScreenW, kScreenH);
    k.screen = SDL_CreateTexture(k.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenW,
                                 kScreenH);
    if (k.screen == nullptr) return false;
    SDL_ShowCursor(k.windowed ? SDL_ENABLE : SDL_DISABLE);
    OpenPad();
    return true;
}

void Teardown() {
    KitState& k = Kit();
    AudioShutdown();
    TextShutdown();
    GraphicsShutdown();
    if (k.screen != nullptr) SDL_DestroyTexture(k.screen);
    k.screen = nullptr;
    if (k.renderer != nullptr) SDL_DestroyRenderer(k.renderer);
    k.renderer = nullptr;
    ClosePad();
    if (k.window != nullptr) SDL_DestroyWindow(k.window);
    k.window = nullptr;
    if (!k.headless) SDL_Quit();
    ReleaseInstanceLock();
    k.initialised = false;
}

// Back to the start-up directory, the archive layer released, everything freed.
void EndRun() {
    FilesTerm();
    Teardown();
}

// The last presented frame, or the back buffer while nothing was presented.
const std::vector<std::uint32_t>& ShownFrame() { return Kit().presentCount > 0 ? ShownPixels() : BackBuffer(); }

// The virtual clock wraps like the real one: 32-bit, two's complement.
void AdvanceVirtualClock(int ms) {
    KitState& k = Kit();
    k.virtualClock = static_cast<int>(static_cast<std::uint32_t>(k.virtualClock) + static_cast<std::uint32_t>(ms));
    AudioAdvanceMilliseconds(ms);
}

}  // namespace

std::string InstanceLockPath(const std::string& title) {
    std::string name = std::to_string(std::hash<std::string> {}(title)) + ".lock";
    std::string dir = PrivateRuntimeDir();
    if (!dir.empty()) return dir + "/vellamore-" + name;
    return "/tmp/vellamore-" + std::to_string(geteuid()) + "-" + name;
}

bool DrawLogOn() { return Kit().headless && Kit().options.logDraws; }

void LogEntry(DrawLogEntry e) {
    if (!DrawLogOn()) return;
    e.frame = Kit().presentCount;
    drawLog.push_back(std::move(e));
}

}  // namespace vmplat

using namespace vmplat;

// ---- window and lifecycle -------------------------------------------------

int ChangeWindowMode(int windowed) {
    Kit().windowed = windowed != 0;
    return 0;
}

int SetWindowTitle(const char* captionSjis) {
    KitState& k = Kit();
    if (captionSjis == nullptr) return -1;
    k.titleUtf8 = SjisToUtf8(captionSjis);
    if (k.window != nullptr) SDL_SetWindowTitle(k.window, k.titleUtf8.c_str());
    return 0;
}

// The game always asks for 800x600 at 32 bits; the back buffer is fixed at
// that size and the window scales it, so there is nothing to change.
int SetScreenMode(int /*width*/, int /*height*/, int /*colourBits*/, int /*refreshRate*/) { return 0; }

// Linux windows take no icon resource.
int SetWindowIconResource(int /*resourceId*/) { return 0; }

int InitKit() {
    KitState& k = Kit();
    KitLock();
    if (k.initialised) {
        KitUnlock();
        return 0;
    }
    // Headless needs no SDL video at all: drawing is our own back buffer.
    bool ok = k.headless || (TakeInstanceLock(k.titleUtf8) && InitWindow());
    ok = ok && GraphicsInit() && TextInit();
    if (ok) {
        AudioInit(!k.headless);
        k.initialised = true;
        minimised = false;
        focused = true;
        lastAudioTicks = k.headless ? 0 : SDL_GetTicks();
        FilesInit();
        rng.seed(k.headless ? k.options.randomSeed : static_cast<std::uint32_t>(GetMillisecondCount()));
        TakeInputSnapshot();
    } else {
        k.initialised = true;  // so the teardown frees what was made
        Teardown();
    }
    KitUnlock();
    return ok ? 0 : -1;
}

int ProcessMessage() {
    KitState& k = Kit();
    KitLock();
    if (!k.initialised) {
        KitUnlock();
        return -1;
    }
    if (!k.headless) {
        PumpAll();
        // An inactive window holds the game: block until it is back or closed.
        if (!k.closed && (minimised || !focused)) {
            AudioPauseDevice(true);
            SDL_Event e;
            while (!k.closed && (minimised || !focused) && SDL_WaitEvent(&e)) HandleEvent(e);
            AudioPauseDevice(false);
            lastAudioTicks = SDL_GetTicks();  // the pause does not count for the music
        }
        AdvanceAudioByWallClock();
    }
    AudioPump();
    TakeInputSnapshot();
    int result = k.closed ? -1 : 0;
    KitUnlock();
    return result;
}

int EndKit() {
    KitLock();
    if (Kit().initialised) EndRun();
    KitUnlock();
    return 0;
}

int PresentScreen() {
    KitState& k = Kit();
    KitLock();
    if (!k.initialised) {
        KitUnlock();
        return -1;
    }
    if (k.headless) {
        KeepShownFrame();
        k.presentCount++;
        AdvanceVirtualClock(k.options.frameMilliseconds);
    } else {
        SDL_UpdateTexture(k.screen, nullptr, BackBuffer().data(), kScreenW * 4);
        SDL_SetRenderDrawColor(k.renderer, 0, 0, 0, 255);
        SDL_RenderClear(k.renderer);  // the letterbox bars
        SDL_RenderCopy(k.renderer, k.screen, nullptr, nullptr);
        SDL_RenderPresent(k.renderer);  // waits for the retrace
        k.presentCount++;
        AdvanceAudioByWallClock();
        AudioPump();
    }
    KitUnlock();
    return 0;
}

// ---- clock, waiting, random ---------------------------------------------------

int GetMillisecondCount() {
    KitState& k = Kit();
    if (k.headless) return k.virtualClock;
    // Truncated to 32 signed bits: callers only ever take differences.
    return static_cast<int>(SDL_GetTicks());
}

int WaitMilliseconds(int milliseconds) {
    KitState& k = Kit();
    if (milliseconds <= 0) return 0;
    if (k.headless) {
        KitLock();
        AdvanceVirtualClock(milliseconds);
        KitUnlock();
        return 0;
    }
    std::uint32_t start = SDL_GetTicks();
    while (static_cast<int>(SDL_GetTicks() - start) < milliseconds) {
        KitLock();
        if (k.initialised) {
            PumpAll();
            AdvanceAudioByWallClock();
            AudioPump();
        }
        KitUnlock();
        SDL_Delay(2);
    }
    return 0;
}

int GetRandomUpTo(int max) {
    std::uint64_t draw = rng();
    if (max <= 0) return 0;
    return static_cast<int>((draw * (static_cast<std::uint64_t>(max) + 1)) >> 32);
}

// ---- input ------------------------------------------------------------------

int IsKeyPressed(int scanCode) {
    if (scanCode == 1) return Kit().escapeSnapshot ? 1 : 0;
    return 0;
}

int GetPadKeyBits(int /*inputType*/) { return Kit().padSnapshot; }

// ---- headless harness ------------------------------------------------------------

void HeadlessEnable(const HeadlessOptions& options) {
    KitState& k = Kit();
    k.headless = true;
    k.options = options;
    k.virtualClock = options.startMilliseconds;
}

bool HeadlessActive() { return Kit().headless; }

void HeadlessSetPadBits(int bits) { Kit().headlessPad = bits; }

void HeadlessSetEscape(bool held) { Kit().headlessEscape = held; }

void HeadlessRequestClose() { Kit().closed = true; }

bool HeadlessSaveScreenshot(const char* pngPath) {
    KitState& k = Kit();
    if (!k.headless || !k.initialised) return false;
    return WritePng(pngPath, ShownFrame().data(), kScreenW, kScreenH, kScreenW);
}

std::uint32_t HeadlessPixel(int x, int y) {
    KitState& k = Kit();
    if (x < 0 || y < 0 || x >= kScreenW || y >= kScreenH || !k.initialised) return 0;
    std::uint32_t p = ShownFrame()[static_cast<std::size_t>(y) * kScreenW + x];
    return (p << 8) | 0xFFu;  // the back buffer is opaque
}

int HeadlessPresentCount() { return Kit().presentCount; }

const std::vector<DrawLogEntry>& HeadlessDrawLog() { return drawLog; }

void HeadlessClearDrawLog() { drawLog.clear(); }

void HeadlessResetPlatform() {
    KitLock();
    KitState& k = Kit();
    if (k.initialised) EndRun();
    drawLog.clear();
    ResetBackBuffer();
    FilesReset();
    // Headless mode and its options stay: a test resets and starts again.
    bool headless = k.headless;
    HeadlessOptions options = k.options;
    k = KitState {};
    k.headless = headless;
    k.options = options;
    k.virtualClock = options.startMilliseconds;
    Draw() = DrawState {};
    rng.seed(5489u);
    KitUnlock();
}
