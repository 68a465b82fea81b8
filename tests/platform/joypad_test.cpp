// Joypad 1 as the game reads it (ProcessMessage, then GetPadKeyBits), with
// the kit started for real on SDL's dummy video driver and SDL's virtual
// joysticks standing in for the pads: one with a game-controller mapping and
// one plain joystick without.
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPad1 = 0x1001;
constexpr int kAllButtons = 0xFF0;  // PAD_BUTTON1..PAD_BUTTON8

enum class PadKind { Controller, Joystick };

const char* KindName(PadKind kind) { return kind == PadKind::Controller ? "controller" : "joystick"; }

// The plain joystick has more of everything than the game reads: two
// buttons past the eighth, a third axis.
constexpr int kJoystickButtons = 10;
constexpr int kJoystickAxes = 3;

// A virtual pad and the test's own handles on it. What the test sets is
// remembered, so each frame can first make sure SDL itself took it; the
// checks of the kit then rest on input that really arrived.
class VirtualPad {
public:
    ~VirtualPad() { Close(); }

    // A plain joystick has kJoystickAxes axes unless told otherwise.
    void Plug(PadKind kind, int joystickAxes = kJoystickAxes) {
        kind_ = kind;
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        if (kind == PadKind::Controller) {
            // Every standard button up to the d-pad and all six axes; the
            // masks tell SDL which controller button or axis each virtual
            // one is, and SDL makes the controller mapping from them.
            d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            d.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
            d.button_mask = (1u << d.nbuttons) - 1;
            d.naxes = SDL_CONTROLLER_AXIS_MAX;
            d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
            d.name = "Virtual game controller";
        } else {
            d.type = SDL_JOYSTICK_TYPE_UNKNOWN;
            d.nbuttons = kJoystickButtons;
            d.naxes = static_cast<Uint16>(joystickAxes);
            d.nhats = 1;
            d.name = "Virtual plain joystick";
        }
        int index = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        id_ = SDL_JoystickInstanceID(joystick_);
        if (kind == PadKind::Controller) {
            ASSERT_TRUE(SDL_IsGameController(index));
            controller_ = SDL_GameControllerOpen(index);
            ASSERT_NE(controller_, nullptr) << SDL_GetError();
        } else {
            ASSERT_FALSE(SDL_IsGameController(index)) << "the plain joystick must have no controller mapping";
        }
        buttons_.assign(static_cast<std::size_t>(d.nbuttons), false);
        axes_.assign(static_cast<std::size_t>(d.naxes), 0);
        rest_ = axes_;
        hat_ = SDL_HAT_CENTERED;
        if (kind == PadKind::Controller) {
            // A trigger at rest sits at the bottom of its range.
            for (SDL_GameControllerAxis a : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}) {
                SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(controller_, a);
                ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_AXIS);
                rest_.at(static_cast<std::size_t>(bind.value.axis)) = SDL_JOYSTICK_AXIS_MIN;
            }
            ReleaseAll();
        }
    }

    // Takes the pad out, as pulling its cable does.
    void Unplug() {
        SDL_JoystickID id = id_;
        Close();
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                ASSERT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
                return;
            }
        ADD_FAILURE() << "the virtual pad was not found to unplug";
    }

    // Lets go of the test's handles (before the kit's SDL_Quit frees them).
    void Close() {
        if (controller_ != nullptr) SDL_GameControllerClose(controller_);
        if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
        controller_ = nullptr;
        joystick_ = nullptr;
    }

    // Controller: presses a controller button through the joystick button
    // SDL's mapping binds to it.
    void SetButton(SDL_GameControllerButton b, bool down) {
        SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(controller_, b);
        ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_BUTTON) << "controller button " << b;
        SetJoystickButton(bind.value.button, down);
    }
    void SetAxis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(controller_, a);
        ASSERT_EQ(bind.bindType, SDL_CONTROLLER_BINDTYPE_AXIS) << "controller axis " << a;
        SetJoystickAxis(bind.value.axis, value);
    }

    // The pad's own numbering (both kinds).
    void SetJoystickButton(int i, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, i, down ? SDL_PRESSED : SDL_RELEASED), 0);
        buttons_.at(static_cast<std::size_t>(i)) = down;
    }
    void SetJoystickAxis(int i, Sint16 value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, i, value), 0);
        axes_.at(static_cast<std::size_t>(i)) = value;
    }
    void SetHat(Uint8 value) {
        ASSERT_EQ(SDL_JoystickSetVirtualHat(joystick_, 0, value), 0);
        hat_ = value;
    }

    void ReleaseAll() {
        for (std::size_t i = 0; i < buttons_.size(); ++i) SetJoystickButton(static_cast<int>(i), false);
        for (std::size_t i = 0; i < axes_.size(); ++i) SetJoystickAxis(static_cast<int>(i), rest_[i]);
        if (kind_ == PadKind::Joystick) SetHat(SDL_HAT_CENTERED);
    }

    // A button, a d-pad or hat direction and a stick direction held at once.
    void HoldSome() {
        if (kind_ == PadKind::Controller) {
            SetButton(SDL_CONTROLLER_BUTTON_A, true);
            SetButton(SDL_CONTROLLER_BUTTON_START, true);
            SetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
            SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
        } else {
            SetJoystickButton(0, true);
            SetJoystickButton(7, true);
            SetHat(SDL_HAT_LEFT);
            SetJoystickAxis(1, 32767);
        }
    }
    static constexpr int kHeldBits = PAD_BUTTON1 | PAD_BUTTON8 | PAD_LEFT | PAD_DOWN;

    // SDL's own view of the pad agrees with what was set.
    void ExpectSdlTookIt() const {
        if (joystick_ == nullptr) return;
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            EXPECT_EQ(SDL_JoystickGetButton(joystick_, static_cast<int>(i)) != 0, buttons_[i])
                << "SDL did not take virtual button " << i;
        for (std::size_t i = 0; i < axes_.size(); ++i)
            EXPECT_EQ(SDL_JoystickGetAxis(joystick_, static_cast<int>(i)), axes_[i])
                << "SDL did not take virtual axis " << i;
        if (kind_ == PadKind::Joystick) {
            EXPECT_EQ(SDL_JoystickGetHat(joystick_, 0), hat_) << "SDL did not take the hat";
        }
    }

private:
    PadKind kind_ = PadKind::Controller;
    SDL_Joystick* joystick_ = nullptr;
    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID id_ = -1;
    std::vector<bool> buttons_;
    std::vector<Sint16> axes_;
    std::vector<Sint16> rest_;
    Uint8 hat_ = SDL_HAT_CENTERED;
};

class Joypad : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy window never has the keyboard focus, and SDL holds back
        // pad presses from an unfocused program unless told otherwise.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        // Tests may run side by side in separate processes, and the kit
        // refuses a second copy with the same caption.
        title_ = "Vellamore joypad test " + std::to_string(getpid());
    }

    void TearDown() override { StopKit(); }

    // The kit started as the game starts it, with a pad of the given kind
    // already plugged in.
    void StartWithPad(PadKind kind, int joystickAxes = kJoystickAxes) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        NoRealPads();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(pad_.Plug(kind, joystickAxes));
        ASSERT_NO_FATAL_FAILURE(StartKit());
    }

    void StartKit() {
        HeadlessResetPlatform();
        SetKitLogOutput(0);
        ChangeWindowMode(1);
        SetWindowTitle(title_.c_str());
        ASSERT_EQ(InitKit(), 0) << SDL_GetError();
        ASSERT_FALSE(HeadlessActive());
        started_ = true;
    }

    void StopKit() {
        pad_.Close();
        secondPad_.Close();
        EndKit();
        SDL_Quit();  // also when the kit never started
        HeadlessResetPlatform();
        if (started_) {
            // The kit's instance lock is a file named from the caption; each
            // process's own caption would otherwise leave one behind.
            std::remove(vmplat::InstanceLockPath(title_).c_str());
        }
        started_ = false;
    }

    // A real pad on the machine could be the one the kit reads.
    void NoRealPads() {
        if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a pad is plugged into this machine";
    }

    // One frame of the game: pump, then the pad bits it reads.
    int Frame() {
        EXPECT_EQ(ProcessMessage(), 0);
        pad_.ExpectSdlTookIt();
        return GetPadKeyBits(kPad1);
    }

    // What is held on the pad reaches the game's next frame.
    void ExpectHoldingIsRead(VirtualPad& pad) {
        ASSERT_NO_FATAL_FAILURE(pad.HoldSome());
        EXPECT_EQ(Frame(), VirtualPad::kHeldBits);
    }

    // A pad plugged in while the kit runs gives nothing until something on
    // it is held, and then what is held.
    void PlugAndExpectItRead(VirtualPad& pad, PadKind kind) {
        ASSERT_NO_FATAL_FAILURE(pad.Plug(kind));
        EXPECT_EQ(Frame(), 0);
        ExpectHoldingIsRead(pad);
    }

    VirtualPad pad_;
    VirtualPad secondPad_;

private:
    std::string title_;
    bool started_ = false;
};

// ---- the game controller ---------------------------------------------------------

struct ButtonCase {
    std::vector<SDL_GameControllerButton> held;
    int expected;
};

TEST_F(Joypad, ControllerButtonsAndDpad) {
    ASSERT_NO_FATAL_FAILURE(StartWithPad(PadKind::Controller));
    if (IsSkipped()) return;
    const ButtonCase cases[] = {
        {{SDL_CONTROLLER_BUTTON_A}, PAD_BUTTON1},
        {{SDL_CONTROLLER_BUTTON_B}, PAD_BUTTON2},
        {{SDL_CONTROLLER_BUTTON_X}, PAD_BUTTON3},
        {{SDL_CONTROLLER_BUTTON_Y}, PAD_BUTTON4},
        {{SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, PAD_BUTTON5},
        {{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}, PAD_BUTTON6},
        {{SDL_CONTROLLER_BUTTON_BACK}, PAD_BUTTON7},
        {{SDL_CONTROLLER_BUTTON_START}, PAD_BUTTON8},
        {{SDL_CONTROLLER_BUTTON_DPAD_UP}, PAD_UP},
        {{SDL_CONTROLLER_BUTTON_DPAD_DOWN}, PAD_DOWN},
        {{SDL_CONTROLLER_BUTTON_DPAD_LEFT}, PAD_LEFT},
        {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, PAD_RIGHT},
        // Not among the eight.
        {{SDL_CONTROLLER_BUTTON_GUIDE}, 0},
        {{SDL_CONTROLLER_BUTTON_LEFTSTICK}, 0},
        {{SDL_CONTROLLER_BUTTON_RIGHTSTICK}, 0},
        // Held together, each keeps its own bit.
        {{SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_BACK,
          SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
         kAllButtons | PAD_UP | PAD_RIGHT},
    };
    for (const ButtonCase& c : cases) {
        std::string names;
        for (SDL_GameControllerButton b : c.held)
            names += std::string(names.empty() ? "" : "+") + SDL_GameControllerGetStringForButton(b);
        SCOPED_TRACE("held: " + names);
        for (SDL_GameControllerButton b : c.held) ASSERT_NO_FATAL_FAILURE(pad_.SetButton(b, true));
        EXPECT_EQ(Frame(), c.expected);
        for (SDL_GameControllerButton b : c.held) ASSERT_NO_FATAL_FAILURE(pad_.SetButton(b, false));
        EXPECT_EQ(Frame(), 0);
    }
}

// Both axes set each time; a quarter of the travel is 8192.
struct StickCase {
    Sint16 x, y;
    int expected;
};
const StickCase kStickCases[] = {
    {0, 0, 0},
    {8192, 0, 0},
    {8193, 0, PAD_RIGHT},
    {-8192, 0, 0},
    {-8193, 0, PAD_LEFT},
    {0, 8192, 0},
    {0, 8193, PAD_DOWN},
    {0, -8192, 0},
    {0, -8193, PAD_UP},
    {32767, 0, PAD_RIGHT},
    {-32768, 0, PAD_LEFT},
    {0, 32767, PAD_DOWN},
    {0, -32768, PAD_UP},
    {8192, -8192, 0},
    {8193, -8193, PAD_RIGHT | PAD_UP},
    {-32768, 32767, PAD_LEFT | PAD_DOWN},
};

TEST_F(Joypad, ControllerLeftStickBeyondAQuarter) {
    ASSERT_NO_FATAL_FAILURE(StartWithPad(PadKind::Controller));
    if (IsSkipped()) return;
    for (const StickCase& c : kStickCases) {
        SCOPED_TRACE(::testing::Message() << "left stick " << c.x << "," << c.y);
        ASSERT_NO_FATAL_FAILURE(pad_.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, c.x));
        ASSERT_NO_FATAL_FAILURE(pad_.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, c.y));
        EXPECT_EQ(Frame(), c.expected);
    }
}

TEST_F(Joypad, ControllerRightStickAndTriggersGiveNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWithPad(PadKind::Controller));
    if (IsSkipped()) return;
    const SDL_GameControllerAxis others[] = {SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY,
                                             SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
    for (SDL_GameControllerAxis a : others)
        for (Sint16 v : {Sint16 {-32768}, Sint16 {32767}}) {
            SCOPED_TRACE(::testing::Message() << SDL_GameControllerGetStringForAxis(a) << " at " << v);
            ASSERT_NO_FATAL_FAILURE(pad_.SetAxis(a, v));
            EXPECT_EQ(Frame(), 0);
            ASSERT_NO_FATAL_FAILURE(pad_.ReleaseAll());
        }
}

// ---- a joystick without a controller mapping -----------------------------------------

TEST_F(Joypad, JoystickButtonsOneToEight) {
    ASSERT_NO_FATAL_FAILURE(StartWithPad(PadKind::Joystick));
    if (IsSkipped()) return;
    for (int i = 0; i < kJoystickButtons; ++i) {
        SCOPED_TRACE(::testing::Message() << "joystick button " << i + 1);
        ASSERT_NO_FATAL_FAILURE(pad_.SetJoystickButton(i, true));
        EXPECT_EQ(Frame(), i < 8 ? PAD_BUTTON1 << i : 0);
        ASSERT_NO_FATAL_FAILURE(pad_.SetJoystickButton(i, false));
        EXPECT_EQ(Frame(), 0);
    }
    for (int i = 0; i < kJoystickButtons; ++i) ASSERT_NO_FATAL_FAILURE(pad_.SetJoystickButton(i, true));
    EXPECT_EQ(Frame(), kAllButtons);
}

TEST_F(Joypad, JoystickFirstHat) {
    ASSERT_NO_FATAL_FAILURE(StartWithPad(PadKind::Joystick));
    if (IsSkipped()) return;
    const struct {
        Uint8 hat;
        int expected;
    } cases[] = {
        {SDL_HAT_UP, PAD_UP},
        {SDL_HAT_DOWN, PAD_DOWN},
        {SDL_HAT_LEFT, PAD_LEFT},
        {SDL_HAT_RIGHT, PAD_RIGHT},
        {SDL_HAT_RIGHTUP, PAD_RIGHT | PAD_UP},
        {SDL_HAT_LEFTDOWN, PAD_LEFT | PAD_DOWN},
        {SDL_HAT_CENTERED, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hat " << int {c.hat});
        ASSERT_NO_FATAL_FAILURE(pad_.SetHat(c.hat));
        EXPECT_EQ(Frame(), c.expected);
    }
}

// A joystick with a third axis, and one with just the two the game reads.
TEST_F(Joypad, JoystickFirstTwoAxesBeyondAQuarter) {
    for (int axes : {kJoystickAxes, 2}) {
        SCOPED_TRACE(::testing::Message() << "a joystick of " << axes << " axes");
        ASSERT_NO_FATAL_FAILURE(StartWithPad(PadKind::Joystick, axes));
        if (IsSkipped()) return;
        for (const StickCase& c : kStickCases) {
            SCOPED_TRACE(::testing::Message() << "axes 1,2 at " << c.x << "," << c.y);
            ASSERT_NO_FATAL_FAILURE(pad_.SetJoystickAxis(0, c.x));
            ASSERT_NO_FATAL_FAILURE(pad_.SetJoystickAxis(1, c.y));
            EXPECT_EQ(Frame(), c.expected);
        }
        ASSERT_NO_FATAL_FAILURE(pad_.SetJoystickAxis(0, 0));
        ASSERT_NO_FATAL_FAILURE(pad_.SetJoystickAxis(1, 0));
        for (int extra = 2; extra < axes; ++extra)
            for (Sint16 v : {Sint16 {-32768}, Sint16 {32767}}) {
                SCOPED_TRACE(::testing::Message() << "axis " << extra + 1 << " at " << v);
                ASSERT_NO_FATAL_FAILURE(pad_.SetJoystickAxis(extra, v));
                EXPECT_EQ(Frame(), 0);
            }
        StopKit();
    }
}

// ---- plugging and unplugging ------------------------------------------------------------

TEST_F(Joypad, PadPluggedInAfterStartUpIsRead) {
    for (PadKind kind : {PadKind::Controller, PadKind::Joystick}) {
        SCOPED_TRACE(KindName(kind));
        ASSERT_NO_FATAL_FAILURE(StartKit());
        NoRealPads();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(PlugAndExpectItRead(pad_, kind));
        StopKit();
    }
}

TEST_F(Joypad, UnpluggingWhileHeldLeavesNothingHeldAndPluggingBackIsRead) {
    for (PadKind kind : {PadKind::Controller, PadKind::Joystick}) {
        SCOPED_TRACE(KindName(kind));
        ASSERT_NO_FATAL_FAILURE(StartWithPad(kind));
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(pad_.HoldSome());
        ASSERT_EQ(Frame(), VirtualPad::kHeldBits);
        ASSERT_NO_FATAL_FAILURE(pad_.Unplug());
        EXPECT_EQ(Frame(), 0);
        // The same pad back in (a loose cable).
        ASSERT_NO_FATAL_FAILURE(PlugAndExpectItRead(pad_, kind));
        StopKit();
    }
}

// Two pads plugged in, and either one unplugged: the other is read, whether
// the one taken out was the one in use or not. A controller is taken before
// a plain joystick, the first of two alike before the second.
TEST_F(Joypad, UnpluggingEitherOfTwoPadsLeavesTheOtherRead) {
    const struct {
        const char* what;
        PadKind first, second;
        bool unplugFirst;
    } cases[] = {
        {"two controllers, the one in use unplugged", PadKind::Controller, PadKind::Controller, true},
        {"two controllers, the other unplugged", PadKind::Controller, PadKind::Controller, false},
        {"a controller unplugged beside a joystick", PadKind::Controller, PadKind::Joystick, true},
        {"a joystick unplugged beside a controller", PadKind::Controller, PadKind::Joystick, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(StartWithPad(c.first));
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(secondPad_.Plug(c.second));
        EXPECT_EQ(Frame(), 0);
        VirtualPad& out = c.unplugFirst ? pad_ : secondPad_;
        VirtualPad& left = c.unplugFirst ? secondPad_ : pad_;
        ASSERT_NO_FATAL_FAILURE(out.Unplug());
        EXPECT_EQ(Frame(), 0);
        ASSERT_NO_FATAL_FAILURE(ExpectHoldingIsRead(left));
        StopKit();
    }
}

// ---- when the pad is read ------------------------------------------------------------

TEST_F(Joypad, ReadOncePerFrame) {
    ASSERT_NO_FATAL_FAILURE(StartWithPad(PadKind::Controller));
    if (IsSkipped()) return;
    EXPECT_EQ(Frame(), 0);
    ASSERT_NO_FATAL_FAILURE(pad_.SetButton(SDL_CONTROLLER_BUTTON_A, true));
    SDL_JoystickUpdate();  // SDL knows of the press ...
    pad_.ExpectSdlTookIt();
    EXPECT_EQ(GetPadKeyBits(kPad1), 0);  // ... the game's frame does not yet
    EXPECT_EQ(Frame(), PAD_BUTTON1);
    ASSERT_NO_FATAL_FAILURE(pad_.SetButton(SDL_CONTROLLER_BUTTON_A, false));
    SDL_JoystickUpdate();
    EXPECT_EQ(GetPadKeyBits(kPad1), PAD_BUTTON1);
    EXPECT_EQ(Frame(), 0);
}

}  // namespace
