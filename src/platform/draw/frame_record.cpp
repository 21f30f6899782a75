// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/frame_record.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace draw {

namespace {

// A start is kept only when its ops put at least this share of the frame's area.
constexpr double KeptStartLeastArea = 0.5;
// FindChangedParts keeps up to eight separate rectangles; a ninth makes it replace them all with
// the one box around them.
constexpr std::size_t MostChangedParts = 8;

// A rectangle holding the corners (xs[i], ys[i]), grown by a pixel for smoothing.
SDL_Rect AroundCorners(const double* xs, const double* ys, std::size_t count) {
    // Needs at least one corner: the first one replaces all four infinities, which have no int
    // value should they remain.
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (std::size_t i = 0; i < count; ++i)
        left = std::min(left, xs[i]), top = std::min(top, ys[i]), right = std::max(right, xs[i]),
        bottom = std::max(bottom, ys[i]);
    // Rounds outwards first, then adds the pixel on each side: corners from 10.2 to 20.5 give x =
    // 9 and a right edge of 22, so a width of 13.
    const int x = int(std::floor(left)) - 1, y = int(std::floor(top)) - 1;
    return {x, y, int(std::ceil(right)) + 1 - x, int(std::ceil(bottom)) + 1 - y};
}

// The index of the first op into the frame at or after op i of the record.
std::size_t FrameOpAt(const FrameRecord& record, std::size_t i) {
    while (i < record.ops.size() && !record.ops[i].intoFrame) ++i;
    // Equals ops.size() when no further op goes into the frame; callers test for that before they
    // index.
    return i;
}

// The index of the op into the frame that follows the record's first `count` ones.
std::size_t FrameOpAfter(const FrameRecord& record, std::size_t count) {
    std::size_t i = FrameOpAt(record, 0);
    // Each step moves past one frame op and over any target ops behind it: with the ops frame,
    // target, frame and a count of 1, the result is index 2.
    for (; count > 0 && i < record.ops.size(); --count) i = FrameOpAt(record, i + 1);
    return i;
}

// The area of a rectangle, in pixels.
long AreaOf(const SDL_Rect& r) {
    return long(r.w) * r.h;
}

} // namespace

// The op itself holds only offsets into its record's points or texts, so equal ops must still have
// that data compared. With anyVersion, two puts match even if their bitmap has got a new picture
// in between; all their other fields must still be equal.
bool SameFrameOp(const DrawOp& a, const OpData& aData, const DrawOp& b, const OpData& bData,
                 bool anyVersion) {
    const auto *aPut = std::get_if<PutOp>(&a), *bPut = std::get_if<PutOp>(&b);
    if (anyVersion && aPut && bPut) {
        PutOp other = *bPut;
        other.bitmap.version = aPut->bitmap.version;
        return *aPut == other;
    }
    if (a != b) return false;
    // Equal ops so far stored equal amounts of data, so the same offsets name each one's own.
    if (const auto* figure = std::get_if<GeometryOp>(&a)) {
        // A figure's points are stored as all its xs followed by all its ys, hence twice the
        // count: first = 10 and count = 3 compares the doubles 10 to 15.
        const auto from = std::ptrdiff_t(figure->first), to = from + 2 * std::ptrdiff_t(figure->count);
        return std::equal(aData.points.begin() + from, aData.points.begin() + to,
                          bData.points.begin() + from);
    }
    if (const auto* text = std::get_if<TextCall>(&a))
        return std::string_view(aData.texts).substr(text->text.first, text->text.length) ==
               std::string_view(bData.texts).substr(text->text.first, text->text.length);
    return true;
}

// Walks both records in step, passing over ops that go into target bitmaps, and stops at the first
// pair that differs. The result counts frame ops and is not an index into ops; FrameOpAfter turns
// it into one.
std::size_t SharedStart(const FrameRecord& a, const FrameRecord& b, bool anyVersion) {
    auto intoFrame = [](const RecordedOp& op) { return op.intoFrame; };
    auto i = std::find_if(a.ops.begin(), a.ops.end(), intoFrame),
         j = std::find_if(b.ops.begin(), b.ops.end(), intoFrame);
    std::size_t shared = 0;
    while (i != a.ops.end() && j != b.ops.end() && SameFrameOp(i->op, a.frame, j->op, b.frame, anyVersion)) {
        ++shared;
        i = std::find_if(i + 1, a.ops.end(), intoFrame);
        j = std::find_if(j + 1, b.ops.end(), intoFrame);
    }
    return shared;
}

std::size_t FrameOpCount(const FrameRecord& record) {
    return std::size_t(std::count_if(record.ops.begin(), record.ops.end(),
                                     [](const RecordedOp& op) { return op.intoFrame; }));
}

// The counts must agree as well: if b repeats all of a and then draws more, the shared start alone
// would still equal a's count.
bool SamePicture(const FrameRecord& a, const FrameRecord& b) {
    if (a.frame != b.frame) return false;
    const std::size_t count = FrameOpCount(a);
    return count == FrameOpCount(b) && SharedStart(a, b, false) == count;
}

SDL_FRect SdlBox(double left, double top, double right, double bottom) {
    return {float(left), float(top), float(right - left), float(bottom - top)};
}

// Position and size are each cut to whole numbers on their own, and a size never falls below one
// pixel: x = 10.7 with w = 5.9 covers the columns 10 to 14, and w = 0.4 still covers column 10.
SDL_Rect SdlsCover(const SDL_FRect& box) {
    return {int(box.x), int(box.y), std::max(int(box.w), 1), std::max(int(box.h), 1)};
}

// The ops left out, such as clips and flushes, put no pixels themselves but can matter to others,
// so MissesFrameLimit must not let them be passed over.
bool DrawsPixels(const DrawOp& op) {
    return std::holds_alternative<ClearOp>(op) || std::holds_alternative<PutOp>(op) ||
           std::holds_alternative<BoxOp>(op) || std::holds_alternative<GeometryOp>(op) ||
           std::holds_alternative<TextCall>(op);
}

// An estimate that only puts and boxes add to; other ops keep the zero edges and give 0, as does a
// put whose size is left at zero. Rotation is not taken into account.
double CoveredArea(const DrawOp& op, int frameWidth, int frameHeight) {
    double left = 0, top = 0, right = 0, bottom = 0;
    if (const auto* put = std::get_if<PutOp>(&op)) {
        left = put->x, top = put->y, right = put->x + put->w, bottom = put->y + put->h;
    } else if (const auto* box = std::get_if<BoxOp>(&op)) {
        left = box->left, top = box->top, right = box->right, bottom = box->bottom;
    }
    // Cuts the op to the frame: in a frame 800 wide, a put at x = -50 with w = 200 counts 150
    // columns.
    const double width = std::min(right, double(frameWidth)) - std::max(left, 0.0);
    const double height = std::min(bottom, double(frameHeight)) - std::max(top, 0.0);
    // Both signs are tested, since an op off the frame in both directions has two negative sizes
    // whose product would be positive.
    return width > 0 && height > 0 ? width * height : 0;
}

// All or nothing: a kept start is of use only if the frame begins with every one of its ops,
// bitmap versions included, because its pixels already hold them all. The shared count covers
// frame ops only, so a kept record with any other op in it never matches.
std::size_t HeldStart(const FrameRecord& frame, const FrameRecord& kept) {
    const std::size_t held = kept.ops.size();
    if (held == 0) return 0;
    return SharedStart(frame, kept, false) == held ? held : 0;
}

// Overlapping parts count twice, and exactly half is no longer small: in a frame of 800 x 600 the
// sum must stay below 240000 pixels.
bool ChangedPartsAreSmall(const std::vector<SDL_Rect>& parts, int frameWidth, int frameHeight) {
    long area = 0;
    for (const SDL_Rect& part : parts) area += AreaOf(part);
    return area < KeptStartLeastArea * frameWidth * frameHeight;
}

std::size_t StartToKeep(const FrameRecord& frame, const FrameRecord& last, int frameWidth, int frameHeight) {
    // Versions are ignored here, so a bitmap that gets a new picture does not by itself end the
    // start.
    const std::size_t shared = SharedStart(frame, last, true);
    // With no op of this frame left after the shared ones, there is no start to tell apart from
    // the rest.
    if (shared >= FrameOpCount(frame)) return 0;
    double area = 0;
    std::size_t counted = 0;
    // Needs no test for the end: the frame has more than `shared` ops into the frame, so the count
    // is reached first.
    for (auto op = frame.ops.begin(); counted < shared; ++op) {
        if (!op->intoFrame) continue;
        ++counted;
        if (!std::holds_alternative<ClearOp>(op->op)) area += CoveredArea(op->op, frameWidth, frameHeight);
    }
    return area >= KeptStartLeastArea * frameWidth * frameHeight ? shared : 0;
}

// Edges may come in either order. An empty box returns false and leaves `covered` as it was, so a
// caller that ignores the result must have set it beforehand.
bool SolidBoxCover(const BoxOp& box, SDL_Rect& covered) {
    const double left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    const double top = std::min(box.top, box.bottom), bottom = std::max(box.top, box.bottom);
    if (right <= left || bottom <= top) return false;
    covered = SdlsCover(SdlBox(left, top, right, bottom));
    return true;
}

bool IsStrip(const DrawOp& op, int frameWidth, int frameHeight, SDL_Rect& rows) {
    const auto* box = std::get_if<BoxOp>(&op);
    if (!box || box->transform.rotated || box->outline > 0 || box->brush.paint.kind != D2Paint::Kind::Solid)
        return false;
    const SDL_Color colour = ColourOf(box->brush.paint.colour, box->brush.paint.opacity);
    const SDL_Rect frame = {0, 0, frameWidth, frameHeight};
    SDL_Rect covered = {};
    // Alpha 0 changes nothing and alpha 255 replaces what is below, so neither has anything to
    // blend.
    if (colour.a == 0 || colour.a == 255 || !SolidBoxCover(*box, covered)) return false;
    if (!SDL_IntersectRect(&covered, &frame, &rows)) return false;
    return rows.x == 0 && rows.w == frameWidth && rows.w * rows.h >= LeastBlendedPixels;
}

// False means the reach cannot be told, and callers must then assume the op may change anything;
// `reach` is not to be used in that case. True with an empty reach means that the op sets no
// pixels. The reach is not cut to the frame.
bool ReachOf(const DrawOp& op, const OpData& data, const RecordLookups& lookups, SDL_Rect& reach) {
    reach = {};
    if (const auto* put = std::get_if<PutOp>(&op)) {
        if (put->transform.rotated) return false;
        if (put->bitmap.id == 0) return true; // no bitmap: draws nothing
        // A zero in either number of a pair stands for the whole pair: a missing source size
        // becomes the picture's, a missing drawn size the source's. A 64 x 32 picture put at (10,
        // 20) with all four zero reaches from (9, 19), 66 x 34 pixels with the smoothing margin.
        const bool naturalSize = put->sw == 0 || put->sh == 0 || put->w == 0 || put->h == 0;
        int width = 0, height = 0;
        // An earlier frame's picture may have left its slot since: its size is then no longer known.
        if (naturalSize && !(lookups.pictureSize && lookups.pictureSize(put->bitmap, width, height)))
            return false;
        const double sw = put->sw == 0 || put->sh == 0 ? width : put->sw;
        const double sh = put->sw == 0 || put->sh == 0 ? height : put->sh;
        const double w = put->w == 0 || put->h == 0 ? sw : put->w,
                     h = put->w == 0 || put->h == 0 ? sh : put->h;
        const double xs[2] = {put->x, put->x + w}, ys[2] = {put->y, put->y + h};
        reach = AroundCorners(xs, ys, 2);
        return true;
    }
    if (const auto* box = std::get_if<BoxOp>(&op)) {
        if (box->outline <= 0 && box->brush.paint.kind == D2Paint::Kind::Solid) {
            // The result can be ignored: an empty box leaves the empty reach set at the top.
            SolidBoxCover(*box, reach);
        } else {
            // Half of an outline lies outside the box's edges: left = 10, right = 50 and an
            // outline of 4 give 8 to 52, before the extra pixel.
            const double half = std::max(box->outline, 0.0) / 2;
            const double xs[2] = {box->left - half, box->right + half},
                         ys[2] = {box->top - half, box->bottom + half};
            reach = AroundCorners(xs, ys, 2);
        }
        return !box->transform.rotated;
    }
    if (const auto* geometry = std::get_if<GeometryOp>(&op)) {
        const double* xs = data.points.data() + geometry->first;
        reach = AroundCorners(xs, xs + geometry->count, geometry->count);
        return !geometry->transform.rotated;
    }
    if (const auto* text = std::get_if<TextCall>(&op)) {
        const std::string_view utf8 =
            std::string_view(data.texts).substr(text->text.first, text->text.length);
        if (!lookups.textReach) return false;
        reach = lookups.textReach(text->text, utf8);
        return !text->transform.rotated;
    }
    // A clear or a clip is not bounded by a box of its own, so its reach counts as unknown; what
    // remains, such as a flush, sets no pixels.
    return !std::holds_alternative<ClearOp>(op) && !std::holds_alternative<ClipOp>(op);
}

void GrowAround(SDL_Rect& around, const SDL_Rect& reach) {
    if (reach.w <= 0 || reach.h <= 0) return;
    if (around.w > 0 && around.h > 0)
        SDL_UnionRect(&around, &reach, &around);
    else
        around = reach;
}

// Joins two rectangles when the box around both is no larger than their areas together. Two 10 x
// 10 parts side by side become one of 20 x 10; with a gap of 10 between them the box would have
// 300 pixels against 200, so they stay apart. Parts kept apart may still overlap.
void AddChangedPart(std::vector<SDL_Rect>& parts, SDL_Rect reach) {
    if (reach.w <= 0 || reach.h <= 0) return;
    for (std::size_t i = 0; i < parts.size();) {
        SDL_Rect both = {};
        SDL_UnionRect(&parts[i], &reach, &both);
        if (AreaOf(both) > AreaOf(parts[i]) + AreaOf(reach)) {
            ++i;
            continue;
        }
        reach = both;
        parts.erase(parts.begin() + std::ptrdiff_t(i));
        // The grown rectangle may now join parts it was too far from before, so the search starts
        // again; it ends because each join removes a part.
        i = 0;
    }
    parts.push_back(reach);
}

// Leaves `parts` empty when both records draw the same, and holding the whole frame when nothing
// is shown or a difference cannot be bounded. After the shared start, ops are paired by position,
// so one inserted op makes the later pairs differ too: that can enlarge the result but misses
// nothing.
void FindChangedParts(const FrameRecord& now, const FrameRecord* shown, const SDL_Rect& frame,
                      const RecordLookups& lookups, std::vector<SDL_Rect>& parts) {
    parts.assign(1, frame);
    if (!shown) return;
    const FrameRecord& was = *shown;
    parts.clear();
    const std::size_t shared = SharedStart(now, was, false);
    std::size_t nowAt = FrameOpAfter(now, shared), wasAt = FrameOpAfter(was, shared);
    while (nowAt < now.ops.size() || wasAt < was.ops.size()) {
        // Null once a record has run out; the ops left in the other one still add their reaches.
        const DrawOp* nowOp = nowAt < now.ops.size() ? &now.ops[nowAt].op : nullptr;
        const DrawOp* wasOp = wasAt < was.ops.size() ? &was.ops[wasAt].op : nullptr;
        if (nowOp) nowAt = FrameOpAt(now, nowAt + 1);
        if (wasOp) wasAt = FrameOpAt(was, wasAt + 1);
        if (nowOp && wasOp && SameFrameOp(*nowOp, now.frame, *wasOp, was.frame, false)) continue;
        // A differing pair with a target op in it gives up on parts. Where only one record still
        // has ops, such an op passes with an empty reach.
        const bool targetChanged = (nowOp && std::holds_alternative<FrameTargetOp>(*nowOp)) ||
                                   (wasOp && std::holds_alternative<FrameTargetOp>(*wasOp));
        SDL_Rect nowReach = {}, wasReach = {};
        if ((targetChanged && nowOp && wasOp) || (nowOp && !ReachOf(*nowOp, now.frame, lookups, nowReach)) ||
            (wasOp && !ReachOf(*wasOp, was.frame, lookups, wasReach))) {
            parts.assign(1, frame);
            return;
        }
        // Both places count: a picture moved from x = 10 to x = 200 must be drawn at the new one,
        // and what lay under it drawn again at the old one.
        for (const SDL_Rect& reach : {nowReach, wasReach}) {
            SDL_Rect inFrame = {};
            if (SDL_IntersectRect(&reach, &frame, &inFrame)) AddChangedPart(parts, inFrame);
        }
    }
    if (parts.size() <= MostChangedParts) return;
    SDL_Rect around = {};
    for (const SDL_Rect& part : parts) GrowAround(around, part);
    parts.assign(1, around);
}

// `start` counts ops into the frame, while a strip's index counts all ops of the record. If some
// op's reach is unknown, planning stops there with the whole frame as drawn over, and the strips
// and reaches found before it stay in the plan.
void PlanAfterStart(const FrameRecord& record, std::size_t start, bool strips, const SDL_Rect& frame,
                    const RecordLookups& lookups, AfterStart& plan) {
    plan.strips.clear();
    plan.reached.clear();
    SDL_Rect drawn = {};
    std::size_t frameOps = 0;
    for (std::size_t i = 0; i < record.ops.size(); ++i) {
        const RecordedOp& recorded = record.ops[i];
        if (!recorded.intoFrame) continue;
        // Must come before the start is passed over, since a clip set within the start still holds
        // for the ops after it.
        if (std::holds_alternative<ClipOp>(recorded.op)) strips = false; // it would cut the strips after it
        if (++frameOps <= start) continue;
        SDL_Rect rows = {}, reach = {};
        const auto drawnOver = [&rows](const SDL_Rect& r) { return SDL_HasIntersection(&rows, &r); };
        // A strip must not overlap anything drawn after the start and before it, earlier strips
        // included, as those are in `reached` too.
        if (strips && IsStrip(recorded.op, frame.w, frame.h, rows) &&
            std::none_of(plan.reached.begin(), plan.reached.end(), drawnOver)) {
            plan.strips.push_back({i, rows});
            reach = rows;
        } else if (!ReachOf(recorded.op, record.frame, lookups, reach)) {
            plan.drawnOver = frame;
            return;
        }
        if (reach.w <= 0 || reach.h <= 0) continue;
        plan.reached.push_back(reach);
        GrowAround(drawn, reach);
    }
    if (!SDL_IntersectRect(&drawn, &frame, &plan.drawnOver)) plan.drawnOver = {};
}

// False as soon as anything is drawn into a target after some target was put into the frame, even
// if the two are different bitmaps. When it is true, all drawing into targets can be done ahead of
// the frame's puts of them without changing what those show.
bool TargetsDrawnBeforePut(const FrameRecord& record, const RecordLookups& lookups) {
    bool targetPut = false;
    for (const RecordedOp& recorded : record.ops) {
        const bool intoTarget = !recorded.intoFrame && !std::holds_alternative<FlushOp>(recorded.op);
        if (intoTarget && targetPut) return false;
        const auto* put = std::get_if<PutOp>(&recorded.op);
        if (recorded.intoFrame && put && lookups.isTarget && lookups.isTarget(put->bitmap.id))
            targetPut = true;
    }
    return true;
}

// True only when the op surely leaves the limit's pixels alone. An unknown reach gives false, so
// the op is still drawn; an empty reach intersects nothing and gives true.
bool MissesFrameLimit(const RecordedOp& recorded, const OpData& data, const SDL_Rect& limit,
                      const RecordLookups& lookups) {
    SDL_Rect reach = {};
    return recorded.intoFrame && DrawsPixels(recorded.op) && !std::holds_alternative<ClearOp>(recorded.op) &&
           ReachOf(recorded.op, data, lookups, reach) && !SDL_HasIntersection(&reach, &limit);
}

} // namespace draw
