// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window-and-event runtime over SDL2, and its headless twin for tests.
#include "platform/runtime.h"

#include "platform/internal.h"
#include "platform/runtime_headless.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <malloc.h>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

#ifndef GLIMMER_APP_ID
#error "GLIMMER_APP_ID: the desktop id, which names the window's class, set by the build"
#endif

namespace {

constexpr int PreferredWidth = 1280;
constexpr int PreferredHeight = 720;
constexpr double DisplayShare = 0.9;       // the window may take 90 % of the display
constexpr double VirtualFrame = 1.0 / 60;  // the headless clock's step per pump
constexpr std::uint64_t HeadlessSeed = 20261215;
constexpr int LargeBlockBytes = 128 * 1024; // blocks this large get pages of their own
constexpr int HeapArenas = 2;               // the main thread's heap and one for every other thread

// Kept for the whole run.
SDL_Window* Window = nullptr;
RtHandlers Handlers{};
// Read by the start-up thread that loads the sounds and by the decoders, and set by signal handlers, so the
// flags are atomic. A signal or the loss of the display is kept for the rest of the run.
std::atomic<bool> WindowGone{false};
std::atomic<bool> QuitSignalled{false};
std::atomic<bool> SignalArrived{false};
std::atomic<bool> DisplayGone{false};
const std::thread::id EventThread = std::this_thread::get_id();
std::uint64_t ClockStart = 0;
double MouseX = 0, MouseY = 0;
bool Hidden = false;
bool Focused = true; // until the window manager says otherwise
bool Covered = false;
std::mt19937_64 RandomEngine{std::random_device{}()};

PlatformDrawHooks DrawHooks; // set by draw.cpp before main
PlatformTextHooks TextHooks; // set by text.cpp before main
PlatformBoxHooks BoxHooks;   // set by message_box.cpp before main
// A message box's thread was left inside SDL (PlatformBoxAbandoned).
std::atomic<bool> BoxLeftOpen{false};

void CallHook(void (*hook)()) {
    if (hook) hook();
}

// The window's size before it went full screen, given back by RtRestore.
int NormalWidth = PreferredWidth, NormalHeight = PreferredHeight;
bool FullScreen = false;

struct Timer {
    std::string name;
    double interval = 0;
    double due = 0;
    void (*handler)() = nullptr;
};
Timer MusicTimer{};

// Headless twin, set once by RtUseHeadless.
struct Headless {
    bool on = false;
    double clock = 0;
    int width = 0, height = 0;
    int normalWidth = 0, normalHeight = 0;
    int pixelsPerPoint = 1; // sizes, resizes and the mouse come in points, the client area is in pixels
    int displayWidth = 1920, displayHeight = 1080; // in points
    std::deque<RtEvent> queue;
    std::function<void()> stepHook;
    long steps = 0;
    long stepLimit = -1;
    std::vector<RtRecordedBox> boxes;
};
Headless Twin{};

void DisplayLost() {
    DisplayGone = true;
    QuitSignalled = true;
}

void OnQuitSignal(int) {
    SignalArrived = true;
    QuitSignalled = true;
}

// The quit signals set a flag that every loop and every waiting message box looks at. SDL's own handlers
// would only queue an event, which nothing reads while a box is up. SIGPIPE and SIGXFSZ are ignored: a line
// written to a stderr whose reader has gone, or a save past a file-size limit, then fails as a write (EPIPE,
// EFBIG) that the caller handles, instead of killing the game before it has saved.
void CatchSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : PlatformQuitSignals) sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// "DISPLAY=":0"": the displays that the environment names, for the message saying they cannot be reached.
std::string NamedDisplays() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!Named(variable)) continue;
        named += (named.empty() ? "" : ", ") + std::string(variable) + "=\"" + std::getenv(variable) + "\"";
    }
    return named;
}

// SDL falls back to drivers that show nothing (off-screen, dummy) when no display answers: those only when
// SDL_VIDEODRIVER asks for them by name. SDL is not even started without a display named, and it tries only
// the kind of display that is named (so that an X display that cannot be reached is not followed by a
// Wayland attempt and its complaints).
bool ChooseVideoDriver() {
    if (Named("SDL_VIDEODRIVER")) return true;
    const bool x = Named("DISPLAY"), wayland = Named("WAYLAND_DISPLAY");
    if (!x && !wayland) {
        std::fprintf(stderr,
                     "glimmerflask: a graphical display is needed, and neither DISPLAY nor WAYLAND_DISPLAY names one\n");
        return false;
    }
    if (x != wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, x ? "x11" : "wayland");
    return true;
}

// The window's class on X11 and its app id on Wayland name the desktop entry, so that docks and task switchers
// tie the window to its launcher and show its icon. SDL 2 reads these hints from the environment (SDL_APP_ID
// is SDL 3's, for sdl2-compat, which takes only WM_CLASS's class part from it: RtOpenWindow names the
// instance part itself); a value the player's environment already gives stands.
void NameTheWindowsClass() {
    for (const char* hint : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS", "SDL_APP_ID"})
        ::setenv(hint, GLIMMER_APP_ID, 0);
}

void SayDisplayUnreachable() {
    std::fprintf(stderr, "glimmerflask: a graphical display is needed, and the one named cannot be reached (%s)\n",
                 NamedDisplays().c_str());
}

bool RealDisplayOpened() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool standIn = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (!standIn || Named("SDL_VIDEODRIVER")) return true;
    SayDisplayUnreachable();
    return false;
}

// Decoded pictures, texture pixels and rendered texts are large blocks made and dropped while the game runs.
// glibc would raise its threshold for pages of their own past each one freed and so keep the later ones in
// heaps that fragment and never shrink; with the threshold fixed every large block goes back to the system
// when freed. The decode, sound and music threads share one arena instead of each growing its own.
void KeepTheHeapSmall() {
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
    mallopt(M_ARENA_MAX, HeapArenas);
}

int VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    switch (key) {
    case SDLK_BACKSPACE: return KeyBackspace;
    case SDLK_TAB: return KeyTab;
    case SDLK_PAUSE: return KeyPause;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyEnter;
    case SDLK_ESCAPE: return KeyEscape;
    case SDLK_SPACE: return KeySpace;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return KeyLeft;
    case SDLK_UP: return KeyUpArrow;
    case SDLK_RIGHT: return KeyRight;
    case SDLK_DOWN: return KeyDownArrow;
    case SDLK_KP_2: return KeyPad2;
    case SDLK_KP_4: return KeyPad4;
    case SDLK_KP_6: return KeyPad6;
    case SDLK_KP_8: return KeyPad8;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return KeyDelete;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 0;  // keys the game has no code for still count as "a key"
    }
}

int ShiftState(Uint16 mod) {
    return ((mod & KMOD_SHIFT) ? ShiftBit : 0) | ((mod & KMOD_CTRL) ? ControlBit : 0) |
           ((mod & KMOD_ALT) ? AltBit : 0);
}

int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 1;
    }
}

// One call per character of the typed text that fits in one byte (the game's texts are Latin-1).
void DeliverTypedText(const char* utf8) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        unsigned code = *s;
        int length = 1;
        if (code >= 0xF0) code = 0x110000, length = 4;
        else if (code >= 0xE0) code = 0x110000, length = 3;
        else if (code >= 0xC0) {
            code = ((code & 0x1F) << 6) | (s[1] & 0x3F);
            length = 2;
        }
        for (int i = 1; i < length; ++i)
            if (!s[i]) return;
        if (code < 256 && Handlers.keyPress) Handlers.keyPress(int(code));
        s += length;
    }
}

void DeliverKey(int keyCode, int shift, bool repeat) {
    if (Handlers.keyDown) Handlers.keyDown(keyCode, shift, repeat);
}

void DeliverPadButton(int button, bool repeat) {
    if (Handlers.padButton) Handlers.padButton(button, repeat);
}

void DeliverMouseDown(int button, int shift) {
    if (Handlers.mouseDown) Handlers.mouseDown(button, shift, MouseX, MouseY);
}

void DeliverClose() {
    bool cancel = false;
    if (Handlers.close) Handlers.close(cancel);
    if (!cancel) RtCloseWindow();
}

void DeliverResize() {
    if (Handlers.reSize) Handlers.reSize();
}

void DeliverMaximised() {
    if (Handlers.message) Handlers.message(MessageSize, SizeMaximized, 0);
}

void DeliverLostFocus() {
    if (Handlers.lostFocus) Handlers.lostFocus();
}

bool IsNormalWindow() {
    Uint32 flags = SDL_GetWindowFlags(Window);
    return !(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED));
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: DeliverClose(); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (IsNormalWindow() && !FullScreen) SDL_GetWindowSize(Window, &NormalWidth, &NormalHeight);
        DeliverResize();
        break;
    case SDL_WINDOWEVENT_MAXIMIZED: DeliverMaximised(); break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Hidden = true;
        DeliverLostFocus();
        break;
    case SDL_WINDOWEVENT_HIDDEN: Hidden = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: Focused = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Focused = false;
        DeliverLostFocus();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        Hidden = false;
        CallHook(DrawHooks.windowExposed);
        break;
    default: break;
    }
}

// The client area in pixels: the window's size in pixels, which is its renderer's output size and which a
// scaled desktop (Wayland's scale 2) makes larger than its size in points. (SDL_GetRendererOutputSize would
// answer a target bitmap's size while one is being drawn into.)
void ClientPixels(int& width, int& height) {
    width = height = 0;
    if (Twin.on) {
        width = Twin.width * Twin.pixelsPerPoint;
        height = Twin.height * Twin.pixelsPerPoint;
        return;
    }
    if (Window) SDL_GetWindowSizeInPixels(Window, &width, &height);
}

// A mouse position in window points, as SDL and the window manager give it, in client pixels.
void SetMouseFromPoints(double x, double y) {
    double perPointX = Twin.on ? Twin.pixelsPerPoint : 1, perPointY = perPointX;
    int points = 0, pointsHigh = 0, pixels = 0, pixelsHigh = 0;
    if (!Twin.on && Window) {
        SDL_GetWindowSize(Window, &points, &pointsHigh);
        ClientPixels(pixels, pixelsHigh);
        if (points > 0 && pixels > 0) perPointX = double(pixels) / points;
        if (pointsHigh > 0 && pixelsHigh > 0) perPointY = double(pixelsHigh) / pointsHigh;
    }
    MouseX = x * perPointX;
    MouseY = y * perPointY;
}

// The pointer at x, y in window points; only a real change of place counts as the pointer moving.
void DeliverMouseMove(double x, double y) {
    const double wasX = MouseX, wasY = MouseY;
    SetMouseFromPoints(x, y);
    if (MouseX == wasX && MouseY == wasY) return;
    if (Handlers.mouseMove) Handlers.mouseMove(MouseX, MouseY);
}

void HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: QuitSignalled = true; break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
    case SDL_SYSWMEVENT: Covered = PlatformCoveredAfter(event.syswm.msg, Covered); break;
    case SDL_KEYDOWN:
        DeliverKey(VirtualKey(event.key.keysym.sym), ShiftState(event.key.keysym.mod), event.key.repeat != 0);
        break;
    case SDL_TEXTINPUT: DeliverTypedText(event.text.text); break;
    case SDL_MOUSEMOTION: DeliverMouseMove(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
        DeliverMouseMove(event.button.x, event.button.y);
        DeliverMouseDown(MouseButton(event.button.button), ShiftState(SDL_GetModState()));
        break;
    default: PadsHandleEvent(event, RtClock()); break;
    }
}

void HandleQueuedEvent(const RtEvent& event) {
    switch (event.kind) {
    case RtEvent::Kind::MouseMove: DeliverMouseMove(event.x, event.y); break;
    case RtEvent::Kind::MouseDown:
        DeliverMouseMove(event.x, event.y);
        DeliverMouseDown(event.code, event.shift);
        break;
    case RtEvent::Kind::KeyDown: DeliverKey(event.code, event.shift, event.repeat); break;
    case RtEvent::Kind::Char:
        if (Handlers.keyPress) Handlers.keyPress(event.code);
        break;
    case RtEvent::Kind::Close: DeliverClose(); break;
    case RtEvent::Kind::Resize:
        Twin.width = std::max(0, int(event.x));
        Twin.height = std::max(0, int(event.y));
        if (!FullScreen) Twin.normalWidth = Twin.width, Twin.normalHeight = Twin.height;
        DeliverResize();
        break;
    case RtEvent::Kind::Maximise: DeliverMaximised(); break;
    case RtEvent::Kind::Focus:
        Focused = event.code != 0;
        if (!Focused) DeliverLostFocus();
        break;
    case RtEvent::Kind::Cover: Covered = event.code != 0; break;
    }
}

void RunDueTimer() {
    if (!MusicTimer.handler) return;
    double now = RtClock();
    if (now < MusicTimer.due) return;
    // A long stall fires the timer once, not once per missed interval.
    MusicTimer.due = std::max(MusicTimer.due + MusicTimer.interval, now);
    MusicTimer.handler();
}

// A size asked for (the one the player left the window at) is cut to the display's usable area; with none,
// the preferred size is scaled down to fit 90 % of it.
void FitWindowToDisplay(int& width, int& height) {
    SDL_Rect usable{};
    const bool knowDisplay = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (width > 0 && height > 0) {
        if (knowDisplay) width = std::min(width, usable.w), height = std::min(height, usable.h);
        return;
    }
    width = PreferredWidth;
    height = PreferredHeight;
    if (!knowDisplay) return;
    double roomW = usable.w * DisplayShare, roomH = usable.h * DisplayShare;
    if (width <= roomW && height <= roomH) return;
    double scale = std::min(roomW / PreferredWidth, roomH / PreferredHeight);
    width = std::max(16, int(PreferredWidth * scale));
    height = std::max(9, int(PreferredHeight * scale));
}

} // namespace

SDL_Window* PlatformWindow() { return WindowGone ? nullptr : Window; }
bool PlatformHeadless() { return Twin.on; }
bool PlatformQuitSignalled() { return SignalArrived || DisplayGone; }
bool PlatformDisplayGone() { return DisplayGone; }
bool PlatformOnEventThread() { return std::this_thread::get_id() == EventThread; }

void RtUseHeadless(int width, int height) {
    Twin.on = true;
    Twin.width = Twin.normalWidth = width;
    Twin.height = Twin.normalHeight = height;
    RandomEngine.seed(HeadlessSeed);
}

void RtUseHeadlessPixelsPerPoint(int pixelsPerPoint) { Twin.pixelsPerPoint = std::max(1, pixelsPerPoint); }

void RtUseHeadlessDisplay(int width, int height) {
    Twin.displayWidth = std::max(1, width);
    Twin.displayHeight = std::max(1, height);
}

void RtQueueEvent(const RtEvent& event) { Twin.queue.push_back(event); }
void RtClearQueue() { Twin.queue.clear(); }
void RtSetStepHook(std::function<void()> hook) { Twin.stepHook = std::move(hook); }
long RtStepCount() { return Twin.steps; }
void RtSetStepLimit(long steps) { Twin.stepLimit = steps < 0 ? -1 : Twin.steps + steps; }
std::vector<RtRecordedBox>& RtRecordedBoxes() { return Twin.boxes; }
void RtLoseDisplay() { DisplayLost(); }

bool RtOpenWindow(const std::string& caption, int width, int height) {
    CatchSignals();
    KeepTheHeapSmall();
    if (Twin.on) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    else if (!ChooseVideoDriver()) return false;
    // The close box must reach the game as a question, never as SDL_QUIT.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL would hold the screensaver off for the whole run; the screens that move hold it off themselves.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    NameTheWindowsClass();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        if (Twin.on || Named("SDL_VIDEODRIVER")) std::fprintf(stderr, "glimmerflask: cannot start SDL: %s\n", SDL_GetError());
        else SayDisplayUnreachable();
        return false;
    }
    if (!Twin.on && !RealDisplayOpened()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Headless windows never have the focus, without which SDL drops every pad event.
    if (Twin.on) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    PadsStart(DeliverPadButton);
    ClockStart = SDL_GetPerformanceCounter();
    if (Twin.on && width > 0 && height > 0) {
        Twin.width = Twin.normalWidth = width;
        Twin.height = Twin.normalHeight = height;
    }
    if (Twin.on) width = Twin.width, height = Twin.height;
    else FitWindowToDisplay(width, height);
    // Made hidden and shown once named, so that the window manager reads its class as it maps it.
    Window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!Window) {
        std::fprintf(stderr, "glimmerflask: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    if (!Twin.on) {
        PlatformWatchDisplay(Window, DisplayLost);
        PlatformNameWindowsClass(Window, std::getenv("SDL_VIDEO_X11_WMCLASS"));
    }
    SDL_ShowWindow(Window);
    NormalWidth = width;
    NormalHeight = height;
    FullScreen = false;
    WindowGone = false;
    QuitSignalled = SignalArrived || DisplayGone;
    SDL_StartTextInput();
    return true;
}

void RtSetCaption(const std::string& caption) {
    if (Window) SDL_SetWindowTitle(Window, caption.c_str());
}

void RtSetWindowIcon(const std::string& pngFile) {
    if (!Window || pngFile.empty()) return;
    SDL_Surface* icon = IMG_Load(pngFile.c_str());
    if (!icon) return;
    SDL_SetWindowIcon(Window, icon);
    SDL_FreeSurface(icon);
}

void RtHoldOffScreenSaver(bool moving) {
    if (moving) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

bool RtScreenSaverAllowed() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void RtSetMinimumClientSize(int width, int height) {
    if (Window) SDL_SetWindowMinimumSize(Window, width, height);
}

void RtSetHandlers(const RtHandlers& handlers) { Handlers = handlers; }

bool RtWindowExists() { return Window && !WindowGone && !QuitSignalled; }

void RtCloseWindow() {
    if (!Window) return;
    CallHook(DrawHooks.windowGone);
    // Once its display is gone a window cannot be destroyed: SDL would wait forever for the server to say
    // that it is hidden.
    if (!DisplayGone) SDL_DestroyWindow(Window);
    Window = nullptr;
    WindowGone = true;
}

void RtShutDown() {
    if (!DisplayGone) RtCloseWindow();
    CallHook(DrawHooks.shutDown);
    CallHook(TextHooks.shutDown);
    PadsStop();
    if (!DisplayGone && !BoxLeftOpen) SDL_Quit();
}

void RtRequestQuit() { QuitSignalled = true; }

void PlatformSetDrawHooks(const PlatformDrawHooks& hooks) { DrawHooks = hooks; }

void PlatformSetTextHooks(const PlatformTextHooks& hooks) { TextHooks = hooks; }

void PlatformSetBoxHooks(const PlatformBoxHooks& hooks) { BoxHooks = hooks; }

void PlatformBoxAbandoned() { BoxLeftOpen = true; }

int RtClientWidth() {
    int w = 0, h = 0;
    ClientPixels(w, h);
    return w;
}

int RtClientHeight() {
    int w = 0, h = 0;
    ClientPixels(w, h);
    return h;
}

double RtMouseX() { return MouseX; }
double RtMouseY() { return MouseY; }
bool RtWindowHidden() { return Hidden; }
bool RtWindowWatched() { return !Hidden && Focused && !Covered; }

void RtPumpEvents() {
    CallHook(BoxHooks.pumpStep);
    if (Twin.on) {
        ++Twin.steps;
        if (Twin.stepHook) Twin.stepHook();
        while (!Twin.queue.empty() && RtWindowExists()) {
            RtEvent event = Twin.queue.front();
            Twin.queue.pop_front();
            HandleQueuedEvent(event);
        }
        // Only the pads, virtual ones, come from SDL's own queue here.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) QuitSignalled = true;
            else PadsHandleEvent(event, RtClock());
        }
        PadsRepeat(RtClock());
        Twin.clock += VirtualFrame;
        if (Twin.stepLimit >= 0 && Twin.steps >= Twin.stepLimit) QuitSignalled = true;
    } else if (!DisplayGone) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) HandleSdlEvent(event);
        PadsRepeat(RtClock());
    }
    RunDueTimer();
}

double RtClock() {
    if (Twin.on) return Twin.clock;
    return double(SDL_GetPerformanceCounter() - ClockStart) / double(SDL_GetPerformanceFrequency());
}

double RtRandom() { return std::uniform_real_distribution<double>(0.0, 1.0)(RandomEngine); }

std::string RtCurrentFolder() {
    char* folder = ::getcwd(nullptr, 0);
    const std::string path = folder ? folder : ".";
    std::free(folder);
    return path;
}

std::string RtNowText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void RtStartTimer(const std::string& name, int intervalMs, void (*handler)()) {
    MusicTimer.name = name;
    MusicTimer.interval = intervalMs / 1000.0;
    MusicTimer.due = RtClock() + MusicTimer.interval;
    MusicTimer.handler = handler;
}

bool RtIsFramed() {
    if (!Window) return true;
    return !FullScreen && !(SDL_GetWindowFlags(Window) & SDL_WINDOW_BORDERLESS);
}

bool RtIsFullScreen() { return FullScreen; }

void RtNormalWindowSize(int& width, int& height) {
    width = Twin.on ? Twin.normalWidth : NormalWidth;
    height = Twin.on ? Twin.normalHeight : NormalHeight;
}

void RtMaximise() {
    // SDL reports a maximise only when the window manager started it, so ours delivers the message itself.
    DeliverMaximised();
}

void RtRestore() {
    if (!Window) return;
    FullScreen = false;
    if (Twin.on) {
        Twin.width = Twin.normalWidth;
        Twin.height = Twin.normalHeight;
        DeliverResize();
        return;
    }
    SDL_SetWindowFullscreen(Window, 0);
    SDL_RestoreWindow(Window);
    SDL_SetWindowSize(Window, NormalWidth, NormalHeight);
    SDL_SetWindowPosition(Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void RtSetFramed(bool framed) {
    if (!Window || Twin.on) return;
    SDL_SetWindowBordered(Window, framed ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(Window, framed ? SDL_TRUE : SDL_FALSE);
}

void RtEnterFullScreen() {
    if (!Window) return;
    FullScreen = true;
    if (Twin.on) {
        Twin.width = Twin.displayWidth;
        Twin.height = Twin.displayHeight;
        DeliverResize();
        return;
    }
    SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int RtScreenWidth() {
    if (Twin.on) return Twin.displayWidth;
    SDL_DisplayMode mode{};
    return SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.w : PreferredWidth;
}

int RtScreenHeight() {
    if (Twin.on) return Twin.displayHeight;
    SDL_DisplayMode mode{};
    return SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.h : PreferredHeight;
}

std::vector<RtDisplaySize> RtDisplayPixelSizes() {
    if (Twin.on) return {{Twin.displayWidth * Twin.pixelsPerPoint, Twin.displayHeight * Twin.pixelsPerPoint}};
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen") return {};
    // A scaled desktop may give the displays' sizes in points, as it gives the window's.
    int points = 0, pointsHigh = 0, pixels = 0, pixelsHigh = 0;
    if (Window) {
        SDL_GetWindowSize(Window, &points, &pointsHigh);
        SDL_GetWindowSizeInPixels(Window, &pixels, &pixelsHigh);
    }
    const double perPoint = points > 0 && pixels > points ? double(pixels) / points : 1;
    std::vector<RtDisplaySize> sizes;
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.w > 0 && mode.h > 0)
            sizes.push_back({int(std::ceil(mode.w * perPoint)), int(std::ceil(mode.h * perPoint))});
    }
    return sizes;
}
