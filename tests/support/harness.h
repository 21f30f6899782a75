// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Headless harness for whole-screen tests: the real runtime under SDL's dummy video driver and the software
// renderer, a virtual clock that advances 1/60 s per event-pump step, input queued for the next pump step,
// a step function run at every pump step, message boxes recorded instead of shown, frames saved as PNG.
#pragma once

#include "platform/runtime_headless.h"

#include <functional>
#include <string>
#include <vector>

// The runtime's headless twin records the message boxes; the harness hands its list out as it is.
using RecordedBox = RtRecordedBox;

// Switches the runtime to headless mode. Call before StartUp() / GameMain() (src/app/program.h).
void HarnessBegin(int clientWidth = 1280, int clientHeight = 720);
// Resets the queue, the step function and the recorded boxes (the window stays).
void HarnessReset();

// Runs fn at the start of every pump step (before queued input is delivered); HarnessStep() counts them.
void HarnessOnStep(std::function<void()> fn);
long HarnessStep();

// Input for the next pump step, delivered in the order queued. Positions and sizes are window points: client
// pixels, unless RtUseHeadlessPixelsPerPoint scaled the display.
void HarnessMouseMove(double x, double y);
void HarnessClick(double x, double y, int button = 1);  // moves there, then presses
void HarnessKey(int keyCode, int shift = 0);            // Windows virtual-key code
void HarnessKeyHeld(int keyCode, int shift = 0);        // the auto-repeat of a key held down
void HarnessChar(int ch);                               // a typed character
void HarnessCloseBox();
void HarnessResize(int width, int height);
void HarnessMaximise();                                  // as the window manager's maximise button
void HarnessFocus(bool focused);                         // the window gains or loses the keyboard focus
void HarnessCover(bool covered);                         // other windows cover all of it, or no longer

const std::vector<RecordedBox>& HarnessBoxes();

// Virtual gamepads (SDL's virtual joysticks), seen by the game as pads plugged in. Their changes reach the game
// in the pump step whose step function makes them, or else the next one. Attach returns the pad's number, -1
// when SDL offers no pads; a pad may lack its d-pad or its left stick. Buttons are the Pad* codes of
// platform/runtime.h; the stick's x and y run from -1 to 1, y downwards.
int HarnessPadAttach(bool dpad = true, bool stick = true);
void HarnessPadButton(int pad, int button, bool down);
void HarnessPadStick(int pad, double x, double y);
void HarnessPadDetach(int pad);

// The sound goes through OpenAL's loopback device, mixed one pump step at a time. While recording, the mix
// (stereo 16-bit frames at 44100 Hz) is kept for the test to listen to.
void HarnessRecordSound(bool on);
const std::vector<short>& HarnessSound();
bool HarnessSaveFrame(const std::string& path);          // the last presented frame, as PNG
