// Frames left out when nothing they show has changed: the frame's record
// (game/frame_view.h) tells every change apart, and a scripted session
// presents the same pictures, in the same order, whether unchanged frames
// are left out or drawn again.
#include "game/console.h"
#include "game/frame_state.h"
#include "game/frame_view.h"
#include "game/game_setup.h"
#include "game/local_player.h"
#include "game/present.h"
#include "game/program.h"
#include "shell/frame_loop.h"
#include "tests/e2e/present_log.h"
#include "tests/game/test_art.h"
#include "tests/ui/script_steps.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

// Failures print a record by its main fields, not its bytes.
void PrintTo(const FrameView& v, std::ostream* out) {
    *out << "{scroll " << v.scene.players[0].x << "," << v.scene.players[0].y << " overlay " << v.scene.overlay
         << " tiles " << v.scene.tiles << " console " << v.console_visible << "/" << v.console_revision << "}";
}

namespace {

class FrameSkip : public ::testing::Test {
protected:
    void SetUp() override { fresh_game(); }
    void TearDown() override {
        set_dialog_input(nullptr);
        frame_loop_release();
        release_everything();
    }
    static void fresh_game() {
        release_everything();
        frame_loop_release();
        world_reset();
        game_setup();
        movement_reset();
        console_clear();
        console_visible = 0;
        quit_requested = 0;
        close_requested = 0;
        for (int i = 0; i < MAP_CAPACITY; i++)
            world_layer(1)[i] = 1 + i % (TEST_TILE_COUNT - 1);
    }
    TestArt art;
};

// Every part of what a frame shows, changed alone, makes its record differ.
TEST_F(FrameSkip, EveryChangeOfWhatAFrameShowsChangesItsRecord) {
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"scroll x", [] { player(1).x = player(1).x - 6; }},
        {"scroll y", [] { player(1).y = player(1).y + 6; }},
        {"local walk frame", [] { player(1).frame = player(1).frame + 1; }},
        {"local facing", [] { player(1).facing = player(1).facing == DIR_RIGHT ? DIR_LEFT : DIR_RIGHT; }},
        {"a remote player joins", [] { player(5).active = 1; }},
        {"a remote player moves", [] { player(2).x = player(2).x + 1; }},
        {"a remote player walks", [] { player(2).frame = player(2).frame + 1; }},
        {"a remote player turns", [] { player(8).facing = DIR_LEFT; }},
        {"a remote player's name", [] { std::strcpy(player(3).name, "Bo"); }},
        {"overlay step", [] { facing_overlay = facing_overlay + 1; }},
        {"layer 4 hidden", [] { layer_visible[3] = 0; }},
        {"a tile of layer 1", [] { world_layer(1)[37] = world_layer(1)[37] + 1; }},
        {"a tile of layer 6", [] { world_layer(6)[MAP_CAPACITY - 1] = 3; }},
        {"the map's width", [] { world_map.width = world_map.width - 1; }},
        {"another tile set", [] { tileset_data = tileset_data + 1; }},
        {"the editor marker", [] { editor_active = 1; }},
        {"console shown", [] { console_visible = 1; }},
        {"a console line", [] { console_add("hello"); }},
        {"console cleared", [] { console_clear(); }},
    };
    for (const Case& c : cases) {
        fresh_game();
        DATAFILE* const tiles = tileset_data;
        const FrameView before = frame_view_now(frame_scene_now());
        EXPECT_EQ(before, frame_view_now(frame_scene_now())) << c.name << ": the same state, the same record";
        c.change();
        EXPECT_NE(before, frame_view_now(frame_scene_now())) << c.name;
        tileset_data = tiles;
        editor_active = 0;
    }
}

// A player's name past its NUL is not part of what is drawn.
TEST_F(FrameSkip, BytesPastANamesEndDoNotCount) {
    std::strcpy(player(2).name, "Al");
    const FrameScene before = frame_scene_now();
    player(2).name[5] = 'x';
    EXPECT_EQ(before, frame_scene_now());
}

// One scripted session: what each frame does before its steps run.
struct SessionFrame {
    std::function<void()> before;
    int count = 1;
};

std::vector<SessionFrame> session() {
    const int continue_at[] = {125, 90};  // the pause menu's "Continue"
    static Script pause_script;
    pause_script = Script{};
    pause_script.steps = {{}, {}, click(continue_at), {}};
    pause_script.on_present = [](BITMAP* picture, int) { present_picture(picture, "dialog"); };
    return {
        {[] {}, 3},                                       // standing
        {[] { press_key(KEY_RIGHT); }, 1},                // walking right
        {[] {}, 7},
        {[] { release_key(KEY_RIGHT); }, 6},              // stands, the overlay turns on
        {[] { tap_key(KEY_MINUS_PAD); }, 1},              // console on
        {[] {}, 4},
        {[] { tap_key(KEY_ASTERISK); }, 1},               // the position printed
        {[] {}, 3},
        {[] { player(2).active = 1; player(2).x = player(1).x - 40; player(2).y = player(1).y.load(); }, 2},
        {[] { player(2).x = player(2).x - 6; }, 1},      // a remote player walks
        {[] { std::strcpy(player(2).name, "Remote"); }, 3},
        {[] { tap_key(KEY_MINUS_PAD); }, 1},              // console off
        {[] {}, 4},
        {[] { use_script(pause_script); tap_key(KEY_F12); }, 1},  // the pause menu, then "Continue"
        {[] { set_dialog_input(nullptr); }, 4},
        {[] { press_key(KEY_UP); press_key(KEY_LEFT); }, 5},
        {[] { release_key(KEY_UP); release_key(KEY_LEFT); }, 8},
    };
}

// Runs the session through the picture log: each frame presented when
// frame_step says so (or every frame without leaving any out), each pass of
// the pause menu presented as a dialog. Returns the log's records.
std::vector<PresentRecord> run_session(bool may_skip, const std::string& log, int* frames) {
    std::remove(log.c_str());
    setenv("PLM_PRESENT_LOG", log.c_str(), 1);
    start_presenting();
    *frames = 0;
    for (const SessionFrame& f : session()) {
        f.before();
        for (int i = 0; i < f.count; i++) {
            if (frame_step(may_skip) == 1)
                present_picture(back_buffer, "frame");
            ++*frames;
        }
    }
    stop_presenting();
    unsetenv("PLM_PRESENT_LOG");
    std::string error;
    std::vector<PresentRecord> records = read_present_log(log, &error);
    EXPECT_EQ(error, "");
    return records;
}

// The distinct pictures in order: a picture equal to the one before it is
// no new picture.
std::vector<std::string> distinct(const std::vector<PresentRecord>& records) {
    std::vector<std::string> out;
    unsigned last = 0;
    for (const PresentRecord& r : records) {
        if (!out.empty() && r.checksum == last)
            continue;
        char text[32];
        std::snprintf(text, sizeof text, "%s %08x", r.tag.c_str(), r.checksum);
        out.push_back(text);
        last = r.checksum;
    }
    return out;
}

TEST_F(FrameSkip, ASessionPresentsTheSamePicturesWhetherUnchangedFramesAreLeftOutOrNot) {
    const std::string dir = ::testing::TempDir();
    const std::string log = dir + "/plm_frame_skip_" + std::to_string(getpid()) + ".log";

    auto run = [&](bool may_skip, int* frames) {
        fresh_game();
        return run_session(may_skip, log, frames);
    };
    int all_frames = 0, skip_frames = 0;
    const std::vector<PresentRecord> every = run(false, &all_frames);
    const std::vector<PresentRecord> skipping = run(true, &skip_frames);
    std::remove(log.c_str());

    ASSERT_EQ(all_frames, skip_frames);
    ASSERT_GE(static_cast<int>(every.size()), all_frames) << "every frame presented";
    const std::vector<std::string> expected = distinct(every);
    EXPECT_EQ(distinct(skipping), expected);
    // The session shows something new often: walking, the console, the remote player, the menu.
    EXPECT_GE(expected.size(), 20u);

    int frames_presented = 0;
    for (std::size_t i = 0; i < skipping.size(); i++) {
        frames_presented += skipping[i].tag == "frame";
        // (The frame a dialog ends in shows its last pass again.)
        if (i > 0 && skipping[i].tag == "frame" && skipping[i - 1].tag == "frame") {
            EXPECT_NE(skipping[i].checksum, skipping[i - 1].checksum) << "picture " << i << " presented twice, after " << skipping[i - 1].tag;
        }
    }
    EXPECT_LT(frames_presented, all_frames - 20) << "the standing frames are left out";
}

}  // namespace
