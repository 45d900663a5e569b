// Saving and loading map and prefab files on disk: the exact bytes, round
// trips, files written by hand in the Windows form, every refusal with the
// world or slot left as it was, and failed writes that keep the old file.
#include "editor/map_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr char END[] = "\xAC";

struct Notice {
    std::string title;
    std::string text;
};
std::vector<Notice> notices;

int record_notice(const char* title, const char* text, int) {
    notices.push_back({title, text});
    return 1;
}

// Exactly one notice was shown, with this title and text.
::testing::AssertionResult one_notice(const std::string& title, const std::string& text) {
    if (notices.size() != 1)
        return ::testing::AssertionFailure() << notices.size() << " notices shown";
    if (notices[0].title != title || notices[0].text != text)
        return ::testing::AssertionFailure() << "shown: \"" << notices[0].title << "\", \"" << notices[0].text << "\"";
    return ::testing::AssertionSuccess();
}

Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The files of a folder, by name.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

int save_world_map(const char* name) {
    return save_map(name, world_map, upper_layers[0], upper_layers[1], upper_layers[2],
                    collision_grid, upper_layers[3], upper_layers[4]);
}

// The start-up map as it must be on disk, built cell by cell: width 26 as
// byte 27, height 25, layers 1 to 4 of zeros, the bordered grid, layers 5
// and 6 of zeros.
Bytes startup_map_bytes() {
    Bytes bytes = {27, 25};
    bytes.insert(bytes.end(), 4 * 650, 0);
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 26; ++c)
            bytes.push_back(r == 0 || r == 24 || c == 0 || c == 25 ? 1 : 0);
    bytes.insert(bytes.end(), 2 * 650, 0);
    return bytes;
}

class MapFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/plm-map-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        old_dir = fs::current_path();
        fs::current_path(dir);
        world_reset();
        notices.clear();
        set_file_notice(record_notice);
    }
    void TearDown() override {
        set_file_notice(nullptr);
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }

    // A copy of the whole world's map, to show it unchanged.
    struct Snapshot {
        WorldMap map;
        std::array<TileLayer, LAYER_COUNT - 1> upper;
        CollisionGrid collision;
        bool operator==(const Snapshot& o) const {
            return map.width == o.map.width && map.height == o.map.height &&
                   map.layer1 == o.map.layer1 && upper == o.upper && collision == o.collision;
        }
    };
    static Snapshot snapshot(const World& world = world_model) {
        return {world.map, world.upper_layers, world.collision_grid};
    }

    // Marks the world so that any load would show.
    static void mark_world(World& world = world_model) {
        world.map.layer1[3] = 11;
        world.upper_layers[2][40] = 12;
        world.collision_grid[100] = 13;
    }

    fs::path dir;
    fs::path old_dir;
};

TEST_F(MapFiles, StartUpMapIsSavedByteForByte) {
    ASSERT_EQ(save_world_map("start.map"), FILE_OK);
    const Bytes bytes = read_bytes(dir / "start.map");
    EXPECT_EQ(bytes.size(), 2u + 7 * 650);  // no value 10 in it
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 27);
    EXPECT_EQ(bytes[1], 25);
    EXPECT_EQ(bytes, startup_map_bytes());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(listing(dir), std::vector<std::string>{"start.map"});  // no temporary left
}

TEST_F(MapFiles, ValuesThatNeedTheStreamAreWrittenInTheWindowsForm) {
    // Tile 10 on layer 1 at cell 0, then 13 and 10 on layer 1 cells 1 and 2,
    // 26 at cell 3.
    world_map.layer1[0] = 10;
    world_map.layer1[1] = 13;
    world_map.layer1[2] = 10;
    world_map.layer1[3] = 26;
    ASSERT_EQ(save_world_map("stream.map"), FILE_OK);
    const Bytes bytes = read_bytes(dir / "stream.map");
    EXPECT_EQ(bytes.size(), 2u + 7 * 650 + 2);  // one more byte per value 10
    EXPECT_EQ(Bytes(bytes.begin() + 2, bytes.begin() + 9), (Bytes{13, 10, 13, 13, 10, 27, 0}));
}

TEST_F(MapFiles, SaveThenLoadRestoresEveryLayerTheGridAndTheSize) {
    // A 40 x 16 map whose cells run through every value a file carries; the
    // spare cells beyond its 640 are 0, as a load leaves them.
    world_map.width = 40;
    world_map.height = 16;
    collision_grid.fill(0);
    for (int i = 0; i < 40 * 16; ++i) {
        for (int k = 1; k <= LAYER_COUNT; ++k) world_layer(k)[i] = (i * 7 + k * 31) % 255;
        collision_grid[i] = (i * 3) % 255;
    }
    const Snapshot saved = snapshot();
    ASSERT_EQ(save_world_map("round.map"), FILE_OK);
    world_reset();
    ASSERT_EQ(load_map("round.map"), FILE_OK);
    EXPECT_TRUE(snapshot() == saved);
    EXPECT_TRUE(notices.empty());
}

TEST_F(MapFiles, PrefabRoundTripRestoresAll1024Words) {
    Prefab words = prefab_slots[0];  // the start-up 2 x 4 prefab
    for (int i = 26; i < PREFAB_SLOT_WORDS; ++i) words[i] = (i * 13) % 255;  // the rest of the slot too
    ASSERT_EQ(save_prefab(words, "house.pfb"), FILE_OK);
    const Bytes bytes = read_bytes(dir / "house.pfb");
    int tens = 0;
    for (int32_t w : words) tens += w == 10;
    EXPECT_EQ(bytes.size(), static_cast<size_t>(PREFAB_SLOT_WORDS + tens));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{2, 4, 6, 57, 6, 58}));

    ASSERT_EQ(load_prefab(3, "house.pfb"), FILE_OK);
    EXPECT_EQ(prefab_slots[2], words);
    EXPECT_EQ(prefab_slots[1], prefab_slots[0]);  // other slots untouched
}

TEST_F(MapFiles, FilesWrittenByHandInTheWindowsFormLoad) {
    // A 22 x 16 map: layer 1 cell 0 holds 10 (13 10 on disk), cell 1 a 13,
    // cell 2 a 26 (byte 27), cell 3 a 254; the file ends with the byte 26
    // and rubbish after it.
    const int n = 22 * 16;
    Bytes disk = {22, 16, 13, 10, 13, 27, 255};
    disk.insert(disk.end(), n - 4, 0);              // rest of layer 1
    disk.insert(disk.end(), 3 * n, 2);              // layers 2 to 4: tile 2
    disk.insert(disk.end(), n, 1);                  // all blocked
    disk.insert(disk.end(), 2 * n - 1, 28);         // layers 5 and 6: tile 27...
    disk.push_back(13);                             // ...but the last cell a lone 13
    disk.insert(disk.end(), {26, 99, 99, 99});
    write_bytes(dir / "hand.map", disk);
    ASSERT_EQ(load_map("hand.map"), FILE_OK);
    EXPECT_EQ(world_map.width, 22);
    EXPECT_EQ(world_map.height, 16);
    EXPECT_EQ(world_map.layer1[0], 10);
    EXPECT_EQ(world_map.layer1[1], 13);
    EXPECT_EQ(world_map.layer1[2], 26);
    EXPECT_EQ(world_map.layer1[3], 254);
    EXPECT_EQ(world_map.layer1[4], 0);
    EXPECT_EQ(world_layer(4)[n - 1], 2);
    EXPECT_EQ(collision_grid[n - 1], 1);
    EXPECT_EQ(world_layer(5)[0], 27);
    EXPECT_EQ(world_layer(6)[n - 2], 27);
    EXPECT_EQ(world_layer(6)[n - 1], 13);

    // A prefab in the same form: 1 x 1, layer code 10 (13 10), tile 13, collision 26.
    Bytes prefab = {1, 1, 13, 10, 13, 27};
    prefab.insert(prefab.end(), PREFAB_SLOT_WORDS - 5, 0);
    prefab.push_back(26);
    write_bytes(dir / "hand.pfb", prefab);
    ASSERT_EQ(load_prefab(1, "hand.pfb"), FILE_OK);
    EXPECT_EQ(prefab_slots[0][2], 10);
    EXPECT_EQ(prefab_slots[0][3], 13);
    EXPECT_EQ(prefab_slots[0][4], 26);
    EXPECT_EQ(prefab_slots[0][PREFAB_SLOT_WORDS - 1], 0);
    EXPECT_TRUE(notices.empty());
}

// A map file's bytes: the two size bytes, then zeros up to `values` in all.
Bytes map_file(uint8_t width_byte, uint8_t height_byte, int values) {
    Bytes bytes(values, 0);
    bytes[0] = width_byte;
    bytes[1] = height_byte;
    return bytes;
}

TEST_F(MapFiles, BadMapFilesAreRefusedAndTheWorldStaysAsItWas) {
    const int full = 2 + 7 * 650;
    const std::string size_text =
        std::string("Map not loaded: its size must~be at least 22 x 16 and at~most 650 cells") + END;
    const std::string short_text = std::string("Map not loaded: the file ends~before all of its cells") + END;
    Bytes ends_early = map_file(27, 25, full);
    ends_early[1000] = 26;
    struct Case {
        const char* name;
        bool make;
        Bytes disk;
        int result;
        std::string text;
    } cases[] = {
        {"missing file", false, {}, FILE_FAILED,
         std::string("Error opening file. Possible cause:~File does not exist") + END},
        {"27 x 25 is more than 650 cells", true, map_file(28, 25, 2 + 7 * 675), FILE_REFUSED, size_text},
        {"width 21", true, map_file(21, 30, 2 + 7 * 21 * 30), FILE_REFUSED, size_text},
        {"height 15", true, map_file(41, 15, 2 + 7 * 40 * 15), FILE_REFUSED, size_text},
        {"one value short", true, map_file(27, 25, full - 1), FILE_REFUSED, short_text},
        {"a 26 ends it early", true, ends_early, FILE_REFUSED, short_text},
        {"an empty file", true, {}, FILE_REFUSED, short_text},
    };
    for (const Case& c : cases) {
        World world;
        mark_world(world);
        const Snapshot before = snapshot(world);
        notices.clear();
        const std::string name = std::string(c.name) + ".map";
        if (c.make) write_bytes(dir / name, c.disk);
        EXPECT_EQ(load_map(world, name.c_str()), c.result) << c.name;
        EXPECT_TRUE(snapshot(world) == before) << c.name;
        EXPECT_TRUE(one_notice("Load map", c.text)) << c.name;
    }
    // The complete file of the same kind loads: the cases above fail only
    // for what they lack.
    write_bytes(dir / "whole.map", map_file(27, 25, full));
    EXPECT_EQ(load_map("whole.map"), FILE_OK);
    EXPECT_EQ(collision_grid[0], 0);
}

TEST_F(MapFiles, BadPrefabFilesAreRefusedAndTheSlotStaysAsItWas) {
    const std::string short_text = std::string("Prefab not loaded: the file ends~before all of its 1024 values") + END;
    const std::string big_text = std::string("Prefab not loaded: it has~more cells than a slot holds") + END;
    struct Case {
        const char* name;
        Bytes disk;
        bool make;
        int result;
        std::string text;
    } cases[] = {
        {"missing file", {}, false, FILE_FAILED,
         std::string("Error opening file, possible cause:~File doesn't exist") + END},
        {"one value short", Bytes(1023, 1), true, FILE_REFUSED, short_text},
        {"a 26 ends it early", Bytes(1024, 1), true, FILE_REFUSED, short_text},
        {"empty", {}, true, FILE_REFUSED, short_text},
        {"31 x 11 needs 1025 words", Bytes(1024, 1), true, FILE_REFUSED, big_text},
    };
    cases[2].disk[500] = 26;
    cases[4].disk[0] = 32, cases[4].disk[1] = 11;  // byte 32 is width 31
    for (Case& c : cases) {
        World world;
        world.prefab_slots[1][30] = 99;
        const auto before = world.prefab_slots;
        notices.clear();
        const std::string name = std::string(c.name) + ".pfb";
        if (c.make) write_bytes(dir / name, c.disk);
        EXPECT_EQ(load_prefab(world, 2, name.c_str()), c.result) << c.name;
        EXPECT_EQ(world.prefab_slots, before) << c.name;
        EXPECT_TRUE(one_notice("WARNING", c.text)) << c.name;
    }
    // Slot numbers outside 1 to 6 touch nothing.
    write_bytes(dir / "good.pfb", Bytes(1024, 1));
    const auto before = prefab_slots;
    for (int slot : {0, 7, -1}) EXPECT_EQ(load_prefab(slot, "good.pfb"), FILE_REFUSED) << slot;
    EXPECT_EQ(prefab_slots, before);
}

TEST_F(MapFiles, FilesThatCannotBeCreatedShowTheWritersBox) {
    fs::create_directory(dir / "folder");
    struct Case {
        const char* name;
        const char* title;
        bool map;
    } cases[] = {
        {"no-such-folder/x.map", "Save map", true},
        {"folder", "Save map", true},  // a directory of that name
        {"", "Save map", true},
        {"no-such-folder/x.pfb", "WARNING", false},
        {"folder", "WARNING", false},
    };
    for (const Case& c : cases) {
        notices.clear();
        const int result = c.map ? save_world_map(c.name) : save_prefab(prefab_slots[0], c.name);
        EXPECT_EQ(result, FILE_FAILED) << c.name;
        EXPECT_TRUE(one_notice(c.title, std::string("Error creating file") + END)) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(listing(dir), std::vector<std::string>{"folder"});
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST_F(MapFiles, AWriteThatFailsIsReportedAndKeepsTheOldFile) {
    ASSERT_EQ(save_world_map("good.map"), FILE_OK);
    ASSERT_EQ(save_prefab(prefab_slots[0], "good.pfb"), FILE_OK);
    const Bytes good_map = read_bytes(dir / "good.map");
    const Bytes good_prefab = read_bytes(dir / "good.pfb");
    world_map.layer1.fill(5);

    // A file size limit makes every write past 100 bytes fail, as a full
    // disk does; the limit stays in the child.
    for (bool map : {true, false}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit = {100, 100};
            setrlimit(RLIMIT_FSIZE, &limit);
            notices.clear();
            const int result = map ? save_world_map("good.map") : save_prefab(prefab_slots[0], "good.pfb");
            const bool reported =
                one_notice(map ? "Save map" : "WARNING", std::string("Error writing file") + END);
            _exit(result == FILE_FAILED && reported ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << (map ? "map" : "prefab") << ": result 1 and the box";
    }
    EXPECT_EQ(read_bytes(dir / "good.map"), good_map);
    EXPECT_EQ(read_bytes(dir / "good.pfb"), good_prefab);
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"good.map", "good.pfb"}));

    // On a device that is full the write fails in place.
    if (access("/dev/full", W_OK) == 0) {
        notices.clear();
        EXPECT_EQ(save_world_map("/dev/full"), FILE_FAILED);
        EXPECT_TRUE(one_notice("Save map", std::string("Error writing file") + END));
    }
}

// A typed name can be a pipe; with nobody at its other end neither a save
// nor a load may wait for one.
TEST_F(MapFiles, APipeWithNobodyAtTheOtherEndHoldsNeitherASaveNorALoad) {
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    notices.clear();
    EXPECT_EQ(save_world_map("pipe"), FILE_FAILED);
    EXPECT_TRUE(one_notice("Save map", std::string("Error creating file") + END));
    world_map.layer1.fill(5);
    const auto layer1 = world_map.layer1;
    notices.clear();
    EXPECT_NE(load_map("pipe"), FILE_OK);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(world_map.layer1, layer1);
}

TEST_F(MapFiles, AReadOnlyFileIsNotReplaced) {
    // The folder is open to all, so only the file's own mode may stop the
    // save: a rename would otherwise replace it.
    ASSERT_EQ(save_world_map("locked.map"), FILE_OK);
    const Bytes locked = read_bytes(dir / "locked.map");
    chmod((dir / "locked.map").c_str(), 0444);
    chmod(dir.c_str(), 0777);
    world_map.layer1.fill(5);
    // Root may write any file, so the save runs as an ordinary user.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
        notices.clear();
        const int result = save_world_map("locked.map");
        _exit(result == FILE_FAILED && one_notice("Save map", std::string("Error creating file") + END) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not leave root";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "result 1 and the creating box";
    EXPECT_EQ(read_bytes(dir / "locked.map"), locked);
    EXPECT_EQ(listing(dir), std::vector<std::string>{"locked.map"});
}

TEST_F(MapFiles, ASaveReplacesTheFileAndKeepsItsModeAndLinks) {
    write_bytes(dir / "old.map", Bytes(10, 1));
    chmod((dir / "old.map").c_str(), 0640);
    fs::create_symlink("old.map", dir / "link.map");
    ASSERT_EQ(save_world_map("link.map"), FILE_OK);
    EXPECT_TRUE(fs::is_symlink(dir / "link.map"));
    EXPECT_EQ(read_bytes(dir / "old.map"), startup_map_bytes());
    struct stat info {};
    ASSERT_EQ(stat((dir / "old.map").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"link.map", "old.map"}));

    // A new file gets the usual mode.
    const mode_t mask = umask(022);
    ASSERT_EQ(save_world_map("new.map"), FILE_OK);
    umask(mask);
    ASSERT_EQ(stat((dir / "new.map").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

}  // namespace
