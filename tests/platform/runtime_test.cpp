// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime's message boxes raised off the event thread: held back, then shown by the event thread in
// order; messages gathered at start-up shown as one box; the end that a signal or a lost display asks for,
// after which nobody is asked anything; and the end of the run, which frees what the run made.
#include "platform/draw.h"
#include "platform/internal.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "platform/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>

namespace {

TEST(RuntimeBoxes, ABoxRaisedByAWorkerIsShownAtTheNextPumpStepInOrder) {
    RtUseHeadless(320, 180);
    ASSERT_TRUE(RtOpenWindow("boxes"));
    RtRecordedBoxes().clear();
    std::thread worker([] {
        RtMessageBox(BoxPlain, "first", "from the worker");
        RtMessageBox(BoxExclamation, "second", "also from the worker");
    });
    worker.join();
    EXPECT_TRUE(RtRecordedBoxes().empty()) << "a worker's box waits for the event thread";

    RtMessageBox(BoxPlain, "event thread", "shown at once");
    ASSERT_EQ(RtRecordedBoxes().size(), 1u);

    RtPumpEvents();
    ASSERT_EQ(RtRecordedBoxes().size(), 3u);
    EXPECT_EQ(RtRecordedBoxes()[1].title, "first");
    EXPECT_EQ(RtRecordedBoxes()[2].title, "second");
    EXPECT_EQ(RtRecordedBoxes()[2].style, BoxExclamation);

    RtPumpEvents();
    EXPECT_EQ(RtRecordedBoxes().size(), 3u) << "each box is shown once";
    RtCloseWindow();
}

TEST(RuntimeBoxes, GatheredMessagesShowAsOneBoxNamingEachFileOnce) {
    RtUseHeadless(320, 180);
    ASSERT_TRUE(RtOpenWindow("boxes"));
    RtRecordedBoxes().clear();
    RtGatherMessages();
    RtMessageBox(BoxPlain, "D2Bitmap", "Assert Exist(sfile) ' File does not exist", "a.png");
    std::thread worker([] { RtMessageBox(BoxPlain, "", "Loading Wave fail, file Not Found !\r\nFile is : b.wav", "b.wav"); });
    worker.join();
    RtMessageBox(BoxPlain, "D2Bitmap", "Assert Exist(sfile) ' File does not exist", "c.png");
    RtMessageBox(BoxPlain, "D2Bitmap", "Assert Exist(sfile) ' File does not exist", "a.png");
    // Texts that name their file inside a sentence: shown as written once, with the other files after it.
    for (const char* file : {"x.wav", "y.wav", "z.wav", "y.wav"})
        RtMessageBox(BoxPlain, "", std::string("The sound \"") + file + "\" is not there; no sound.", file);
    RtMessageBox(BoxPlain, "", "The sound \"w.wav\" is cut short.", "w.wav");
    RtMessageBox(BoxExclamation, "High scores", "the table is damaged");
    RtPumpEvents();
    EXPECT_TRUE(RtRecordedBoxes().empty()) << "nothing shows while messages are gathered";
    RtShowGatheredMessages("/games/here");
    ASSERT_EQ(RtRecordedBoxes().size(), 1u);
    EXPECT_EQ(RtRecordedBoxes()[0].style, BoxExclamation);
    EXPECT_EQ(RtRecordedBoxes()[0].text,
              "Some of the game's files in \"/games/here\" are missing or damaged:\n\n"
              "D2Bitmap: Assert Exist(sfile) ' File does not exist\n    a.png, c.png\n\n"
              "Loading Wave fail, file Not Found !\r\nFile is : b.wav\n\n"
              "The sound \"x.wav\" is not there; no sound.\n    The same for: y.wav, z.wav\n\n"
              "The sound \"w.wav\" is cut short.\n\n"
              "High scores: the table is damaged");

    RtRecordedBoxes().clear();
    RtGatherMessages();
    RtMessageBox(BoxExclamation, "High scores", "alone");
    RtShowGatheredMessages("/games/here");
    ASSERT_EQ(RtRecordedBoxes().size(), 1u);
    EXPECT_EQ(RtRecordedBoxes()[0].title, "High scores") << "a single message about no file shows as it is";
    EXPECT_EQ(RtRecordedBoxes()[0].text, "alone");
    RtGatherMessages();
    RtShowGatheredMessages("/games/here");
    EXPECT_EQ(RtRecordedBoxes().size(), 1u) << "nothing gathered, nothing shown";
    RtCloseWindow();
}

TEST(RuntimeBoxes, LongLinesAreBrokenAtSpacesForTheScreenAndNothingIsLost) {
    // Inputs: a box's text and a line width. Expected: the text as the box shows it.
    const struct {
        const char* name;
        const char* text;
        std::size_t width;
        const char* shown;
    } cases[] = {
        {"short enough", "The game goes on.", 20, "The game goes on."},
        {"exactly the width", "abcd efgh", 9, "abcd efgh"},
        {"broken at the last space that fits", "one two three four", 9, "one two\nthree\nfour"},
        {"its own line breaks kept", "first line\n\n  indented name", 12, "first line\n\n  indented\nname"},
        {"a word longer than the width stays whole", "a /very/long/folder/name b", 6, "a\n/very/long/folder/name\nb"},
        {"characters, not bytes, counted", "\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9", 7, "\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9"},
        {"empty", "", 10, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapForBox(c.text, c.width), c.shown) << c.name;
}

// What ends the program without asking: each quit signal, and the loss of the display.
struct QuitCause {
    const char* name;
    std::function<void()> cause;
};

void PrintTo(const QuitCause& value, std::ostream* out) { *out << value.name; }

class RuntimeQuit : public ::testing::TestWithParam<QuitCause> {};

TEST_P(RuntimeQuit, EveryLoopEndsAndMessagesGoToStderrInsteadOfABox) {
    RtUseHeadless(320, 180);
    ASSERT_TRUE(RtOpenWindow("quit"));
    RtRecordedBoxes().clear();
    ASSERT_TRUE(RtWindowExists());
    GetParam().cause();
    EXPECT_FALSE(RtWindowExists());
    ::testing::internal::CaptureStderr();
    RtMessageBox(BoxExclamation, "High scores", "could not be saved");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(RtRecordedBoxes().empty()) << "nobody is there to close a box";
    EXPECT_NE(said.find("High scores: could not be saved"), std::string::npos) << said;
    RtCloseWindow();
    ASSERT_TRUE(RtOpenWindow("quit again"));
    EXPECT_FALSE(RtWindowExists()) << "the end asked for holds for the rest of the run";
    RtCloseWindow();
}

INSTANTIATE_TEST_SUITE_P(Causes, RuntimeQuit,
                         ::testing::Values(QuitCause{"SIGTERM", [] { std::raise(SIGTERM); }},
                                           QuitCause{"SIGINT", [] { std::raise(SIGINT); }},
                                           QuitCause{"SIGHUP", [] { std::raise(SIGHUP); }},
                                           QuitCause{"DisplayLost", RtLoseDisplay}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture drawn, a text drawn in two faces and a pad attached; the test program's own end then finds
// nothing left unfreed (leak detection is on in every test run).
TEST(RuntimeEnd, ShutDownEndsEveryLibraryItStartedAndASecondCallDoesNothing) {
    RtUseHeadless(320, 180);
    ASSERT_TRUE(RtOpenWindow("end"));
    ASSERT_NE(D2GetRT(), 0);
    const D2BitmapId star = D2Bitmap("star.png");
    ASSERT_NE(star, 0);
    ASSERT_NE(RtAttachVirtualPad(true, true), -1);
    D2BeginFrame(D2WindowTarget, D2Argb(255, 0, 0, 0));
    D2Put(0, 0, star, 64, 64, 1);
    for (double size : {12.0, 20.0}) {
        D2SetFont(D2Font("arial", size, 400, false, 0));
        D2Text(0, 0, "Glimmerflask", D2Brush(D2Argb(255, 255, 255, 255)));
    }
    D2EndFrame();
    ASSERT_NE(TTF_WasInit(), 0);

    RtShutDown();
    EXPECT_FALSE(RtWindowExists());
    EXPECT_EQ(TTF_WasInit(), 0);
    EXPECT_EQ(SDL_WasInit(0), 0u);
    RtShutDown();
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

} // namespace
