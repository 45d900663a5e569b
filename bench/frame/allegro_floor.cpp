// The idle cost of the game library itself, for comparison with the game's:
// Allegro started as the game starts it (timer, keyboard, mouse, a 640 x 480
// 15-bit window, a 33 ms timer callback), then nothing but rest(33) until it
// is killed. bench/frame/idle_cpu.sh measures it beside the game.
#include <allegro.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

std::atomic<int> ticks{0};
void tick() { ticks++; }

}  // namespace

int main() {
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0 || install_timer() != 0 ||
        install_keyboard() != 0 || install_mouse() == -1)
        return 1;
    set_color_depth(15);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) < 0)
        return 1;
    set_window_title("Allegro floor");
    install_int(tick, 33);
    for (;;)
        rest(33);
}
END_OF_MAIN()
