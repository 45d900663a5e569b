// The display fallback chain: without any display driver all four attempts
// fail, each with its own message, in order, and the chain reports failure.
#include "shell/startup.h"
#include "tests/support/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(DisplayModes, EveryFailedAttemptShowsItsMessageInOrder) {
    headless_allegro(16);  // SYSTEM_NONE has no display driver at all
    testing::internal::CaptureStdout();
    int result = set_display_mode();
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out,
              "Windowed 15-bit mode failed\n"
              "Windowed 16-bit mode failed\n"
              "Full-screen 15-bit mode failed\n"
              "Full-screen 16-bit mode failed\n");
    headless_allegro(16);
}

}  // namespace
