// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The headless harness over the runtime's headless twin.
#include "support/harness.h"

#include "platform/audio_out.h"
#include "platform/draw.h"
#include "platform/draw_probe.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <cstdlib>

namespace {
// No test runs longer than ten virtual minutes: past that the window reads as gone and every loop ends.
constexpr long StepLimit = 60L * 60 * 10;
constexpr int MixRate = 44100;
constexpr int FramesPerStep = MixRate / 60;  // the mix advances with the virtual clock

std::function<void()> UserStep;
bool Recording = false;
std::vector<short> Recorded;
bool ShutDownRegistered = false;

// Every pump step mixes one step's worth of sound, refills the music stream, then runs the test's script.
void Step() {
    short mix[FramesPerStep * 2];
    AudioRenderLoopback(mix, FramesPerStep);
    if (Recording) Recorded.insert(Recorded.end(), mix, mix + FramesPerStep * 2);
    AudioPump();
    if (UserStep) UserStep();
}

RtEvent MakeEvent(RtEvent::Kind kind, int code = 0, int shift = 0, double x = 0, double y = 0) {
    RtEvent event;
    event.kind = kind;
    event.code = code;
    event.shift = shift;
    event.x = x;
    event.y = y;
    return event;
}

} // namespace

void HarnessBegin(int clientWidth, int clientHeight) {
    RtUseHeadless(clientWidth, clientHeight);
    AudioUseLoopback(MixRate);
    RtSetStepHook(Step);
    RtSetStepLimit(StepLimit);
    // A test program ends as the game does: with everything the platform made for the run freed.
    if (!ShutDownRegistered) ShutDownRegistered = std::atexit(RtShutDown) == 0;
}

void HarnessReset() {
    RtClearQueue();
    UserStep = nullptr;
    Recording = false;
    Recorded.clear();
    RtRecordedBoxes().clear();
    RtSetStepLimit(StepLimit);
}

void HarnessOnStep(std::function<void()> fn) { UserStep = std::move(fn); }

void HarnessRecordSound(bool on) {
    Recording = on;
    if (on) Recorded.clear();
}

const std::vector<short>& HarnessSound() { return Recorded; }
long HarnessStep() { return RtStepCount(); }

void HarnessMouseMove(double x, double y) { RtQueueEvent(MakeEvent(RtEvent::Kind::MouseMove, 0, 0, x, y)); }

void HarnessClick(double x, double y, int button) {
    HarnessMouseMove(x, y);
    RtQueueEvent(MakeEvent(RtEvent::Kind::MouseDown, button, 0, x, y));
}

void HarnessKey(int keyCode, int shift) { RtQueueEvent(MakeEvent(RtEvent::Kind::KeyDown, keyCode, shift)); }

void HarnessKeyHeld(int keyCode, int shift) {
    RtEvent event = MakeEvent(RtEvent::Kind::KeyDown, keyCode, shift);
    event.repeat = true;
    RtQueueEvent(event);
}
void HarnessChar(int ch) { RtQueueEvent(MakeEvent(RtEvent::Kind::Char, ch)); }
void HarnessCloseBox() { RtQueueEvent(MakeEvent(RtEvent::Kind::Close)); }

void HarnessResize(int width, int height) {
    RtQueueEvent(MakeEvent(RtEvent::Kind::Resize, 0, 0, width, height));
}

void HarnessMaximise() { RtQueueEvent(MakeEvent(RtEvent::Kind::Maximise)); }
void HarnessFocus(bool focused) { RtQueueEvent(MakeEvent(RtEvent::Kind::Focus, focused ? 1 : 0)); }
void HarnessCover(bool covered) { RtQueueEvent(MakeEvent(RtEvent::Kind::Cover, covered ? 1 : 0)); }

const std::vector<RecordedBox>& HarnessBoxes() { return RtRecordedBoxes(); }

bool HarnessSaveFrame(const std::string& path) { return D2SaveFramePng(path); }

int HarnessPadAttach(bool dpad, bool stick) { return RtAttachVirtualPad(dpad, stick); }
void HarnessPadButton(int pad, int button, bool down) { RtSetVirtualPadButton(pad, button, down); }
void HarnessPadStick(int pad, double x, double y) { RtSetVirtualPadStick(pad, x, y); }
void HarnessPadDetach(int pad) { RtDetachVirtualPad(pad); }
