// Presses latched as they happen. Allegro's keyboard and mouse callbacks
// (or a test, through the same feeding calls) count every press of every key
// and of the three mouse buttons and keep when, where and with which
// modifiers the latest ones went down, and whether each is held now. So a
// press shorter than a pass of whatever reads it is still seen, exactly once.
//
// Presses are read through a PressReader: a dialog, the frame loop's play
// keys, an editor panel run again and again. Readers nest like the dialogs
// they belong to: the one begun last reads, and a press belongs to the reader
// that was reading when it went down. When a reader ends, the one below it
// skips every press made meanwhile, and a button or key still held from then
// is not held for it: a press acts only where it began, so the click that
// closes a dialog never reaches the one under it, and a key typed into a
// field never reaches the frame loop.
//
// Threads: the feeding calls run on Allegro's input thread (or a test's);
// readers, the wait and the clock replacement on the main thread.
#pragma once

#include <allegro.h>

#include <array>
#include <cstdint>
#include <span>

// Inputs: the key scan codes 1 to KEY_MAX - 1, then the mouse buttons.
constexpr int PRESS_MOUSE_LEFT = KEY_MAX;
constexpr int PRESS_MOUSE_RIGHT = KEY_MAX + 1;
constexpr int PRESS_MOUSE_MIDDLE = KEY_MAX + 2;
constexpr int PRESS_INPUTS = KEY_MAX + 3;

// The repeat rule of a held press, as keyboards repeat: it acts once when
// it goes down, then again from PRESS_REPEAT_DELAY_MS of holding on, at
// most once every PRESS_REPEAT_INTERVAL_MS.
constexpr int PRESS_REPEAT_DELAY_MS = 300;
constexpr int PRESS_REPEAT_INTERVAL_MS = 30;

// Modifiers held as a press went down.
constexpr int PRESS_MOD_SHIFT = 1;
constexpr int PRESS_MOD_CTRL = 2;
constexpr int PRESS_MOD_ALT = 4;

// The latest presses of each input whose place and time are kept; older
// ones are still counted.
constexpr int PRESS_RING = 8;

// One press as it went down.
struct PressInfo {
    int x = 0, y = 0;       // the mouse position (for keys as well)
    int mods = 0;           // PRESS_MOD_ bits
    std::uint32_t ms = 0;   // latch_now_ms() then
};

// Feeding: a key (scan code) or a mouse button (PRESS_MOUSE_*) went down or
// up at `ms`; a mouse press also at (x, y). A key press also notes where the
// mouse was. A press while the input is already down (a keyboard's own
// repeat) is no new press; a release of an input that is up changes nothing.
// Inputs out of range are ignored.
void latch_key(int scancode, bool down, std::uint32_t ms);
void latch_button(int input, bool down, int x, int y, std::uint32_t ms);
// Wakes a latch_wait at once (the program was asked to end).
void latch_wake();
// The mouse moved: wakes a latch_wait at once, so that a pointer the
// program draws itself follows the mouse (ui/drawn_pointer.h).
void latch_move();

// Puts Allegro's keyboard_lowlevel_callback and mouse_callback in use;
// after install_keyboard and install_mouse. latch_remove takes them away.
void latch_install();
void latch_remove();

// The clock presses are stamped with and repeats measured by: milliseconds
// of a steady clock. Tests put their own in; null puts the steady one back.
std::uint32_t latch_now_ms();
void set_latch_clock(std::uint32_t (*clock)());

// A number that changes with every press, release, latch_wake and latch_move.
std::uint32_t latch_events();
// Sleeps until latch_events() differs from `seen` or `ms` milliseconds have
// passed, whichever comes first.
void latch_wait(std::uint32_t seen, int ms);

// Whether the input is down now, whoever's press it is.
bool latch_down(int input);
// The PRESS_MOD_ bits of the modifiers down now.
int latch_mods();

struct PressReader {
    std::array<std::uint32_t, PRESS_INPUTS> taken{};    // presses taken, or skipped as another's
    std::array<std::uint32_t, PRESS_INPUTS> start{};    // the counts when it began
    std::array<std::uint32_t, PRESS_INPUTS> foreign{};  // presses up to these were another reader's
    int depth = -1;                                    // its place among the readers; -1 when not begun
};

// Makes `reader` the one that reads from now on; presses made before are not
// its. A reader that is already begun drops what it had waiting, and the
// readers begun after it end. At most PRESS_READER_DEPTH readers nest;
// beyond that the innermost is ended first.
constexpr int PRESS_READER_DEPTH = 16;
void press_reader_begin(PressReader& reader);
// Ends `reader` (and any begun after it): the one below reads again and
// skips what happened in between. A reader that is not begun is left alone.
void press_reader_end(PressReader& reader);
// Whether `reader` is the one that reads.
bool press_reader_reading(const PressReader& reader);

// Presses of `input` waiting for `reader`.
int presses_waiting(const PressReader& reader, int input);
// The oldest waiting press, without taking it; false when none waits. When
// more than PRESS_RING wait, the place and time given are those of the
// oldest that was kept.
bool next_press(const PressReader& reader, int input, PressInfo* info);
// Takes the oldest waiting press: 1 when there was one, else 0.
int take_press(PressReader& reader, int input);
// Takes the oldest press waiting among the inputs `among` (the earliest
// time; the first listed on a tie) and gives its input and info; false when
// none of them has a press waiting.
bool take_oldest_press(PressReader& reader, std::span<const int> among, int* input, PressInfo* info);
// Takes every waiting press; returns how many.
int take_presses(PressReader& reader, int input);

// Whether `input` is held by a press of this reader's; `since` (when given)
// gets the time it went down.
bool press_held(const PressReader& reader, int input, std::uint32_t* since = nullptr);

// Where a held press stands in the repeat rule.
struct PressRepeat {
    std::uint32_t press = 0;    // the number of the press it follows
    bool repeated = false;      // that press has repeated already
    std::uint32_t last_ms = 0;  // when it last did
};
// True when the press of `input` this reader holds is due to act again at
// `now`, and notes that it does; false while it is not held, or within the
// delay or the interval.
bool press_repeat_due(const PressReader& reader, int input, PressRepeat& repeat, std::uint32_t now);
// Milliseconds until press_repeat_due can next be true (0 when it is due
// now); -1 when the input is not held by this reader.
int press_repeat_wait_ms(const PressReader& reader, int input, const PressRepeat& repeat, std::uint32_t now);
