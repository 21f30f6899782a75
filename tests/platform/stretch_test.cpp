// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own linear stretch gives, pixel for pixel, what SDL_SoftStretchLinear gives: blown up, shrunk,
// by whole and odd factors, from and to a single pixel, from a part of a larger picture, a few rows at a
// time.
#include "platform/stretch.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Stretches random pictures with both the game's own code and SDL, and demands equal pixels, SDL's
// result being the reference. The own stretch takes two steps: PlanStretch works out a plan from
// the sizes, then StretchRows makes any range of target rows from it. One test makes all rows in
// one call, another in bands, asking RowsStretchedFrom which source rows each band needs. A
// picture's rows are packed without padding, so its width is also its row stride in pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// Every channel random, alpha too: the stretch treats the four alike.
Picture RandomPicture(int width, int height, unsigned seed) {
    // A fixed seed gives the same picture in every run, so a difference found once can be found
    // again.
    std::mt19937 random(seed);
    Picture picture = {width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    for (std::uint32_t& pixel : picture.pixels) pixel = std::uint32_t(random());
    return picture;
}

// What SDL makes of the part of the picture at (x, y), w x h, stretched to width x height.
Picture SdlsStretch(Picture& from, const SDL_Rect& part, int width, int height) {
    Picture to = {width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    // The surfaces borrow the vectors' memory instead of copying it, so both pictures must outlive
    // them, and the source has to be passed as non-const. The pitch is in bytes, four per pixel,
    // whereas StretchRows takes its strides in pixels.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(from.pixels.data(), from.width, from.height, 32,
                                                             from.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(to.pixels.data(), width, height, 32, width * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect whole = {0, 0, width, height};
    EXPECT_EQ(SDL_SoftStretchLinear(source, &part, target, &whole), 0) << SDL_GetError();
    SDL_FreeSurface(target);
    SDL_FreeSurface(source);
    return to;
}

Picture OwnStretch(const Picture& from, const SDL_Rect& part, int width, int height) {
    Picture to = {width, height, std::vector<std::uint32_t>(std::size_t(width) * height)};
    LinearStretch plan;
    EXPECT_TRUE(PlanStretch(plan, part.w, part.h, width, height));
    // The pointer starts at the part's first pixel while the stride stays that of the whole
    // picture. For the part at (741, 417) of a picture 1600 wide, that is pixel 417 * 1600 + 741 =
    // 667941.
    StretchRows(plan, from.pixels.data() + std::ptrdiff_t(part.y) * from.width + part.x, from.width, 0, 0,
                height, to.pixels.data(), width);
    return to;
}

// Gives the index of the first differing pixel in row order, or -1 when all agree. Both pictures
// must have the same size, since only the length of the first is checked.
int FirstDifference(const Picture& ours, const Picture& sdls) {
    for (std::size_t i = 0; i < ours.pixels.size(); ++i)
        if (ours.pixels[i] != sdls.pixels[i]) return int(i);
    return -1;
}

TEST(Stretch, EveryPixelIsSdlsWhateverTheSizes) {
    ASSERT_TRUE(StretchMatchesSdl()) << "built without SSE2: the drawing layer leaves stretching to SDL";
    struct Case {
        const char* name;
        int pictureWidth, pictureHeight;
        SDL_Rect part;
        int width, height;
    };
    // The small sizes matter as much as the large ones: a source one pixel wide or high has no
    // neighbour to blend with. The parts inside a larger picture show that the stretch does not
    // take in pixels from outside the part.
    const Case cases[] = {
        {"the sky blown up twice", 640, 360, {0, 0, 640, 360}, 1280, 720},
        {"an odd window's sky", 321, 181, {0, 0, 321, 181}, 642, 362},
        {"a part of the sky beside a cover", 640, 360, {200, 40, 163, 97}, 326, 194},
        {"the backdrop shrunk", 1600, 900, {0, 0, 1600, 900}, 640, 360},
        {"the backdrop's middle magnified", 1600, 900, {741, 417, 118, 66}, 640, 360},
        {"a third wider, a seventh higher", 97, 61, {0, 0, 97, 61}, 131, 70},
        {"the same size", 37, 5, {0, 0, 37, 5}, 37, 5},
        {"from one pixel", 1, 1, {0, 0, 1, 1}, 7, 5},
        {"one pixel doubled", 1, 1, {0, 0, 1, 1}, 2, 2},
        {"a few pixels doubled", 5, 3, {0, 0, 5, 3}, 10, 6},
        {"from one column", 9, 9, {4, 0, 1, 9}, 6, 4},
        {"from one row", 9, 9, {0, 4, 9, 1}, 3, 6},
        {"to one pixel", 9, 9, {0, 0, 9, 9}, 1, 1},
        {"two pixels to one", 2, 2, {0, 0, 2, 2}, 1, 1},
        {"three columns to two", 3, 4, {0, 0, 3, 4}, 2, 7},
        {"to two by two", 9, 9, {0, 0, 9, 9}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture = RandomPicture(c.pictureWidth, c.pictureHeight, unsigned(c.width * 31 + c.height));
        const Picture ours = OwnStretch(picture, c.part, c.width, c.height);
        const Picture sdls = SdlsStretch(picture, c.part, c.width, c.height);
        const int at = FirstDifference(ours, sdls);
        // Turns the index back into column and row: in a target 1280 wide, index 2565 is pixel 5,
        // 2.
        EXPECT_EQ(at, -1) << "pixel " << at % c.width << ", " << at / c.width;
    }
}

// A few rows at a time, each from a copy of just the source rows they are stretched from.
TEST(Stretch, RowsStretchedAFewAtATimeAreTheRowsOfTheWholeStretch) {
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"doubled", 100, 60}, Case{"widened and heightened", 101, 61},
                          Case{"narrowed and lowered", 37, 23}}) {
        SCOPED_TRACE(c.name);
        Picture picture = RandomPicture(50, 30, 7);
        const Picture whole = SdlsStretch(picture, {0, 0, 50, 30}, c.width, c.height);
        LinearStretch plan;
        ASSERT_TRUE(PlanStretch(plan, 50, 30, c.width, c.height));
        const int last = c.height;
        // The bands are half-open and together cover every target row once, with the first and
        // last rows on their own. For a height of 60 they are 0 to 1, 1 to 8, 8 to 59 and 59 to
        // 60.
        for (const auto& [firstRow, lastRow] :
             {std::pair{0, 1}, std::pair{1, 8}, std::pair{8, last - 1}, std::pair{last - 1, last}}) {
            int from = 0, to = 0;
            RowsStretchedFrom(plan, firstRow, lastRow, from, to);
            // Checked before the copy is made, because a range outside the 30 source rows would
            // put the iterators below outside the vector.
            ASSERT_TRUE(from >= 0 && from < to && to <= 30) << from << " to " << to;
            // Only the reported rows are copied, so a range that is too small cannot go unnoticed
            // by reading good neighbouring rows. Passing from to StretchRows tells it which source
            // row the copy begins with.
            const std::vector<std::uint32_t> source(picture.pixels.begin() + from * 50,
                                                    picture.pixels.begin() + to * 50);
            std::vector<std::uint32_t> rows(std::size_t(lastRow - firstRow) * c.width);
            StretchRows(plan, source.data(), 50, from, firstRow, lastRow, rows.data(), c.width);
            // The band is written from the start of its own buffer, so it is compared with the
            // whole picture from row firstRow on.
            EXPECT_TRUE(std::equal(rows.begin(), rows.end(), whole.pixels.begin() + firstRow * c.width))
                << "rows " << firstRow << " to " << lastRow;
        }
    }
}

// Each call has one size out of range and the others at 10, so that one size alone must cause the
// refusal: an empty source, an empty target, then a source too wide.
TEST(Stretch, SizesSdlDoesNotStretchAreRefused) {
    LinearStretch plan;
    EXPECT_FALSE(PlanStretch(plan, 0, 10, 10, 10));
    EXPECT_FALSE(PlanStretch(plan, 10, 10, 10, 0));
    EXPECT_FALSE(PlanStretch(plan, 70000, 10, 10, 10));
}

} // namespace
