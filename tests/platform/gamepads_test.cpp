// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Gamepads through SDL's virtual joysticks under the dummy video driver: buttons by their place, the d-pad and
// the left stick as the same four directions with a dead zone and a repeat of their own, pads plugged in and
// out at any moment, several at once, and pads that lack a d-pad or a stick.
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int StepsToFirstRepeat = 24; // 0.4 s of the virtual clock's 1/60 s steps
constexpr int StepsBetweenRepeats = 6; // 0.1 s

struct Press {
    int button = 0;
    bool repeat = false;
    bool operator==(const Press&) const = default;
};
std::vector<Press> Presses;

class Gamepads : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        RtUseHeadless(320, 180);
        ASSERT_TRUE(RtOpenWindow("pads"));
        RtHandlers handlers;
        handlers.padButton = [](int button, bool repeat) { Presses.push_back({button, repeat}); };
        RtSetHandlers(handlers);
    }
    void SetUp() override {
        pad = RtAttachVirtualPad(true, true);
        ASSERT_GE(pad, 0) << "SDL offers no virtual pads";
        RtPumpEvents(); // the pad is reported as plugged in
        Presses.clear();
    }
    void TearDown() override {
        RtDetachVirtualPad(pad);
        RtPumpEvents();
    }
    int pad = -1;
};

TEST_F(Gamepads, ButtonsArriveByTheirPlace) {
    // Inputs: a button pressed and let go. Expected: one press of its code.
    for (int button : {PadA, PadB, PadX, PadY, PadStart, PadBack, PadOther}) {
        Presses.clear();
        RtSetVirtualPadButton(pad, button, true);
        RtPumpEvents();
        RtSetVirtualPadButton(pad, button, false);
        for (int step = 0; step < StepsToFirstRepeat + 2; ++step) RtPumpEvents();
        EXPECT_EQ(Presses, (std::vector<Press>{{button, false}})) << button << ": a button never repeats";
    }
}

TEST_F(Gamepads, AHeldDirectionRepeatsAfterADelayAndStopsWhenLetGo) {
    RtSetVirtualPadButton(pad, PadRight, true);
    std::vector<int> stepsOfPresses;
    for (int step = 0; step < StepsToFirstRepeat + 3 * StepsBetweenRepeats + 1; ++step) {
        const std::size_t before = Presses.size();
        RtPumpEvents();
        if (Presses.size() > before) stepsOfPresses.push_back(step);
    }
    EXPECT_EQ(stepsOfPresses, (std::vector<int>{0, StepsToFirstRepeat, StepsToFirstRepeat + StepsBetweenRepeats,
                                                StepsToFirstRepeat + 2 * StepsBetweenRepeats,
                                                StepsToFirstRepeat + 3 * StepsBetweenRepeats}));
    ASSERT_FALSE(Presses.empty());
    EXPECT_EQ(Presses.front(), (Press{PadRight, false}));
    EXPECT_EQ(Presses.back(), (Press{PadRight, true}));
    RtSetVirtualPadButton(pad, PadRight, false);
    Presses.clear();
    for (int step = 0; step < 2 * StepsToFirstRepeat; ++step) RtPumpEvents();
    EXPECT_TRUE(Presses.empty());
}

TEST_F(Gamepads, TheStickPointsPastADeadZoneAndLetsGoOnlyWellInside) {
    // Inputs: stick positions in turn (x right, y down). Expected: the press each one makes, if any.
    const struct {
        const char* name;
        double x, y;
        int press; // 0: none
    } cases[] = {
        {"resting", 0, 0, 0},
        {"a little right: inside the dead zone", 0.3, 0.1, 0},
        {"past half its travel: right", 0.6, 0.1, PadRight},
        {"back to 0.4: still right", 0.4, 0, 0},
        {"under the release mark: let go", 0.3, 0, 0},
        {"right again", 0.9, 0, PadRight},
        {"up and a bit right: the stronger axis", 0.55, -0.8, PadUp},
        {"diagonal with up still stronger", 0.7, -0.75, 0},
        {"left", -0.9, 0.2, PadLeft},
        {"down", 0.1, 1, PadDown},
        {"centred", 0, 0, 0},
    };
    for (const auto& c : cases) {
        Presses.clear();
        RtSetVirtualPadStick(pad, c.x, c.y);
        RtPumpEvents();
        const std::vector<Press> expected =
            c.press ? std::vector<Press>{{c.press, false}} : std::vector<Press>{};
        EXPECT_EQ(Presses, expected) << c.name;
    }
}

TEST_F(Gamepads, UnpluggedWhileADirectionIsHeldTheMovementStops) {
    const int other = RtAttachVirtualPad(true, true);
    ASSERT_GE(other, 0);
    RtPumpEvents();
    RtSetVirtualPadButton(pad, PadDown, true);
    for (int step = 0; step < StepsToFirstRepeat + 1; ++step) {
        if (step == 10) RtSetVirtualPadStick(other, -1, 0);
        RtPumpEvents();
    }
    EXPECT_EQ(std::count(Presses.begin(), Presses.end(), Press{PadDown, true}), 1);
    EXPECT_EQ(std::count(Presses.begin(), Presses.end(), Press{PadLeft, true}), 0)
        << "the other pad, pushed later, repeats on its own clock";
    RtDetachVirtualPad(pad);
    pad = -1;
    Presses.clear();
    for (int step = 0; step < 3 * StepsToFirstRepeat; ++step) RtPumpEvents();
    EXPECT_EQ(std::count(Presses.begin(), Presses.end(), Press{PadDown, true}), 0);
    EXPECT_GT(std::count(Presses.begin(), Presses.end(), Press{PadLeft, true}), 0) << "the other pad goes on";
    RtDetachVirtualPad(other);
    Presses.clear();
    for (int step = 0; step < StepsToFirstRepeat; ++step) RtPumpEvents();
    EXPECT_TRUE(Presses.empty());
    // What is done to a pad that is gone does nothing.
    RtSetVirtualPadButton(other, PadA, true);
    RtSetVirtualPadStick(other, 1, 0);
    RtPumpEvents();
    EXPECT_TRUE(Presses.empty());
}

TEST_F(Gamepads, APadWithoutADPadOrAStickWorksWithTheOther) {
    // Inputs: a pad's shape and what is pressed on it. Expected: the presses.
    const struct {
        const char* name;
        bool dpad, stick;
        int button; // a d-pad direction, or 0 to push the stick right
        std::vector<Press> presses;
    } cases[] = {
        {"no d-pad: the stick", false, true, 0, {{PadRight, false}}},
        {"no d-pad: its buttons do nothing", false, true, PadUp, {}},
        {"no stick: the d-pad", true, false, PadUp, {{PadUp, false}}},
        {"no stick: pushing it does nothing", true, false, 0, {}},
    };
    for (const auto& c : cases) {
        const int shaped = RtAttachVirtualPad(c.dpad, c.stick);
        ASSERT_GE(shaped, 0) << c.name;
        RtPumpEvents();
        Presses.clear();
        if (c.button) RtSetVirtualPadButton(shaped, c.button, true);
        else RtSetVirtualPadStick(shaped, 1, 0);
        RtPumpEvents();
        EXPECT_EQ(Presses, c.presses) << c.name;
        RtSetVirtualPadButton(shaped, PadA, true);
        RtPumpEvents();
        EXPECT_EQ(Presses.back(), (Press{PadA, false})) << c.name << ": its buttons work";
        RtDetachVirtualPad(shaped);
        RtPumpEvents();
    }
}

} // namespace
