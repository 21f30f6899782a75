// The runtime's message boxes raised off the event thread: held back, then shown by the event thread in
// order.
#include "platform/runtime.h"
#include "platform/runtime_headless.h"

#include <gtest/gtest.h>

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

} // namespace
