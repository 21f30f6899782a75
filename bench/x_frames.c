// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
/* X-side measurements for bench/desktop.sh, one per mode:
 *
 *   x_frames launch PROGRAM [ARG...]   starts PROGRAM and waits for the first top-level window that gets
 *                                      mapped; prints "pid PID mapped_ms MS" (time from just before the start)
 *   x_frames count WINDOW SECONDS      counts the repaints of WINDOW (a decimal or 0x window id) for SECONDS
 *                                      and prints "frames_per_second F"
 *
 * A repaint is a damage report of the X DAMAGE extension: the window's damage going from empty to non-empty,
 * which is then cleared again; presenting a frame (a put of its image, a buffer swap) is one.
 */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Waits until an event is queued or the deadline passes; returns 0 at the deadline. */
static int wait_for_event(Display *display, double deadline) {
    while (!XPending(display)) {
        double left = deadline - now_seconds();
        if (left <= 0) return 0;
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, (int)(left * 1000) + 1);
    }
    return 1;
}

static int launch(Display *display, char **command) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    double started = now_seconds();
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        /* The caller reads this tool's output to its end: the program must not hold it open. */
        int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        execvp(command[0], command);
        _exit(127);
    }
    double deadline = started + 30;
    while (wait_for_event(display, deadline)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect) {
            printf("pid %d mapped_ms %.1f\n", (int)pid, (now_seconds() - started) * 1000);
            return 0;
        }
    }
    printf("pid %d mapped_ms none\n", (int)pid);
    return 1;
}

static int count(Display *display, Window window, double seconds) {
    int eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
        fprintf(stderr, "x_frames: no DAMAGE extension\n");
        return 2;
    }
    Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    double deadline = now_seconds() + seconds;
    long repaints = 0;
    while (wait_for_event(display, deadline)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != eventBase + XDamageNotify) continue;
        ++repaints;
        XDamageSubtract(display, damage, None, None);
        XFlush(display);
    }
    printf("frames_per_second %.1f\n", repaints / seconds);
    return 0;
}

int main(int argc, char **argv) {
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "x_frames: no display\n");
        return 2;
    }
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC); /* the launched program does not inherit it */
    if (argc >= 3 && argv[1][0] == 'l') return launch(display, argv + 2);
    if (argc == 4 && argv[1][0] == 'c') return count(display, (Window)strtoul(argv[2], NULL, 0), atof(argv[3]));
    fprintf(stderr, "usage: x_frames launch PROGRAM [ARG...] | x_frames count WINDOW SECONDS\n");
    return 2;
}
