// The press latch fed as Allegro's callbacks feed it: presses counted and
// taken once however short, where and with which modifiers they went down,
// readers that nest and skip each other's presses, the repeat rule of a held
// press, and the wait that ends at the next input.
#include "tests/support/headless.h"
#include "ui/press_latch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

std::uint32_t now_ms = 5000;
std::uint32_t test_clock() { return now_ms; }

class PressLatch : public ::testing::Test {
protected:
    void SetUp() override {
        headless_allegro();
        set_latch_clock(test_clock);
        // Whatever an earlier test left down comes up first.
        for (int i = 1; i < PRESS_INPUTS; i++) {
            if (i < KEY_MAX)
                latch_key(i, false, now_ms);
            else
                latch_button(i, false, 0, 0, now_ms);
        }
        press_reader_begin(outer);
    }
    void TearDown() override {
        press_reader_end(outer);
        set_latch_clock(nullptr);
    }
    static void tap(int scancode) {
        latch_key(scancode, true, now_ms);
        latch_key(scancode, false, now_ms);
    }
    static void click(int x, int y) {
        latch_button(PRESS_MOUSE_LEFT, true, x, y, now_ms);
        latch_button(PRESS_MOUSE_LEFT, false, x, y, now_ms);
    }
    PressReader outer;
};

TEST_F(PressLatch, EveryPressIsTakenOnceHoweverShort) {
    EXPECT_EQ(presses_waiting(outer, KEY_F12), 0);
    tap(KEY_F12);  // down and up before anyone looks
    EXPECT_EQ(presses_waiting(outer, KEY_F12), 1);
    EXPECT_FALSE(press_held(outer, KEY_F12));
    EXPECT_EQ(take_press(outer, KEY_F12), 1);
    EXPECT_EQ(take_press(outer, KEY_F12), 0);
    EXPECT_EQ(presses_waiting(outer, KEY_F12), 0);

    // Three quick presses: counted, taken one at a time or all at once.
    for (int i = 0; i < 3; i++)
        tap(KEY_ASTERISK);
    EXPECT_EQ(take_press(outer, KEY_ASTERISK), 1);
    EXPECT_EQ(take_presses(outer, KEY_ASTERISK), 2);
    EXPECT_EQ(take_presses(outer, KEY_ASTERISK), 0);
    EXPECT_EQ(presses_waiting(outer, KEY_F12), 0) << "inputs are counted apart";
}

TEST_F(PressLatch, AKeyboardsOwnRepeatAndAStrayReleaseAreNoPresses) {
    latch_key(KEY_T, true, now_ms);
    latch_key(KEY_T, true, now_ms + 30);  // repeated by the keyboard while held
    latch_key(KEY_T, true, now_ms + 60);
    EXPECT_EQ(presses_waiting(outer, KEY_T), 1);
    latch_key(KEY_T, false, now_ms + 90);
    latch_key(KEY_T, false, now_ms + 95);
    EXPECT_EQ(presses_waiting(outer, KEY_T), 1);
    // Out of range: ignored, nothing written.
    const std::uint32_t before = latch_events();
    latch_key(0, true, now_ms);
    latch_key(KEY_MAX, true, now_ms);
    latch_key(-5, true, now_ms);
    latch_button(KEY_F12, true, 1, 1, now_ms);  // a key is no mouse button
    latch_button(PRESS_INPUTS, true, 1, 1, now_ms);
    EXPECT_EQ(latch_events(), before);
    EXPECT_EQ(presses_waiting(outer, 0), 0);
    EXPECT_EQ(presses_waiting(outer, PRESS_INPUTS), 0);
    EXPECT_FALSE(latch_down(KEY_MAX));
}

TEST_F(PressLatch, APressKeepsWhereWhenAndWithWhichModifiersItWentDown) {
    click(10, 20);
    now_ms += 7;
    latch_key(KEY_LCONTROL, true, now_ms);
    latch_key(KEY_LSHIFT, true, now_ms);
    latch_button(PRESS_MOUSE_LEFT, true, 300, 400, now_ms);
    latch_key(KEY_LCONTROL, false, now_ms);
    latch_key(KEY_LSHIFT, false, now_ms);
    latch_button(PRESS_MOUSE_LEFT, false, 301, 401, now_ms);
    struct Want { int x, y, mods; std::uint32_t ms; } want[] = {
        {10, 20, 0, now_ms - 7},
        {300, 400, PRESS_MOD_CTRL | PRESS_MOD_SHIFT, now_ms},
    };
    for (const Want& w : want) {
        PressInfo p;
        ASSERT_TRUE(next_press(outer, PRESS_MOUSE_LEFT, &p));
        EXPECT_EQ(p.x, w.x);
        EXPECT_EQ(p.y, w.y);
        EXPECT_EQ(p.mods, w.mods);
        EXPECT_EQ(p.ms, w.ms);
        take_press(outer, PRESS_MOUSE_LEFT);
    }
    EXPECT_FALSE(next_press(outer, PRESS_MOUSE_LEFT, nullptr));

    // More presses than the ring keeps: all counted; the oldest kept is given.
    for (int i = 0; i < PRESS_RING + 3; i++)
        click(i, i);
    EXPECT_EQ(presses_waiting(outer, PRESS_MOUSE_LEFT), PRESS_RING + 3);
    PressInfo p;
    ASSERT_TRUE(next_press(outer, PRESS_MOUSE_LEFT, &p));
    EXPECT_EQ(p.x, 3);
    take_presses(outer, PRESS_MOUSE_LEFT);
}

TEST_F(PressLatch, TheOldestOfSeveralKeysComesFirst) {
    const int among[] = {KEY_Z, KEY_Y, KEY_C};
    latch_key(KEY_Y, true, 100);
    latch_key(KEY_Y, false, 101);
    latch_key(KEY_Z, true, 102);
    latch_key(KEY_Z, false, 103);
    latch_key(KEY_Y, true, 104);
    latch_key(KEY_Y, false, 105);
    std::vector<int> order;
    int input = 0;
    PressInfo info;
    while (take_oldest_press(outer, among, &input, &info))
        order.push_back(input);
    EXPECT_EQ(order, (std::vector<int>{KEY_Y, KEY_Z, KEY_Y}));
    EXPECT_FALSE(take_oldest_press(outer, among, &input, &info));
}

TEST_F(PressLatch, APressActsOnlyForTheReaderItWentDownFor) {
    tap(KEY_ASTERISK);  // the outer reader's, taken after the inner one ends
    {
        PressReader inner;
        press_reader_begin(inner);
        EXPECT_TRUE(press_reader_reading(inner));
        EXPECT_FALSE(press_reader_reading(outer));
        EXPECT_EQ(presses_waiting(inner, KEY_ASTERISK), 0) << "made before it began";
        EXPECT_EQ(presses_waiting(outer, KEY_ASTERISK), 0) << "only the innermost reads";
        tap(KEY_T);                               // typed into the inner one's field
        latch_button(PRESS_MOUSE_LEFT, true, 5, 5, now_ms);  // the click that closes it, still held
        EXPECT_EQ(take_press(inner, PRESS_MOUSE_LEFT), 1);
        EXPECT_TRUE(press_held(inner, PRESS_MOUSE_LEFT));
        press_reader_end(inner);
        EXPECT_FALSE(press_reader_reading(inner));
    }
    EXPECT_TRUE(press_reader_reading(outer));
    EXPECT_EQ(presses_waiting(outer, KEY_T), 0) << "the inner reader's press";
    EXPECT_EQ(presses_waiting(outer, PRESS_MOUSE_LEFT), 0);
    EXPECT_FALSE(press_held(outer, PRESS_MOUSE_LEFT)) << "held, but from the inner reader's press";
    EXPECT_EQ(take_presses(outer, KEY_ASTERISK), 1) << "its own press from before waited";

    // Released and pressed again, the button is the outer reader's.
    latch_button(PRESS_MOUSE_LEFT, false, 5, 5, now_ms);
    latch_button(PRESS_MOUSE_LEFT, true, 6, 6, now_ms);
    EXPECT_TRUE(press_held(outer, PRESS_MOUSE_LEFT));
    EXPECT_EQ(presses_waiting(outer, PRESS_MOUSE_LEFT), 1);
    latch_button(PRESS_MOUSE_LEFT, false, 6, 6, now_ms);
    take_presses(outer, PRESS_MOUSE_LEFT);
}

TEST_F(PressLatch, ReadersBegunAgainOrEndedFromBelowKeepTheStackWhole) {
    PressReader a, b, c;
    press_reader_begin(a);
    press_reader_begin(b);
    press_reader_begin(c);
    tap(KEY_F1);
    // Ending b ends c with it; a reads again and skips what came meanwhile.
    press_reader_end(b);
    EXPECT_TRUE(press_reader_reading(a));
    EXPECT_EQ(c.depth, -1);
    EXPECT_EQ(presses_waiting(a, KEY_F1), 0);
    press_reader_end(c);  // not begun: nothing happens
    EXPECT_TRUE(press_reader_reading(a));
    // Beginning a again starts it afresh on top of outer.
    tap(KEY_F2);
    press_reader_begin(a);
    EXPECT_EQ(presses_waiting(a, KEY_F2), 0);
    press_reader_end(a);
    EXPECT_TRUE(press_reader_reading(outer));
    EXPECT_EQ(presses_waiting(outer, KEY_F1), 0);

    // Deeper than the stack holds: the innermost is replaced, nothing breaks.
    std::vector<PressReader> many(PRESS_READER_DEPTH + 2);
    for (PressReader& r : many)
        press_reader_begin(r);
    EXPECT_TRUE(press_reader_reading(many.back()));
    tap(KEY_F3);
    EXPECT_EQ(take_press(many.back(), KEY_F3), 1);
    press_reader_end(many.front());
    EXPECT_TRUE(press_reader_reading(outer));
}

TEST_F(PressLatch, AHeldPressRepeatsAfterTheDelayAtMostOncePerInterval) {
    const std::uint32_t t0 = now_ms;
    latch_button(PRESS_MOUSE_LEFT, true, 1, 1, t0);
    PressRepeat repeat;
    std::uint32_t since = 0;
    ASSERT_TRUE(press_held(outer, PRESS_MOUSE_LEFT, &since));
    EXPECT_EQ(since, t0);
    // Looked at every 10 ms for one second.
    std::vector<std::uint32_t> repeats;
    for (std::uint32_t t = t0; t <= t0 + 1000; t += 10) {
        const int wait = press_repeat_wait_ms(outer, PRESS_MOUSE_LEFT, repeat, t);
        if (press_repeat_due(outer, PRESS_MOUSE_LEFT, repeat, t)) {
            EXPECT_EQ(wait, 0) << t - t0;
            repeats.push_back(t - t0);
        } else {
            EXPECT_GT(wait, 0) << t - t0;
        }
    }
    ASSERT_FALSE(repeats.empty());
    EXPECT_EQ(repeats.front(), static_cast<std::uint32_t>(PRESS_REPEAT_DELAY_MS));
    for (std::size_t i = 1; i < repeats.size(); i++)
        EXPECT_EQ(repeats[i] - repeats[i - 1], static_cast<std::uint32_t>(PRESS_REPEAT_INTERVAL_MS));
    EXPECT_EQ(repeats.size(), 1u + (1000u - PRESS_REPEAT_DELAY_MS) / PRESS_REPEAT_INTERVAL_MS);

    // Released: no repeat; pressed again: the delay starts over.
    latch_button(PRESS_MOUSE_LEFT, false, 1, 1, t0 + 1000);
    EXPECT_FALSE(press_repeat_due(outer, PRESS_MOUSE_LEFT, repeat, t0 + 1010));
    EXPECT_EQ(press_repeat_wait_ms(outer, PRESS_MOUSE_LEFT, repeat, t0 + 1010), -1);
    latch_button(PRESS_MOUSE_LEFT, true, 1, 1, t0 + 1020);
    EXPECT_FALSE(press_repeat_due(outer, PRESS_MOUSE_LEFT, repeat, t0 + 1030));
    EXPECT_EQ(press_repeat_wait_ms(outer, PRESS_MOUSE_LEFT, repeat, t0 + 1030), PRESS_REPEAT_DELAY_MS - 10);
    EXPECT_TRUE(press_repeat_due(outer, PRESS_MOUSE_LEFT, repeat, t0 + 1020 + PRESS_REPEAT_DELAY_MS));
    latch_button(PRESS_MOUSE_LEFT, false, 1, 1, t0 + 2000);
    take_presses(outer, PRESS_MOUSE_LEFT);
}

// A move through Allegro's mouse callback, as its input thread makes it,
// ends a wait (a drawn pointer follows the mouse) and is no press.
TEST_F(PressLatch, AMoveEndsTheWaitAndIsNoPress) {
    set_latch_clock(nullptr);
    latch_install();
    ASSERT_NE(mouse_callback, nullptr);
    const std::uint32_t seen = latch_events();
    std::thread mover([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mouse_callback(MOUSE_FLAG_MOVE);
    });
    const auto t0 = std::chrono::steady_clock::now();
    latch_wait(seen, 60000);
    const auto waited = std::chrono::steady_clock::now() - t0;
    mover.join();
    EXPECT_NE(latch_events(), seen);
    EXPECT_LT(waited, std::chrono::seconds(30)) << "the move did not end the wait";
    // A wheel turn alone wakes nobody; neither is a press of any button.
    const std::uint32_t moved = latch_events();
    mouse_callback(MOUSE_FLAG_MOVE_Z);
    EXPECT_EQ(latch_events(), moved);
    for (int input : {PRESS_MOUSE_LEFT, PRESS_MOUSE_RIGHT, PRESS_MOUSE_MIDDLE}) {
        EXPECT_EQ(presses_waiting(outer, input), 0) << input;
        EXPECT_FALSE(latch_down(input)) << input;
    }
    latch_remove();
    EXPECT_EQ(mouse_callback, nullptr);
    set_latch_clock(test_clock);
}

TEST_F(PressLatch, TheWaitEndsAtTheNextInputOrAfterItsTime) {
    set_latch_clock(nullptr);
    // Nothing comes: the wait lasts about its time (bounded above loosely,
    // a busy machine may oversleep).
    const auto t0 = std::chrono::steady_clock::now();
    latch_wait(latch_events(), 20);
    const auto slept = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(slept, std::chrono::milliseconds(19));

    // A press from another thread ends a long wait early.
    const std::uint32_t seen = latch_events();
    std::thread feeder([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        latch_key(KEY_SPACE, true, latch_now_ms());
        latch_key(KEY_SPACE, false, latch_now_ms());
    });
    const auto t1 = std::chrono::steady_clock::now();
    latch_wait(seen, 60000);
    const auto waited = std::chrono::steady_clock::now() - t1;
    feeder.join();
    EXPECT_NE(latch_events(), seen);
    EXPECT_LT(waited, std::chrono::seconds(30)) << "the press did not end the wait";
    EXPECT_EQ(take_presses(outer, KEY_SPACE), 1);
    // Something came already: no wait at all; latch_wake counts as input.
    latch_wake();
    latch_wait(seen, 60000);
    set_latch_clock(test_clock);
}

}  // namespace
