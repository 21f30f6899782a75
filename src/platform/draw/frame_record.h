// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Frame records: a frame's drawing calls with everything that decides their pixels, and what is worked out
// from two of them before anything is rasterised: whether they draw the same, where an op may set pixels,
// where a frame differs from the one on screen, which leading ops to keep as pixels and which strips to
// blend from them. Drawing's own (src/platform/draw/).
#pragma once

#include "platform/draw.h"
#include "platform/draw/tessellate.h"
#include "platform/draw_shared.h"

#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace draw {

// A bitmap as a record names it: its slot and the version of the picture the slot held (0: no bitmap).
struct BitmapRef {
    D2BitmapId id = 0;
    std::uint64_t version = 0;
    bool operator==(const BitmapRef&) const = default;
};

// A brush with the version of its bitmap.
struct PaintRef {
    D2Paint paint{};
    std::uint64_t version = 0;
    bool operator==(const PaintRef&) const = default;
};

struct ClearOp {
    std::uint32_t colour = 0;
    bool operator==(const ClearOp&) const = default;
};
struct PutOp {
    BitmapRef bitmap;
    double x = 0, y = 0, w = 0, h = 0, opacity = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    int interpolation = 0;
    Transform transform;
    bool operator==(const PutOp&) const = default;
};
struct BoxOp {
    double left = 0, top = 0, right = 0, bottom = 0, outline = 0;
    PaintRef brush;
    Transform transform;
    bool operator==(const BoxOp&) const = default;
};
struct GeometryOp {
    std::size_t first = 0, count = 0; // the corners in the record's point store: count xs, then count ys
    PaintRef brush;
    Transform transform;
    bool operator==(const GeometryOp&) const = default;
};
struct TextCall {
    TextOp text;
    Transform transform;
    bool operator==(const TextCall&) const = default;
};
struct DrawIntoOp {
    BitmapRef target;
    std::uint32_t colour = 0;
    bool operator==(const DrawIntoOp&) const = default;
};
struct ClipOp {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ClipOp&) const = default;
};
struct FrameTargetOp {
    bool operator==(const FrameTargetOp&) const = default;
};
struct FlushOp {
    bool operator==(const FlushOp&) const = default;
};
using DrawOp =
    std::variant<ClearOp, PutOp, BoxOp, GeometryOp, TextCall, DrawIntoOp, ClipOp, FrameTargetOp, FlushOp>;

// An op and whether it changes the frame's pixels. Drawing into a target bitmap does not: what it makes is
// the version of the target that the frame's puts name. Nor do starting and ending that drawing, or a flush.
struct RecordedOp {
    DrawOp op;
    bool intoFrame = true;
    bool operator==(const RecordedOp&) const = default;
};

// Polygon corners and the texts' UTF-8 bytes that ops refer to.
struct OpData {
    std::vector<double> points;
    std::string texts;
    bool operator==(const OpData&) const = default;
    void clear() { points.clear(), texts.clear(); }
};

struct FrameRecord {
    std::vector<RecordedOp> ops;
    OpData frame, targets; // of the ops into the frame, and of those into target bitmaps
    void clear() { ops.clear(), frame.clear(), targets.clear(); }
};

// What planning over records asks of the bitmap slots and of text drawing, which the records only name.
struct RecordLookups {
    // The picture's size in pixels while its slot still holds the version named; false when it does not.
    bool (*pictureSize)(const BitmapRef& picture, int& width, int& height) = nullptr;
    // Whether the bitmap is an off-screen target.
    bool (*isTarget)(D2BitmapId bitmap) = nullptr;
    // Where a text drawn unturned may set pixels (empty when it sets none).
    SDL_Rect (*textReach)(const TextOp& text, std::string_view utf8) = nullptr;
};

// A full-width strip of the frame being rasterised that is blended straight from its kept start: its index in
// the record's ops and its rows (x 0, the frame's width).
struct Strip {
    std::size_t op = 0;
    SDL_Rect rows = {};
};

// What the ops after a kept start do: where they may draw, and the strips among them to blend from it.
struct AfterStart {
    std::vector<Strip> strips;     // in the order of their ops
    SDL_Rect drawnOver = {};       // of the frame; the whole frame when one of them could draw anywhere
    std::vector<SDL_Rect> reached; // room for the walk: where the ops after the start have drawn so far
};

// Fewer pixels than this are left to SDL's fill and copy paths: they cost about as much as reading the
// pixels back.
constexpr int LeastBlendedPixels = 1024;

// Whether two ops into the frame, each read with its own record's data, draw the same; with anyVersion, puts
// of the same bitmap that differ only in the version of its picture count as the same.
bool SameFrameOp(const DrawOp& a, const OpData& aData, const DrawOp& b, const OpData& bData, bool anyVersion);
// How many leading ops into the frame two records share.
std::size_t SharedStart(const FrameRecord& a, const FrameRecord& b, bool anyVersion);
std::size_t FrameOpCount(const FrameRecord& record);
// Whether two records draw the same frame: the same ops into the frame, in the same order.
bool SamePicture(const FrameRecord& a, const FrameRecord& b);
SDL_FRect SdlBox(double left, double top, double right, double bottom);
// The pixels SDL's software renderer fills for a box: its corners cut to whole pixels towards zero, at least
// one pixel each way.
SDL_Rect SdlsCover(const SDL_FRect& box);
// Ops that set pixels, unlike those that only say where drawing goes.
bool DrawsPixels(const DrawOp& op);
// The pixels of a frame of frameWidth x frameHeight that a put or a box covers; 0 for the other ops, which
// are seldom large.
double CoveredArea(const DrawOp& op, int frameWidth, int frameHeight);
// How many of the frame's leading ops a kept start drawn from the `kept` ops holds the pixels of; 0 when it
// holds another start.
std::size_t HeldStart(const FrameRecord& frame, const FrameRecord& kept);
// Whether the parts where a frame of frameWidth x frameHeight differs from the one presented hold less than
// the share of the frame that a kept start must cover: drawing them alone then costs less than drawing the
// frame from a kept start.
bool ChangedPartsAreSmall(const std::vector<SDL_Rect>& parts, int frameWidth, int frameHeight);
// How many of the frame's leading ops to keep as pixels: those it shares with the last drawn frame, a picture
// drawn anew (the sky) counting as the same, since the next frames may well repeat it; only when they put at
// least half the frame's area and more ops follow them. 0: none.
std::size_t StartToKeep(const FrameRecord& frame, const FrameRecord& last, int frameWidth, int frameHeight);
// The pixels a box filled with a solid colour and no outline covers; false when it covers none.
bool SolidBoxCover(const BoxOp& box, SDL_Rect& covered);
// The rows a box op fills when it is a strip to blend from a kept start: solid, translucent, unturned,
// without an outline, of at least LeastBlendedPixels and the frame's full width. False for any other op.
bool IsStrip(const DrawOp& op, int frameWidth, int frameHeight, SDL_Rect& rows);
// Where an op into the frame, read with its record's data, may set the frame's pixels (empty for an op that
// sets none); false when that is not known.
bool ReachOf(const DrawOp& op, const OpData& data, const RecordLookups& lookups, SDL_Rect& reach);
// Grows `around` to hold `reach` as well; an empty rectangle holds nothing.
void GrowAround(SDL_Rect& around, const SDL_Rect& reach);
// Adds `reach` to the parts, merging parts whose bounds hold no more pixels than the two do apart (one within
// the other, or side by side in line), so that a frame's changed bands around the board stay apart.
void AddChangedPart(std::vector<SDL_Rect>& parts, SDL_Rect reach);
// Sets `parts` to where the frame `now` may differ from the one the window shows (`shown`; null when what it
// shows is not known): none, a few parts of `frame`, or the whole frame. Walking both records op by op, the
// two frames hold the same pixels but where ops that differ draw, in one frame or the other: an op the same
// in both changes each pixel by what was under it, so it leaves pixels that were the same the same (the score
// table's OK button under its rippling lines). Where the ops differ in a change of target, which ends a clip,
// what follows may be clipped otherwise: the whole frame.
void FindChangedParts(const FrameRecord& now, const FrameRecord* shown, const SDL_Rect& frame,
                      const RecordLookups& lookups, std::vector<SDL_Rect>& parts);
// Walks the record's ops after its first `start` ops into the frame, before they are rasterised: notes where
// they may draw and, with strips, picks the strips to blend from the kept start, those that no op after the
// start has drawn over yet. One that could draw anywhere ends the walk.
void PlanAfterStart(const FrameRecord& record, std::size_t start, bool strips, const SDL_Rect& frame,
                    const RecordLookups& lookups, AfterStart& plan);
// Whether each target bitmap the frame puts is drawn into before the first put of one: the frame can then be
// rasterised part by part, what goes into target bitmaps with the first part.
bool TargetsDrawnBeforePut(const FrameRecord& record, const RecordLookups& lookups);
// Whether an op into the frame can be passed over in a frame rasterised within `limit`: it sets pixels only
// where it is known to reach, and that lies outside the limit.
bool MissesFrameLimit(const RecordedOp& recorded, const OpData& data, const SDL_Rect& limit,
                      const RecordLookups& lookups);

} // namespace draw
