// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What is worked out from frame records before anything is rasterised: which ops draw the same, how many
// leading ops two frames share, where an op may set pixels, how changed parts gather, where a frame differs
// from the one shown, and which start of a frame is kept as pixels and which strips are blended from it.
// Plain records: no renderer.
#include "platform/draw/frame_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace draw;

constexpr D2BitmapId Picture = 7; // a 16 x 8 picture, in version 3 of its slot
constexpr std::uint64_t PictureVersion = 3;
// Picture and Target must stay different ids: the case "AnotherPictureEvenWithAnyVersion" relies
// on a put of one not counting as a put of the other, even when versions are ignored.
constexpr D2BitmapId Target = 9; // an off-screen target
// Half of this frame is 10000 pixels, the bound that the tests of kept starts and of small changed
// parts work around.
constexpr int FrameWidth = 200, FrameHeight = 100;
const SDL_Rect Frame = {0, 0, FrameWidth, FrameHeight};

// Any other version is refused, as when a slot has been given a new picture. A put at natural size
// then has no known size, so its reach is not known either. On refusal width and height are left
// as they were.
bool PictureSize(const BitmapRef& picture, int& width, int& height) {
    if (picture.id != Picture || picture.version != PictureVersion) return false;
    width = 16, height = 8;
    return true;
}

bool IsTarget(D2BitmapId bitmap) {
    return bitmap == Target;
}

// A text sets pixels in a box ten pixels wide a byte and twelve high, at its place.
SDL_Rect TextBox(const TextOp& text, std::string_view utf8) {
    // The casts cut towards zero, and the width counts bytes, not characters. "Four" at (3, 4)
    // gives {3, 4, 40, 12}.
    return {int(text.x), int(text.y), 10 * int(utf8.size()), 12};
}

// The functions are matched by position: picture size, target check, text box. The last may be
// null, which stands for having no text drawing to ask.
const RecordLookups Lookups = {PictureSize, IsTarget, TextBox};

// A width and height of 0 ask for the picture's natural size, so such a put has a known reach only
// if PictureSize knows the picture. The fields are filled by position and must follow the order of
// PutOp; the closing {} leaves the transform at its default, which the turned cases replace.
PutOp Put(double x, double y, double w, double h, D2BitmapId bitmap = Picture,
          std::uint64_t version = PictureVersion) {
    return PutOp{{bitmap, version}, x, y, w, h, 1, 0, 0, 0, 0, -1, {}};
}

// Takes edges, not a place and a size: Box(10, 10, 20, 20) is 10 pixels wide, where Put(10, 10,
// 20, 20) is 20. The top byte of the colour is its alpha, so the default is opaque.
BoxOp Box(double left, double top, double right, double bottom, std::uint32_t colour = 0xFF336699,
          double outline = 0) {
    return BoxOp{left, top, right, bottom, outline, {D2Brush(colour), 0}, {}};
}

// With this transform set, the reach of a put or a box is not known and a box is no longer a
// strip.
draw::Transform Turned() {
    return {true, 0, 1, 0, 0};
}

// A record built op by op, the ops' data stored as D2FillGeometry and text drawing store it.
struct Built {
    FrameRecord record;

    // Pass false for intoFrame when the op draws into a target bitmap. The result refers to the
    // same object, so a chain begun with Built() has to be copied into a Built within its own
    // statement; a reference kept to it would dangle.
    Built& Op(const DrawOp& op, bool intoFrame = true) {
        record.ops.push_back({op, intoFrame});
        return *this;
    }
    Built& Figure(std::vector<double> xs, std::vector<double> ys) {
        // The start is read before the corners are appended. The x values go in first and the y
        // values after them, with one count for both, so xs and ys must be equally long. A first
        // figure of three corners has start 0 and count 3, its x values at 0 to 2 and its y values
        // at 3 to 5.
        GeometryOp op = {record.frame.points.size(), xs.size(), {D2Brush(0xFF000000), 0}, {}};
        record.frame.points.insert(record.frame.points.end(), xs.begin(), xs.end());
        record.frame.points.insert(record.frame.points.end(), ys.begin(), ys.end());
        return Op(op);
    }
    Built& Text(const std::string& utf8, double x = 0, double y = 0) {
        TextCall call = {};
        call.text.x = x, call.text.y = y;
        // The offset is taken before the bytes are appended, so it points at this text's first
        // byte. After "OK", a second text would start at 2.
        call.text.first = record.frame.texts.size();
        call.text.length = utf8.size();
        record.frame.texts += utf8;
        return Op(call);
    }
};

// SDL_Rect is a plain C struct without a comparison. EXPECT_EQ would not find this one, as
// argument-dependent lookup does not look into an unnamed namespace, so the tests write
// EXPECT_TRUE(a == b) or compare what Show returns.
bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string Show(const SDL_Rect& r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + "}";
}

// Comparing the shown strings compares the parts in order as well as in value, and a failure
// prints the rectangles. An empty list gives an empty string.
std::string Show(const std::vector<SDL_Rect>& parts) {
    std::string shown;
    for (const SDL_Rect& part : parts) shown += Show(part) + " ";
    return shown;
}

TEST(FrameRecord, OpsDrawTheSameOnlyWithTheSameFieldsAndData) {
    struct Case {
        const char* name;
        // The function gets whole records rather than returning ops, because figures and texts
        // also need their corners or bytes stored in the record.
        std::function<void(Built&, Built&)> build; // one op into each record
        // When true, two puts may differ in the version of their picture, but its id must still
        // match.
        bool anyVersion;
        bool same;
    };
    const Case cases[] = {
        {"EqualPuts", [](Built& a, Built& b) { a.Op(Put(1, 2, 3, 4)), b.Op(Put(1, 2, 3, 4)); }, false, true},
        {"PutsElsewhere", [](Built& a, Built& b) { a.Op(Put(1, 2, 3, 4)), b.Op(Put(2, 2, 3, 4)); }, false,
         false},
        {"AnotherVersionOfThePicture",
         [](Built& a, Built& b) { a.Op(Put(1, 2, 3, 4)), b.Op(Put(1, 2, 3, 4, Picture, 4)); }, false, false},
        {"AnotherVersionCountingAsTheSame",
         [](Built& a, Built& b) { a.Op(Put(1, 2, 3, 4)), b.Op(Put(1, 2, 3, 4, Picture, 4)); }, true, true},
        {"AnotherPictureEvenWithAnyVersion",
         [](Built& a, Built& b) { a.Op(Put(1, 2, 3, 4)), b.Op(Put(1, 2, 3, 4, Target, PictureVersion)); },
         true, false},
        {"BoxAndPut", [](Built& a, Built& b) { a.Op(Box(1, 2, 3, 4)), b.Op(Put(1, 2, 3, 4)); }, true, false},
        {"BoxesOfOtherColours",
         [](Built& a, Built& b) { a.Op(Box(1, 2, 3, 4)), b.Op(Box(1, 2, 3, 4, 0xFF000000)); }, false, false},
        {"FiguresWithTheSameCorners",
         [](Built& a, Built& b) {
             a.Figure({0, 9, 0}, {0, 0, 9}), b.Figure({0, 9, 0}, {0, 0, 9});
         },
         false, true},
        {"FiguresWithOtherCorners",
         [](Built& a, Built& b) {
             // Just the last y value differs. Both ops hold the same start and count, so they can
             // be told apart only by reading the stored corners.
             a.Figure({0, 9, 0}, {0, 0, 9}), b.Figure({0, 9, 0}, {0, 0, 8});
         },
         false, false},
        {"TextsOfTheSameBytes", [](Built& a, Built& b) { a.Text("Score"), b.Text("Score"); }, false, true},
        {"TextsOfOtherBytes", [](Built& a, Built& b) { a.Text("Score"), b.Text("Scare"); }, false, false},
    };
    for (const Case& c : cases) {
        Built a, b;
        c.build(a, b);
        // Each op is passed with the frame data of its own record, since its offsets mean nothing
        // in the other one.
        EXPECT_EQ(
            SameFrameOp(a.record.ops[0].op, a.record.frame, b.record.ops[0].op, b.record.frame, c.anyVersion),
            c.same)
            << c.name;
    }
}

TEST(FrameRecord, TwoRecordsShareTheLeadingOpsIntoTheFrameTheyHaveInCommon) {
    struct Case {
        const char* name;
        Built a, b;
        bool anyVersion;
        // Counts ops into the frame, not places in the list. In "OpsIntoTargetsPassedOver" the
        // first record has four ops, two of them into the frame, and the answer is 2.
        std::size_t shared;
    };
    const Case cases[] = {
        {"Equal", Built().Op(ClearOp{1}).Op(Put(0, 0, 9, 9)), Built().Op(ClearOp{1}).Op(Put(0, 0, 9, 9)),
         false, 2},
        {"ApartFromTheLast", Built().Op(ClearOp{1}).Op(Box(0, 0, 5, 5)),
         Built().Op(ClearOp{1}).Op(Box(0, 0, 6, 5)), false, 1},
        {"OtherClears", Built().Op(ClearOp{1}).Op(Box(0, 0, 5, 5)),
         Built().Op(ClearOp{2}).Op(Box(0, 0, 5, 5)), false, 0},
        {"OneLonger", Built().Op(ClearOp{1}), Built().Op(ClearOp{1}).Op(Box(0, 0, 5, 5)), false, 1},
        // Drawing into a target bitmap is not drawing into the frame: it is passed over in both.
        {"OpsIntoTargetsPassedOver",
         Built()
             .Op(ClearOp{1})
             .Op(DrawIntoOp{{Target, 1}, 0}, false)
             .Op(Box(0, 0, 5, 5), false)
             .Op(FrameTargetOp{}),
         Built().Op(ClearOp{1}).Op(FrameTargetOp{}), false, 2},
        {"ANewSkyCountingAsTheSame", Built().Op(ClearOp{1}).Op(Put(0, 0, 9, 9)).Op(Box(0, 0, 1, 1)),
         Built().Op(ClearOp{1}).Op(Put(0, 0, 9, 9, Picture, 8)).Op(Box(0, 0, 1, 1)), true, 3},
        {"ANewSkyNotCounting", Built().Op(ClearOp{1}).Op(Put(0, 0, 9, 9)).Op(Box(0, 0, 1, 1)),
         Built().Op(ClearOp{1}).Op(Put(0, 0, 9, 9, Picture, 8)).Op(Box(0, 0, 1, 1)), false, 1},
    };
    for (const Case& c : cases) {
        // Asked both ways round, because the result must not depend on which record is longer or
        // holds the ops into targets.
        EXPECT_EQ(SharedStart(c.a.record, c.b.record, c.anyVersion), c.shared) << c.name;
        EXPECT_EQ(SharedStart(c.b.record, c.a.record, c.anyVersion), c.shared) << c.name << ", turned round";
    }
}

TEST(FrameRecord, TheSamePictureIsTheSameOpsIntoTheFrameInTheSameOrder) {
    const Built shown = Built().Op(ClearOp{1}).Op(Box(0, 0, 5, 5)).Text("OK");
    EXPECT_TRUE(SamePicture(shown.record, Built(shown).record));
    // Built(shown) makes a copy, so the added op leaves shown as it was. Being drawn into a
    // target, the op does not change the picture; the same op into the frame, on the next line,
    // does.
    EXPECT_TRUE(SamePicture(shown.record, Built(shown).Op(Box(0, 0, 9, 9), false).record));
    EXPECT_FALSE(SamePicture(shown.record, Built(shown).Op(Box(0, 0, 9, 9)).record));
    EXPECT_FALSE(SamePicture(shown.record, Built().Op(ClearOp{1}).Op(Box(0, 0, 5, 5)).Text("No").record));
}

TEST(FrameRecord, AnOpReachesWhereItMaySetPixelsOrIsNotKnown) {
    struct Case {
        const char* name;
        Built built; // its first op is the one asked about
        // False means the op might set pixels anywhere, which differs from a known but empty
        // reach: FindChangedParts answers an unknown reach with the whole frame, while an empty
        // one adds no part.
        bool known;
        // Compared only where known is true.
        SDL_Rect reach;
    };
    PutOp turnedPut = Put(10, 10, 20, 20);
    turnedPut.transform = Turned();
    BoxOp turnedBox = Box(10, 10, 20, 20);
    turnedBox.transform = Turned();
    // The first put spans 10.5 to 40.5 across, cut outwards to 10 and 41, then grown to 9 and 42:
    // 33 wide. At natural size, 16 x 8 grows to 18 x 10. The outline of 2 widens its box by two
    // pixels on every side, from 10..30 to 8..32. The figure spans 5 to 25.5, cut to 5 and 26 and
    // grown to 4 and 27: 23 wide.
    const Case cases[] = {
        // Corners cut outwards to whole pixels and grown by one for smoothing.
        {"Put", Built().Op(Put(10.5, 20, 30, 40)), true, {9, 19, 33, 42}},
        {"PutAtNaturalSize", Built().Op(Put(10, 20, 0, 0)), true, {9, 19, 18, 10}},
        {"PutOfAPictureThatLeftItsSlot", Built().Op(Put(10, 20, 0, 0, Picture, 2)), false, {}},
        {"PutOfNoBitmap", Built().Op(Put(10, 20, 30, 40, 0, 0)), true, {}},
        {"TurnedPut", Built().Op(turnedPut), false, {}},
        // A solid box without an outline: the pixels SDL's fill covers, cut towards zero.
        {"SolidBox", Built().Op(Box(10.7, 20.2, 30.9, 40.5)), true, {10, 20, 20, 20}},
        {"EmptyBox", Built().Op(Box(10, 20, 10, 40)), true, {}},
        {"BoxWithAnOutline", Built().Op(Box(10, 20, 30, 40, 0xFF000000, 2)), true, {8, 18, 24, 24}},
        {"TurnedBox", Built().Op(turnedBox), false, {10, 10, 10, 10}},
        {"Figure", Built().Figure({5, 25.5, 5}, {7, 7, 30}), true, {4, 6, 23, 25}},
        {"Text", Built().Text("Four", 3, 4), true, {3, 4, 40, 12}},
        {"Clear", Built().Op(ClearOp{1}), false, {}},
        {"Clip", Built().Op(ClipOp{0, 0, 9, 9}), false, {}},
        {"BackToTheFrame", Built().Op(FrameTargetOp{}), true, {}},
        {"Flush", Built().Op(FlushOp{}), true, {}},
    };
    for (const Case& c : cases) {
        // Starts out as something other than empty, so an op with a known empty reach passes only
        // if ReachOf writes that empty rectangle itself.
        SDL_Rect reach = {1, 1, 1, 1};
        const bool known = ReachOf(c.built.record.ops[0].op, c.built.record.frame, Lookups, reach);
        EXPECT_EQ(known, c.known) << c.name;
        if (known) {
            EXPECT_TRUE(reach == c.reach) << c.name << ": " << Show(reach);
        }
    }
}

TEST(FrameRecord, ATextsReachIsNotKnownWithoutTextDrawingToAsk) {
    const Built text = Built().Text("Four");
    SDL_Rect reach = {};
    EXPECT_FALSE(ReachOf(text.record.ops[0].op, text.record.frame,
                         RecordLookups{PictureSize, IsTarget, nullptr}, reach));
}

TEST(FrameRecord, ChangedPartsMergeOnlyWhereTheirBoundsHoldNoMorePixels) {
    struct Case {
        const char* name;
        std::vector<SDL_Rect> parts;
        SDL_Rect added;
        std::vector<SDL_Rect> after;
    };
    // Two parts merge when the rectangle around them holds no more pixels than they do. In line,
    // 20 x 10 is 200, the same as 100 + 100, so they join. Out of line, the bounds are 20 x 15, or
    // 300 against 200, so they stay apart. In the last case the merged 20 x 10 part has to be
    // tried again against the remaining one, giving 30 x 10.
    const Case cases[] = {
        {"FirstPart", {}, {1, 2, 3, 4}, {{1, 2, 3, 4}}},
        {"EmptyReachAddsNothing", {{1, 2, 3, 4}}, {5, 5, 0, 9}, {{1, 2, 3, 4}}},
        {"FarApartStayApart", {{0, 0, 10, 10}}, {50, 50, 10, 10}, {{0, 0, 10, 10}, {50, 50, 10, 10}}},
        {"OneWithinTheOther", {{0, 0, 40, 40}}, {10, 10, 5, 5}, {{0, 0, 40, 40}}},
        {"AroundTheOther", {{10, 10, 5, 5}}, {0, 0, 40, 40}, {{0, 0, 40, 40}}},
        {"SideBySideInLine", {{0, 0, 10, 10}}, {10, 0, 10, 10}, {{0, 0, 20, 10}}},
        {"SideBySideOutOfLine", {{0, 0, 10, 10}}, {10, 5, 10, 10}, {{0, 0, 10, 10}, {10, 5, 10, 10}}},
        // The new part joins the first, and the two together then hold the second.
        {"AMergeThatBringsInAnother", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {10, 0, 10, 10}, {{0, 0, 30, 10}}},
    };
    for (const Case& c : cases) {
        // AddChangedPart edits the list in place, and the cases are const.
        std::vector<SDL_Rect> parts = c.parts;
        AddChangedPart(parts, c.added);
        EXPECT_EQ(Show(parts), Show(c.after)) << c.name;
    }
}

TEST(FrameRecord, AFrameDiffersFromTheOneShownWhereTheOpsThatDifferReach) {
    const Built shown =
        Built().Op(ClearOp{1}).Op(Box(0, 0, 200, 100)).Op(Box(10, 10, 20, 20)).Text("OK", 100, 50);
    struct Case {
        const char* name;
        Built now;
        bool shownKnown;
        std::vector<SDL_Rect> parts;
    };
    // A change in the middle does not spoil the ops after it: when the box moves, the text still
    // matches and adds nothing. The box's new place comes first, then its old one, which has to be
    // redrawn too. The changed text covers 30 pixels now and 20 before from the same place, which
    // merge into the wider box. The added box runs to 300 but is cut to the frame, leaving 10 x
    // 10.
    const Case cases[] = {
        {"NothingShownYet", shown, false, {Frame}},
        {"TheSameFrame", shown, true, {}},
        {"ABoxMoved",
         Built().Op(ClearOp{1}).Op(Box(0, 0, 200, 100)).Op(Box(150, 10, 160, 20)).Text("OK", 100, 50),
         true,
         {{150, 10, 10, 10}, {10, 10, 10, 10}}},
        {"ATextChanged",
         Built().Op(ClearOp{1}).Op(Box(0, 0, 200, 100)).Op(Box(10, 10, 20, 20)).Text("Yes", 100, 50),
         true,
         {{100, 50, 30, 12}}},
        {"AnOpAdded", Built(shown).Op(Box(190, 90, 300, 300)), true, {{190, 90, 10, 10}}},
        {"AnOpOfUnknownReach", Built(shown).Op(Put(0, 0, 0, 0, Picture, 1)), true, {Frame}},
        {"AnotherClear",
         Built().Op(ClearOp{2}).Op(Box(0, 0, 200, 100)).Op(Box(10, 10, 20, 20)).Text("OK", 100, 50),
         true,
         {Frame}},
    };
    for (const Case& c : cases) {
        // Holds a leftover part on purpose: the call must replace the list, not add to it, or
        // "TheSameFrame" would not come out empty.
        std::vector<SDL_Rect> parts = {{5, 5, 5, 5}};
        FindChangedParts(c.now.record, c.shownKnown ? &shown.record : nullptr, Frame, Lookups, parts);
        EXPECT_EQ(Show(parts), Show(c.parts)) << c.name;
    }
}

TEST(FrameRecord, ManyChangedPartsBecomeOneAroundThemAll) {
    Built shown = Built().Op(ClearOp{1}), now = Built().Op(ClearOp{1});
    // Each round gives one old box at the top and one new box at row 50. With gaps of 15 pixels
    // across and 45 down, no two of the 18 merge by the pixel rule, so the single part can come
    // only from there being too many.
    for (int i = 0; i < 9; ++i) {
        shown.Op(Box(i * 20, 0, i * 20 + 5, 5));
        now.Op(Box(i * 20, 50, i * 20 + 5, 55));
    }
    std::vector<SDL_Rect> parts;
    FindChangedParts(now.record, &shown.record, Frame, Lookups, parts);
    // The last box starts at 8 * 20 = 160 and ends at 165, and the lower row ends at 55.
    EXPECT_EQ(Show(parts), Show({{0, 0, 165, 55}}));
}

TEST(FrameRecord, AStartIsKeptWhenItIsSharedCoversHalfTheFrameAndMoreFollows) {
    // The last frame drawn begins with the clear and the picture, then the frame's own box follows.
    const auto startingWith = [](const PutOp& put, std::uint32_t clear = 1) {
        // The lambda's deduced return type drops the reference that Op gives, so a copy is
        // returned and not a reference to the temporary.
        return Built().Op(ClearOp{clear}).Op(put);
    };
    struct Case {
        const char* name;
        PutOp lastPut, nowPut;
        std::uint32_t nowClear;
        // The number of leading ops to keep, here the clear and the put, or 0 for keeping nothing.
        std::size_t kept;
    };
    // A put of 200 x 60 covers 12000 of the frame's 20000 pixels, above half, and 200 x 40 covers
    // 8000. The different clear ends the shared ops at once, however large the put after it.
    const Case cases[] = {
        {"SharedAndLarge", Put(0, 0, 200, 60), Put(0, 0, 200, 60), 1, 2},
        {"ANewSkyCountsAsShared", Put(0, 0, 200, 60), Put(0, 0, 200, 60, Picture, 5), 1, 2},
        // 200 x 40 of the frame's 200 x 100: under half.
        {"TooSmall", Put(0, 0, 200, 40), Put(0, 0, 200, 40), 1, 0},
        // Only the part inside the frame counts: 50 x 100.
        {"MostlyOutsideTheFrame", Put(-150, 0, 200, 100), Put(-150, 0, 200, 100), 1, 0},
        {"PutElsewhere", Put(0, 0, 200, 60), Put(0, 1, 200, 60), 1, 0},
        {"AnotherClear", Put(0, 0, 200, 60), Put(0, 0, 200, 60), 2, 0},
    };
    for (const Case& c : cases) {
        // The closing boxes differ between the two records, so the shared ops end after the put
        // and at least one op follows them.
        const Built last = startingWith(c.lastPut).Op(Box(0, 0, 5, 5));
        const Built now = startingWith(c.nowPut, c.nowClear).Op(Box(9, 9, 15, 15));
        EXPECT_EQ(StartToKeep(now.record, last.record, FrameWidth, FrameHeight), c.kept) << c.name;
    }
    // With nothing after the shared ops, there is nothing to draw over a kept start.
    const Built same = startingWith(Put(0, 0, 200, 60)).Op(Box(0, 0, 5, 5));
    // All three ops are shared and the put is large enough, so the answer of 0 comes from nothing
    // being left to draw.
    EXPECT_EQ(StartToKeep(same.record, same.record, FrameWidth, FrameHeight), 0u);
}

TEST(FrameRecord, ChangedPartsAreSmallWhileTheyHoldLessThanHalfTheFrame) {
    struct Case {
        const char* name;
        std::vector<SDL_Rect> parts;
        bool small;
    };
    // The areas are added up and must stay below 10000. The first two bands make 4950 + 5000 =
    // 9950, which is small; the next two make exactly 10000, which is not.
    const Case cases[] = {
        {"None", {}, true},
        {"OneBox", {{10, 10, 40, 30}}, true},
        {"TwoBandsJustUnderHalf", {{0, 0, 99, 50}, {100, 50, 100, 50}}, true},
        {"TwoBandsMakingHalf", {{0, 0, 100, 50}, {100, 50, 100, 50}}, false},
        {"TheWholeFrame", {Frame}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChangedPartsAreSmall(c.parts, FrameWidth, FrameHeight), c.small) << c.name;
}

TEST(FrameRecord, AKeptStartIsHeldWhenTheFrameBeginsWithAllItsOps) {
    const Built kept = Built().Op(ClearOp{1}).Op(Put(0, 0, 200, 60));
    // The answer is the number of ops the kept pixels stand for, so drawing can go on from op 2.
    EXPECT_EQ(HeldStart(Built(kept).Op(Box(1, 1, 2, 2)).record, kept.record), 2u);
    // It is all or nothing: the clear still matches, but the put is one pixel taller, so the
    // result is 0 and not 1. The kept pixels already contain the put and cannot serve for the
    // clear alone.
    EXPECT_EQ(
        HeldStart(Built().Op(ClearOp{1}).Op(Put(0, 0, 200, 61)).Op(Box(1, 1, 2, 2)).record, kept.record), 0u);
    EXPECT_EQ(HeldStart(Built().Op(ClearOp{1}).record, kept.record), 0u);
    // An empty record means no start is kept, and that must not count as a match.
    EXPECT_EQ(HeldStart(kept.record, FrameRecord{}), 0u);
}

TEST(FrameRecord, StripsAreBlendedFromTheKeptStartUntilAnOpDrawsOverThem) {
    constexpr std::uint32_t Translucent = 0x80FFFFFF;
    // Ops 0 and 1 are the kept start; 2 and 4 are full-width translucent strips; 3 draws over the rows of 4.
    const Built frame = Built()
                            .Op(ClearOp{1})
                            .Op(Put(0, 0, 200, 100))
                            .Op(Box(0, 10, 200, 20, Translucent))
                            .Op(Box(50, 60, 60, 70))
                            .Op(Box(0, 55, 200, 65, Translucent))
                            .Op(Box(0, 80, 200, 90, Translucent));
    // One plan is used for all the calls below, so each call has to replace what the last one
    // left. The second call would otherwise still show two strips.
    AfterStart plan;
    PlanAfterStart(frame.record, 2, true, Frame, Lookups, plan);
    // Op 3 covers rows 60 to 70 and op 4 rows 55 to 65, so op 4 would have to blend over pixels
    // that are no longer those of the kept start. Op 5, in rows 80 to 90, meets nothing drawn
    // before it and is picked, although an earlier strip was refused.
    ASSERT_EQ(plan.strips.size(), 2u);
    EXPECT_EQ(plan.strips[0].op, 2u);
    EXPECT_TRUE(plan.strips[0].rows == SDL_Rect({0, 10, 200, 10}));
    EXPECT_EQ(plan.strips[1].op, 5u);
    // Takes in strips and other ops alike: from row 10, where op 2 begins, to row 90, where op 5
    // ends, across the full width.
    EXPECT_TRUE(plan.drawnOver == SDL_Rect({0, 10, 200, 80})) << Show(plan.drawnOver);

    // Without leave to pick strips, the same ops still draw over the same rows.
    PlanAfterStart(frame.record, 2, false, Frame, Lookups, plan);
    EXPECT_TRUE(plan.strips.empty());
    EXPECT_TRUE(plan.drawnOver == SDL_Rect({0, 10, 200, 80})) << Show(plan.drawnOver);

    // A clip, even within the start, would cut the strips after it.
    const Built clipped = Built()
                              .Op(ClearOp{1})
                              .Op(ClipOp{0, 0, 200, 50})
                              .Op(Put(0, 0, 200, 100))
                              .Op(Box(0, 10, 200, 20, Translucent));
    // The clip counts among the ops of the start, so the ops after it begin at 3.
    PlanAfterStart(clipped.record, 3, true, Frame, Lookups, plan);
    EXPECT_TRUE(plan.strips.empty());
    EXPECT_TRUE(plan.drawnOver == SDL_Rect({0, 10, 200, 10})) << Show(plan.drawnOver);

    // An op that may draw anywhere: the whole frame is drawn over; the strips before it stay picked.
    PlanAfterStart(Built(frame).Op(Put(0, 0, 0, 0, Picture, 1)).record, 2, true, Frame, Lookups, plan);
    // The added put names a version that PictureSize refuses and gives no size, so its reach is
    // unknown. It comes after ops 2 and 5, which were already picked.
    EXPECT_EQ(plan.strips.size(), 2u);
    EXPECT_TRUE(plan.drawnOver == Frame) << Show(plan.drawnOver);
}

TEST(FrameRecord, AStripIsAFullWidthTranslucentSolidBoxOfEnoughPixels) {
    struct Case {
        const char* name;
        BoxOp box;
        bool strip;
    };
    BoxOp turned = Box(0, 10, 200, 20, 0x80FFFFFF);
    turned.transform = Turned();
    // The box must cover the frame from edge to edge but may run past it: -10 to 300 will do, 1 to
    // 200 will not. Ten rows of 200 are 2000 pixels and enough; five rows are 1000 and too few.
    const Case cases[] = {
        {"Strip", Box(0, 10, 200, 20, 0x80FFFFFF), true},
        {"WiderThanTheFrame", Box(-10, 10, 300, 20, 0x80FFFFFF), true},
        {"Opaque", Box(0, 10, 200, 20, 0xFFFFFFFF), false},
        {"NotTheFullWidth", Box(1, 10, 200, 20, 0x80FFFFFF), false},
        {"TooFewPixels", Box(0, 10, 200, 15, 0x80FFFFFF), false},
        {"Outlined", Box(0, 10, 200, 20, 0x80FFFFFF, 1), false},
        {"Turned", turned, false},
    };
    for (const Case& c : cases) {
        SDL_Rect rows = {};
        EXPECT_EQ(IsStrip(c.box, FrameWidth, FrameHeight, rows), c.strip) << c.name;
    }
}

TEST(FrameRecord, PartsAreDrawnApartOnlyWhenTargetsAreDrawnBeforeTheyArePut) {
    // The target is filled first, the drawing then goes back to the frame, and only after that is
    // the target put.
    const Built before = Built()
                             .Op(ClearOp{1})
                             .Op(DrawIntoOp{{Target, 1}, 0}, false)
                             .Op(Box(0, 0, 5, 5), false)
                             .Op(FrameTargetOp{})
                             .Op(Put(0, 0, 50, 50, Target, 1));
    EXPECT_TRUE(TargetsDrawnBeforePut(before.record, Lookups));
    // Here the target is drawn into again after its put. Once all the targets are drawn, it no
    // longer holds what that put showed, so the put cannot be repeated for one part of the frame.
    const Built after = Built(before).Op(DrawIntoOp{{Target, 2}, 0}, false).Op(FlushOp{}, false);
    EXPECT_FALSE(TargetsDrawnBeforePut(after.record, Lookups));
    // A flush outside the frame after the put changes no target, so this isolates the new drawing
    // into the target as what made the answer false.
    EXPECT_TRUE(TargetsDrawnBeforePut(Built(before).Op(FlushOp{}, false).record, Lookups));
}

TEST(FrameRecord, OnlyOpsKnownToReachOutsideTheLimitArePassedOver) {
    const SDL_Rect limit = {0, 0, 50, 50};
    const Built ops = Built()
                          .Op(ClearOp{1})
                          .Op(Box(60, 60, 70, 70))
                          .Op(Box(40, 40, 70, 70))
                          .Op(Box(60, 60, 70, 70), false)
                          .Op(Put(60, 60, 0, 0, Picture, 1))
                          .Op(ClipOp{60, 60, 70, 70});
    // The clear and the put of a refused version have no known reach, so they must be drawn. The
    // box from 40 to 70 overlaps the limit in its first ten pixels each way. The fourth op is the
    // same box as the second but goes into a target, where the frame's limit does not apply. The
    // clip lies outside the limit but affects the ops after it, so it is kept.
    const bool passedOver[] = {false, true, false, false, false, false};
    for (std::size_t i = 0; i < ops.record.ops.size(); ++i)
        EXPECT_EQ(MissesFrameLimit(ops.record.ops[i], ops.record.frame, limit, Lookups), passedOver[i]) << i;
}

} // namespace
