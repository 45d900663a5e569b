// The press latch: counts and the latest presses per input, written by the
// input callbacks; the nesting readers; the wait for the next input.
#include "ui/press_latch.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <ctime>

namespace {

// One input. Press number n (from 1) keeps its place and time in slot
// n % PRESS_RING; `presses` is stored last, so a reader that sees it sees
// the slot.
struct InputLatch {
    // A running total that may wrap; readers keep their own totals and compare by difference.
    std::atomic<std::uint32_t> presses{0};
    // 1 while the input is held, which tells a new press from a keyboard's own repeat.
    std::atomic<int> down{0};
    std::array<std::atomic<int>, PRESS_RING> x{}, y{}, mods{};
    std::array<std::atomic<std::uint32_t>, PRESS_RING> ms{};
};

// Keys are indexed by scan code, and the mouse buttons have numbers of their own in the same
// array.
std::array<InputLatch, PRESS_INPUTS> inputs;

// The futex word of latch_wait, and whether anyone sleeps on it.
std::atomic<std::uint32_t> events{0};
std::atomic<int> sleepers{0};
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

// Null means the steady clock.
std::atomic<std::uint32_t (*)()> clock_source{nullptr};

// Cut to 32 bits, the time wraps after about 49.7 days, so two times must be compared by their
// signed difference and not with a plain less-than.
std::uint32_t steady_ms() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Input 0 is refused, which lets take_oldest_press use 0 for "none found".
bool valid(int input) { return input > 0 && input < PRESS_INPUTS; }

std::uint32_t count(int input) { return inputs[input].presses.load(std::memory_order_acquire); }

// The word is bumped before sleepers are looked at, so a thread about to sleep on the old value
// finds it changed. The wake call is made only when someone sleeps.
void signal_event() {
    events.fetch_add(1, std::memory_order_release);
    if (sleepers.load(std::memory_order_acquire) > 0)
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&events), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
                nullptr, 0);
}

bool either_down(int a, int b) {
    return inputs[a].down.load(std::memory_order_relaxed) == 1 || inputs[b].down.load(std::memory_order_relaxed) == 1;
}

void record(int input, bool down, int x, int y, std::uint32_t ms) {
    InputLatch& in = inputs[input];
    const int was = in.down.load(std::memory_order_relaxed);
    // True when the state does not change: down while already down, or up while already up.
    if (down == (was == 1)) {
        // A keyboard's own repeat is no new press, but it queues a key:
        // whoever waits for input looks again.
        if (down)
            signal_event();
        return;
    }
    if (down) {
        const std::uint32_t n = in.presses.load(std::memory_order_relaxed) + 1;
        const int slot = static_cast<int>(n % PRESS_RING);
        in.x[slot].store(x, std::memory_order_relaxed);
        in.y[slot].store(y, std::memory_order_relaxed);
        // The input's own down flag is still 0 here, so a press of Shift does not count itself
        // among its modifiers.
        in.mods[slot].store(latch_mods(), std::memory_order_relaxed);
        in.ms[slot].store(ms, std::memory_order_relaxed);
        in.down.store(1, std::memory_order_relaxed);
        // The release pairs with the acquire load in count(): whoever reads number n also sees the
        // slot written above.
        in.presses.store(n, std::memory_order_release);
    } else {
        in.down.store(0, std::memory_order_release);
    }
    signal_event();
}

// The readers, innermost last; main thread only.
std::array<PressReader*, PRESS_READER_DEPTH> readers{};
int reader_count = 0;

// The depth is range-checked before it is used as an index. The address is compared as well, so a
// copy of a begun reader is not begun, and a begun reader must stay where it is in memory.
bool begun(const PressReader& reader) {
    return reader.depth >= 0 && reader.depth < reader_count && readers[reader.depth] == &reader;
}

// Ends the innermost reader; the one below skips what came since it began.
void pop_reader() {
    PressReader* ended = readers[--reader_count];
    ended->depth = -1;
    if (reader_count == 0)
        return;
    PressReader& below = *readers[reader_count - 1];
    for (int i = 0; i < PRESS_INPUTS; i++) {
        const std::uint32_t now = count(i);
        // Adds the presses counted during the ended reader's life. If the reader below had taken
        // 5, the ended one began at 5 and the count is now 8, the result is 8 and nothing new
        // waits.
        std::uint32_t taken = below.taken[i] + (now - ended->start[i]);
        // Keeps the taken total from running ahead of the count; the signed difference holds
        // across a wrap.
        if (static_cast<std::int32_t>(now - taken) < 0)
            taken = now;
        below.taken[i] = taken;
        // A press still held from the ended reader's time is not the lower reader's to hold or
        // repeat.
        below.foreign[i] = now;
    }
}

void on_key(int scancode) {
    // Allegro sets bit 7 for a release and puts the scan code in the low seven bits: 0x9C is the
    // release of 0x1C.
    latch_key(scancode & 0x7F, (scancode & 0x80) == 0, latch_now_ms());
}

void on_mouse(int flags) {
    constexpr struct {
        int input, down_flag, up_flag;
    } BUTTONS[] = {
        {PRESS_MOUSE_LEFT, MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP},
        {PRESS_MOUSE_RIGHT, MOUSE_FLAG_RIGHT_DOWN, MOUSE_FLAG_RIGHT_UP},
        {PRESS_MOUSE_MIDDLE, MOUSE_FLAG_MIDDLE_DOWN, MOUSE_FLAG_MIDDLE_UP},
    };
    if (flags & MOUSE_FLAG_MOVE)
        latch_move();
    // Only button changes go further; a mere move has already woken the waiter above.
    if ((flags & ~(MOUSE_FLAG_MOVE | MOUSE_FLAG_MOVE_Z | MOUSE_FLAG_MOVE_W)) == 0)
        return;
    const std::uint32_t ms = latch_now_ms();
    for (const auto& b : BUTTONS) {
        // Two separate tests rather than an else, so a call that carries both flags records the
        // press and then its release.
        if (flags & b.down_flag)
            latch_button(b.input, true, mouse_x, mouse_y, ms);
        if (flags & b.up_flag)
            latch_button(b.input, false, mouse_x, mouse_y, ms);
    }
}

}  // namespace

void latch_key(int scancode, bool down, std::uint32_t ms) {
    if (scancode <= 0 || scancode >= KEY_MAX)
        return;
    // Keys keep the mouse position too, so every press has a place.
    record(scancode, down, mouse_x, mouse_y, ms);
}

void latch_button(int input, bool down, int x, int y, std::uint32_t ms) {
    if (input < PRESS_MOUSE_LEFT || input > PRESS_MOUSE_MIDDLE)
        return;
    record(input, down, x, y, ms);
}

void latch_wake() { signal_event(); }

void latch_move() { signal_event(); }

void latch_install() {
    keyboard_lowlevel_callback = on_key;
    mouse_callback = on_mouse;
}

void latch_remove() {
    // Clears a callback only while it is still the latch's own; one installed by someone else
    // afterwards stays.
    if (keyboard_lowlevel_callback == on_key)
        keyboard_lowlevel_callback = nullptr;
    if (mouse_callback == on_mouse)
        mouse_callback = nullptr;
}

std::uint32_t latch_now_ms() {
    std::uint32_t (*clock)() = clock_source.load(std::memory_order_acquire);
    return clock != nullptr ? clock() : steady_ms();
}

void set_latch_clock(std::uint32_t (*clock)()) { clock_source.store(clock, std::memory_order_release); }

std::uint32_t latch_events() { return events.load(std::memory_order_acquire); }

void latch_wait(std::uint32_t seen, int ms) {
    // Measured with the steady clock and not latch_now_ms, so a clock set through set_latch_clock
    // cannot stretch or freeze the timeout.
    const std::uint32_t start = steady_ms();
    for (;;) {
        // `seen` was read before the caller looked at the input, so an event that came in between
        // ends the wait before any sleep.
        if (latch_events() != seen)
            return;
        // The unsigned subtraction gives the right elapsed time even when the clock wraps during
        // the wait. A wake without an event goes round again with only the remainder left.
        const int left = ms - static_cast<int>(steady_ms() - start);
        if (left <= 0)
            return;
        timespec timeout{left / 1000, (left % 1000) * 1000000L};
        sleepers.fetch_add(1, std::memory_order_acq_rel);
        // Returns at once when the word is no longer `seen`.
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&events), FUTEX_WAIT_PRIVATE, seen, &timeout, nullptr,
                0);
        sleepers.fetch_sub(1, std::memory_order_acq_rel);
    }
}

bool latch_down(int input) {
    return valid(input) && inputs[input].down.load(std::memory_order_acquire) == 1;
}

int latch_mods() {
    int mods = 0;
    if (either_down(KEY_LSHIFT, KEY_RSHIFT))
        mods |= PRESS_MOD_SHIFT;
    if (either_down(KEY_LCONTROL, KEY_RCONTROL))
        mods |= PRESS_MOD_CTRL;
    if (either_down(KEY_ALT, KEY_ALTGR))
        mods |= PRESS_MOD_ALT;
    return mods;
}

void press_reader_begin(PressReader& reader) {
    if (begun(reader)) {
        // Begun again: what it had waiting is dropped, but the reader below
        // still skips everything since it first began.
        while (reader_count > reader.depth + 1)
            pop_reader();
        // Setting foreign as well means a press already held at this moment will not count as held
        // by the reader.
        for (int i = 0; i < PRESS_INPUTS; i++)
            reader.taken[i] = reader.foreign[i] = count(i);
        return;
    }
    // At full depth the innermost reader is ended to make room; from then on it reads nothing
    // until it is begun again.
    if (reader_count == PRESS_READER_DEPTH)
        pop_reader();
    reader.depth = reader_count;
    readers[reader_count++] = &reader;
    // Starting level with the counts leaves nothing waiting: only presses made from now on belong
    // to this reader.
    for (int i = 0; i < PRESS_INPUTS; i++) {
        const std::uint32_t now = count(i);
        reader.taken[i] = reader.start[i] = reader.foreign[i] = now;
    }
}

// Readers begun on top of this one are ended with it, innermost first, so each passes its skipped
// presses down. A second call does nothing, as pop_reader has set the depth to -1.
void press_reader_end(PressReader& reader) {
    if (!begun(reader))
        return;
    const int depth = reader.depth;
    while (reader_count > depth)
        pop_reader();
}

// Only the innermost reader reads; those below see no presses until it ends.
bool press_reader_reading(const PressReader& reader) {
    return begun(reader) && reader.depth == reader_count - 1;
}

int presses_waiting(const PressReader& reader, int input) {
    if (!valid(input) || !press_reader_reading(reader))
        return 0;
    // The unsigned difference survives a wrap of the count, and the signed view turns a taken
    // total that is ahead into 0 waiting.
    const std::int32_t waiting = static_cast<std::int32_t>(count(input) - reader.taken[input]);
    return waiting > 0 ? waiting : 0;
}

bool next_press(const PressReader& reader, int input, PressInfo* info) {
    const int waiting = presses_waiting(reader, input);
    if (waiting == 0)
        return false;
    if (info != nullptr) {
        const std::uint32_t newest = count(input);
        std::uint32_t n = reader.taken[input] + 1;
        // Older presses have been overwritten, so the oldest one still kept is described instead.
        // Were PRESS_RING 8, with 2 taken and 20 counted, number 3 would be gone and 13 used.
        if (newest - n >= static_cast<std::uint32_t>(PRESS_RING))
            n = newest - PRESS_RING + 1;
        const InputLatch& in = inputs[input];
        const int slot = static_cast<int>(n % PRESS_RING);
        info->x = in.x[slot].load(std::memory_order_relaxed);
        info->y = in.y[slot].load(std::memory_order_relaxed);
        info->mods = in.mods[slot].load(std::memory_order_relaxed);
        info->ms = in.ms[slot].load(std::memory_order_relaxed);
    }
    return true;
}

int take_press(PressReader& reader, int input) {
    if (presses_waiting(reader, input) == 0)
        return 0;
    reader.taken[input]++;
    return 1;
}

bool take_oldest_press(PressReader& reader, std::span<const int> among, int* input, PressInfo* info) {
    int oldest = 0;
    PressInfo best;
    for (int candidate : among) {
        PressInfo at;
        // Peeks at each candidate and takes nothing yet. On equal times the one listed first in
        // `among` wins, since only a strictly earlier press replaces it.
        if (next_press(reader, candidate, &at) &&
            (oldest == 0 || static_cast<std::int32_t>(at.ms - best.ms) < 0)) {
            oldest = candidate;
            best = at;
        }
    }
    if (oldest == 0)
        return false;
    take_press(reader, oldest);
    if (input != nullptr)
        *input = oldest;
    if (info != nullptr)
        *info = best;
    return true;
}

int take_presses(PressReader& reader, int input) {
    const int waiting = presses_waiting(reader, input);
    // Adds the number just counted instead of copying the latest total, so a press that arrives in
    // between stays waiting.
    reader.taken[input] += static_cast<std::uint32_t>(waiting);
    return waiting;
}

namespace {

// The number and the time of the press of `input` this reader holds; false
// when it holds none.
bool held_press(const PressReader& reader, int input, std::uint32_t* number, std::uint32_t* since) {
    if (!valid(input) || !press_reader_reading(reader) || !latch_down(input))
        return false;
    const std::uint32_t n = count(input);
    // Only a press newer than `foreign` belongs to this reader: with foreign at 4, a count of 4 is
    // a press from before and a count of 5 is its own.
    if (static_cast<std::int32_t>(n - reader.foreign[input]) <= 0)
        return false;
    *number = n;
    *since = inputs[input].ms[n % PRESS_RING].load(std::memory_order_relaxed);
    return true;
}

// When the held press may next repeat; false when it is not held.
bool repeat_due_at(const PressReader& reader, int input, const PressRepeat& repeat, std::uint32_t* due) {
    std::uint32_t number = 0, since = 0;
    if (!held_press(reader, input, &number, &since))
        return false;
    *due = since + PRESS_REPEAT_DELAY_MS;
    // The later of two times counts, and only when the record is about this very press. With a
    // delay of 400 and an interval of 100, a press at 1000 is due at 1400; repeated at 1410, it is
    // next due at 1510.
    if (repeat.press == number && repeat.repeated &&
        static_cast<std::int32_t>(repeat.last_ms + PRESS_REPEAT_INTERVAL_MS - *due) > 0)
        *due = repeat.last_ms + PRESS_REPEAT_INTERVAL_MS;
    return true;
}

}  // namespace

bool press_held(const PressReader& reader, int input, std::uint32_t* since) {
    std::uint32_t number = 0, at = 0;
    if (!held_press(reader, input, &number, &at))
        return false;
    if (since != nullptr)
        *since = at;
    return true;
}

bool press_repeat_due(const PressReader& reader, int input, PressRepeat& repeat, std::uint32_t now) {
    std::uint32_t due = 0;
    if (!repeat_due_at(reader, input, repeat, &due) || static_cast<std::int32_t>(now - due) < 0)
        return false;
    std::uint32_t number = 0, since = 0;
    held_press(reader, input, &number, &since);
    // Stores the time of this call and not the due time, so after a late look the missed repeats
    // are not made up in a burst.
    repeat = {number, true, now};
    return true;
}

// Changes nothing in the record: -1 means not held, 0 due now, and anything else is the
// milliseconds left.
int press_repeat_wait_ms(const PressReader& reader, int input, const PressRepeat& repeat, std::uint32_t now) {
    std::uint32_t due = 0;
    if (!repeat_due_at(reader, input, repeat, &due))
        return -1;
    const std::int32_t wait = static_cast<std::int32_t>(due - now);
    return wait > 0 ? wait : 0;
}
