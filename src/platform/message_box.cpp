// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's message boxes: shown by the thread that owns the window, gathered into one box while the game
// starts, recorded by the headless twin, and never waited on once a signal or the loss of the display asked
// the program to end.
#include "platform/internal.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "platform/translation.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto QuitPoll = std::chrono::milliseconds(20); // how often a waiting box looks for a quit
constexpr std::size_t BoxLineWidth = 72;                 // characters on a line of a box shown on screen
constexpr auto BoxEndGrace = std::chrono::seconds(1);    // for SDL to return once its box's process is gone
constexpr std::size_t NamesLineWidth = 88;
constexpr const char* NamesIndent = "    ";
constexpr const char* GatheredTitle = "Glimmerflask";

struct Message {
    int style = BoxPlain;
    std::string title, text, file;
};

// Kept for the whole run. SDL's boxes and the recorded ones belong to the thread that owns the window: a
// message raised by another thread waits for that thread's next pump step, or for the end of the gathering.
std::mutex MessagesLock;
std::vector<Message> Deferred;
bool Gathering = false;
std::vector<Message> Gathered;

// A waiting box, shared by the thread that shows it and the one that waits for it.
struct OpenBox {
    std::mutex lock;
    std::condition_variable changed;
    pid_t thread = 0; // the kernel's id of the thread showing the box
    bool finished = false;
};

// SDL shows an X11 box in a process of its own and waits for it (Wayland's too, through a helper program):
// ending those processes ends the box.
void EndBoxProcesses(pid_t thread) {
    std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
    for (pid_t child = 0; children >> child;) ::kill(child, SIGKILL);
}

// A window's title as the desktop shows it: _NET_WM_NAME (UTF-8, as SDL sets it), else WM_NAME.
std::string WindowTitle(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    constexpr long LongestTitle = 4096; // in 32-bit units, as Xlib counts
    if (XGetWindowProperty(display, window, netName, 0, LongestTitle, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    char* name = nullptr;
    if (title.empty() && XFetchName(display, window, &name) && name) title = name;
    if (name) XFree(name);
    return title;
}

// The game's own window on X11, which is never asked to close here; None on another video driver.
Window GameXWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window = PlatformWindow();
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return None;
    return info.info.x11.window;
}

// SDL 3 (under sdl2-compat) shows an X11 box in the program's own process, with no process to end: the box
// is asked to close as the window manager's close button would, by WM_DELETE_WINDOW sent to each top-level
// window with its title (a reparenting window manager puts it one level down, in its frame).
void CloseBoxWindows(const std::string& title) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0 || PlatformDisplayGone()) return;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const Window game = GameXWindow();
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const auto closeIfBox = [&](Window window) {
        if (window == game || WindowTitle(display, window) != title) return;
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    };
    Window rootReturn = None, parent = None, *frames = nullptr;
    unsigned int frameCount = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &frames, &frameCount)) {
        for (unsigned int i = 0; i < frameCount; ++i) {
            closeIfBox(frames[i]);
            Window* clients = nullptr;
            unsigned int clientCount = 0;
            if (XQueryTree(display, frames[i], &rootReturn, &parent, &clients, &clientCount))
                for (unsigned int k = 0; k < clientCount; ++k) closeIfBox(clients[k]);
            if (clients) XFree(clients);
        }
    }
    if (frames) XFree(frames);
    XCloseDisplay(display);
}

// Shows the box on a thread of its own and waits for it, unless a quit signal or the loss of the display
// comes first: then the box is taken down and the program goes on to its end without it. A box whose display
// was lost is gone already, and its thread stopped for good where it met the loss (display_x11.cpp).
void ShowAndWait(Uint32 flags, const std::string& title, const std::string& text, SDL_Window* parent) {
    auto box = std::make_shared<OpenBox>();
    std::thread shower([box, flags, title, text, parent] {
        sigset_t quitSignals;
        sigemptyset(&quitSignals);
        for (int signal : PlatformQuitSignals) sigaddset(&quitSignals, signal);
        pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr); // they are the waiting thread's to hear
        {
            std::lock_guard hold(box->lock);
            box->thread = ::gettid();
        }
        SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), parent);
        SDL_TLSCleanup(); // SDL frees a thread's error text by itself only for threads it started
        std::lock_guard hold(box->lock);
        box->finished = true;
        box->changed.notify_all();
    });
    std::unique_lock hold(box->lock);
    while (!box->finished && !PlatformQuitSignalled()) box->changed.wait_for(hold, QuitPoll);
    const auto giveUp = std::chrono::steady_clock::now() + BoxEndGrace;
    while (!box->finished && !PlatformDisplayGone() && std::chrono::steady_clock::now() < giveUp) {
        if (box->thread) EndBoxProcesses(box->thread);
        hold.unlock();
        CloseBoxWindows(title);
        hold.lock();
        box->changed.wait_for(hold, QuitPoll);
    }
    const bool finished = box->finished;
    hold.unlock();
    // A box that SDL shows in this process cannot be ended; it goes when the program does, like a thread that
    // stopped at the loss of the display.
    if (finished) {
        shower.join();
        return;
    }
    PlatformBoxAbandoned();
    shower.detach();
}

void Show(const Message& message) {
    // Nobody is asked to click anything once a signal or a lost display ends the program: stderr has it.
    if (PlatformHeadless() && !PlatformQuitSignalled()) {
        RtRecordedBoxes().push_back({message.style, message.title, message.text});
        return;
    }
    const std::string& title = message.title;
    const std::string& text = message.text;
    std::fprintf(stderr, "glimmerflask: %s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.c_str());
    if (PlatformQuitSignalled() || PlatformHeadless()) return;
    const Uint32 flags =
        message.style == BoxExclamation ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    ShowAndWait(flags, title, WrapForBox(text, BoxLineWidth), RtWindowExists() ? PlatformWindow() : nullptr);
}

// "a.png, b.png, ..." broken into lines of about NamesLineWidth characters; the lines after the first are
// indented.
std::string NameList(const std::vector<std::string>& names, std::size_t firstLineUsed) {
    std::string list;
    std::size_t lineLength = firstLineUsed;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string item = names[k] + (k + 1 < names.size() ? "," : "");
        if (k > 0 && lineLength + 1 + item.size() > NamesLineWidth) {
            list += "\n";
            list += NamesIndent;
            lineLength = std::char_traits<char>::length(NamesIndent);
        } else if (k > 0) {
            list += " ";
            ++lineLength;
        }
        list += item;
        lineLength += item.size();
    }
    return list;
}

// Messages about files, one group per message: a text that ends with the file's name ("File is : ping.wav")
// is followed by every name it was given for; a text that names its file inside a sentence is shown once, as
// written for the first file, with the others after it; any other text by an indented line of the names.
enum class NamePlace { End, Inside, Absent };

struct FileGroup {
    std::string heading; // title and text, without the file's name when it ends the text
    NamePlace place = NamePlace::Absent;
    std::string key; // what groups messages: the heading with a name inside it cut out
    std::vector<std::string> files;
};

FileGroup GroupFor(const Message& message) {
    const std::string& text = message.text;
    const std::string title = message.title.empty() ? "" : message.title + ": ";
    const std::string& file = message.file;
    if (text.size() >= file.size() && text.compare(text.size() - file.size(), std::string::npos, file) == 0) {
        const std::string heading = title + text.substr(0, text.size() - file.size());
        return {heading, NamePlace::End, heading, {file}};
    }
    const std::size_t at = text.find(file);
    if (at == std::string::npos) return {title + text, NamePlace::Absent, title + text, {file}};
    const std::string key = title + text.substr(0, at) + '\x01' + text.substr(at + file.size());
    return {title + text, NamePlace::Inside, key, {file}};
}

void AddToGroups(std::vector<FileGroup>& groups, const Message& message) {
    FileGroup added = GroupFor(message);
    for (FileGroup& group : groups) {
        if (group.key != added.key) continue;
        if (std::find(group.files.begin(), group.files.end(), message.file) == group.files.end())
            group.files.push_back(message.file);
        return;
    }
    groups.push_back(std::move(added));
}

std::string GroupText(const FileGroup& group) {
    const std::size_t indent = std::char_traits<char>::length(NamesIndent);
    switch (group.place) {
    case NamePlace::End: {
        const std::size_t lastLine = group.heading.find_last_of('\n');
        const std::size_t used = group.heading.size() - (lastLine == std::string::npos ? 0 : lastLine + 1);
        return group.heading + NameList(group.files, used);
    }
    case NamePlace::Inside: {
        if (group.files.size() == 1) return group.heading;
        const std::string others = std::string(Tr("The same for:")) + " ";
        const std::vector<std::string> rest(group.files.begin() + 1, group.files.end());
        return group.heading + "\n" + NamesIndent + others + NameList(rest, indent + others.size());
    }
    case NamePlace::Absent: break;
    }
    return group.heading + "\n" + NamesIndent + NameList(group.files, indent);
}

// One box for everything gathered: the files' messages under a line naming the folder, then the others.
Message Combined(const std::vector<Message>& messages, const std::string& folder) {
    if (messages.size() == 1 && messages[0].file.empty()) return messages[0];
    std::vector<FileGroup> groups;
    std::string others;
    Message combined = {BoxPlain, GatheredTitle, "", ""};
    for (const Message& message : messages) {
        if (message.style == BoxExclamation) combined.style = BoxExclamation;
        if (!message.file.empty()) {
            AddToGroups(groups, message);
            continue;
        }
        others += "\n\n" + (message.title.empty() ? "" : message.title + ": ") + message.text;
    }
    if (!groups.empty()) {
        combined.text = FillIn(Tr("Some of the game's files in \"{folder}\" are missing or damaged:"), "folder", folder);
        for (const FileGroup& group : groups) combined.text += "\n\n" + GroupText(group);
    }
    combined.text += combined.text.empty() ? others.substr(2) : others;
    return combined;
}

bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// One line without its newline, broken at spaces into lines of at most width characters where it can be.
std::string WrapLine(const std::string& line, std::size_t width) {
    std::string wrapped;
    std::size_t lineStart = 0, lastSpace = std::string::npos, characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!StartsCharacter(line[i])) continue;
        if (characters >= width && lastSpace != std::string::npos) {
            wrapped += line.substr(lineStart, lastSpace - lineStart) + "\n";
            lineStart = lastSpace + 1;
            characters = 0;
            for (std::size_t j = lineStart; j < i; ++j) characters += StartsCharacter(line[j]);
            lastSpace = std::string::npos;
        }
        if (line[i] == ' ') lastSpace = i;
        ++characters;
    }
    return wrapped + line.substr(lineStart);
}

} // namespace

std::string WrapForBox(const std::string& text, std::size_t width) {
    std::string wrapped;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        wrapped += WrapLine(text.substr(start, end - start), width);
        if (end == std::string::npos) return wrapped;
        wrapped += "\n";
        start = end + 1;
    }
}

void RtMessageBox(int style, const std::string& title, const std::string& text, const std::string& file) {
    const Message message = {style, title, text, file};
    {
        std::lock_guard hold(MessagesLock);
        if (Gathering) {
            Gathered.push_back(message);
            return;
        }
        if (!PlatformOnEventThread()) {
            Deferred.push_back(message);
            return;
        }
    }
    Show(message);
}

namespace {

// At the event thread's pump step: the boxes that other threads asked for since the last one.
void ShowDeferred() {
    std::vector<Message> messages;
    {
        std::lock_guard hold(MessagesLock);
        messages.swap(Deferred);
    }
    for (const Message& message : messages) Show(message);
}

// The runtime hears nothing of the message boxes but this.
[[maybe_unused]] const bool BoxHooksRegistered = (PlatformSetBoxHooks({ShowDeferred}), true);

} // namespace

void RtGatherMessages() {
    std::lock_guard hold(MessagesLock);
    Gathering = true;
}

void RtShowGatheredMessages(const std::string& folder) {
    std::vector<Message> messages;
    {
        std::lock_guard hold(MessagesLock);
        Gathering = false;
        messages.swap(Gathered);
    }
    if (!messages.empty()) Show(Combined(messages, folder));
}
