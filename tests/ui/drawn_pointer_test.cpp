// The pointer the program draws itself: the sprite where Allegro puts its
// own (the mouse position less the focus, clipped at every edge), what it
// covered put back exactly when it moves, hides or goes to another bitmap,
// and nothing drawn while the mouse is outside the window.
#include "tests/support/headless.h"
#include "ui/drawn_pointer.h"

#include <gtest/gtest.h>

namespace {

constexpr int W = 64, H = 48;

class DrawnPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless_allegro();
        target = create_bitmap(W, H);
        background = create_bitmap(W, H);
        // A background with no two neighbouring pixels alike, so that a
        // restore one pixel off shows.
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                putpixel(background, x, y, makecol((x * 37) & 255, (y * 53) & 255, ((x + y) * 11) & 255));
        blit(background, target, 0, 0, 0, 0, W, H);
        // A 7 x 9 sprite: mask colour in its corners and a hole, two colours
        // elsewhere.
        sprite.sprite = create_bitmap(7, 9);
        clear_to_color(sprite.sprite, makecol(255, 255, 255));
        rectfill(sprite.sprite, 1, 0, 5, 8, makecol(0, 0, 0));
        putpixel(sprite.sprite, 0, 4, makecol(200, 10, 10));
        putpixel(sprite.sprite, 0, 0, bitmap_mask_color(sprite.sprite));
        putpixel(sprite.sprite, 6, 8, bitmap_mask_color(sprite.sprite));
        putpixel(sprite.sprite, 3, 4, bitmap_mask_color(sprite.sprite));
        sprite.focus_x = 2;
        sprite.focus_y = 3;
    }
    void TearDown() override {
        drawn_pointer_remove(pointer);
        if (pointer.under != nullptr)
            destroy_bitmap(pointer.under);
        destroy_bitmap(sprite.sprite);
        destroy_bitmap(background);
        destroy_bitmap(target);
    }
    // The pixels of `target` that differ from the background with the
    // sprite drawn for the mouse at (x, y) (no sprite when x < -100).
    int differing(int x, int y) const {
        BITMAP* want = create_bitmap(W, H);
        blit(background, want, 0, 0, 0, 0, W, H);
        if (x > -100)
            draw_sprite(want, sprite.sprite, x - sprite.focus_x, y - sprite.focus_y);
        int n = 0;
        for (int py = 0; py < H; py++)
            for (int px = 0; px < W; px++)
                n += getpixel(want, px, py) != getpixel(target, px, py);
        destroy_bitmap(want);
        return n;
    }
    static constexpr int NONE = -1000;

    BITMAP* target = nullptr;
    BITMAP* background = nullptr;
    PointerSprite sprite;
    DrawnPointer pointer;
};

TEST_F(DrawnPointerTest, DrawnWhereTheMouseIsAndPutBackExactlyAtEveryEdge) {
    const struct {
        int x, y;
    } places[] = {{20, 20}, {0, 0}, {1, 2}, {W - 1, H - 1}, {W - 3, 10}, {10, H - 2},
                  {-4, 10}, {10, -8}, {W + 1, 5}, {-20, -20}};
    for (const auto& p : places) {
        ASSERT_EQ(drawn_pointer_place(pointer, target, sprite, p.x, p.y, true), 0);
        EXPECT_EQ(differing(p.x, p.y), 0) << "pointer at " << p.x << ", " << p.y;
        drawn_pointer_remove(pointer);
        EXPECT_EQ(differing(NONE, 0), 0) << "put back from " << p.x << ", " << p.y;
    }
    // The sprite does show: the picture with it differs from the background.
    drawn_pointer_place(pointer, target, sprite, 20, 20, true);
    EXPECT_GT(differing(NONE, 0), 20);
}

TEST_F(DrawnPointerTest, MovesLeaveNoTrailAndTheMouseOutsideDrawsNothing) {
    // Steps that overlap the last place, jump, leave and come back.
    const struct {
        int x, y;
        bool inside;
    } steps[] = {{20, 20, true}, {21, 22, true}, {21, 22, true}, {24, 18, true}, {50, 40, true},
                 {50, 40, false}, {30, 30, false}, {30, 30, true}, {0, 0, true}, {63, 47, true}};
    for (const auto& s : steps) {
        ASSERT_EQ(drawn_pointer_place(pointer, target, sprite, s.x, s.y, s.inside), 0);
        EXPECT_EQ(differing(s.inside ? s.x : NONE, s.y), 0) << s.x << ", " << s.y << (s.inside ? "" : " outside");
    }
}

TEST_F(DrawnPointerTest, ShownAgainOverANewPictureAndMovedToAnotherBitmap) {
    // Hidden, the picture drawn anew (a present), shown again: what it
    // covers now is what is put back later.
    drawn_pointer_place(pointer, target, sprite, 20, 20, true);
    drawn_pointer_remove(pointer);
    rectfill(background, 10, 10, 40, 40, makecol(0, 90, 0));
    blit(background, target, 0, 0, 0, 0, W, H);
    drawn_pointer_place(pointer, target, sprite, 22, 21, true);
    EXPECT_EQ(differing(22, 21), 0);
    drawn_pointer_place(pointer, target, sprite, 30, 30, true);
    EXPECT_EQ(differing(30, 30), 0);

    // Another bitmap: the first one gets its pixels back.
    BITMAP* other = create_bitmap(W, H);
    clear_to_color(other, makecol(0, 0, 200));
    drawn_pointer_place(pointer, other, sprite, 30, 30, true);
    EXPECT_EQ(differing(NONE, 0), 0);
    EXPECT_EQ(getpixel(other, 30 - 2 + 1, 30 - 3), makecol(0, 0, 0));
    EXPECT_EQ(getpixel(other, 30 - 2, 30 - 3), makecol(0, 0, 200)) << "the mask colour was drawn";
    drawn_pointer_remove(pointer);
    EXPECT_EQ(getpixel(other, 30 - 2 + 1, 30 - 3), makecol(0, 0, 200));
    destroy_bitmap(other);
}

TEST_F(DrawnPointerTest, WithoutASpriteNothingIsDrawn) {
    PointerSprite none;
    EXPECT_EQ(drawn_pointer_place(pointer, target, none, 20, 20, true), -1);
    EXPECT_EQ(differing(NONE, 0), 0);
    // Outside the window there is nothing to draw either way.
    EXPECT_EQ(drawn_pointer_place(pointer, target, none, 20, 20, false), 0);
    EXPECT_EQ(pointer.drawn, 0);
}

}  // namespace
