// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The software renderer's own paths. SDL's software renderer takes slow ways for much of what the game draws
// (translucent boxes and text, scaled and faded copies, copies reaching past the edges, the present), so the
// game does that pixel work itself where it gives SDL's very pixels: read back, blended or stretched here
// (blend.cpp, stretch.cpp) and written back. Scaled copies put again are kept; a frame's leading ops are kept
// as pixels (the kept start) and a frame is rasterised only where it changed. On a GPU renderer each call
// here declines (false, nothing done) and SDL draws.
#include "platform/draw/software.h"

#include "platform/blend.h"
#include "platform/draw_probe.h"
#include "platform/internal.h"
#include "platform/stretch.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace draw {

namespace {

// A copy needing a scratch texture over twice the frame goes by geometry.
constexpr int LargestScratchFactor = 2;
// Scaled copies kept between frames: at most this many pixels in all, or a frame's worth when the frame is
// larger (the board of a 1920 x 1080 window is over a million), from the second request of a copy on, and the
// last this many copies asked for once remembered (without their pixels).
constexpr long LeastScaledCopyBudget = 1'000'000;
constexpr std::size_t CopiesAskedOnceKept = 64;
// A dropped copy's texture is lent to a new copy that it holds with at most this share of its pixels unused,
// so the budget is passed by at most an eighth of one copy.
constexpr double LentTextureSlack = 1.125;
// A kept start or a scratch texture not used for this many frames (two seconds), drawn or skipped, is let go:
// each can hold as many pixels as the frame, which a game at rest or another screen no longer needs.
constexpr long IdleFramesKept = 120;
constexpr int BandPixels = 1 << 15;      // read back and blended at a time: 128 kB
constexpr int RowsStretchedAtATime = 16; // a few rows written at once stay in the processor's cache

// The start of a frame as pixels: the frame texture as its leading drawing ops into the frame left it. A
// screen whose frames begin with the same large pictures (the sky behind the score table or the help, or
// a game) then starts each frame from a 1:1 copy of it instead of scaling and blending those pictures again:
// the same pixels at a fraction of the cost. Software renderer only, where that work is most of a frame.
struct KeptStart {
    SDL_Texture* texture = nullptr;
    FrameRecord record;    // the leading ops into the frame whose pixels it holds, and their data
    bool restored = false; // since it was last kept
    long lastUse = 0;      // FramesBegun when it was last kept or restored
    // The frame texture holds the kept start but inside drawnOver, where the ops after it in the last frame
    // rasterised drew: the next frame that starts from it copies back only that part.
    bool underFrame = false;
    SDL_Rect drawnOver = {};
};

// A kept start not restored since it was kept is not kept again until this many frames went by (a game at
// rest changes its sky in every drawn frame).
constexpr long KeptStartRetryFrames = 60;

// A streaming texture that scaled copies pass through before they are blended into the frame.
struct Scratch {
    SDL_Texture* texture = nullptr;
    SDL_Surface* view = nullptr; // over its pixels while locked
    int width = 0, height = 0;
    long lastUse = 0; // FramesBegun when it was last asked for
};

// Everything that decides the pixels of a picture's part scaled for the software renderer.
struct ScaledKey {
    std::uint64_t version = 0; // the picture's
    int fromX = 0, fromY = 0, fromWidth = 0, fromHeight = 0, width = 0, height = 0;
    int scaleMode = 0;
    int alpha = 0; // folded into a picture with transparency
    bool operator==(const ScaledKey&) const = default;
};

// A scaled copy kept because it was asked for again: a picture put at the same size frame after frame is then
// only blended when such a frame is drawn again.
struct ScaledCopy {
    ScaledKey key;
    SDL_Texture* texture = nullptr; // the copy is its top-left key.width x key.height pixels
    long pixels = 0;                // of the texture
    std::uint64_t lastUse = 0;
};

Scratch BlendScratch;                   // copies of pictures with transparency, opacity folded in
Scratch OpaqueScratch;                  // copies of opaque pictures, blended with one alpha
Scratch EdgeScratch;                    // a render target for scaled copies reaching past the edges
std::vector<ScaledCopy> ScaledCopies;   // scaled copies asked for more than once
std::vector<ScaledKey> ScaledAskedOnce; // and the last ones asked for once
long ScaledCopyPixels = 0;
std::uint64_t ScaledCopyUses = 0;
long ScaledCopiesMade = 0;
bool KeepStarts = true;
long KeptStartsRestored = 0;
bool DrawInParts = true;
long FramesDrawnInParts = 0;
long OwnPixelWorkDone = 0;
bool OwnPixelWorkOn = true;
KeptStart Kept;
AfterStart AfterKept;              // what the ops after the kept start of the frame being rasterised do
std::vector<SDL_Rect> StripsByTop; // scratch: the strips' rows, top down
std::vector<std::uint32_t> BlendedPixels; // pixels read back, blended here
// Stretching done here: a few rows of a target bitmap read back, the rows stretched from them, and the
// layout of the stretch.
std::vector<std::uint32_t> SourcePixels, StretchedRows;
LinearStretch Stretching;

// Reads `area` of what drawing goes into now into `pixels`, a row after another.
bool ReadBack(const SDL_Rect& area, std::vector<std::uint32_t>& pixels = BlendedPixels) {
    pixels.resize(std::size_t(area.w) * std::size_t(area.h));
    return SDL_RenderReadPixels(Renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), area.w * 4) == 0;
}

// Writes BlendedPixels into `area` of the texture (null: the window's pixels).
bool WriteBack(SDL_Texture* texture, const SDL_Rect& area) {
    return WritePixels(texture, area, BlendedPixels.data(), area.w * 4);
}

// Blends `area` of the texture drawing goes into, a band of rows at a time: each band is read back (from
// `readFrom` when given, else from the texture itself), handed to blend(pixels, band) and written back, so
// that what is read back never takes more memory than a band (a window's worth stayed allocated after a
// translucent picture over the whole window). Returns how many rows from the area's top were blended: fewer
// than all when reading or writing back failed.
template <class Blend> int BlendBands(const SDL_Rect& area, SDL_Texture* readFrom, Blend blend) {
    SDL_Texture* into = SDL_GetRenderTarget(Renderer);
    const int bandRows = std::max(1, BandPixels / std::max(area.w, 1));
    for (int done = 0; done < area.h; done += bandRows) {
        const SDL_Rect band = {area.x, area.y + done, area.w, std::min(bandRows, area.h - done)};
        if (readFrom) SDL_SetRenderTarget(Renderer, readFrom);
        const bool read = ReadBack(band);
        if (readFrom) {
            SDL_SetRenderTarget(Renderer, into);
            ClipToDrawArea(); // SDL drops the clip when the target changes
        }
        if (!read) return done;
        blend(BlendedPixels.data(), band);
        if (!WriteBack(into, band)) return done;
    }
    return area.h;
}

// The rows of `area` from `done` on, where reading or writing back failed.
SDL_Rect RowsLeft(const SDL_Rect& area, int done) {
    return {area.x, area.y + done, area.w, area.h - done};
}

// An ARGB8888 surface over a streaming texture's pixels, locked, so that SDL's surface functions can read and
// write them; made again only when the pixels move. Null (and nothing locked) on failure.
SDL_Surface* LockView(SDL_Texture* texture, SDL_Surface*& view) {
    void* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return nullptr;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    if (!view || view->pixels != pixels || view->pitch != pitch || view->w != width || view->h != height) {
        SDL_FreeSurface(view);
        view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
        if (view) SDL_SetSurfaceBlendMode(view, SDL_BLENDMODE_NONE); // plain copies: the blend comes later
    }
    if (!view) SDL_UnlockTexture(texture);
    return view;
}

void DropScratch(Scratch& scratch) {
    if (scratch.texture) SDL_DestroyTexture(scratch.texture);
    SDL_FreeSurface(scratch.view);
    scratch = {};
}

bool EnsureScratch(Scratch& scratch, Uint32 format, int width, int height,
                   int access = SDL_TEXTUREACCESS_STREAMING) {
    scratch.lastUse = FramesBegun;
    if (scratch.texture && width <= scratch.width && height <= scratch.height) return true;
    const int newWidth = std::max(width, scratch.width), newHeight = std::max(height, scratch.height);
    DropScratch(scratch);
    scratch.texture = SDL_CreateTexture(Renderer, format, access, newWidth, newHeight);
    if (!scratch.texture) return false;
    scratch.width = newWidth;
    scratch.height = newHeight;
    scratch.lastUse = FramesBegun;
    return true;
}

// Stretches the source part of a locked picture smoothly into the top-left width x height pixels of another,
// as SDL_SoftStretchLinear does; false when SDL is to stretch it.
bool StretchHere(SDL_Surface* picture, const SDL_Rect& from, SDL_Surface* into, int width, int height) {
    if (!DrawsOwnPixelWork() || !StretchMatchesSdl() ||
        !PlanStretch(Stretching, from.w, from.h, width, height))
        return false;
    const int fromPitch = picture->pitch / 4;
    const auto* pixels =
        static_cast<const std::uint32_t*>(picture->pixels) + std::ptrdiff_t(from.y) * fromPitch;
    StretchRows(Stretching, pixels + from.x, fromPitch, 0, 0, height,
                static_cast<std::uint32_t*>(into->pixels), into->pitch / 4);
    ++OwnPixelWorkDone;
    return true;
}

// Reads the source rows of a picture that rows [first, last) of its stretch are mixed from into SourcePixels,
// from the target bitmap's texture, and sends drawing back into `into`. Changing the target hands SDL's queue
// to the rasteriser, so nothing queued before is drawn over the rows written next.
bool ReadRowsStretched(SDL_Texture* picture, const SDL_Rect& source, int first, int last, SDL_Texture* into,
                       int& fromFirstRow) {
    int fromLast = 0;
    RowsStretchedFrom(Stretching, first, last, fromFirstRow, fromLast);
    const SDL_Rect rows = {source.x, source.y + fromFirstRow, source.w, fromLast - fromFirstRow};
    SDL_SetRenderTarget(Renderer, picture);
    const bool read = ReadBack(rows, SourcePixels);
    SDL_SetRenderTarget(Renderer, into);
    ClipToDrawArea(); // SDL drops the clip when the target changes
    return read;
}

// The part of a copy's `area`, put 1:1 at `target`, that lands on `shown` (a part of the target).
SDL_Rect PartCopied(const SDL_Rect& area, const SDL_Rect& target, const SDL_Rect& shown) {
    return {area.x + shown.x - target.x, area.y + shown.y - target.y, shown.w, shown.h};
}

// Whether the game blends the pixels that SDL would cover itself: when a frame drawn whole blends enough of
// them inside the clip. A frame drawn only where it changed then blends each of them as the whole frame does,
// however few of them lie in the part drawn now; SDL's rounding is not the game's on every release.
bool BlendsEnoughHere(const SDL_Rect& covered) {
    SDL_Rect inClip = {};
    return SDL_IntersectRect(&covered, &ClipArea, &inClip) && inClip.w * inClip.h >= LeastBlendedPixels;
}

// A scaled copy's texture blended 1:1 into `target` of what drawing goes into, cut to the clip, by the game
// itself as SDL's blitters blend it: a picture with transparency at its own alpha, or an opaque one faded to
// `alpha`. False when SDL is to blend it (with the alpha and blend mode the caller set on the copy).
bool BlendCopyHere(SDL_Texture* copy, const SDL_Rect& area, const SDL_Rect& target, bool opaque,
                   Uint8 alpha) {
    SDL_Rect shown = {};
    if (!DrawsOwnPixelWork() || !BlendCopiedMatchesSdl()) return false;
    if (!SDL_IntersectRect(&target, &DrawArea, &shown)) return true;
    if (!BlendsEnoughHere(target)) return false;
    const SDL_Rect from = PartCopied(area, target, shown);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(copy, &from, &pixels, &pitch) != 0) return false;
    const auto* source = static_cast<const std::uint32_t*>(pixels);
    const int done = BlendBands(shown, nullptr, [&](std::uint32_t* under, const SDL_Rect& band) {
        const std::uint32_t* rows = source + std::ptrdiff_t(band.y - shown.y) * (pitch / 4);
        if (opaque)
            BlendFaded(under, band.w, rows, pitch / 4, band.w, band.h, alpha);
        else
            BlendCopied(under, band.w, rows, pitch / 4, band.w, band.h);
    });
    SDL_UnlockTexture(copy);
    if (done == 0) return false;
    if (done < shown.h) {
        const SDL_Rect restFrom = RowsLeft(from, done), restTarget = RowsLeft(shown, done);
        SDL_RenderCopy(Renderer, copy, &restFrom, &restTarget);
    }
    ++OwnPixelWorkDone;
    return true;
}

// An opaque picture's scaled copy put 1:1 at full opacity into `target` of what drawing goes into, cut to the
// clip: the copy's pixels hold alpha 255, as their picture's do, so they go in as they are, where SDL would
// convert them from the copy's RGB format a pixel at a time, setting each alpha to 255 again.
bool CopyOpaqueHere(SDL_Texture* copy, const SDL_Rect& area, const SDL_Rect& target) {
    SDL_Rect shown = {};
    if (!DrawsOwnPixelWork()) return false;
    if (!SDL_IntersectRect(&target, &DrawArea, &shown)) return true;
    const SDL_Rect from = PartCopied(area, target, shown);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(copy, &from, &pixels, &pitch) != 0) return false;
    // What SDL has queued for the target is drawn first, under these pixels, as it would be.
    SDL_RenderFlush(Renderer);
    const bool copied = WritePixels(SDL_GetRenderTarget(Renderer), shown, pixels, pitch);
    SDL_UnlockTexture(copy);
    if (copied) ++OwnPixelWorkDone;
    return copied;
}

// One axis of a copy cut down to what the target shows: the whole source pixels [first, last) that reach
// into [areaFrom, areaTo) and the whole target pixels [from, to) they cover.
struct VisibleSpan {
    int first = 0, last = 0, from = 0, to = 0;
};

VisibleSpan VisiblePart(int sourceStart, int sourceSize, double start, double size, int areaFrom,
                        int areaTo) {
    const double scale = size / sourceSize;
    const double shownFrom = std::max(start, double(areaFrom)),
                 shownTo = std::min(start + size, double(areaTo));
    VisibleSpan span = {};
    if (shownTo <= shownFrom) return span;
    span.first = std::max(sourceStart, int(std::floor(sourceStart + (shownFrom - start) / scale)));
    span.last = std::min(sourceStart + sourceSize, int(std::ceil(sourceStart + (shownTo - start) / scale)));
    span.from = int(std::lround(start + (span.first - sourceStart) * scale));
    span.to = int(std::lround(start + (span.last - sourceStart) * scale));
    return span;
}

void MultiplyAlpha(SDL_Surface* surface, int width, int height, Uint8 alpha) {
    if (alpha == 255) return;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                              std::ptrdiff_t(y) * surface->pitch);
        for (int x = 0; x < width; ++x) {
            const Uint32 scaled = ((row[x] >> 24) * alpha + 128) * 257 >> 16; // a * alpha / 255, rounded
            row[x] = (row[x] & 0x00FFFFFF) | scaled << 24;
        }
    }
}

// Scales the source part of the picture into the texture's top-left width x height pixels, folding the
// alpha into a picture with transparency.
bool ScaleInto(BitmapEntry& entry, const SDL_Rect& from, SDL_Texture* texture, SDL_Surface*& view, int width,
               int height, Uint8 alpha) {
    SDL_Surface* picture = LockView(entry.texture, entry.view);
    if (!picture) return false;
    SDL_Surface* into = LockView(texture, view);
    if (!into) {
        SDL_UnlockTexture(entry.texture);
        return false;
    }
    SDL_Rect source = from, to = {0, 0, width, height};
    if (source.w == width && source.h == height)
        SDL_LowerBlit(picture, &source, into, &to);
    else if (entry.scaleMode == SDL_ScaleModeNearest)
        SDL_SoftStretch(picture, &source, into, &to);
    else if (!StretchHere(picture, source, into, width, height))
        SDL_SoftStretchLinear(picture, &source, into, &to);
    if (!entry.opaque) MultiplyAlpha(into, width, height, alpha);
    SDL_UnlockTexture(texture);
    SDL_UnlockTexture(entry.texture);
    return true;
}

// A side of a kept copy's texture: rounded up by at most a 32nd, so that copies of nearly the same size (the
// backdrop's, a pixel or two apart) can take each other's textures.
int RoundedSide(int side) {
    const int step = std::max(1, int(std::bit_floor(unsigned(side))) / 32);
    return (side + step - 1) / step * step;
}

// Whether the texture can hold a copy of width x height in the format without holding much more.
bool Fits(SDL_Texture* texture, Uint32 format, int width, int height) {
    Uint32 hasFormat = 0;
    int hasWidth = 0, hasHeight = 0;
    return SDL_QueryTexture(texture, &hasFormat, nullptr, &hasWidth, &hasHeight) == 0 &&
           hasFormat == format && hasWidth >= width && hasHeight >= height &&
           long(hasWidth) * hasHeight <= long(width) * height * LentTextureSlack;
}

void DropScaledCopy(std::vector<ScaledCopy>::iterator copy) {
    if (copy->texture) SDL_DestroyTexture(copy->texture);
    ScaledCopyPixels -= copy->pixels;
    ScaledCopies.erase(copy);
}

// The kept scaled copy for the key, made on the key's second request; null the first time (the caller then
// scales through a scratch texture) and when it cannot be kept.
SDL_Texture* KeptScaledCopy(BitmapEntry& entry, const ScaledKey& key, const SDL_Rect& from, Uint8 alpha) {
    ++ScaledCopyUses;
    for (ScaledCopy& copy : ScaledCopies)
        if (copy.key == key) {
            copy.lastUse = ScaledCopyUses;
            return copy.texture;
        }
    const auto asked = std::find(ScaledAskedOnce.begin(), ScaledAskedOnce.end(), key);
    if (asked == ScaledAskedOnce.end()) {
        if (ScaledAskedOnce.size() >= CopiesAskedOnceKept) ScaledAskedOnce.erase(ScaledAskedOnce.begin());
        ScaledAskedOnce.push_back(key);
        return nullptr;
    }
    ScaledAskedOnce.erase(asked);
    const long pixels = long(key.width) * key.height;
    const long budget = std::max(LeastScaledCopyBudget, long(FrameWidth) * FrameHeight);
    if (pixels > budget) return nullptr;
    const Uint32 format = entry.opaque ? OpaqueCopyFormat : Uint32(SDL_PIXELFORMAT_ARGB8888);
    // A copy dropped for room whose texture fits the new copy lends it: the backdrop's copies come back at
    // nearly the same sizes, and a new texture is a zeroed allocation and fresh pages every time.
    SDL_Texture* texture = nullptr;
    long texturePixels = pixels;
    while (ScaledCopyPixels + pixels > budget) {
        const auto oldest =
            std::min_element(ScaledCopies.begin(), ScaledCopies.end(),
                             [](const ScaledCopy& a, const ScaledCopy& b) { return a.lastUse < b.lastUse; });
        if (!texture && Fits(oldest->texture, format, key.width, key.height)) {
            std::swap(texture, oldest->texture);
            texturePixels = oldest->pixels;
        }
        DropScaledCopy(oldest);
    }
    if (!texture) {
        const int width = RoundedSide(key.width), height = RoundedSide(key.height);
        texture = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        texturePixels = long(width) * height;
    }
    if (!texture) return nullptr;
    SDL_Surface* view = nullptr;
    const bool scaled = ScaleInto(entry, from, texture, view, key.width, key.height, alpha);
    SDL_FreeSurface(view);
    if (!scaled) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    ScaledCopies.push_back({key, texture, texturePixels, ScaledCopyUses});
    ScaledCopyPixels += texturePixels;
    ++ScaledCopiesMade;
    return texture;
}

// How many of the frame's leading ops to keep as pixels (StartToKeep), unless a start kept was not restored
// a short while ago.
std::size_t StartToKeepNow() {
    const bool triedInVain = !Kept.record.ops.empty() && !Kept.restored;
    if (triedInVain && FramesBegun - Kept.lastUse < KeptStartRetryFrames) return 0;
    return StartToKeep(Recorded, Presented, FrameWidth, FrameHeight);
}

// Copies the frame as it stands, drawn up to its first frameOps ops into the frame, to the kept start.
bool KeepStart(std::size_t frameOps) {
    if (!Kept.texture) {
        Kept.texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         FrameWidth, FrameHeight);
        if (!Kept.texture) return false;
        SDL_SetTextureBlendMode(Kept.texture, SDL_BLENDMODE_NONE);
    }
    const SDL_Rect clip = ClipArea;
    const bool copied = CopyFrameInto(Kept.texture);
    SetDrawArea(clip);
    if (!copied) {
        DropKeptStart();
        return false;
    }
    Kept.record.clear();
    for (auto op = Recorded.ops.begin(); Kept.record.ops.size() < frameOps; ++op)
        if (op->intoFrame) Kept.record.ops.push_back(*op);
    Kept.record.frame = Recorded.frame;
    Kept.restored = false;
    Kept.lastUse = FramesBegun;
    return true;
}

// ---- Strips blended straight from the kept start ----
//
// A frame restored from its kept start that blends wide translucent strips over it (the score table's
// rippling bands) blends each strip that no op after the start has drawn over yet straight from the kept
// pixels, which are what lies under it, and copies back only the rows between the strips.

// Copies the kept start's rows [from, to) inside the columns of `area`.
void CopyKeptRows(const SDL_Rect& area, int from, int to) {
    from = std::max(from, area.y), to = std::min(to, area.y + area.h);
    if (to <= from) return;
    const SDL_Rect rows = {area.x, from, area.w, to - from};
    SDL_RenderCopy(Renderer, Kept.texture, &rows, &rows);
}

// Copies the kept start into `area` of the frame, where the frame no longer holds it, but for the rows of the
// strips blended from it.
void RestoreKeptStart(const SDL_Rect& area) {
    DrawIntoFrame();
    StripsByTop.clear();
    for (const Strip& strip : AfterKept.strips) StripsByTop.push_back(strip.rows);
    std::sort(StripsByTop.begin(), StripsByTop.end(),
              [](const SDL_Rect& a, const SDL_Rect& b) { return a.y < b.y; });
    int y = 0;
    for (const SDL_Rect& rows : StripsByTop) {
        CopyKeptRows(area, y, rows.y);
        y = std::max(y, rows.y + rows.h);
    }
    CopyKeptRows(area, y, FrameHeight);
}

// Blends the strip over its rows of the kept start into the frame. When the pixels could not be read or
// written, the kept rows are copied back and false returned: the strip is then drawn as any box.
bool BlendStripFromKept(const BoxOp& box, const SDL_Rect& rows) {
    DrawIntoFrame();
    const SDL_Color colour = ColourOf(box.brush.paint.colour, box.brush.paint.opacity);
    const int done = BlendBands(rows, Kept.texture, [&colour](std::uint32_t* pixels, const SDL_Rect& band) {
        BlendSolid(pixels, band.w, band.w, band.h, colour.r, colour.g, colour.b, colour.a);
    });
    if (done == rows.h) {
        ++OwnPixelWorkDone;
        return true;
    }
    CopyKeptRows(rows, rows.y, rows.y + rows.h); // the kept rows, unblended, under the whole strip again
    return false;
}

// On the software renderer, with the game's own pixel work, a frame of which only some parts changed since
// the one presented, which the frame texture still holds, is rasterised only there: each part in turn, every
// op into the frame cut to it (the sky around the board, not the board and its tokens again). Ops into
// target bitmaps run once, with the first part. False when the frame is to be rasterised whole.
bool RasteriseChangedParts() {
    const SDL_Rect frame = WholeFrame();
    if (!DrawInParts || !SkipUnchangedFrames || !DrawsOwnPixelWork() || !FrameHoldsPresented ||
        ReplayedOps != 0 || (ChangedParts.size() == 1 && SDL_RectEquals(&ChangedParts[0], &frame)))
        return false;
    if (ChangedParts.size() > 1 && !TargetsDrawnBeforePut(Recorded, SlotLookups)) {
        SDL_Rect around = {};
        for (const SDL_Rect& part : ChangedParts) GrowAround(around, part);
        ChangedParts.assign(1, around);
    }
    for (std::size_t k = 0; k < ChangedParts.size(); ++k) {
        FrameLimit = ChangedParts[k];
        DrawIntoFrame();
        for (const RecordedOp& recorded : Recorded.ops)
            if ((recorded.intoFrame || k == 0) &&
                !MissesFrameLimit(recorded, Recorded.frame, FrameLimit, SlotLookups))
                Replay(recorded);
    }
    FrameLimit = frame;
    DrawIntoFrame();
    ReplayedOps = Recorded.ops.size();
    Kept.underFrame = false;
    ++FramesDrawnInParts;
    return true;
}

} // namespace

void DropKeptStart() {
    if (Kept.texture) SDL_DestroyTexture(Kept.texture);
    Kept = {};
}

void KeptStartLeftFrame() {
    Kept.underFrame = false;
}

bool BlendBoxHere(const SDL_FRect& box, SDL_Color colour) {
    if (!DrawsOwnPixelWork() || colour.a == 0) return false;
    const SDL_Rect covered = SdlsCover(box);
    SDL_Rect area = {};
    if (!SDL_IntersectRect(&covered, &DrawArea, &area)) return true;
    if (!BlendsEnoughHere(covered)) return false;
    const int done = BlendBands(area, nullptr, [&colour](std::uint32_t* pixels, const SDL_Rect& band) {
        BlendSolid(pixels, band.w, band.w, band.h, colour.r, colour.g, colour.b, colour.a);
    });
    if (done == 0) return false;
    if (done < area.h) {
        const SDL_Rect rest = RowsLeft(area, done);
        SDL_RenderFillRect(Renderer, &rest);
    }
    ++OwnPixelWorkDone;
    return true;
}

std::size_t BlendTintedHere(const std::uint32_t* pixels, int width, int left, int top, SDL_Color tint,
                            std::span<const TexturePart> parts) {
    const bool untinted = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    if (!pixels || !DrawsOwnPixelWork() || untinted) return 0;
    SDL_Rect clip = {0, 0, TargetWidth, TargetHeight};
    if (SDL_RenderIsClipEnabled(Renderer)) {
        SDL_Rect set = {};
        SDL_RenderGetClipRect(Renderer, &set);
        if (!SDL_IntersectRect(&set, &clip, &clip)) return parts.size();
    }
    SDL_Texture* target = SDL_GetRenderTarget(Renderer);
    for (std::size_t drawn = 0; drawn < parts.size(); ++drawn) {
        const TexturePart& part = parts[drawn];
        const SDL_Rect placed = {left + part.x, top + part.y, part.width, part.height};
        SDL_Rect area = {};
        if (!SDL_IntersectRect(&placed, &clip, &area)) continue;
        if (!ReadBack(area)) return drawn;
        const std::uint32_t* from = pixels + std::ptrdiff_t(area.y - top) * width + (area.x - left);
        BlendTinted(BlendedPixels.data(), area.w, from, width, area.w, area.h, tint.r, tint.g, tint.b,
                    tint.a);
        if (!WriteBack(target, area)) return drawn;
    }
    ++OwnPixelWorkDone;
    return parts.size();
}

bool StretchCopyHere(BitmapEntry& entry, const SDL_Rect& source, const SDL_FRect& to) {
    const SDL_Rect target = {int(to.x), int(to.y), int(to.w), int(to.h)}; // SDL's whole pixels of it
    const bool pastEdge = target.x < 0 || target.y < 0 || target.x + target.w > TargetWidth ||
                          target.y + target.h > TargetHeight;
    SDL_Texture* into = SDL_GetRenderTarget(Renderer);
    if (!DrawsOwnPixelWork() || !StretchMatchesSdl() || !entry.target || (!into && !FrameSurface) ||
        entry.scaleMode != SDL_ScaleModeLinear || (target.w == source.w && target.h == source.h))
        return false;
    SDL_Rect shown = {}, inClip = {};
    if (!SDL_IntersectRect(&target, &DrawArea, &shown)) return true;
    // Cut by the frame's limit alone, the rows are SDL's rows of the whole stretch, as here.
    const bool whole = SDL_IntersectRect(&target, &ClipArea, &inClip) && SDL_RectEquals(&inClip, &target);
    if ((!whole && !pastEdge) || !PlanStretch(Stretching, source.w, source.h, target.w, target.h))
        return false;
    StretchedRows.resize(std::size_t(target.w) * RowsStretchedAtATime);
    const int lastRow = shown.y + shown.h - target.y;
    for (int first = shown.y - target.y; first < lastRow; first += RowsStretchedAtATime) {
        const int last = std::min(first + RowsStretchedAtATime, lastRow);
        int fromFirstRow = 0;
        if (!ReadRowsStretched(entry.texture, source, first, last, into, fromFirstRow)) return false;
        StretchRows(Stretching, SourcePixels.data(), source.w, fromFirstRow, first, last,
                    StretchedRows.data(), target.w);
        const SDL_Rect rows = {shown.x, target.y + first, shown.w, last - first};
        if (!WritePixels(into, rows, StretchedRows.data() + (shown.x - target.x), target.w * 4)) return false;
    }
    ++OwnPixelWorkDone;
    return true;
}

bool HasNoTransparency(const SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          std::ptrdiff_t(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if (row[x] >> 24 != 255) return false;
    }
    return true;
}

void DropScaledCopiesOf(std::uint64_t version) {
    for (auto copy = ScaledCopies.begin(); copy != ScaledCopies.end();)
        if (copy->key.version == version)
            DropScaledCopy(copy);
        else
            ++copy;
}

bool PutThroughScratch(BitmapEntry& entry, const SDL_Rect& source, double x, double y, double w, double h,
                       Uint8 alpha) {
    if (!SoftwareRenderer) return false;
    // Scaled for the clip, not for the frame's limit: the same copy, kept or not, as in a frame drawn whole.
    const VisibleSpan across = VisiblePart(source.x, source.w, x, w, ClipArea.x, ClipArea.x + ClipArea.w);
    const VisibleSpan down = VisiblePart(source.y, source.h, y, h, ClipArea.y, ClipArea.y + ClipArea.h);
    const int width = across.to - across.from, height = down.to - down.from;
    if (width <= 0 || height <= 0 || across.last <= across.first || down.last <= down.first) return true;
    const SDL_Rect target = {across.from, down.from, width, height};
    if (!SDL_HasIntersection(&target, &DrawArea)) return true;
    if (width > LargestScratchFactor * TargetWidth || height > LargestScratchFactor * TargetHeight)
        return false;
    const SDL_Rect from = {across.first, down.first, across.last - across.first, down.last - down.first};
    const ScaledKey key = {entry.version,
                           from.x,
                           from.y,
                           from.w,
                           from.h,
                           width,
                           height,
                           int(entry.scaleMode),
                           entry.opaque ? 255 : alpha};
    const bool intoFrame = SDL_GetRenderTarget(Renderer) == FrameTexture;
    SDL_Texture* copy = intoFrame ? KeptScaledCopy(entry, key, from, alpha) : nullptr;
    if (!copy) {
        Scratch& scratch = entry.opaque ? OpaqueScratch : BlendScratch;
        if (!EnsureScratch(scratch, entry.opaque ? OpaqueCopyFormat : Uint32(SDL_PIXELFORMAT_ARGB8888), width,
                           height) ||
            !ScaleInto(entry, from, scratch.texture, scratch.view, width, height, alpha))
            return false;
        copy = scratch.texture;
    }
    const SDL_Rect area = {0, 0, width, height};
    const bool copied = entry.opaque && alpha == 255;
    SDL_SetTextureAlphaMod(copy, entry.opaque ? alpha : 255);
    SDL_SetTextureBlendMode(copy, copied ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const bool drawnHere =
        copied ? CopyOpaqueHere(copy, area, target) : BlendCopyHere(copy, area, target, entry.opaque, alpha);
    if (!drawnHere) SDL_RenderCopy(Renderer, copy, &area, &target);
    return true;
}

bool ScaleThroughEdgeScratch(BitmapEntry& entry, const SDL_Rect& source, const SDL_FRect& to,
                             SDL_BlendMode blend, Uint8 alpha) {
    // The whole-pixel rectangle SDL's software renderer makes of a float one.
    const SDL_Rect target = {int(to.x), int(to.y), int(to.w), int(to.h)};
    const bool scaled = target.w != source.w || target.h != source.h;
    const bool pastEdge = target.x < 0 || target.y < 0 || target.x + target.w > TargetWidth ||
                          target.y + target.h > TargetHeight;
    Uint32 format = 0;
    if (!SoftwareRenderer || !scaled || !pastEdge || target.w <= 0 || target.h <= 0 ||
        target.w > LargestScratchFactor * TargetWidth || target.h > LargestScratchFactor * TargetHeight ||
        SDL_QueryTexture(entry.texture, &format, nullptr, nullptr, nullptr) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888 ||
        !EnsureScratch(EdgeScratch, format, target.w, target.h, SDL_TEXTUREACCESS_TARGET))
        return false;
    SDL_Texture* drawingInto = SDL_GetRenderTarget(Renderer);
    const SDL_Rect whole = {0, 0, target.w, target.h};
    SDL_SetRenderTarget(Renderer, EdgeScratch.texture);
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(entry.texture, 255);
    SDL_RenderCopy(Renderer, entry.texture, &source, &whole);
    SDL_SetTextureBlendMode(entry.texture, blend);
    SDL_SetTextureAlphaMod(entry.texture, alpha);
    SDL_SetRenderTarget(Renderer, drawingInto);
    ClipToDrawArea(); // SDL drops the clip when the target changes
    SDL_SetTextureBlendMode(EdgeScratch.texture, blend);
    SDL_SetTextureAlphaMod(EdgeScratch.texture, alpha);
    SDL_RenderCopy(Renderer, EdgeScratch.texture, &whole, &target);
    return true;
}

bool PresentIntoWindow(const std::vector<SDL_Rect>& parts) {
    if (!SoftwareRenderer) return false;
    SDL_Window* window = PlatformWindow();
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->w != FrameWidth || surface->h != FrameHeight) return false;
    if (FrameSurface && (WindowPixelsRenewed || surface != FrameSurface)) return false; // SDL presents
    LastPresentedPart = {};
    for (const SDL_Rect& part : parts) GrowAround(LastPresentedPart, part);
    if (parts.empty()) return true;
    if (FrameSurface) {
        SDL_RenderFlush(Renderer); // the frame is drawn in the window's pixels: what is queued lands there
        return SDL_UpdateWindowSurfaceRects(window, parts.data(), int(parts.size())) == 0;
    }
    // XRGB pixels take the frame's ARGB bytes as they are: their top byte is not shown.
    const Uint32 format = surface->format->format == SDL_PIXELFORMAT_RGB888 ? Uint32(SDL_PIXELFORMAT_ARGB8888)
                                                                            : surface->format->format;
    for (const SDL_Rect& part : parts) {
        auto* at = static_cast<Uint8*>(surface->pixels) + std::ptrdiff_t(part.y) * surface->pitch +
                   std::ptrdiff_t(part.x) * surface->format->BytesPerPixel;
        if (SDL_RenderReadPixels(Renderer, &part, format, at, surface->pitch) != 0) return false;
    }
    return SDL_UpdateWindowSurfaceRects(window, parts.data(), int(parts.size())) == 0;
}

void RasteriseFrame() {
    // Small changed parts are drawn alone even where a kept start could start the frame: that costs less, and
    // a screen that changes only in such parts (a game in motion) holds no kept start, a frame's worth of
    // pixels.
    if (ChangedPartsAreSmall(ChangedParts, FrameWidth, FrameHeight) && RasteriseChangedParts()) return;
    const bool useKept = KeepStarts && SoftwareRenderer && ReplayedOps == 0;
    const std::size_t held = useKept && Kept.texture ? HeldStart(Recorded, Kept.record) : 0;
    const std::size_t toKeep = useKept && held == 0 ? StartToKeepNow() : 0;
    if (held == 0 && toKeep == 0 && RasteriseChangedParts()) return;
    // Where the frame no longer holds the kept start, before this frame's ops say where they draw.
    const SDL_Rect stale = Kept.underFrame ? Kept.drawnOver : SDL_Rect{0, 0, FrameWidth, FrameHeight};
    if (held > 0 || toKeep > 0) {
        PlanAfterStart(Recorded, held > 0 ? held : toKeep, held > 0 && DrawsOwnPixelWork(), WholeFrame(),
                       SlotLookups, AfterKept);
        Kept.drawnOver = AfterKept.drawnOver;
    }
    if (held > 0) {
        RestoreKeptStart(stale);
        Kept.restored = true;
        Kept.lastUse = FramesBegun;
        ++KeptStartsRestored;
    }
    std::size_t frameOps = 0, strip = 0;
    bool keptNow = false;
    for (std::size_t i = ReplayedOps; i < Recorded.ops.size(); ++i) {
        const RecordedOp& recorded = Recorded.ops[i];
        frameOps += recorded.intoFrame ? 1 : 0;
        if (recorded.intoFrame && frameOps <= held && DrawsPixels(recorded.op)) continue;
        const std::vector<Strip>& strips = AfterKept.strips;
        const bool isStrip = held > 0 && strip < strips.size() && strips[strip].op == i;
        if (isStrip && BlendStripFromKept(std::get<BoxOp>(recorded.op), strips[strip++].rows)) continue;
        Replay(recorded);
        if (recorded.intoFrame && frameOps == toKeep) keptNow = KeepStart(toKeep);
    }
    ReplayedOps = Recorded.ops.size();
    Kept.underFrame = held > 0 || keptNow;
}

void LetIdleTexturesGo() {
    if (Kept.texture && FramesBegun - Kept.lastUse > IdleFramesKept) DropKeptStart();
    for (Scratch* scratch : {&BlendScratch, &OpaqueScratch, &EdgeScratch})
        if (scratch->texture && FramesBegun - scratch->lastUse > IdleFramesKept) DropScratch(*scratch);
}

void DropPixelWorkTextures() {
    DropKeptStart();
    DropScratch(BlendScratch);
    DropScratch(OpaqueScratch);
    DropScratch(EdgeScratch);
    while (!ScaledCopies.empty()) DropScaledCopy(ScaledCopies.begin());
    ScaledAskedOnce.clear();
}

} // namespace draw

// Blends a green copy of five RGB888 pixels, faded to half, over black: SDL's blitters blend four pixels at a
// time, so the fifth is one that ends a row.
std::uint32_t FadedOpaqueCopyFormat(SDL_Renderer* renderer) {
    constexpr int Width = 5;
    SDL_Texture* under =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, Width, 1);
    SDL_Texture* copy = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, Width, 1);
    std::uint32_t blended[Width] = {};
    bool read = false;
    if (under && copy) {
        const std::uint32_t green[Width] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
        SDL_Texture* drawingInto = SDL_GetRenderTarget(renderer);
        SDL_UpdateTexture(copy, nullptr, green, sizeof green);
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(copy, 128);
        SDL_SetRenderTarget(renderer, under);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, copy, nullptr, nullptr);
        read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, blended, sizeof blended) == 0;
        SDL_SetRenderTarget(renderer, drawingInto);
    }
    if (copy) SDL_DestroyTexture(copy);
    if (under) SDL_DestroyTexture(under);
    const auto green = [](std::uint32_t pixel) { return pixel >> 8 & 255; };
    const bool rowEndWrong = read && green(blended[Width - 1]) + 32 < green(blended[0]);
    return rowEndWrong ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
}

bool DrawsOwnPixelWork() {
    return draw::OwnPixelWorkOn && draw::SoftwareRenderer;
}

void D2SetOwnPixelWork(bool on) {
    draw::OwnPixelWorkOn = on;
}

void D2SetDrawingInParts(bool on) {
    draw::DrawInParts = on;
}

void D2SetKeptStarts(bool on) {
    draw::KeepStarts = on;
}

long D2OwnPixelWork() {
    return draw::OwnPixelWorkDone;
}

long D2FramesDrawnInParts() {
    return draw::FramesDrawnInParts;
}

long D2KeptStartsRestored() {
    return draw::KeptStartsRestored;
}

long D2ScaledCopiesMade() {
    return draw::ScaledCopiesMade;
}
