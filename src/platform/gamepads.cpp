// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Gamepads through SDL's game controller interface: every pad SDL knows, opened when SDL reports it (at start
// or plugged in later) and closed when it goes. Their buttons reach the game as Pad* codes; the d-pad and the
// left stick as the same four directions, which repeat while held, as a keyboard repeats a held key. Also the
// headless twin's virtual pads.
#include "platform/gamepads.h"

#include "platform/internal.h"
#include "platform/runtime_headless.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double StickPress = 0.5;    // the stick counts as a direction past half its travel
constexpr double StickRelease = 0.35; // and lets go of it only under this, so that it does not chatter
constexpr double RepeatDelay = 0.4;   // seconds from a direction's press to its first repeat
constexpr double RepeatInterval = 0.1;
constexpr double DueSlack = 1e-6; // a clock that adds up its steps reaches a due time a hair early or late
constexpr double AxisFull = 32767;

// One open pad. A direction is held while its d-pad button or the stick points that way; the one pressed
// last repeats while it stays held.
struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    bool dpad[4] = {}; // PadUp .. PadRight
    double stickX = 0, stickY = 0;
    int stick = 0; // the stick's direction, 0 when centred
    int repeating = 0;
    double nextRepeat = 0;
};

// Kept for the whole run: the open pads and where their presses go.
bool Started = false;
std::vector<Pad> Pads;
void (*Press)(int button, bool repeat) = nullptr;

Pad* PadWithId(SDL_JoystickID id) {
    for (Pad& pad : Pads)
        if (pad.id == id) return &pad;
    return nullptr;
}

bool IsDirection(int button) {
    return button >= PadUp && button <= PadRight;
}

bool Held(const Pad& pad, int direction) {
    return pad.dpad[direction - PadUp] || pad.stick == direction;
}

// SDL's buttons and the game's codes for them; every other SDL button is PadOther.
constexpr struct {
    int sdl, pad;
} ButtonCodes[] = {
    {SDL_CONTROLLER_BUTTON_A, PadA},
    {SDL_CONTROLLER_BUTTON_B, PadB},
    {SDL_CONTROLLER_BUTTON_X, PadX},
    {SDL_CONTROLLER_BUTTON_Y, PadY},
    {SDL_CONTROLLER_BUTTON_START, PadStart},
    {SDL_CONTROLLER_BUTTON_BACK, PadBack},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadRight},
};

int PadButtonOf(Uint8 sdlButton) {
    for (const auto& code : ButtonCodes)
        if (code.sdl == sdlButton) return code.pad;
    return PadOther;
}

void Deliver(int button, bool repeat) {
    if (Press) Press(button, repeat);
}

void DirectionDown(Pad& pad, int direction, double now) {
    pad.repeating = direction;
    pad.nextRepeat = now + RepeatDelay;
    Deliver(direction, false);
}

// After a d-pad button or the stick let go of a direction: it stops repeating unless the other still holds it.
void DirectionUp(Pad& pad, int direction) {
    if (pad.repeating == direction && !Held(pad, direction)) pad.repeating = 0;
}

// The stronger axis decides; a direction once taken is kept until its own axis falls back under the release
// mark or the other axis takes over past the press mark.
int StickDirection(double x, double y, int current) {
    const bool across = std::fabs(x) >= std::fabs(y);
    const int strongest = across ? (x > 0 ? PadRight : PadLeft) : (y > 0 ? PadDown : PadUp);
    const double strength = std::max(std::fabs(x), std::fabs(y));
    if (current != 0) {
        const double along = current == PadRight ? x : current == PadLeft ? -x : current == PadDown ? y : -y;
        if (along >= StickRelease && (strongest == current || strength < StickPress)) return current;
    }
    return strength >= StickPress ? strongest : 0;
}

void StickMoved(Pad& pad, Uint8 axis, Sint16 value, double now) {
    const double v = std::clamp(value / AxisFull, -1.0, 1.0);
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) pad.stickX = v;
    else if (axis == SDL_CONTROLLER_AXIS_LEFTY) pad.stickY = v;
    else return;
    const int was = pad.stick;
    pad.stick = StickDirection(pad.stickX, pad.stickY, was);
    if (pad.stick == was) return;
    if (was != 0) DirectionUp(pad, was);
    if (pad.stick != 0) DirectionDown(pad, pad.stick, now);
}

void ButtonChanged(Pad& pad, Uint8 sdlButton, bool down, double now) {
    const int button = PadButtonOf(sdlButton);
    if (!IsDirection(button)) {
        if (down) Deliver(button, false);
        return;
    }
    pad.dpad[button - PadUp] = down;
    if (down) DirectionDown(pad, button, now);
    else DirectionUp(pad, button);
}

void Open(int deviceIndex) {
    if (PadWithId(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return; // reported at start and again
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        std::fprintf(stderr, "glimmerflask: cannot open gamepad %d: %s\n", deviceIndex, SDL_GetError());
        return;
    }
    Pad pad;
    pad.controller = controller;
    pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    Pads.push_back(pad);
}

// Unplugged: the pad and whatever it held are forgotten, so a held direction stops repeating.
void Close(SDL_JoystickID id) {
    auto gone = std::find_if(Pads.begin(), Pads.end(), [id](const Pad& pad) { return pad.id == id; });
    if (gone == Pads.end()) return;
    SDL_GameControllerClose(gone->controller);
    Pads.erase(gone);
}

// The headless twin's virtual pads, as the test that attached them holds them.
struct VirtualPad {
    SDL_JoystickID id = -1;
    SDL_Joystick* joystick = nullptr;
    Uint32 buttonMask = 0, axisMask = 0;
};
std::vector<VirtualPad> VirtualPads;

VirtualPad* VirtualPadWithId(int id) {
    for (VirtualPad& pad : VirtualPads)
        if (pad.id == id) return &pad;
    return nullptr;
}

// A virtual pad numbers only the buttons and axes it has, in SDL's order.
int CompactIndex(Uint32 mask, int bit) {
    if (!(mask & (1u << bit))) return -1;
    return std::popcount(mask & ((1u << bit) - 1));
}

// A virtual pad presses PadOther as its left shoulder.
int SdlButtonOf(int button) {
    for (const auto& code : ButtonCodes)
        if (code.pad == button) return code.sdl;
    return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
}

} // namespace

void PadsStart(void (*press)(int button, bool repeat)) {
    Press = press;
    if (Started) return;
    // Without pads the game is played with the keyboard and the mouse alone.
    Started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!Started) std::fprintf(stderr, "glimmerflask: no gamepads: %s\n", SDL_GetError());
}

void PadsHandleEvent(const SDL_Event& event, double now) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (Pad* pad = PadWithId(event.cbutton.which))
            ButtonChanged(*pad, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, now);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* pad = PadWithId(event.caxis.which))
            StickMoved(*pad, event.caxis.axis, event.caxis.value, now);
        break;
    default: break;
    }
}

void PadsRepeat(double now) {
    for (Pad& pad : Pads) {
        if (pad.repeating == 0 || now + DueSlack < pad.nextRepeat) continue;
        // After a stall the repeat goes on at its pace rather than catching up in a burst.
        pad.nextRepeat = std::max(pad.nextRepeat + RepeatInterval, now);
        Deliver(pad.repeating, true);
    }
}

int RtAttachVirtualPad(bool dpad, bool stick) {
    if (!Started) return -1;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    Uint32 buttons = 0;
    for (int b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                  SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START,
                  SDL_CONTROLLER_BUTTON_LEFTSHOULDER})
        buttons |= 1u << b;
    if (dpad)
        for (int b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                      SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT})
            buttons |= 1u << b;
    const Uint32 axes = stick ? (1u << SDL_CONTROLLER_AXIS_LEFTX) | (1u << SDL_CONTROLLER_AXIS_LEFTY) : 0;
    desc.button_mask = buttons;
    desc.axis_mask = axes;
    desc.nbuttons = Uint16(std::popcount(buttons));
    desc.naxes = Uint16(std::popcount(axes));
    // SDL keeps one mapping per name: each shape of pad gets its own.
    desc.name = dpad && stick ? "Virtual pad" : dpad ? "Virtual pad without stick" : "Virtual pad without d-pad";
    const int deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex < 0) return -1;
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (!joystick) return -1;
    VirtualPads.push_back({SDL_JoystickInstanceID(joystick), joystick, buttons, axes});
    return VirtualPads.back().id;
}

void RtSetVirtualPadButton(int pad, int button, bool down) {
    const VirtualPad* virtualPad = VirtualPadWithId(pad);
    if (!virtualPad) return;
    const int index = CompactIndex(virtualPad->buttonMask, SdlButtonOf(button));
    if (index >= 0) SDL_JoystickSetVirtualButton(virtualPad->joystick, index, down ? 1 : 0);
}

void RtSetVirtualPadStick(int pad, double x, double y) {
    const VirtualPad* virtualPad = VirtualPadWithId(pad);
    if (!virtualPad) return;
    const int ix = CompactIndex(virtualPad->axisMask, SDL_CONTROLLER_AXIS_LEFTX);
    const int iy = CompactIndex(virtualPad->axisMask, SDL_CONTROLLER_AXIS_LEFTY);
    if (ix < 0 || iy < 0) return;
    SDL_JoystickSetVirtualAxis(virtualPad->joystick, ix, Sint16(std::lround(std::clamp(x, -1.0, 1.0) * AxisFull)));
    SDL_JoystickSetVirtualAxis(virtualPad->joystick, iy, Sint16(std::lround(std::clamp(y, -1.0, 1.0) * AxisFull)));
}

void RtDetachVirtualPad(int pad) {
    auto gone = std::find_if(VirtualPads.begin(), VirtualPads.end(),
                             [pad](const VirtualPad& virtualPad) { return virtualPad.id == pad; });
    if (gone == VirtualPads.end()) return;
    SDL_JoystickClose(gone->joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == gone->id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    VirtualPads.erase(gone);
}

void PadsStop() {
    while (!VirtualPads.empty()) RtDetachVirtualPad(VirtualPads.back().id);
    for (const Pad& pad : Pads) SDL_GameControllerClose(pad.controller);
    Pads.clear();
    if (Started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    Started = false;
}
