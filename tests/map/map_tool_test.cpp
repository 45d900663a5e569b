// The map tool as a map maker meets it: map sources (good ones built into
// the map they draw, bad ones refused with the line and the reason), the
// --layers lists, `check` and `render` on maps the game's reader refuses
// (exit 1 and its reason, no picture), and its command line.
#include "tests/e2e/process.h"
#include "tests/e2e/temp_dir.h"
#include "tools/map/layer_list.h"
#include "tools/map/map_source.h"
#include "world/map_file_codec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string TOOL = std::string(PLM_RUN_DIR) + "/pelmira-map";

// `rows` lines of `width` copies of `fill`, each ended by a line break.
std::string grid(int width, int rows, char fill) {
    // A row takes width + 1 characters, the line break included; tests that change a single cell
    // by its offset count on this.
    std::string text;
    for (int r = 0; r < rows; r++) text += std::string(width, fill) + "\n";
    return text;
}

int parse(const std::string& text, MapImage& image, std::string* message) {
    return parse_map_source(text.data(), text.size(), image, message);
}

// The layers come out of number order, with a comment, a blank line and key lines in between, so
// each grid must be placed by its heading and not by its position in the text.
TEST(MapSource, ReadsKeysLayersAndTheCollisionGrid) {
    // Every row different, so a row read into the wrong place shows.
    std::string layer1, layer5, collision;
    for (int r = 0; r < 16; r++) {
        std::string row1(22, '.'), row5(22, '.'), rowc(22, '.');
        // With 16 rows, r % 22 is r itself, so '~' runs down one diagonal and 'T' down the
        // opposite one: in row 3, '~' stands in column 3 and 'T' in column 18, counted from 0.
        row1[r % 22] = '~';
        row5[21 - r] = 'T';
        rowc[r] = '#';
        layer1 += row1 + "\r\n";  // CR LF lines read as LF lines
        layer5 += row5 + "\n";
        collision += rowc + "\n";
    }
    const std::string text = "# a comment\nsize 22 16\nkey . 0 grass\nkey ~ 19 open water\n\nkey T 62 trunk\n"
                             "layer 5\n" + layer5 + "collision\n" + collision + "layer 1\n" + layer1;
    static MapImage image;
    std::string message;
    ASSERT_EQ(parse(text, image, &message), 0) << message;
    EXPECT_EQ(image.map.width, 22);
    EXPECT_EQ(image.map.height, 16);
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 22; c++) {
            // Cells are packed by the map's own width, not by the widest map allowed: column 3 of
            // row 2 is cell 3 + 2 * 22 = 47.
            const int i = c + r * 22;
            EXPECT_EQ(image.map.layer1[i], c == r % 22 ? 19 : 0) << i;
            EXPECT_EQ(image.upper[3][i], c == 21 - r ? 62 : 0) << i;
            EXPECT_EQ(image.collision[i], c == r ? 1 : 0) << i;
            // upper[k] holds layer k + 2, so index 3, layer 5, is left out here. The layers the
            // source does not draw must read as 0.
            for (int k : {0, 1, 2, 4}) EXPECT_EQ(image.upper[k][i], 0) << "layer " << k + 2;
        }
    // Cells beyond the map stay 0.
    EXPECT_EQ(image.map.layer1[22 * 16], 0);
}

// Each expected text is a part of the message, so a case pins just the words it names. Rows and
// columns in messages count from 1.
TEST(MapSource, RefusesWhatIsNoWholeMapWithLineAndReason) {
    const std::string head = "size 22 16\nkey . 0 grass\n";
    const std::string rows = grid(22, 16, '.');
    struct Case {
        const char* name;
        std::string text;
        const char* said;
    } cases[] = {
        {"empty", "", "no 'size' line"},
        {"too big", "size 30 30\n", "line 1: a map of 30 x 30 cells: its size must be"},
        {"too narrow", "size 21 16\n", "at least 22 x 16"},
        {"size twice", "size 22 16\nsize 22 16\n", "line 2: the size is given twice"},
        {"size without height", "size 22\n", "line 1: 'size' needs a width and a height"},
        {"grid before size", "layer 1\n", "line 1: layer 1 before the map's size"},
        {"short row", head + "layer 1\n" + grid(22, 3, '.') + std::string(21, '.') + "\n",
         "line 7: row 4 of layer 1 has 21 cells, the map is 22 wide"},
        {"long row", head + "layer 2\n" + std::string(23, '.') + "\n", "line 4: row 1 of layer 2 has 23 cells"},
        {"unknown key", head + "layer 3\n..x" + std::string(19, '.') + "\n", "line 4: 'x' in column 3 of layer 3 is no key"},
        {"too few rows", head + "layer 1\n" + grid(22, 15, '.'), "line 3: layer 1 ends after 15 of 16 rows"},
        {"layer twice", head + "layer 6\n" + rows + "layer 6\n" + rows, "line 20: layer 6 is drawn twice"},
        {"layer 7", head + "layer 7\n", "line 3: 'layer' needs a layer number from 1 to 6"},
        {"layer 0", head + "layer 0\n", "'layer' needs a layer number"},
        {"collision mark", head + "collision\n" + std::string(21, '.') + "x\n",
         "line 4: the collision grid holds 'x' in column 22"},
        {"key twice", head + "key . 3 pebbles\n", "line 3: the key '.' is given twice"},
        {"key 255", head + "key z 255\n", "line 3: 'key' needs one character and a tile number from 0 to 254"},
        {"key of two characters", head + "key zz 4\n", "'key' needs one character"},
        {"key '#'", head + "key # 4\n", "'#' cannot be a key"},
        {"negative tile", head + "key z -1\n", "'key' needs one character and a tile number"},
        {"unknown word", head + "layers 1\n", "line 3: 'layers' is not one of size, key, layer, collision"},
    };
    // The image is static and so shared by all rounds; the marker width is set anew each time, and
    // any write to it by a refused source would show.
    for (const Case& c : cases) {
        static MapImage image;
        image.map.width = 77;  // untouched by a refusal
        std::string message;
        EXPECT_EQ(parse(c.text, image, &message), -1) << c.name;
        EXPECT_NE(message.find(c.said), std::string::npos) << c.name << ": said '" << message << "'";
        EXPECT_EQ(image.map.width, 77) << c.name;
    }
}

// A layer named twice is accepted, as in "2-2,2", but a backward range, an empty part, a space or
// a number outside 1 to 6 refuses the whole list. "12" is the number twelve, not layers 1 and 2.
TEST(LayerList, RangesAndSingleLayers) {
    struct Case {
        const char* text;
        int result;
        LayerFlags flags;
    } cases[] = {
        {"1-6", 0, {1, 1, 1, 1, 1, 1}}, {"1-3,5", 0, {1, 1, 1, 0, 1, 0}}, {"4", 0, {0, 0, 0, 1, 0, 0}},
        {"6,1", 0, {1, 0, 0, 0, 0, 1}}, {"2-2,2", 0, {0, 1, 0, 0, 0, 0}},
        {"", -1, {}},    {"0", -1, {}},     {"7", -1, {}},  {"3-1", -1, {}}, {"1-", -1, {}},
        {"1,", -1, {}},  {",1", -1, {}},    {"1 2", -1, {}}, {"12", -1, {}}, {"a", -1, {}},
    };
    for (const Case& c : cases) {
        // No valid list yields 9, so these marks show two things: a good list must overwrite all
        // six flags, also those of layers it leaves out, and a refused one must change none.
        LayerFlags flags = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(parse_layer_list(c.text, &flags), c.result) << "'" << c.text << "'";
        const LayerFlags expected = c.result == 0 ? c.flags : LayerFlags{9, 9, 9, 9, 9, 9};
        EXPECT_EQ(flags, expected) << "'" << c.text << "'";
    }
}

// Runs the built tool as a separate process, so these tests see only its exit code, its output and
// the files it leaves. Each test works in its own temporary folder, removed afterwards.
class MapTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir("plm-map-tool-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { remove_tree(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // file before the tool is started. Binary mode keeps line breaks and zero bytes as given,
        // and an existing file of that name is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    int run(const std::vector<std::string>& args, std::string* said) {
        std::vector<std::string> argv = {TOOL};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_tool(argv, {"PATH=/usr/bin:/bin"}, 60000, said);
    }
    // F_OK asks only whether the path is there, so a folder counts as well as a file.
    bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    std::string dir_;
};

// A map file's bytes as the game's writer makes them.
std::string map_bytes(int width, int height) {
    static MapImage image;
    // The static image keeps its contents between calls, so it is reset first; the map made has
    // all layers 0 and no blocked cell.
    image = MapImage{};
    image.map.width = width;
    image.map.height = height;
    static uint8_t disk[MAP_FILE_MAX_BYTES];
    const int n = write_map_file_bytes(image, disk);
    // The length is passed explicitly because the file holds zero bytes, which would end a C
    // string. A writer result of 0 or less gives an empty string, which the checks on the tool
    // then catch.
    return std::string(reinterpret_cast<const char*>(disk), n > 0 ? n : 0);
}

TEST_F(MapTool, RefusedMapsGiveExitOneAndTheReadersReason) {
    // A 26 x 25 header (bytes 27, 25) with raw sizes the writer never makes.
    const std::string too_big = std::string("\x1f\x1f") + std::string(7 * 30 * 30, '\0');  // 30 x 30
    // In these headers 30 is stored as 31 (0x1f), while 21 and 16 stand as they are. Seven bytes
    // follow for each cell, one for each of the six layers and one for collision, so the length is
    // right and only the size can be refused.
    const std::string too_small = std::string("\x15\x10") + std::string(7 * 21 * 16, '\0');  // 21 x 16
    // A well-formed file that the short cases cut or alter, so each differs from a loadable map in
    // one respect only. The inserted 0x1a makes the file longer, yet it is refused as too short,
    // because reading ends at that byte.
    const std::string full = map_bytes(26, 25);
    struct Case {
        const char* name;
        std::string bytes;
        const char* size;
        int reason;
    } cases[] = {
        {"30 x 30", too_big, "30 x 30 cells", DECODE_BAD_SIZE},
        {"21 x 16", too_small, "21 x 16 cells", DECODE_BAD_SIZE},
        {"one byte short", full.substr(0, full.size() - 1), "26 x 25 cells", DECODE_TOO_SHORT},
        {"a text-mode end mark inside", full.substr(0, 100) + "\x1a" + full.substr(100), "26 x 25 cells",
         DECODE_TOO_SHORT},
        {"only the size", full.substr(0, 2), "26 x 25 cells", DECODE_TOO_SHORT},
        {"empty", "", "no size", DECODE_TOO_SHORT},
    };
    // Both commands must give the same reason for the same bytes. The file and picture names are
    // reused in each round, so a picture left by an earlier case would also fail the later ones.
    for (const Case& c : cases) {
        const std::string map = write("refused.map", c.bytes);
        std::string said;
        EXPECT_EQ(run({"check", map}, &said), 1) << c.name << ": " << said;
        EXPECT_NE(said.find(c.size), std::string::npos) << c.name << ": " << said;
        EXPECT_NE(said.find(std::string("refused: ") + map_refusal_reason(c.reason)), std::string::npos)
            << c.name << ": " << said;
        const std::string png = dir_ + "/refused.png";
        EXPECT_EQ(run({"render", map, png}, &said), 1) << c.name << ": " << said;
        EXPECT_NE(said.find(map_refusal_reason(c.reason)), std::string::npos) << c.name << ": " << said;
        EXPECT_FALSE(exists(png)) << c.name;
    }
}

TEST_F(MapTool, CheckTellsTheSizeAndTheStartCell) {
    std::string said;
    EXPECT_EQ(run({"check", write("plain.map", map_bytes(22, 16))}, &said), 0) << said;
    EXPECT_NE(said.find("22 x 16 cells, the game loads it; the start cell (10, 6) is free"), std::string::npos)
        << said;
    // A map whose start cell is blocked, made from a source.
    std::string collision = grid(26, 25, '.');
    // Column 10 of row 6, counted from 0, is character 10 + 6 * 27 = 172. Using the map width of
    // 26 here would mark a different cell.
    collision[10 + 6 * 27] = '#';  // 27 characters a line with its line break
    const std::string source = write("start.txt", "size 26 25\ncollision\n" + collision);
    const std::string map = dir_ + "/start.map";
    ASSERT_EQ(run({"build", source, map}, &said), 0) << said;
    // A blocked start cell is only reported: the game still loads such a map, so check exits with
    // 0.
    EXPECT_EQ(run({"check", map}, &said), 0) << said;
    EXPECT_NE(said.find("26 x 25 cells, the game loads it; the start cell (10, 6) is blocked"), std::string::npos)
        << said;
}

TEST_F(MapTool, BuildWritesTheMapItsSourceDrawsOrNothing) {
    const std::string map = dir_ + "/built.map";
    std::string said;
    // Values 10 and 26 take the byte stream's two special ways.
    const std::string good = write("good.txt", "size 24 16\nkey a 10\nkey b 26\nlayer 4\n" + grid(24, 8, 'a') +
                                                   grid(24, 8, 'b'));
    ASSERT_EQ(run({"build", good, map}, &said), 0) << said;
    std::ifstream in(map, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static MapImage image;
    ASSERT_EQ(read_map_file_bytes(bytes, image), DECODE_OK);
    EXPECT_EQ(image.map.width, 24);
    EXPECT_EQ(image.map.height, 16);
    // Layer 4 is upper[2]. Its first 8 rows, cells 0 to 191, hold 10 and the rest 26, so a byte
    // lost or added while coding either value would shift the cells after it.
    for (int i = 0; i < 24 * 16; i++) EXPECT_EQ(image.upper[2][i], i < 24 * 8 ? 10 : 26) << i;
    // A bad source: exit 1 with the line, and the map built before untouched.
    const std::string bad = write("bad.txt", "size 24 16\nlayer 1\n" + grid(24, 16, '?'));
    EXPECT_EQ(run({"build", bad, map}, &said), 1);
    EXPECT_NE(said.find("bad.txt: line 3: '?' in column 1 of layer 1 is no key"), std::string::npos) << said;
    std::ifstream again(map, std::ios::binary);
    std::vector<uint8_t> after((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, bytes);
    // A refused build must leave no partial file beside the map either.
    EXPECT_FALSE(exists(map + ".part"));
}

// The exit codes tell the causes apart: 2 for a wrong command line, 3 for a file that cannot be
// opened or written, while 1 is kept for maps and sources refused for their contents. The map used
// here is a good one, so the failures come from the arguments.
TEST_F(MapTool, WrongCommandLinesAndMissingFiles) {
    const std::string map = write("plain.map", map_bytes(22, 16));
    // The folder takes the place of the picture in one case below, so that the tool cannot put its
    // file there.
    ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0755), 0);
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* said;
    } cases[] = {
        {{}, 2, "a command is needed"},
        {{"draw", map}, 2, "unknown command 'draw'"},
        {{"check"}, 2, "check needs one map file"},
        {{"check", map, map}, 2, "check needs one map file"},
        {{"render", map}, 2, "render needs a map file and a picture"},
        {{"render", map, "x.png", "--layers", "0-2"}, 2, "--layers needs a list of layers 1 to 6"},
        {{"render", map, "x.png", "--layers"}, 2, "--layers needs a list"},
        {{"check", map, "--collision"}, 2, "--layers and --collision belong to render"},
        {{"build", map, "x.map", "--data", "/tmp"}, 2, "--data belongs to render and check"},
        {{"check", map, "--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {{"check", dir_ + "/missing.map"}, 3, "missing.map: cannot be opened"},
        {{"render", map, dir_ + "/x.png", "--data", dir_}, 3, "the tile set " },
        {{"render", map, dir_ + "/no/such/folder/x.png"}, 3, "x.png: the picture cannot be written"},
        // A folder in the picture's place stays as it was.
        {{"render", map, dir_ + "/folder"}, 3, "folder: the picture cannot be written"},
        {{"build", dir_ + "/missing.txt", dir_ + "/x.map"}, 3, "missing.txt: cannot be opened"},
    };
    for (const Case& c : cases) {
        std::string said;
        EXPECT_EQ(run(c.args, &said), c.code) << c.said << ": " << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << "said: " << said;
    }
    // Checked once after all the cases: the failed runs must neither replace the folder nor leave
    // a picture or a partial file behind.
    EXPECT_TRUE(exists(dir_ + "/folder"));
    EXPECT_FALSE(exists(dir_ + "/x.png"));
    EXPECT_FALSE(exists(dir_ + "/folder.part"));
}

}  // namespace
