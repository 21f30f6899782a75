// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing layer over SDL's renderer: every frame is drawn into a render-target texture of the client
// size, which D2EndFrame copies to the window (on the software renderer, only the part that changed since the
// frame before); target bitmaps are further render-target textures that drawing can go into in the middle of
// a frame. Between D2BeginFrame and D2EndFrame the drawing calls are recorded (frame_record.h); the frame is
// rasterised when it ends (rasterise.cpp, software.cpp), and not at all when it draws what the window shows.
// Here: the D2 calls but the render target's (present.cpp), the bitmap slots, recording or drawing at once,
// and replaying a record's ops.
#include "platform/draw.h"

#include "platform/draw/draw_local.h"
#include "platform/draw/software.h"
#include "platform/draw_probe.h"
#include "platform/internal.h"
#include "platform/runtime.h"
#include "platform/shrink.h"
#include "platform/translation.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace draw {

namespace {

// Followed by the file's name.
constexpr const char* PictureDamaged = TrMark("The file is damaged, not a PNG picture that can be decoded: ");
constexpr const char* PictureUnreadable = TrMark("The file could not be read ({why}): ");
constexpr const char* PictureTooLarge = TrMark(
    "The picture is far larger than any of the game's (at most 4096 pixels a side, 8 million in all): ");

// Kept for the whole run: index 0 stands for "no bitmap" and is never used.
std::vector<BitmapEntry> Bitmaps(1);
std::uint64_t LastVersion = 0; // of bitmap pictures: each new one gets the next
D2BitmapId RecordingInto = 0;  // the target bitmap the calls recorded now draw into; 0: the frame

// What the game's drawing calls are made under: reset by D2BeginFrame (outline, hidden) and D2EndFrame
// (transform).
bool FrameHidden = false;
double CurrentOutline = 1;
Transform CurrentTransform;

// Headless runs only: the pictures the frame in progress put into the window's frame and those of the last
// ended frame, for tests that measure where a screen's pictures lie.
std::vector<D2PictureBox> FramePictures, LastFramePictures;

// Drawing done at once, outside a recorded frame, may have changed the frame anywhere.
void DrawnOutsideFrames() {
    KeptStartLeftFrame();
    FrameHoldsPresented = false;
}

// A new picture of width x height in a free slot (the table grows when none is free): in use, with the next
// version.
D2BitmapId NewBitmap(int width, int height) {
    D2BitmapId id = 1;
    while (id < int(Bitmaps.size()) && Bitmaps[id].used) ++id;
    if (id == int(Bitmaps.size())) Bitmaps.emplace_back();
    BitmapEntry& entry = Bitmaps[id];
    entry = {};
    entry.used = true;
    entry.width = width;
    entry.height = height;
    entry.version = ++LastVersion;
    return id;
}

// A target bitmap's texture, cleared to transparent black; drawing goes on into whatever it went into.
SDL_Texture* MakeTargetTexture(BitmapEntry& entry) {
    SDL_Texture* texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             entry.width, entry.height);
    if (!texture) {
        std::fprintf(stderr, "D2TargetBitmap: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_Texture* current = SDL_GetRenderTarget(Renderer);
    SDL_SetRenderTarget(Renderer, texture);
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 0);
    SDL_RenderClear(Renderer);
    SDL_SetRenderTarget(Renderer, current);
    entry.opaque = false;
    return texture;
}

// The bitmap's slot unless the game freed it.
BitmapEntry* LiveEntry(D2BitmapId bitmap) {
    BitmapEntry* entry = EntryOf(bitmap);
    return entry && !entry->freeAtFrameEnd ? entry : nullptr;
}

BitmapRef RefOf(D2BitmapId bitmap) {
    const BitmapEntry* entry = LiveEntry(bitmap);
    return entry ? BitmapRef{bitmap, entry->version} : BitmapRef{};
}

PaintRef RefOf(const D2Paint& brush) {
    PaintRef ref = {brush, 0};
    if (brush.kind != D2Paint::Kind::Bitmap) return ref;
    const BitmapRef bitmap = RefOf(brush.bitmap);
    ref.paint.bitmap = bitmap.id;
    ref.version = bitmap.version;
    return ref;
}

void Apply(const Transform& transform) {
    Rotation = transform;
}

// A file bitmap's texture from its decoded picture; null when the file could not be decoded or uploaded.
SDL_Texture* DecodedTexture(BitmapEntry& entry) {
    if (entry.decodeJob < 0) entry.decodeJob = PngQueueDecode(entry.file.c_str(), entry.largestHeight);
    SDL_Surface* surface = PngTakeSurface(entry.decodeJob);
    entry.decodeJob = -1;
    if (!surface) return nullptr;
    SDL_Texture* texture = nullptr;
    if (SoftwareRenderer) {
        // Streaming, so that PutThroughScratch can read its pixels.
        texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    surface->w, surface->h);
        entry.lockable = texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) == 0;
        entry.opaque = entry.lockable && HasNoTransparency(surface);
    } else {
        texture = SDL_CreateTextureFromSurface(Renderer, surface);
    }
    if (!texture) std::fprintf(stderr, "D2Bitmap: %s: %s\n", entry.file.c_str(), SDL_GetError());
    SDL_FreeSurface(surface);
    return texture;
}

// ---- Recording and replaying frames ----

void ReplayOp(const ClearOp& op, const OpData&) {
    ClearFrameNow(op.colour);
}

void ReplayOp(const PutOp& op, const OpData&) {
    Apply(op.transform);
    PutNow(EntryOf(op.bitmap.id), op.x, op.y, op.w, op.h, op.opacity, op.sx, op.sy, op.sw, op.sh,
           op.interpolation);
}

void ReplayOp(const BoxOp& op, const OpData&) {
    Apply(op.transform);
    BoxNow(op.left, op.top, op.right, op.bottom, op.brush.paint, op.outline);
}

void ReplayOp(const GeometryOp& op, const OpData& data) {
    Apply(op.transform);
    const double* xs = data.points.data() + op.first;
    FillNow(xs, xs + op.count, int(op.count), op.brush.paint);
}

void ReplayOp(const TextCall& op, const OpData& data) {
    Apply(op.transform);
    TextNow(op.text, std::string_view(data.texts).substr(op.text.first, op.text.length));
}

void ReplayOp(const DrawIntoOp& op, const OpData&) {
    if (BitmapEntry* entry = EntryOf(op.target.id)) DrawIntoNow(*entry, op.colour);
}

void ReplayOp(const ClipOp& op, const OpData&) {
    ClipNow(op.left, op.top, op.right, op.bottom);
}

void ReplayOp(const FrameTargetOp&, const OpData&) {
    DrawIntoFrame();
}

void ReplayOp(const FlushOp&, const OpData&) {
    FlushNow();
}

// Rasterises the recorded ops not rasterised yet; with intoTargetsOnly, only those drawing into target
// bitmaps (the frame's own picture is already shown).
void ReplayRecorded(bool intoTargetsOnly = false) {
    if (!intoTargetsOnly) KeptStartLeftFrame();
    for (std::size_t i = ReplayedOps; i < Recorded.ops.size(); ++i)
        if (!intoTargetsOnly || !Recorded.ops[i].intoFrame) Replay(Recorded.ops[i]);
    if (!intoTargetsOnly) ReplayedOps = Recorded.ops.size();
}

// The data of the ops recorded now.
OpData& RecordedData() {
    return RecordingInto != 0 ? Recorded.targets : Recorded.frame;
}

void Record(const DrawOp& op, bool changesFrame = true) {
    Recorded.ops.push_back({op, changesFrame && RecordingInto == 0});
}

void FreeEntry(BitmapEntry& entry) {
    if (entry.texture && entry.texture == SDL_GetRenderTarget(Renderer)) DrawIntoFrame();
    DropScaledCopiesOf(entry.version);
    PngDropJob(entry.decodeJob);
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    SDL_FreeSurface(entry.view);
    entry = {};
}

// Bitmaps freed while a frame was recorded, once its record is rasterised or dropped.
void FreeBitmapsOfTheFrame() {
    for (BitmapEntry& entry : Bitmaps)
        if (entry.used && entry.freeAtFrameEnd) FreeEntry(entry);
}

// Notes a picture put into the window's frame at its size there (its natural size when none is given).
void NoteFramePicture(D2BitmapId bitmap, double x, double y, double w, double h) {
    if (w == 0 || h == 0) D2BitmapSize(bitmap, false, w, h);
    FramePictures.push_back({bitmap, x, y, x + w, y + h});
}

} // namespace

BitmapEntry* EntryOf(D2BitmapId bitmap) {
    if (bitmap <= 0 || bitmap >= int(Bitmaps.size()) || !Bitmaps[bitmap].used) return nullptr;
    return &Bitmaps[bitmap];
}

bool PictureSizeOf(const BitmapRef& picture, int& width, int& height) {
    const BitmapEntry* entry = EntryOf(picture.id);
    if (!entry || entry->version != picture.version) return false;
    width = entry->width;
    height = entry->height;
    return true;
}

bool IsTargetBitmap(D2BitmapId bitmap) {
    const BitmapEntry* entry = EntryOf(bitmap);
    return entry && entry->target;
}

SDL_Rect TextReachOf(const TextOp& op, std::string_view utf8) {
    const TextPicture text = TextProvider.picture ? TextProvider.picture(op, utf8) : TextPicture{};
    if (!text.texture) return {};
    // A solid text is copied at whole pixels; any other is drawn as a textured quad at its exact place.
    const int margin = op.paint.kind == D2Paint::Kind::Solid ? 0 : 1;
    SDL_Rect reach = {int(std::lround(op.x)) - margin, int(std::lround(op.y)) - margin,
                      text.width + 2 * margin, text.height + 2 * margin};
    const SDL_Rect box = TextBoxOf(op);
    if (op.clipped && !SDL_IntersectRect(&reach, &box, &reach)) return {};
    return reach;
}

SDL_Texture* TextureOf(BitmapEntry& entry) {
    if (entry.texture || entry.failed || !Renderer) return entry.texture;
    entry.texture = entry.target ? MakeTargetTexture(entry) : DecodedTexture(entry);
    if (!entry.texture) {
        entry.failed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, entry.scaleMode);
    return entry.texture;
}

void UseScaleMode(BitmapEntry& entry, SDL_ScaleMode mode) {
    if (entry.scaleMode == mode) return;
    entry.scaleMode = mode;
    SDL_SetTextureScaleMode(entry.texture, mode);
}

void Replay(const RecordedOp& recorded) {
    const OpData& data = recorded.intoFrame ? Recorded.frame : Recorded.targets;
    std::visit([&data](const auto& op) { ReplayOp(op, data); }, recorded.op);
}

} // namespace draw

// ---- The calls the rest of the platform and the game make ----

using namespace draw;

// What the platform's other files share.

SDL_Renderer* DrawRenderer() {
    return Renderer;
}

bool DrawSkipped() {
    return !Renderer || !FrameMade() || FrameHidden || PlatformDisplayGone();
}

bool DrawRecording() {
    return Recording;
}

bool DrawingIntoFrame() {
    return RecordingInto == 0;
}

void DrawOrRecordText(TextOp op, std::string_view utf8) {
    if (!Recording) {
        DrawnOutsideFrames();
        Apply(CurrentTransform);
        TextNow(op, utf8);
        return;
    }
    std::string& texts = RecordedData().texts;
    op.first = texts.size();
    op.length = utf8.size();
    texts.append(utf8);
    Record(TextCall{op, CurrentTransform});
}

void DrawWindowExposed() {
    PresentedShown = false;
}

void DrawWindowGone() {
    Recording = false;
    ReplayedOps = 0;
    Recorded.clear();
    Presented.clear();
    PresentedShown = FrameHoldsPresented = false;
    FreeBitmapsOfTheFrame();
    PngAbandonDecodes(true);
    if (TextProvider.dropTextures) TextProvider.dropTextures();
    for (BitmapEntry& entry : Bitmaps) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
        SDL_FreeSurface(entry.view);
        entry.view = nullptr;
        entry.lockable = entry.opaque = false;
        if (entry.target) entry.version = ++LastVersion;             // transparent again
        if (entry.file.empty() && !entry.target) entry.used = false; // a snapshot cannot be made again
    }
    if (FrameTexture) SDL_DestroyTexture(FrameTexture);
    FrameTexture = nullptr;
    FrameSurface = nullptr;
    SDL_DelEventWatch(NoteWindowPixelsRenewed, nullptr);
    DropPixelWorkTextures();
    // Destroying an OpenGL renderer talks to the display; without it SDL's window keeps the renderer to the
    // end.
    if (Renderer && !PlatformDisplayGone()) SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
    GlFlush = nullptr;
}

DrawTextProvider DrawSetTextProvider(const DrawTextProvider& provider) {
    return std::exchange(TextProvider, provider);
}

SDL_Texture* DrawTextureFrom(SDL_Surface* surface) {
    return Renderer ? SDL_CreateTextureFromSurface(Renderer, surface) : nullptr;
}

// The runtime hears nothing of drawing but these.
[[maybe_unused]] const bool DrawHooksRegistered =
    (PlatformSetDrawHooks({DrawWindowGone, DrawWindowExposed, DrawShutDown}), true);

// ---- The render target and frames ----

void D2Flush() {
    if (Recording)
        Record(FlushOp{}, false);
    else
        FlushNow();
}

void D2SetRT(int) {
    if (Recording) {
        Record(FrameTargetOp{}); // changes the frame only by ending a clip set on it
        RecordingInto = 0;
    } else if (Renderer && FrameMade())
        DrawIntoFrame();
}

void D2BeginFrame(int, std::uint32_t clearColour) {
    CurrentOutline = 1;
    FrameHidden = RtWindowHidden();
    // A frame begun over an unfinished one that was partly rasterised leaves the frame texture unlike both.
    if (Recording && ReplayedOps > 0) PresentedShown = FrameHoldsPresented = false;
    Recording = false;
    FreeBitmapsOfTheFrame();
    // The window's pixels become the frame or stop being it as their size comes to match the frame's or
    // leaves it (a resize not handed over yet), and are taken anew, drawn whole, when SDL made them anew.
    if (Renderer && FrameMade() && !FrameStands()) MakeFrame(FrameWidth, FrameHeight);
    if (DrawSkipped()) return;
    ++FramesBegun;
    Recorded.clear();
    ReplayedOps = 0;
    Recording = true;
    RecordingInto = 0;
    Record(ClearOp{clearColour});
}

void D2EndFrame() {
    D2SetTransform(0);
    bool presented = false;
    if (Recording) {
        Recording = false;
        const bool shown =
            SkipUnchangedFrames && PresentedShown && ReplayedOps == 0 && SamePicture(Recorded, Presented);
        if (shown) ReplayRecorded(true);
        if (!shown) {
            FindChangedParts(Recorded, PresentedShown ? &Presented : nullptr, WholeFrame(), SlotLookups,
                             ChangedParts);
            RasteriseFrame();
            PresentNow(ChangedParts);
            std::swap(Recorded, Presented);
            PresentedShown = true;
            FrameHoldsPresented = true;
            presented = true;
        }
        ReplayedOps = 0;
        FreeBitmapsOfTheFrame();
    } else if (!DrawSkipped()) {
        // A frame drawn without D2BeginFrame: presented as it stands, unlike any record.
        DrawnOutsideFrames();
        ChangedParts.assign(1, WholeFrame());
        PresentNow(ChangedParts);
        PresentedShown = false;
        presented = true;
    }
    if (Renderer) LetIdleTexturesGo();
    if (TextProvider.frameDone) TextProvider.frameDone();
    std::swap(LastFramePictures, FramePictures);
    FramePictures.clear();
    Pace(presented);
}

const std::vector<D2PictureBox>& D2LastFramePictures() {
    return LastFramePictures;
}

void D2SetFrameSkipping(bool on) {
    SkipUnchangedFrames = on;
}

long D2PresentedFrames() {
    return PresentedCount;
}

D2PixelArea D2LastPresentedPart() {
    const SDL_Rect& part = LastPresentedPart;
    return {part.x, part.y, part.x + part.w, part.y + part.h};
}

void DrawShutDown() {
    for (BitmapEntry& entry : Bitmaps) SDL_FreeSurface(entry.view);
    Bitmaps.assign(1, BitmapEntry{});
    PngShutDown();
}

// ---- Bitmaps ----

D2BitmapId D2Bitmap(const std::string& file, int largestHeight) {
    std::vector<std::uint8_t> start;
    std::string why;
    const RtFileRead read = RtReadFile(file, PngHeaderBytes, start, &why);
    if (read == RtFileRead::Missing) {
        RtMessageBox(BoxPlain, Tr("D2Bitmap"), TrFile("Assert Exist(sfile) ' File does not exist", file),
                     file);
        return 0;
    }
    if (read == RtFileRead::Unreadable) {
        RtMessageBox(BoxPlain, Tr("D2Bitmap"), FillIn(TrFile(PictureUnreadable, file), "why", why), file);
        return 0;
    }
    const PngHeader header = PngParseHeader(start.data(), start.size());
    if (!header.valid) {
        RtMessageBox(BoxPlain, Tr("D2Bitmap"),
                     TrFile(header.tooLarge ? PictureTooLarge : PictureDamaged, file), file);
        return 0;
    }
    int width = 0, height = 0;
    ShrunkSize(header.width, header.height, largestHeight, width, height);
    const D2BitmapId id = NewBitmap(width, height);
    BitmapEntry& entry = Bitmaps[id];
    entry.file = file;
    entry.largestHeight = largestHeight;
    entry.decodeJob = PngQueueDecode(file.c_str(), largestHeight);
    return id;
}

void D2FinishDecoding() {
    for (const std::string& file : PngFinishDecoding())
        RtMessageBox(BoxPlain, Tr("D2Bitmap"), TrFile(PictureDamaged, file), file);
}

D2BitmapId D2SnapshotBitmap() {
    if (!Renderer || !FrameMade()) return 0;
    if (Recording) ReplayRecorded(); // what is drawn so far
    SDL_Texture* copy = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          FrameWidth, FrameHeight);
    if (!copy) return 0;
    RecordingInto = 0; // drawing goes on into the frame
    if (!CopyFrameInto(copy)) {
        SDL_DestroyTexture(copy);
        return 0;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    const D2BitmapId id = NewBitmap(FrameWidth, FrameHeight);
    Bitmaps[id].texture = copy;
    return id;
}

D2BitmapId D2TargetBitmap(int width, int height) {
    if (!Renderer) return 0;
    const D2BitmapId id = NewBitmap(std::max(1, width), std::max(1, height));
    BitmapEntry& entry = Bitmaps[id];
    entry.target = true;
    if (TextureOf(entry)) return id;
    entry = {};
    return 0;
}

bool D2DrawInto(D2BitmapId target, std::uint32_t clearColour) {
    BitmapEntry* entry = LiveEntry(target);
    if (!entry || !entry->target || DrawSkipped() || !TextureOf(*entry)) return false;
    entry->version = ++LastVersion;
    if (Recording) {
        Record(DrawIntoOp{{target, entry->version}, clearColour}, false);
        RecordingInto = target;
    } else
        DrawIntoNow(*entry, clearColour);
    return true;
}

void D2ClipTo(int left, int top, int right, int bottom) {
    if (Recording)
        Record(ClipOp{left, top, right, bottom});
    else
        ClipNow(left, top, right, bottom);
}

void D2FreeBitmap(D2BitmapId bitmap) {
    BitmapEntry* entry = LiveEntry(bitmap);
    if (!entry) return;
    if (!Recording) {
        FreeEntry(*entry);
        return;
    }
    entry->freeAtFrameEnd = true;  // the record may still draw it
    if (RecordingInto == bitmap) { // drawing goes back to the frame
        Record(FrameTargetOp{});
        RecordingInto = 0;
    }
}

void D2BitmapSize(D2BitmapId bitmap, bool, double& width, double& height) {
    const BitmapEntry* entry = LiveEntry(bitmap);
    width = entry ? entry->width : 0;
    height = entry ? entry->height : 0;
}

// ---- Drawing ----

void D2Put(double x, double y, D2BitmapId bitmap, double w, double h, double opacity, double sx, double sy,
           double sw, double sh, int interpolation) {
    if (PlatformHeadless() && RecordingInto == 0 && !CurrentTransform.rotated)
        NoteFramePicture(bitmap, x, y, w, h);
    if (Recording) {
        Record(PutOp{RefOf(bitmap), x, y, w, h, opacity, sx, sy, sw, sh, interpolation, CurrentTransform});
        return;
    }
    DrawnOutsideFrames();
    Apply(CurrentTransform);
    PutNow(LiveEntry(bitmap), x, y, w, h, opacity, sx, sy, sw, sh, interpolation);
}

void D2SetTransform(int kind, double a, double b, double c) {
    constexpr int RotationKind = 1;
    const bool rotated = kind == RotationKind;
    const double radians = rotated ? a * std::numbers::pi / 180 : 0;
    CurrentTransform = {rotated, std::cos(radians), std::sin(radians), b, c};
}

D2Paint D2Brush(std::uint32_t colour) {
    D2Paint paint = {};
    paint.colour = colour;
    return paint;
}

D2Paint D2Brush(D2BitmapId bitmap, double dx, double dy, double opacity, double tileWidth,
                double tileHeight) {
    D2Paint paint = {};
    paint.kind = D2Paint::Kind::Bitmap;
    paint.bitmap = bitmap;
    paint.dx = dx;
    paint.dy = dy;
    paint.opacity = opacity;
    paint.tileWidth = tileWidth;
    paint.tileHeight = tileHeight;
    return paint;
}

D2Paint D2GradientBrush(const D2GradientStop* stops, int count, double x1, double y1, double x2, double y2,
                        double opacity) {
    D2Paint paint = {};
    paint.kind = D2Paint::Kind::Gradient;
    paint.stopCount = stops ? std::clamp(count, 0, int(paint.stops.size())) : 0;
    std::copy(stops, stops + paint.stopCount, paint.stops.begin());
    // By position, stops at the same position in the order given: an insertion sort of the few stops
    // (GCC 12's std::stable_sort draws a deprecation warning from clang 19 and later).
    for (int i = 1; i < paint.stopCount; ++i)
        for (int j = i; j > 0 && paint.stops[j].position < paint.stops[j - 1].position; --j)
            std::swap(paint.stops[j], paint.stops[j - 1]);
    paint.x1 = x1, paint.y1 = y1, paint.x2 = x2, paint.y2 = y2;
    paint.opacity = opacity;
    return paint;
}

void D2DefLine(double width) {
    CurrentOutline = std::max(0.0, width);
}

void D2PBox(double left, double top, double right, double bottom, const D2Paint& brush) {
    if (Recording) {
        Record(BoxOp{left, top, right, bottom, CurrentOutline, RefOf(brush), CurrentTransform});
        return;
    }
    DrawnOutsideFrames();
    Apply(CurrentTransform);
    BoxNow(left, top, right, bottom, RefOf(brush).paint, CurrentOutline);
}

D2Geometry D2Polygon(int n, const double* xs, const double* ys, double dx, double dy) {
    D2Geometry geometry = {};
    if (n < 2 || !xs || !ys) return geometry;
    geometry.xs.reserve(n);
    geometry.ys.reserve(n);
    for (int i = 0; i < n; ++i) {
        geometry.xs.push_back(xs[i] + dx);
        geometry.ys.push_back(ys[i] + dy);
    }
    return geometry;
}

void D2FillGeometry(const D2Geometry& geometry, const D2Paint& brush) {
    const int n = int(std::min(geometry.xs.size(), geometry.ys.size()));
    if (!Recording) {
        DrawnOutsideFrames();
        Apply(CurrentTransform);
        FillNow(geometry.xs.data(), geometry.ys.data(), n, RefOf(brush).paint);
        return;
    }
    std::vector<double>& points = RecordedData().points;
    const std::size_t first = points.size();
    points.insert(points.end(), geometry.xs.begin(), geometry.xs.begin() + n);
    points.insert(points.end(), geometry.ys.begin(), geometry.ys.begin() + n);
    Record(GeometryOp{first, std::size_t(n), RefOf(brush), CurrentTransform});
}

bool D2SaveFramePng(const std::string& path) {
    if (!Renderer || !FrameMade()) return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, FrameWidth, FrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    if (Recording) ReplayRecorded(); // what is drawn so far
    RecordingInto = 0;               // drawing goes on into the frame
    DrawIntoFrame();
    bool saved = SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                      surface->pitch) == 0;
    saved = saved && IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}
