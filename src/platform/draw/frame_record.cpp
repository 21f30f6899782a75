// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/draw/frame_record.h"

#include "platform/draw/draw_local.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

namespace draw {

namespace {

// A start is kept only when its ops put at least this share of the frame's area; one kept and never used is
// not kept again until this many frames were drawn (a game at rest changes its sky in every drawn frame).
constexpr double KeptStartLeastArea = 0.5;
constexpr long KeptStartRetryFrames = 60;
constexpr std::size_t MostChangedParts = 8;
std::vector<SDL_Rect> Reached; // scratch: where the ops after the start have drawn so far

// A rectangle holding the points, grown by a pixel for smoothing.
SDL_Rect AroundPoints(std::span<const Point> points) {
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const Point& p : points)
        left = std::min(left, p.x), top = std::min(top, p.y), right = std::max(right, p.x),
        bottom = std::max(bottom, p.y);
    const int x = int(std::floor(left)) - 1, y = int(std::floor(top)) - 1;
    return {x, y, int(std::ceil(right)) + 1 - x, int(std::ceil(bottom)) + 1 - y};
}

// The index of the first op into the frame at or after op i of the record.
std::size_t FrameOpAt(const FrameRecord& record, std::size_t i) {
    while (i < record.ops.size() && !record.ops[i].intoFrame) ++i;
    return i;
}

// The index of the op into the frame that follows the record's first `count` ones.
std::size_t FrameOpAfter(const FrameRecord& record, std::size_t count) {
    std::size_t i = FrameOpAt(record, 0);
    for (; count > 0 && i < record.ops.size(); --count) i = FrameOpAt(record, i + 1);
    return i;
}

// The area of a rectangle, in pixels.
long AreaOf(const SDL_Rect& r) {
    return long(r.w) * r.h;
}

} // namespace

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
        const auto from = std::ptrdiff_t(figure->first), to = from + 2 * std::ptrdiff_t(figure->count);
        return std::equal(aData.points.begin() + from, aData.points.begin() + to,
                          bData.points.begin() + from);
    }
    if (const auto* text = std::get_if<TextCall>(&a))
        return std::string_view(aData.texts).substr(text->text.first, text->text.length) ==
               std::string_view(bData.texts).substr(text->text.first, text->text.length);
    return true;
}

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

bool SamePicture(const FrameRecord& a, const FrameRecord& b) {
    if (a.frame != b.frame) return false;
    const std::size_t count = FrameOpCount(a);
    return count == FrameOpCount(b) && SharedStart(a, b, false) == count;
}

SDL_FRect SdlBox(double left, double top, double right, double bottom) {
    return {float(left), float(top), float(right - left), float(bottom - top)};
}

SDL_Rect SdlsCover(const SDL_FRect& box) {
    return {int(box.x), int(box.y), std::max(int(box.w), 1), std::max(int(box.h), 1)};
}

bool DrawsPixels(const DrawOp& op) {
    return std::holds_alternative<ClearOp>(op) || std::holds_alternative<PutOp>(op) ||
           std::holds_alternative<BoxOp>(op) || std::holds_alternative<GeometryOp>(op) ||
           std::holds_alternative<TextCall>(op);
}

double CoveredArea(const DrawOp& op) {
    double left = 0, top = 0, right = 0, bottom = 0;
    if (const auto* put = std::get_if<PutOp>(&op)) {
        left = put->x, top = put->y, right = put->x + put->w, bottom = put->y + put->h;
    } else if (const auto* box = std::get_if<BoxOp>(&op)) {
        left = box->left, top = box->top, right = box->right, bottom = box->bottom;
    }
    const double width = std::min(right, double(FrameWidth)) - std::max(left, 0.0);
    const double height = std::min(bottom, double(FrameHeight)) - std::max(top, 0.0);
    return width > 0 && height > 0 ? width * height : 0;
}

std::size_t HeldStart() {
    const std::size_t held = Kept.record.ops.size();
    if (!Kept.texture || held == 0) return 0;
    return SharedStart(Recorded, Kept.record, false) == held ? held : 0;
}

std::size_t StartToKeep() {
    const bool triedInVain = !Kept.record.ops.empty() && !Kept.restored;
    if (triedInVain && PresentedCount - Kept.lastUse < KeptStartRetryFrames) return 0;
    const std::size_t shared = SharedStart(Recorded, Presented, true);
    if (shared >= FrameOpCount(Recorded)) return 0;
    double area = 0;
    std::size_t counted = 0;
    for (auto op = Recorded.ops.begin(); counted < shared; ++op) {
        if (!op->intoFrame) continue;
        ++counted;
        if (!std::holds_alternative<ClearOp>(op->op)) area += CoveredArea(op->op);
    }
    return area >= KeptStartLeastArea * FrameWidth * FrameHeight ? shared : 0;
}

bool SolidBoxCover(const BoxOp& box, SDL_Rect& covered) {
    const double left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    const double top = std::min(box.top, box.bottom), bottom = std::max(box.top, box.bottom);
    if (right <= left || bottom <= top) return false;
    covered = SdlsCover(SdlBox(left, top, right, bottom));
    return true;
}

bool IsStrip(const DrawOp& op, SDL_Rect& rows) {
    const auto* box = std::get_if<BoxOp>(&op);
    if (!box || box->transform.rotated || box->outline > 0 || box->brush.paint.kind != D2Paint::Kind::Solid)
        return false;
    const SDL_Color colour = ColourOf(box->brush.paint.colour, box->brush.paint.opacity);
    const SDL_Rect frame = {0, 0, FrameWidth, FrameHeight};
    SDL_Rect covered = {};
    if (colour.a == 0 || colour.a == 255 || !SolidBoxCover(*box, covered)) return false;
    if (!SDL_IntersectRect(&covered, &frame, &rows)) return false;
    return rows.x == 0 && rows.w == FrameWidth && rows.w * rows.h >= LeastBlendedPixels;
}

bool ReachOf(const DrawOp& op, const OpData& data, SDL_Rect& reach) {
    reach = {};
    if (const auto* put = std::get_if<PutOp>(&op)) {
        if (put->transform.rotated) return false;
        if (put->bitmap.id == 0) return true; // no bitmap: draws nothing
        const bool naturalSize = put->sw == 0 || put->sh == 0 || put->w == 0 || put->h == 0;
        const BitmapEntry* entry = EntryOf(put->bitmap.id);
        // An earlier frame's picture may have left its slot since: its size is then no longer known.
        if (naturalSize && (!entry || entry->version != put->bitmap.version)) return false;
        const double sw = put->sw == 0 || put->sh == 0 ? entry->width : put->sw;
        const double sh = put->sw == 0 || put->sh == 0 ? entry->height : put->sh;
        const double w = put->w == 0 || put->h == 0 ? sw : put->w,
                     h = put->w == 0 || put->h == 0 ? sh : put->h;
        const Point corners[2] = {{put->x, put->y}, {put->x + w, put->y + h}};
        reach = AroundPoints(corners);
        return true;
    }
    if (const auto* box = std::get_if<BoxOp>(&op)) {
        if (box->outline <= 0 && box->brush.paint.kind == D2Paint::Kind::Solid) {
            SolidBoxCover(*box, reach);
        } else {
            const double half = std::max(box->outline, 0.0) / 2;
            const Point corners[2] = {{box->left - half, box->top - half},
                                      {box->right + half, box->bottom + half}};
            reach = AroundPoints(corners);
        }
        return !box->transform.rotated;
    }
    if (const auto* geometry = std::get_if<GeometryOp>(&op)) {
        const double* xs = data.points.data() + geometry->first;
        for (std::size_t i = 0; i < geometry->count; ++i) Polygon.push_back({xs[i], xs[geometry->count + i]});
        reach = AroundPoints(Polygon);
        Polygon.clear();
        return !geometry->transform.rotated;
    }
    if (const auto* text = std::get_if<TextCall>(&op)) {
        const std::string_view utf8 =
            std::string_view(data.texts).substr(text->text.first, text->text.length);
        reach = TextReach(text->text, utf8);
        return !text->transform.rotated;
    }
    return !std::holds_alternative<ClearOp>(op) && !std::holds_alternative<ClipOp>(op);
}

void GrowAround(SDL_Rect& around, const SDL_Rect& reach) {
    if (reach.w <= 0 || reach.h <= 0) return;
    if (around.w > 0 && around.h > 0)
        SDL_UnionRect(&around, &reach, &around);
    else
        around = reach;
}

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
        i = 0;
    }
    parts.push_back(reach);
}

void FindChangedParts() {
    const SDL_Rect frame = WholeFrame();
    ChangedParts.assign(1, frame);
    if (!PresentedShown) return;
    ChangedParts.clear();
    const std::size_t shared = SharedStart(Recorded, Presented, false);
    std::size_t now = FrameOpAfter(Recorded, shared), was = FrameOpAfter(Presented, shared);
    while (now < Recorded.ops.size() || was < Presented.ops.size()) {
        const DrawOp* nowOp = now < Recorded.ops.size() ? &Recorded.ops[now].op : nullptr;
        const DrawOp* wasOp = was < Presented.ops.size() ? &Presented.ops[was].op : nullptr;
        if (nowOp) now = FrameOpAt(Recorded, now + 1);
        if (wasOp) was = FrameOpAt(Presented, was + 1);
        if (nowOp && wasOp && SameFrameOp(*nowOp, Recorded.frame, *wasOp, Presented.frame, false)) continue;
        const bool targetChanged = (nowOp && std::holds_alternative<FrameTargetOp>(*nowOp)) ||
                                   (wasOp && std::holds_alternative<FrameTargetOp>(*wasOp));
        SDL_Rect nowReach = {}, wasReach = {};
        if ((targetChanged && nowOp && wasOp) || (nowOp && !ReachOf(*nowOp, Recorded.frame, nowReach)) ||
            (wasOp && !ReachOf(*wasOp, Presented.frame, wasReach))) {
            ChangedParts.assign(1, frame);
            return;
        }
        for (const SDL_Rect& reach : {nowReach, wasReach}) {
            SDL_Rect inFrame = {};
            if (SDL_IntersectRect(&reach, &frame, &inFrame)) AddChangedPart(ChangedParts, inFrame);
        }
    }
    if (ChangedParts.size() <= MostChangedParts) return;
    SDL_Rect around = {};
    for (const SDL_Rect& part : ChangedParts) GrowAround(around, part);
    ChangedParts.assign(1, around);
}

void PlanAfterStart(std::size_t start, bool strips) {
    Strips.clear();
    Reached.clear();
    strips = strips && DrawsOwnPixelWork();
    const SDL_Rect frame = {0, 0, FrameWidth, FrameHeight};
    SDL_Rect drawn = {};
    std::size_t frameOps = 0;
    for (std::size_t i = 0; i < Recorded.ops.size(); ++i) {
        const RecordedOp& recorded = Recorded.ops[i];
        if (!recorded.intoFrame) continue;
        if (std::holds_alternative<ClipOp>(recorded.op)) strips = false; // it would cut the strips after it
        if (++frameOps <= start) continue;
        SDL_Rect rows = {}, reach = {};
        const auto drawnOver = [&rows](const SDL_Rect& r) { return SDL_HasIntersection(&rows, &r); };
        if (strips && IsStrip(recorded.op, rows) && std::none_of(Reached.begin(), Reached.end(), drawnOver)) {
            Strips.push_back({i, rows});
            reach = rows;
        } else if (!ReachOf(recorded.op, Recorded.frame, reach)) {
            Kept.drawnOver = frame;
            return;
        }
        if (reach.w <= 0 || reach.h <= 0) continue;
        Reached.push_back(reach);
        GrowAround(drawn, reach);
    }
    if (!SDL_IntersectRect(&drawn, &frame, &Kept.drawnOver)) Kept.drawnOver = {};
}

bool TargetsDrawnBeforePut() {
    bool targetPut = false;
    for (const RecordedOp& recorded : Recorded.ops) {
        const bool intoTarget = !recorded.intoFrame && !std::holds_alternative<FlushOp>(recorded.op);
        if (intoTarget && targetPut) return false;
        const auto* put = std::get_if<PutOp>(&recorded.op);
        const BitmapEntry* entry = put ? EntryOf(put->bitmap.id) : nullptr;
        if (recorded.intoFrame && entry && entry->target) targetPut = true;
    }
    return true;
}

bool MissesFrameLimit(const RecordedOp& recorded) {
    SDL_Rect reach = {};
    return recorded.intoFrame && DrawsPixels(recorded.op) && !std::holds_alternative<ClearOp>(recorded.op) &&
           ReachOf(recorded.op, Recorded.frame, reach) && !SDL_HasIntersection(&reach, &FrameLimit);
}

} // namespace draw
