// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's headless twin, switched on by test programs only: SDL's dummy video driver, a virtual clock
// that advances 1/60 s per event-pump step, input only from the queue below, message boxes recorded instead
// of shown, a fixed random seed.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RtEvent {
    enum class Kind { MouseMove, MouseDown, KeyDown, Char, Close, Resize, Maximise, Focus, Cover };
    Kind kind = Kind::MouseMove;
    int code = 0;  // key code, character, mouse button; Focus and Cover: 1 gained or covered, 0 lost or bared
    int shift = 0;
    bool repeat = false; // KeyDown: the auto-repeat of a key held down
    double x = 0, y = 0;  // mouse position, or the new window size for Resize, in window points
};

struct RtRecordedBox {
    int style = 0;
    std::string title, text;
};

// Call before RtOpenWindow. The window's client area starts at width x height; the "display" is 1920 x 1080
// unless RtUseHeadlessDisplay states another size (in points).
void RtUseHeadless(int width, int height);
void RtUseHeadlessDisplay(int width, int height);
// A display scaled pixelsPerPoint times (2: a high-DPI desktop at scale 2), 1 unless set: the window's size,
// its resizes and the mouse then count in window points, as SDL gives them, and the client area, which the
// frame is drawn at and the game's mouse position is mapped to, in pixels.
void RtUseHeadlessPixelsPerPoint(int pixelsPerPoint);
void RtQueueEvent(const RtEvent& event);
void RtClearQueue();
// Runs at the start of every pump step, before the queued input is delivered.
void RtSetStepHook(std::function<void()> hook);
long RtStepCount();
// After this many further pump steps the window reads as gone, so a test never hangs.
void RtSetStepLimit(long steps);
std::vector<RtRecordedBox>& RtRecordedBoxes();
// As if the connection to the display broke.
void RtLoseDisplay();

// Virtual gamepads through SDL's virtual joysticks, seen by the game as any pad plugged in. Attach returns the
// pad's number, or -1 when SDL has no pads. Changes reach the game at the next pump step's event polling (the
// step's own when made from the step hook). A pad may lack its d-pad or its left stick; a button or stick it
// lacks does nothing.
int RtAttachVirtualPad(bool dpad, bool stick);
void RtSetVirtualPadButton(int pad, int button, bool down); // button: a Pad* code of platform/gamepads.h
void RtSetVirtualPadStick(int pad, double x, double y);     // each -1 .. 1, y down
void RtDetachVirtualPad(int pad);

// Whether SDL lets the screensaver come on now (RtHoldOffScreenSaver), as the desktop would be told.
bool RtScreenSaverAllowed();
