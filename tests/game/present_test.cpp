// Presenting without a display: the picture log's records, the variables
// that control it and their bad values, and the copies to a stand-in screen
// that skip unchanged rows yet always leave the picture on it.
#include "game/present.h"
#include "game/program.h"
#include "tests/support/headless.h"
#include "ui/dialog_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class Present : public ::testing::Test {
protected:
    void SetUp() override {
        headless_allegro(16);
        picture = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
        clear_to_color(picture, makecol(255, 0, 0));
        back_buffer = picture;
        // mkstemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/plm_present_XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        log_path = pattern;
        // Only the unique name is kept, so a file found there later was created by presenting.
        std::remove(log_path.c_str());
    }
    void TearDown() override {
        // Runs before the bitmaps are destroyed. It is needed even though several tests stop by
        // themselves: the screen test never does, and a failed ASSERT leaves a test early.
        stop_presenting();
        unsetenv("PLM_PRESENT_LOG");
        unsetenv("PLM_PRESENT_POINTS");
        back_buffer = nullptr;
        screen = nullptr;
        destroy_bitmap(picture);
        if (stand_in != nullptr)
            destroy_bitmap(stand_in);
        std::remove(log_path.c_str());
    }
    // A file that cannot be opened gives an empty list, so tests can expect zero lines where no
    // log was written.
    std::vector<std::string> log_lines() const {
        std::vector<std::string> lines;
        std::ifstream in(log_path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Rows where the stand-in screen differs from the picture.
    int rows_off_screen() const {
        // Counts rows, not pixels: the scan leaves a row at its first difference. stand_in must
        // exist, which only the screen test arranges.
        int rows = 0;
        for (int y = 0; y < SCREEN_H_PX; y++)
            for (int x = 0; x < SCREEN_W_PX; x++)
                if (getpixel(stand_in, x, y) != getpixel(picture, x, y)) {
                    rows++;
                    break;
                }
        return rows;
    }

    BITMAP* picture = nullptr;
    BITMAP* stand_in = nullptr;
    std::string log_path;
};

TEST_F(Present, RecordHoldsTagChecksumAndSampledColours) {
    // The last pixel inside the picture. The list's 640,0 lies one column outside it, which is
    // accepted and recorded as "-". The double space in the list is accepted too.
    putpixel(picture, 639, 479, makecol(255, 255, 255));
    putpixel(picture, 10, 20, makecol(0, 0, 255));
    char line[256];
    ASSERT_EQ(present_record(picture, "fade-in", "0,0  10,20 639,479 640,0", line, sizeof line), 0);
    char expected[256];
    std::snprintf(expected, sizeof expected, "fade-in %08x 0,0=ff0000 10,20=0000ff 639,479=ffffff 640,0=-",
                  picture_checksum(picture));
    EXPECT_STREQ(line, expected);
    // A truncated record stays a terminated text.
    char short_line[12];
    // Twelve bytes leave room for 11 characters: "frame " and the first five checksum digits.
    // Truncation still returns 0.
    ASSERT_EQ(present_record(picture, "frame", "0,0", short_line, sizeof short_line), 0);
    std::snprintf(expected, sizeof expected, "frame %08x", picture_checksum(picture));
    EXPECT_EQ(std::string(short_line), std::string(expected).substr(0, sizeof short_line - 1));
}

TEST_F(Present, ChecksumIsFnv1aOfTheStoredRows) {
    // Two 16-bit pixels 0xf800 (red) and 0x001f (blue), stored little-endian.
    BITMAP* two = create_bitmap_ex(16, 2, 1);
    putpixel(two, 0, 0, 0xf800);
    putpixel(two, 1, 0, 0x001f);
    unsigned sum = 2166136261u;
    for (unsigned char byte : {0x00, 0xf8, 0x1f, 0x00}) {
        sum ^= byte;
        sum *= 16777619u;
    }
    EXPECT_EQ(picture_checksum(two), sum);
    // One changed bit must change the sum: the differing byte gives a different state, and the
    // later steps, an xor and a multiplication by an odd number, keep different states apart.
    putpixel(two, 1, 0, 0x001e);
    EXPECT_NE(picture_checksum(two), sum);
    destroy_bitmap(two);
    EXPECT_EQ(picture_checksum(nullptr), 0u);
}

TEST_F(Present, MalformedPointListsAreRefused) {
    std::string seventeen;
    // Each entry is valid by itself, so only their number, one above the maximum, can cause the
    // refusal.
    for (int i = 0; i < PRESENT_POINT_MAX + 1; i++)
        seventeen += "1,1 ";
    for (const std::string& bad : {std::string(""), std::string("   "), std::string("1,2,3"), std::string("a,b"),
                                   std::string("1,"), std::string(",5"), std::string("-1,5"), std::string("3,4x"),
                                   std::string("10000,1"), seventeen}) {
        // A refused list must leave the caller's buffer as it was, hence the recognisable text.
        char line[64] = "untouched";
        EXPECT_EQ(present_record(picture, "frame", bad.c_str(), line, sizeof line), -1) << '"' << bad << '"';
        EXPECT_STREQ(line, "untouched");
    }
}

TEST_F(Present, LogNumbersEveryPictureWithItsTagAndDialogsGoThroughIt) {
    setenv("PLM_PRESENT_LOG", log_path.c_str(), 1);
    setenv("PLM_PRESENT_POINTS", "5,5", 1);
    start_presenting();
    present_picture(picture, "fade-in");
    clear_to_color(picture, makecol(0, 255, 0));
    present_picture(picture, "frame");
    // The dialog runner's copy to the screen is routed here too.
    dialog_input().present(picture);
    stop_presenting();
    EXPECT_EQ(dialog_input().present, ALLEGRO_DIALOG_INPUT.present) << "the dialogs' own copy is not back";

    const std::vector<std::string> lines = log_lines();
    ASSERT_EQ(lines.size(), 3u);
    // Taken after the picture turned green, so it matches the second and third records only. The
    // first is checked by its prefix and its red sample instead.
    const std::string sum = [&] {
        char s[16];
        std::snprintf(s, sizeof s, "%08x", picture_checksum(picture));
        return std::string(s);
    }();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(lines[0].rfind("1 fade-in ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" 5,5=ff0000"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "2 frame " + sum + " 5,5=00ff00");
    EXPECT_EQ(lines[2], "3 dialog " + sum + " 5,5=00ff00");
}

TEST_F(Present, BadVariablesAreReportedAndTheGameGoesOn) {
    struct Case {
        const char* log;
        const char* points;  // null: not set
        const char* message;
        size_t lines;
    } cases[] = {
        {"/nonexistent-plm-dir/present.log", nullptr, "PLM_PRESENT_LOG: cannot open", 0},
        {nullptr, "12;34", "PLM_PRESENT_POINTS: \"12;34\" is not a list", 1},
    };
    for (const Case& c : cases) {
        setenv("PLM_PRESENT_LOG", c.log != nullptr ? c.log : log_path.c_str(), 1);
        if (c.points != nullptr)
            setenv("PLM_PRESENT_POINTS", c.points, 1);
        else
            unsetenv("PLM_PRESENT_POINTS");
        // Capturing begins before start_presenting, so a complaint is caught whether it comes at
        // the start or with the picture.
        testing::internal::CaptureStderr();
        start_presenting();
        present_picture(picture, "frame");
        stop_presenting();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        const std::vector<std::string> lines = log_lines();
        ASSERT_EQ(lines.size(), c.lines) << c.message;
        // The default points stand in for a bad list.
        if (c.lines == 1) {
            // This search works only while PRESENT_DEFAULT_POINTS holds a single point, because in
            // a record each point is followed by its own colour.
            EXPECT_NE(lines[0].find(std::string(" ") + PRESENT_DEFAULT_POINTS + "=ff0000"), std::string::npos)
                << lines[0];
        }
        // Gives the next case an empty log, so its line count covers that case alone.
        std::remove(log_path.c_str());
    }
}

TEST_F(Present, WithoutTheVariableNothingIsWritten) {
    unsetenv("PLM_PRESENT_LOG");
    start_presenting();
    present_picture(picture, "frame");
    stop_presenting();
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(Present, TheScreenAlwaysEndsUpShowingThePicture) {
    stand_in = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    // A colour the picture does not contain, so every row differs until it is copied.
    clear_to_color(stand_in, makecol(9, 9, 9));
    screen = stand_in;
    start_presenting();
    present_picture(picture, "frame");
    EXPECT_EQ(rows_off_screen(), 0) << "the first picture is copied whole";

    // Changed rows far apart are copied, the rows between them too.
    hline(picture, 0, 10, 639, makecol(0, 0, 255));
    putpixel(picture, 320, 400, makecol(0, 255, 0));
    present_picture(picture, "frame");
    EXPECT_EQ(rows_off_screen(), 0);

    // An unchanged picture is not copied again: what was drawn on the
    // screen behind the game's back stays until the next whole copy, which
    // present_forget asks for and which comes every PRESENT_FULL_COPY_EVERY
    // pictures anyway.
    hline(stand_in, 0, 300, 639, makecol(1, 1, 1));
    // This is the third picture, so the expected single stale row relies on
    // PRESENT_FULL_COPY_EVERY being large enough that no periodic whole copy falls here.
    present_picture(picture, "frame");
    EXPECT_EQ(rows_off_screen(), 1);
    present_forget();
    present_picture(picture, "frame");
    EXPECT_EQ(rows_off_screen(), 0);
    hline(stand_in, 0, 300, 639, makecol(1, 1, 1));
    // That many pictures in succession include a periodic whole copy wherever the count stood
    // before the loop.
    for (int i = 0; i < PRESENT_FULL_COPY_EVERY; i++)
        present_picture(picture, "frame");
    EXPECT_EQ(rows_off_screen(), 0);

    // A picture that cannot be compared row by row is copied whole.
    BITMAP* other = create_bitmap_ex(32, SCREEN_W_PX, SCREEN_H_PX);
    clear_to_color(other, makecol32(0, 0, 0));
    present_picture(other, "frame");
    destroy_bitmap(other);
    // rows_off_screen compares with the red picture and cannot serve here, so the first, a middle
    // and the last row are sampled for black.
    for (int y : {0, 240, 479})
        EXPECT_EQ(getpixel(stand_in, 5, y), makecol(0, 0, 0)) << "row " << y;
}

}  // namespace
