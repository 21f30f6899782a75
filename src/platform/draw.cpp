// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing layer over SDL's renderer: every frame is drawn into a render-target texture of the client
// size, which D2EndFrame copies to the window (on the software renderer, only the part that changed since the
// frame before); target bitmaps are further render-target textures that drawing can go into in the middle of
// a frame. Rectangles and bitmaps take SDL's direct copy and fill paths when no rotation is set; everything
// else (rotated bitmaps, gradients, bitmap brushes, polygons) becomes triangles for SDL_RenderGeometry, split
// into convex pieces wherever a colour or texture mapping changes.
#include "platform/draw.h"

#include "platform/blend.h"
#include "platform/draw_probe.h"
#include "platform/draw_shared.h"
#include "platform/internal.h"
#include "platform/renderer_choice.h"
#include "platform/runtime.h"
#include "platform/shrink.h"
#include "platform/stretch.h"
#include "platform/translation.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <span>
#include <variant>

namespace {

// The game's per-frame animations were tuned for 60 frames a second.
constexpr double FrameInterval = 1.0 / 60;
constexpr int FastestVsyncRate = 61; // a display refreshing faster than this still needs the timed wait
constexpr std::uint32_t OutlineColour = 0xFF000000;
constexpr int MaxTilesPerSide = 64; // a bitmap brush tiled more often than this is clamped instead
constexpr double OpaqueAlpha = 255;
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
constexpr const char* DeviceFolder = "/dev";
// Followed by the file's name.
constexpr const char* PictureDamaged = TrMark("The file is damaged, not a PNG picture that can be decoded: ");
constexpr const char* PictureUnreadable = TrMark("The file could not be read ({why}): ");
constexpr const char* PictureTooLarge =
    TrMark("The picture is far larger than any of the game's (at most 4096 pixels a side, 8 million in all): ");

struct BitmapEntry {
    bool used = false;
    SDL_Texture* texture = nullptr;
    std::string file;    // empty for snapshots
    int decodeJob = -1;  // a pending decode, -1 when none
    int largestHeight = 0; // a file bitmap is shrunk to at most this height when decoded; 0: never
    bool failed = false; // the file could not be decoded: draws nothing from then on
    int width = 0, height = 0;
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    bool lockable = false;       // a streaming texture of the software renderer: its pixels can be read
    bool opaque = false;         // lockable and without any transparent pixel
    SDL_Surface* view = nullptr; // over the lockable texture's pixels
    bool target = false; // an off-screen target: its texture is made again, transparent, after the window
    std::uint64_t version = 0;   // changes with every new picture in the slot (frame records compare it)
    bool freeAtFrameEnd = false; // freed while a frame was recorded: the record may still draw it
};

// A streaming texture that scaled copies pass through before they are blended into the frame.
struct Scratch {
    SDL_Texture* texture = nullptr;
    SDL_Surface* view = nullptr; // over its pixels while locked
    int width = 0, height = 0;
    long lastUse = 0; // the presented frame count when it was last asked for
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

struct Point {
    double x = 0, y = 0;
};

// Convex pieces of a figure, stored flat: piece k is points[ends[k - 1] .. ends[k]).
struct PieceList {
    std::vector<Point> points;
    std::vector<int> ends;
    void clear() { points.clear(), ends.clear(); }
    int start(int k) const { return k == 0 ? 0 : ends[k - 1]; }
};

// How a fill colours and textures its triangles. Texture coordinates are affine in the untransformed
// position: u = u0 + (x - x0) * uPerX, v = v0 + (y - y0) * vPerY.
struct FillStyle {
    const D2Paint* paint = nullptr; // colour source; a bitmap paint colours white at its opacity
    SDL_Color tint = {255, 255, 255, 255};
    bool useTint = false; // the tint replaces the paint's colour
    SDL_Texture* texture = nullptr;
    double u0 = 0, v0 = 0, x0 = 0, y0 = 0, uPerX = 0, vPerY = 0;
    bool tiled = false; // repeat the texture outside [0, 1]
};

// The rotation a drawing call is made under.
struct Transform {
    bool rotated = false;
    double cos = 1, sin = 0, x = 0, y = 0;
    bool operator==(const Transform&) const = default;
};

// ---- Frame records: a frame's drawing calls with everything that decides their pixels ----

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

// Whether two ops into the frame, each read with its own record's data, draw the same; with anyVersion, puts
// of the same bitmap that differ only in the version of its picture count as the same.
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

// How many leading ops into the frame two records share.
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

// Whether two records draw the same frame: the same ops into the frame, in the same order.
bool SamePicture(const FrameRecord& a, const FrameRecord& b) {
    if (a.frame != b.frame) return false;
    const std::size_t count = FrameOpCount(a);
    return count == FrameOpCount(b) && SharedStart(a, b, false) == count;
}

// The start of a frame as pixels: the frame texture as its leading drawing ops into the frame left it. A
// screen whose frames begin with the same large pictures (the score table's metal, the sky behind the help or
// a game) then starts each frame from a 1:1 copy of it instead of scaling and blending those pictures again:
// the same pixels at a fraction of the cost. Software renderer only, where that work is most of a frame.
struct KeptStart {
    SDL_Texture* texture = nullptr;
    FrameRecord record;    // the leading ops into the frame whose pixels it holds, and their data
    bool restored = false; // since it was last kept
    long lastUse = 0;      // the presented frame count when it was last kept or restored
    // The frame texture holds the kept start but inside drawnOver, where the ops after it in the last frame
    // rasterised drew: the next frame that starts from it copies back only that part.
    bool underFrame = false;
    SDL_Rect drawnOver = {};
};

// A start is kept only when its ops put at least this share of the frame's area; one kept and never used is
// not kept again until this many frames were drawn (a game at rest changes its sky in every drawn frame).
constexpr double KeptStartLeastArea = 0.5;
constexpr long KeptStartRetryFrames = 60;
// A kept start or a scratch texture not used for this many drawn frames is let go: each can hold as many
// pixels as the frame, which a game at rest or another screen no longer needs.
constexpr long IdleFramesKept = 120;

// Kept while the window lives; created by D2GetRT, dropped by DrawWindowGone.
SDL_Renderer* Renderer = nullptr;
SDL_Texture* FrameTexture = nullptr;
int FrameWidth = 0, FrameHeight = 0;
int TargetWidth = 0, TargetHeight = 0; // what drawing goes into now: the frame or a target bitmap
SDL_Rect DrawArea = {};                // where drawing can land now: ClipArea, in the frame cut to FrameLimit
SDL_Rect ClipArea = {};                // the whole target or its clip: what a copy is scaled for
// The part of the frame being rasterised that drawing into the frame may change: the whole frame, or one of
// the parts that changed since the frame presented before, which the frame texture holds elsewhere.
SDL_Rect FrameLimit = {};
bool FrameHoldsPresented = false; // the frame texture holds the pixels of the frame presented last
std::vector<SDL_Rect> ChangedParts; // of the frame being ended, where it may differ from the one presented
constexpr std::size_t MostChangedParts = 8;
bool PacedByVsync = false;
bool SoftwareRenderer = false;
// OpenGL's glFlush when the renderer is SDL's OpenGL one: SDL hands its queue to OpenGL, but only a flush
// lets the driver start on it.
void (*GlFlush)() = nullptr;
Scratch BlendScratch;  // software renderer: copies of pictures with transparency, opacity folded in
Scratch OpaqueScratch; // software renderer: copies of opaque pictures, blended with one alpha
Scratch EdgeScratch;   // software renderer: a render target for scaled copies reaching past the edges
std::vector<ScaledCopy> ScaledCopies;   // software renderer: scaled copies asked for more than once
std::vector<ScaledKey> ScaledAskedOnce; // and the last ones asked for once
long ScaledCopyPixels = 0;
std::uint64_t ScaledCopyUses = 0;
long ScaledCopiesMade = 0;
double NextFrameDue = 0;

// Kept for the whole run: index 0 stands for "no bitmap" and is never used.
std::vector<BitmapEntry> Bitmaps(1);
std::uint64_t LastVersion = 0; // of bitmap pictures: each new one gets the next

// Frame records, kept for the whole run so that their storage is reused: the frame being recorded, and the
// last one rasterised and presented, which the window shows while PresentedShown holds (no resize, no expose,
// no renderer change since).
FrameRecord Recorded, Presented;
bool Recording = false;       // between D2BeginFrame and D2EndFrame of a frame that is drawn
D2BitmapId RecordingInto = 0; // the target bitmap the calls recorded now draw into; 0: the frame
std::size_t ReplayedOps = 0;  // ops of Recorded already rasterised (a snapshot or a save in mid-frame)
bool PresentedShown = false;
bool SkipUnchangedFrames = true;
long PresentedCount = 0;
SDL_Rect LastPresentedPart = {}; // of the window, filled anew by the last present
KeptStart Kept;
bool KeepStarts = true;
long KeptStartsRestored = 0;
long FramesDrawnInParts = 0;
bool OwnPixelWorkOn = true;
long OwnPixelWorkDone = 0;
constexpr int LeastBlendedPixels = 1024; // fewer: SDL's fill costs about as much as reading the pixels back
constexpr int BandPixels = 1 << 15;      // read back and blended at a time: 128 kB
// A full-width strip of the frame being rasterised that is blended straight from its kept start: its index in
// Recorded.ops and its rows (x 0, the frame's width).
struct Strip {
    std::size_t op = 0;
    SDL_Rect rows = {};
};
std::vector<Strip> Strips;                // in the order of their ops
std::vector<SDL_Rect> Reached;            // scratch: where the ops after the start have drawn so far
std::vector<SDL_Rect> StripsByTop;        // scratch: the strips' rows, top down
std::vector<std::uint32_t> BlendedPixels; // software renderer: pixels read back, blended here
// Software renderer, stretching done here: a few rows of a target bitmap read back, the rows stretched from
// them, and the layout of the stretch.
std::vector<std::uint32_t> SourcePixels, StretchedRows;
LinearStretch Stretching;
constexpr int RowsStretchedAtATime = 16; // a few rows written at once stay in the processor's cache

// What the game's drawing calls are made under: reset by D2BeginFrame (outline, hidden) and D2EndFrame
// (transform).
bool FrameHidden = false;
double CurrentOutline = 1;
Transform CurrentTransform;

// Headless runs only: the pictures the frame in progress put into the window's frame and those of the last
// ended frame, for tests that measure where a screen's pictures lie.
std::vector<D2PictureBox> FramePictures, LastFramePictures;

// The rotation the call being rasterised was made under.
bool Rotated = false;
double RotationCos = 1, RotationSin = 0, RotationX = 0, RotationY = 0;

// Scratch buffers reused by every fill, so that steady frames allocate nothing.
PieceList Pieces, SplitPieces;
std::vector<SDL_Vertex> Vertices;
std::vector<int> Indices;
std::vector<Point> Polygon;
std::vector<int> PolygonLeft; // ear clipping: the corners not yet cut off

double Seconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

Uint8 ToByte(double value) {
    return Uint8(std::clamp(std::lround(value), 0L, 255L));
}

SDL_Color ColourOf(std::uint32_t argb, double opacity) {
    const std::uint32_t alphaByte = argb >> 24;
    const double alpha = alphaByte == 0 ? OpaqueAlpha : double(alphaByte);
    return {Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), ToByte(alpha * std::clamp(opacity, 0.0, 1.0))};
}

bool HasNoTransparency(const SDL_Surface* surface);

void ClipToDrawArea();

// Drawing into what it goes into now lands inside `clip` (a part of the target), and in the frame inside the
// frame's limit as well.
void SetDrawArea(const SDL_Rect& clip) {
    ClipArea = clip;
    DrawArea = clip;
    if (SDL_GetRenderTarget(Renderer) == FrameTexture && !SDL_IntersectRect(&clip, &FrameLimit, &DrawArea))
        DrawArea = {};
    ClipToDrawArea();
}

// Sends drawing into the texture, unclipped: a clip belongs to the target it was set on and ends with it.
void DrawIntoTexture(SDL_Texture* texture, int width, int height) {
    SDL_SetRenderTarget(Renderer, texture);
    TargetWidth = width;
    TargetHeight = height;
    SetDrawArea({0, 0, width, height});
}

void DrawIntoFrame() {
    DrawIntoTexture(FrameTexture, FrameWidth, FrameHeight);
}

// Gives SDL the clip of what drawing goes into now.
void ClipToDrawArea() {
    const bool whole =
        DrawArea.x == 0 && DrawArea.y == 0 && DrawArea.w == TargetWidth && DrawArea.h == TargetHeight;
    if (whole) {
        SDL_RenderSetClipRect(Renderer, nullptr);
        return;
    }
    // An empty clip still clips: SDL would take a zero-sized rectangle for no clip at all.
    const SDL_Rect nothing = {-1, -1, 1, 1};
    SDL_RenderSetClipRect(Renderer, DrawArea.w > 0 && DrawArea.h > 0 ? &DrawArea : &nothing);
}

void DropKeptStart() {
    if (Kept.texture) SDL_DestroyTexture(Kept.texture);
    Kept = {};
}

// Drawing done at once, outside a recorded frame, may have changed the frame anywhere.
void DrawnOutsideFrames() {
    Kept.underFrame = false;
    FrameHoldsPresented = false;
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

// The bitmap's slot, also while a frame record that may draw it is still to be rasterised after a free.
BitmapEntry* EntryOf(D2BitmapId bitmap) {
    if (bitmap <= 0 || bitmap >= int(Bitmaps.size()) || !Bitmaps[bitmap].used) return nullptr;
    return &Bitmaps[bitmap];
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
    Rotated = transform.rotated;
    RotationCos = transform.cos;
    RotationSin = transform.sin;
    RotationX = transform.x;
    RotationY = transform.y;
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

// The bitmap's texture, made on first use (the main thread owns the renderer).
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

Point Transformed(Point p) {
    if (!Rotated) return p;
    const double dx = p.x - RotationX, dy = p.y - RotationY;
    return {RotationX + dx * RotationCos - dy * RotationSin, RotationY + dx * RotationSin + dy * RotationCos};
}

// ---- Convex pieces ----

void AddPiece(PieceList& list, const Point* points, int count) {
    if (count < 3) return;
    list.points.insert(list.points.end(), points, points + count);
    list.ends.push_back(int(list.points.size()));
}

void StartPieces(const Point* points, int count) {
    Pieces.clear();
    AddPiece(Pieces, points, count);
}

// Cuts every piece along the line nx * x + ny * y = c into the part below and the part above it; without
// keepAbove only the part below is kept.
void SplitPiecesAlong(double nx, double ny, double c, bool keepAbove = true) {
    SplitPieces.clear();
    for (int k = 0; k < int(Pieces.ends.size()); ++k) {
        const int first = Pieces.start(k), last = Pieces.ends[k];
        for (int side : {-1, 1}) {
            if (side == -1 && !keepAbove) continue; // side -1 keeps what lies above the line
            const int before = int(SplitPieces.points.size());
            for (int i = first; i < last; ++i) {
                const Point a = Pieces.points[i], b = Pieces.points[i + 1 < last ? i + 1 : first];
                const double da = side * (nx * a.x + ny * a.y - c), db = side * (nx * b.x + ny * b.y - c);
                if (da <= 0) SplitPieces.points.push_back(a);
                if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
                    const double t = da / (da - db);
                    SplitPieces.points.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
                }
            }
            if (int(SplitPieces.points.size()) - before >= 3)
                SplitPieces.ends.push_back(int(SplitPieces.points.size()));
            else
                SplitPieces.points.resize(before);
        }
    }
    std::swap(Pieces, SplitPieces);
}

struct GradientLine {
    double x1 = 0, y1 = 0, dx = 0, dy = 0, lengthSquared = 0;
};

GradientLine LineOf(const D2Paint& paint) {
    GradientLine line = {paint.x1, paint.y1, paint.x2 - paint.x1, paint.y2 - paint.y1, 0};
    line.lengthSquared = line.dx * line.dx + line.dy * line.dy;
    return line;
}

double GradientPosition(const GradientLine& line, Point p) {
    if (line.lengthSquared == 0) return 1;
    return ((p.x - line.x1) * line.dx + (p.y - line.y1) * line.dy) / line.lengthSquared;
}

SDL_Color GradientColour(const D2Paint& paint, double position) {
    const int count = std::clamp(paint.stopCount, 0, int(paint.stops.size()));
    if (count == 0) return {0, 0, 0, 0};
    const D2GradientStop* stops = paint.stops.data();
    if (position <= stops[0].position) return ColourOf(stops[0].colour, paint.opacity);
    for (int i = 1; i < count; ++i) {
        if (position > stops[i].position) continue;
        const SDL_Color a = ColourOf(stops[i - 1].colour, paint.opacity),
                        b = ColourOf(stops[i].colour, paint.opacity);
        const double span = stops[i].position - stops[i - 1].position;
        const double t = span > 0 ? (position - stops[i - 1].position) / span : 1;
        auto mix = [t](Uint8 from, Uint8 to) { return ToByte(from + t * (to - from)); };
        return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
    }
    return ColourOf(stops[count - 1].colour, paint.opacity);
}

// Within each piece a linear gradient must be linear: cut the pieces at every stop.
void SplitAtGradientStops(const D2Paint& paint) {
    const GradientLine line = LineOf(paint);
    if (line.lengthSquared == 0) return;
    const int count = std::clamp(paint.stopCount, 0, int(paint.stops.size()));
    for (int i = 0; i < count; ++i) {
        const double at =
            paint.stops[i].position * line.lengthSquared + line.x1 * line.dx + line.y1 * line.dy;
        SplitPiecesAlong(line.dx, line.dy, at);
    }
}

// A tiled texture repeats: cut the pieces at every tile edge they cross.
void SplitAtTileEdges(const FillStyle& style) {
    if (style.uPerX == 0 || style.vPerY == 0) return;
    double uLow = INFINITY, uHigh = -INFINITY, vLow = INFINITY, vHigh = -INFINITY;
    for (const Point& p : Pieces.points) {
        const double u = style.u0 + (p.x - style.x0) * style.uPerX,
                     v = style.v0 + (p.y - style.y0) * style.vPerY;
        uLow = std::min(uLow, u), uHigh = std::max(uHigh, u), vLow = std::min(vLow, v),
        vHigh = std::max(vHigh, v);
    }
    if (uHigh - uLow > MaxTilesPerSide || vHigh - vLow > MaxTilesPerSide) return;
    for (double k = std::floor(uLow) + 1; k < uHigh; ++k)
        SplitPiecesAlong(1, 0, style.x0 + (k - style.u0) / style.uPerX);
    for (double k = std::floor(vLow) + 1; k < vHigh; ++k)
        SplitPiecesAlong(0, 1, style.y0 + (k - style.v0) / style.vPerY);
}

SDL_Color FillColour(const FillStyle& style, const GradientLine& line, Point p) {
    if (style.useTint || !style.paint) return style.tint;
    switch (style.paint->kind) {
    case D2Paint::Kind::Solid:
        return ColourOf(style.paint->colour, style.paint->opacity);
    case D2Paint::Kind::Gradient:
        return GradientColour(*style.paint, GradientPosition(line, p));
    case D2Paint::Kind::Bitmap:
        break;
    }
    return {255, 255, 255, ToByte(OpaqueAlpha * std::clamp(style.paint->opacity, 0.0, 1.0))};
}

// Keeps only what falls inside the frame, so that the rasteriser never meets a huge triangle (SDL's software
// rasteriser loses precision on those) nor spends time outside the frame. The frame's edges are taken back
// through the rotation into the pieces' own coordinates.
void ClipPiecesToFrame() {
    struct Edge {
        double nx, ny, c; // inside: nx * x + ny * y <= c, in frame coordinates
    };
    const Edge edges[4] = {{-1, 0, 0}, {1, 0, double(TargetWidth)}, {0, -1, 0}, {0, 1, double(TargetHeight)}};
    for (const Edge& edge : edges) {
        if (!Rotated) {
            SplitPiecesAlong(edge.nx, edge.ny, edge.c, false);
            continue;
        }
        const double nx = RotationCos * edge.nx + RotationSin * edge.ny;
        const double ny = -RotationSin * edge.nx + RotationCos * edge.ny;
        const double c =
            edge.c - (edge.nx * RotationX + edge.ny * RotationY) + (nx * RotationX + ny * RotationY);
        SplitPiecesAlong(nx, ny, c, false);
    }
}

// Fans every piece into triangles and draws them in one call.
void EmitPieces(const FillStyle& style) {
    ClipPiecesToFrame();
    if (style.paint && style.paint->kind == D2Paint::Kind::Gradient && !style.useTint)
        SplitAtGradientStops(*style.paint);
    if (style.texture && style.tiled) SplitAtTileEdges(style);
    const GradientLine line = style.paint ? LineOf(*style.paint) : GradientLine{};
    Vertices.clear();
    Indices.clear();
    for (int k = 0; k < int(Pieces.ends.size()); ++k) {
        const int first = Pieces.start(k), last = Pieces.ends[k];
        double tileU = 0, tileV = 0;
        if (style.tiled) {
            Point centre = {};
            for (int i = first; i < last; ++i) centre.x += Pieces.points[i].x, centre.y += Pieces.points[i].y;
            centre.x /= last - first, centre.y /= last - first;
            tileU = std::floor(style.u0 + (centre.x - style.x0) * style.uPerX);
            tileV = std::floor(style.v0 + (centre.y - style.y0) * style.vPerY);
        }
        const int base = int(Vertices.size());
        for (int i = first; i < last; ++i) {
            const Point p = Pieces.points[i], at = Transformed(p);
            SDL_Vertex vertex = {};
            vertex.position = {float(at.x), float(at.y)};
            vertex.color = FillColour(style, line, p);
            vertex.tex_coord = {float(style.u0 + (p.x - style.x0) * style.uPerX - tileU),
                                float(style.v0 + (p.y - style.y0) * style.vPerY - tileV)};
            Vertices.push_back(vertex);
        }
        for (int i = 1; i + 1 < last - first; ++i)
            Indices.insert(Indices.end(), {base, base + i, base + i + 1});
    }
    if (Indices.empty()) return;
    if (style.texture) {
        SDL_SetTextureColorMod(style.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(style.texture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(Renderer, style.texture, Vertices.data(), int(Vertices.size()), Indices.data(),
                       int(Indices.size()));
}

double Cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InsideTriangle(Point p, Point a, Point b, Point c) {
    const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// Ear clipping of a simple polygon into triangle pieces; a polygon that crosses itself falls back to a fan.
void TriangulateInto(const std::vector<Point>& polygon) {
    Pieces.clear();
    const int n = int(polygon.size());
    double area = 0;
    for (int i = 0; i < n; ++i) area += Cross({}, polygon[i], polygon[(i + 1) % n]);
    const double orientation = area < 0 ? -1 : 1;
    std::vector<int>& remaining = PolygonLeft;
    remaining.resize(n);
    for (int i = 0; i < n; ++i) remaining[i] = i;
    while (remaining.size() > 3) {
        const int m = int(remaining.size());
        bool clipped = false;
        for (int i = 0; i < m && !clipped; ++i) {
            const Point a = polygon[remaining[(i + m - 1) % m]], b = polygon[remaining[i]],
                        c = polygon[remaining[(i + 1) % m]];
            if (orientation * Cross(a, b, c) <= 0) continue;
            bool empty = true;
            for (int j = 0; j < m && empty; ++j) {
                const int other = remaining[j];
                if (j == i || j == (i + m - 1) % m || j == (i + 1) % m) continue;
                empty = !InsideTriangle(polygon[other], a, b, c);
            }
            if (!empty) continue;
            const Point triangle[3] = {a, b, c};
            AddPiece(Pieces, triangle, 3);
            remaining.erase(remaining.begin() + i);
            clipped = true;
        }
        if (!clipped) break;
    }
    if (remaining.size() == 3) {
        const Point triangle[3] = {polygon[remaining[0]], polygon[remaining[1]], polygon[remaining[2]]};
        AddPiece(Pieces, triangle, 3);
    } else {
        Pieces.clear();
        AddPiece(Pieces, polygon.data(), n);
    }
}

// The colour, texture and mapping of a brush.
FillStyle StyleOf(const D2Paint& brush) {
    FillStyle style = {};
    style.paint = &brush;
    if (brush.kind != D2Paint::Kind::Bitmap) return style;
    BitmapEntry* entry = EntryOf(brush.bitmap);
    if (!entry || !TextureOf(*entry)) return style;
    // Tiles at the bitmap's own size show its pixels as they are; stretched ones are smoothed like D2Put.
    const bool stretched = (brush.tileWidth > 0 && brush.tileWidth != entry->width) ||
                           (brush.tileHeight > 0 && brush.tileHeight != entry->height);
    UseScaleMode(*entry, stretched ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    style.texture = entry->texture;
    style.x0 = brush.dx, style.y0 = brush.dy;
    style.uPerX = 1.0 / (brush.tileWidth > 0 ? brush.tileWidth : entry->width);
    style.vPerY = 1.0 / (brush.tileHeight > 0 ? brush.tileHeight : entry->height);
    style.tiled = true;
    return style;
}

bool IsBitmapWithoutPicture(const D2Paint& brush) {
    if (brush.kind != D2Paint::Kind::Bitmap) return false;
    BitmapEntry* entry = EntryOf(brush.bitmap);
    return !entry || !TextureOf(*entry);
}

SDL_FRect SdlBox(double left, double top, double right, double bottom) {
    return {float(left), float(top), float(right - left), float(bottom - top)};
}

// The pixels SDL's software renderer fills for a box: its corners cut to whole pixels towards zero, at least
// one pixel each way.
SDL_Rect SdlsCover(const SDL_FRect& box) {
    return {int(box.x), int(box.y), std::max(int(box.w), 1), std::max(int(box.h), 1)};
}

// Reads `area` of what drawing goes into now into `pixels`, a row after another.
bool ReadBack(const SDL_Rect& area, std::vector<std::uint32_t>& pixels = BlendedPixels) {
    pixels.resize(std::size_t(area.w) * std::size_t(area.h));
    return SDL_RenderReadPixels(Renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), area.w * 4) == 0;
}

// Writes BlendedPixels into `area` of the texture.
bool WriteBack(SDL_Texture* texture, const SDL_Rect& area) {
    return SDL_UpdateTexture(texture, &area, BlendedPixels.data(), area.w * 4) == 0;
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

// On the software renderer, a box of many pixels blended with a solid colour: its pixels are read back from
// what drawing goes into, blended here with SDL's own arithmetic (blend.cpp), and written back, over the
// pixels SDL's fill would cover (its rectangle cut to whole pixels as SDL cuts it, inside the clip). False
// when SDL is to fill it instead (with the draw colour and blend mode the caller set).
bool BlendBoxHere(const SDL_FRect& box, SDL_Color colour) {
    if (!DrawsOwnPixelWork() || colour.a == 0) return false;
    const SDL_Rect covered = SdlsCover(box);
    SDL_Rect area = {};
    if (!SDL_IntersectRect(&covered, &DrawArea, &area)) return true;
    if (area.w * area.h < LeastBlendedPixels) return false;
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

// Blends the parts of a texture's pixels, tinted, at (left, top), inside SDL's clip: read back from what
// drawing goes into, blended here with SDL's own arithmetic, written back. Returns how many of the parts it
// drew, from the first: none when SDL is to copy them, fewer than all when reading or writing back failed.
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

void FillRectangle(double left, double top, double right, double bottom, const D2Paint& brush) {
    if (right <= left || bottom <= top || IsBitmapWithoutPicture(brush)) return;
    if (!Rotated && brush.kind == D2Paint::Kind::Solid) {
        const SDL_Color colour = ColourOf(brush.colour, brush.opacity);
        SDL_SetRenderDrawBlendMode(Renderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(Renderer, colour.r, colour.g, colour.b, colour.a);
        const SDL_FRect rectangle = SdlBox(left, top, right, bottom);
        if (colour.a == 255 || !BlendBoxHere(rectangle, colour)) SDL_RenderFillRectF(Renderer, &rectangle);
        return;
    }
    const Point corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    StartPieces(corners, 4);
    EmitPieces(StyleOf(brush));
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
    scratch.lastUse = PresentedCount;
    if (scratch.texture && width <= scratch.width && height <= scratch.height) return true;
    const int newWidth = std::max(width, scratch.width), newHeight = std::max(height, scratch.height);
    DropScratch(scratch);
    scratch.texture = SDL_CreateTexture(Renderer, format, access, newWidth, newHeight);
    if (!scratch.texture) return false;
    scratch.width = newWidth;
    scratch.height = newHeight;
    scratch.lastUse = PresentedCount;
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

// An opaque target bitmap stretched smoothly at full opacity into what drawing goes into (the backdrop's sky
// blown up to the window): a few rows at a time, the source rows they need are read back, stretched here as
// SDL stretches them and written. Only where SDL's software renderer stretches the whole source into the
// whole target rectangle, as this does: a rectangle inside the clip, or one reaching past the target's edges,
// which SDL stretches whole and then cuts to the clip. False when SDL is to copy it.
bool StretchCopyHere(BitmapEntry& entry, const SDL_Rect& source, const SDL_FRect& to) {
    const SDL_Rect target = {int(to.x), int(to.y), int(to.w), int(to.h)}; // SDL's whole pixels of it
    const bool pastEdge = target.x < 0 || target.y < 0 || target.x + target.w > TargetWidth ||
                          target.y + target.h > TargetHeight;
    SDL_Texture* into = SDL_GetRenderTarget(Renderer);
    if (!DrawsOwnPixelWork() || !StretchMatchesSdl() || !entry.target || !into ||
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
        if (SDL_UpdateTexture(into, &rows, StretchedRows.data() + (shown.x - target.x), target.w * 4) != 0)
            return false;
    }
    ++OwnPixelWorkDone;
    return true;
}

// The part of a copy's `area`, put 1:1 at `target`, that lands on `shown` (a part of the target).
SDL_Rect PartCopied(const SDL_Rect& area, const SDL_Rect& target, const SDL_Rect& shown) {
    return {area.x + shown.x - target.x, area.y + shown.y - target.y, shown.w, shown.h};
}

// A scaled copy's texture blended 1:1 into `target` of what drawing goes into, cut to the clip, by the game
// itself as SDL's blitters blend it: a picture with transparency at its own alpha, or an opaque one faded to
// `alpha`. False when SDL is to blend it (with the alpha and blend mode the caller set on the copy).
bool BlendCopyHere(SDL_Texture* copy, const SDL_Rect& area, const SDL_Rect& target, bool opaque,
                   Uint8 alpha) {
    SDL_Rect shown = {};
    if (!DrawsOwnPixelWork() || !BlendCopiedMatchesSdl()) return false;
    if (!SDL_IntersectRect(&target, &DrawArea, &shown)) return true;
    if (shown.w * shown.h < LeastBlendedPixels) return false;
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
    const bool copied = SDL_UpdateTexture(SDL_GetRenderTarget(Renderer), &shown, pixels, pitch) == 0;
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

bool HasNoTransparency(const SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          std::ptrdiff_t(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if (row[x] >> 24 != 255) return false;
    }
    return true;
}

// One axis of a copy: the source span [s, s + sw) cut to the picture's [0, size), and the target span
// [t, t + tw) cut with it, so that a source reaching past the picture's edges draws only what lies on the
// picture, where it would have gone, and nothing is ever read outside its pixels. False when nothing is left.
bool CutToPicture(double size, double& s, double& sw, double& t, double& tw) {
    if (sw <= 0) return false;
    const double scale = tw / sw;
    const double from = std::max(s, 0.0), to = std::min(s + sw, size);
    if (to <= from) return false;
    t += (from - s) * scale;
    tw = (to - from) * scale;
    s = from;
    sw = to - from;
    return true;
}

// SDL's software renderer blends a scaled or faded copy through slow paths: a temporary surface of the
// whole destination made for every call (as large as the zoomed picture when it reaches past the frame),
// and a general per-pixel blitter for any opacity below 1. Scaling only the visible part into a kept
// scratch texture leaves SDL a plain 1:1 blend, one of its fast paths: for a picture with transparency the
// opacity is folded into the scratch's alpha; an opaque picture goes to an RGB scratch that SDL blends with
// one alpha for the whole copy. False when the copy cannot go this way.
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

void DropScaledCopiesOf(std::uint64_t version) {
    for (auto copy = ScaledCopies.begin(); copy != ScaledCopies.end();)
        if (copy->key.version == version)
            DropScaledCopy(copy);
        else
            ++copy;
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
    const Uint32 format = entry.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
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

// SDL's software renderer blends a scaled or faded copy through slow paths: a temporary surface of the
// whole destination made for every call (as large as the zoomed picture when it reaches past the frame),
// and a general per-pixel blitter for any opacity below 1. Scaling only the visible part into a kept
// scratch texture leaves SDL a plain 1:1 blend, one of its fast paths: for a picture with transparency the
// opacity is folded into the scratch's alpha; an opaque picture goes to an RGB scratch that SDL blends with
// one alpha for the whole copy. A copy put into the frame again is kept instead of the scratch
// (KeptScaledCopy). Copies drawn into a target bitmap are not kept: a target is drawn anew when what goes
// into it changed (the backdrop's sky, whose copies grow a little every time), so they seldom come back,
// and kept they drove the copies that every drawn frame puts out of the budget, to be scaled and made again.
// False when the copy cannot go this way.
bool PutThroughScratch(BitmapEntry& entry, const SDL_Rect& source, double x, double y, double w, double h,
                       Uint8 alpha) {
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
        if (!EnsureScratch(scratch, entry.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888, width,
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

// SDL's software renderer scales a copy whose target rectangle reaches past the target's edges into a
// temporary surface of the copy's whole size, zeroed, and blends that in: for the backdrop blown up to a
// window of odd size, a full-window allocation, fresh pages and a free in every drawn frame. The same two
// steps through a kept render target: the source scaled there with nothing blended, then copied 1:1 with
// the picture's opacity and blend mode, as SDL would blend its temporary surface. False when SDL itself
// would not take that way (the copy lies within the target or is not scaled) or the kept target cannot.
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

// Waits for the next frame's time, unless presenting the frame already waited for the display's refresh.
void Pace(bool presented) {
    if (PlatformHeadless()) return;
    const bool vsyncShows = PacedByVsync && presented;
    double now = Seconds();
    if (!vsyncShows && now < NextFrameDue) {
        SDL_Delay(Uint32((NextFrameDue - now) * 1000));
        now = Seconds();
    }
    NextFrameDue = now - NextFrameDue > FrameInterval ? now + FrameInterval : NextFrameDue + FrameInterval;
}

bool MakeFrameTexture(int width, int height) {
    if (FrameTexture) SDL_DestroyTexture(FrameTexture);
    DropKeptStart();
    PresentedShown = false;
    FrameHoldsPresented = false;
    FrameWidth = std::max(1, width);
    FrameHeight = std::max(1, height);
    FrameLimit = {0, 0, FrameWidth, FrameHeight};
    FrameTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, FrameWidth,
                                     FrameHeight);
    if (!FrameTexture) {
        std::fprintf(stderr, "D2GetRT: no frame texture: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(FrameTexture, SDL_BLENDMODE_NONE);
    DrawIntoFrame();
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    return true;
}

// The name OpenGL gives its renderer (GL_RENDERER), or null when no OpenGL context is current.
const char* OpenGlRendererName() {
    constexpr unsigned GlRendererString = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return getString ? reinterpret_cast<const char*>(getString(GlRendererString)) : nullptr;
}

// OpenGL where it runs on a GPU; SDL's software renderer where OpenGL would run on a software rasteriser
// (about three times dearer a frame there) or cannot be had, and headless.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const char* asked = PlatformHeadless() ? RendererSoftwareName : std::getenv(RendererVariable);
    if (ChooseRenderer(asked, GpuDevicePresent(DeviceFolder), nullptr) == RendererChoice::OpenGl) {
        const Uint32 accelerated =
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, accelerated)) {
            if (ChooseRenderer(asked, true, OpenGlRendererName()) == RendererChoice::OpenGl) return renderer;
            SDL_DestroyRenderer(renderer);
        }
    }
    // The window's pixels go to the display as they are (X: shared memory), not through an OpenGL texture
    // that SDL would otherwise make for them, loading OpenGL and copying every frame once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

bool VsyncPacesAt60(SDL_Window* window) {
    SDL_RendererInfo info = {};
    SDL_DisplayMode mode = {};
    if (SDL_GetRendererInfo(Renderer, &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC)) return false;
    if (SDL_GetWindowDisplayMode(window, &mode) != 0) return false;
    return mode.refresh_rate > 0 && mode.refresh_rate <= FastestVsyncRate;
}

// ---- Rasterising: each drawing call's work, done when its frame is drawn ----

void PutNow(BitmapEntry* entry, double x, double y, double w, double h, double opacity, double sx, double sy,
            double sw, double sh, int interpolation) {
    if (DrawSkipped() || !entry || opacity <= 0 || !TextureOf(*entry)) return;
    if (sw == 0 || sh == 0) sx = 0, sy = 0, sw = entry->width, sh = entry->height;
    if (w == 0 || h == 0) w = sw, h = sh;
    if (!CutToPicture(entry->width, sx, sw, x, w) || !CutToPicture(entry->height, sy, sh, y, h)) return;
    constexpr int NearestNeighbour = 0;
    UseScaleMode(*entry, interpolation == NearestNeighbour ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const Uint8 alpha = ToByte(OpaqueAlpha * std::min(opacity, 1.0));
    if (alpha == 0) return;
    const SDL_Rect source = {int(std::lround(sx)), int(std::lround(sy)), int(std::lround(sw)),
                             int(std::lround(sh))};
    if (!Rotated && w > 0 && h > 0 && source.w > 0 && source.h > 0) {
        SDL_SetTextureColorMod(entry->texture, 255, 255, 255);
        const bool scaled = std::lround(w) != source.w || std::lround(h) != source.h;
        if (!entry->lockable || (!scaled && alpha == 255)) {
            // An opaque picture at full opacity is copied, not blended: the same pixels, and SDL's software
            // renderer then scales it straight into the frame instead of through a temporary surface.
            const bool copied = entry->opaque && alpha == 255;
            SDL_SetTextureAlphaMod(entry->texture, alpha);
            if (copied) SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_NONE);
            const SDL_FRect target = {float(x), float(y), float(w), float(h)};
            const SDL_BlendMode blend = copied ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            if (!(copied && StretchCopyHere(*entry, source, target)) &&
                !ScaleThroughEdgeScratch(*entry, source, target, blend, alpha))
                SDL_RenderCopyF(Renderer, entry->texture, &source, &target);
            if (copied) SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
            return;
        }
        if (PutThroughScratch(*entry, source, x, y, w, h, alpha)) return;
    }
    // Rotated, mirrored by a negative size, or zoomed too far for the scratch texture: the source rectangle
    // mapped onto a quad.
    const Point corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    StartPieces(corners, 4);
    FillStyle style = {};
    style.tint = {255, 255, 255, alpha};
    style.useTint = true;
    style.texture = entry->texture;
    style.x0 = x, style.y0 = y;
    style.u0 = sx / entry->width, style.v0 = sy / entry->height;
    style.uPerX = sw / entry->width / w, style.vPerY = sh / entry->height / h;
    EmitPieces(style);
}

void BoxNow(double left, double top, double right, double bottom, const D2Paint& brush, double outlineWidth) {
    if (DrawSkipped()) return;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    FillRectangle(left, top, right, bottom, brush);
    if (outlineWidth <= 0) return;
    // The outline is centred on the rectangle's edges, as wide as the current outline width; without a
    // rotation its edges snap to whole pixels, so that a thin outline stays sharp instead of smearing.
    const double half = outlineWidth / 2;
    auto snap = [](double v) { return Rotated ? v : std::round(v); };
    const double outerLeft = snap(left - half), innerLeft = snap(left + half),
                 innerRight = snap(right - half), outerRight = snap(right + half),
                 outerTop = snap(top - half), innerTop = snap(top + half), innerBottom = snap(bottom - half),
                 outerBottom = snap(bottom + half);
    const D2Paint outline = D2Brush(OutlineColour);
    FillRectangle(outerLeft, outerTop, outerRight, innerTop, outline);
    FillRectangle(outerLeft, innerBottom, outerRight, outerBottom, outline);
    FillRectangle(outerLeft, innerTop, innerLeft, innerBottom, outline);
    FillRectangle(innerRight, innerTop, outerRight, innerBottom, outline);
}

void FillNow(const double* xs, const double* ys, int n, const D2Paint& brush) {
    if (DrawSkipped() || n < 3 || IsBitmapWithoutPicture(brush)) return;
    Polygon.clear();
    for (int i = 0; i < n; ++i) Polygon.push_back({xs[i], ys[i]});
    if (n == 3)
        StartPieces(Polygon.data(), 3);
    else
        TriangulateInto(Polygon);
    EmitPieces(StyleOf(brush));
}

void DrawIntoNow(BitmapEntry& entry, std::uint32_t clearColour) {
    if (DrawSkipped() || !TextureOf(entry)) return;
    DrawIntoTexture(entry.texture, entry.width, entry.height);
    const SDL_Color colour = ColourOf(clearColour, 1);
    SDL_SetRenderDrawColor(Renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderClear(Renderer);
    entry.opaque = colour.a == 255; // what is drawn over an opaque clear stays opaque
}

void ClipNow(int left, int top, int right, int bottom) {
    if (DrawSkipped()) return;
    const SDL_Rect target = {0, 0, TargetWidth, TargetHeight};
    const SDL_Rect clip = {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    SDL_Rect inside = {};
    if (!SDL_IntersectRect(&clip, &target, &inside)) inside = {};
    SetDrawArea(inside);
}

// Clears the frame, within its limit: SDL's clear would ignore the clip.
void ClearFrameNow(std::uint32_t clearColour) {
    DrawIntoFrame();
    const SDL_Color colour = ColourOf(clearColour, 1);
    SDL_SetRenderDrawColor(Renderer, colour.r, colour.g, colour.b, colour.a);
    const SDL_Rect frame = {0, 0, FrameWidth, FrameHeight};
    if (SDL_RectEquals(&FrameLimit, &frame)) {
        SDL_RenderClear(Renderer);
        return;
    }
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(Renderer, &blend);
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(Renderer, &DrawArea);
    SDL_SetRenderDrawBlendMode(Renderer, blend);
}

void FlushNow() {
    if (DrawSkipped()) return;
    SDL_RenderFlush(Renderer);
    if (GlFlush) GlFlush();
}

SDL_Rect WholeFrame() {
    return {0, 0, FrameWidth, FrameHeight};
}

void GrowAround(SDL_Rect& around, const SDL_Rect& reach);

// On the software renderer the window's pixels are the game's to fill: the part of the frame that changed is
// read straight into them, and only that part is handed to the display. SDL's own present converts and puts
// the whole frame, a pixel at a time (masking the frame's alpha off for the window's XRGB pixels), which cost
// as much as drawing a frame of a screen at rest. False when the window's pixels cannot be had or are not the
// frame's size: SDL then presents.
bool PresentIntoWindow(const std::vector<SDL_Rect>& parts) {
    SDL_Window* window = PlatformWindow();
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->w != FrameWidth || surface->h != FrameHeight) return false;
    LastPresentedPart = {};
    for (const SDL_Rect& part : parts) GrowAround(LastPresentedPart, part);
    if (parts.empty()) return true;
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

// Presents the frame, of which only the parts `changed` differ from what the window shows.
void PresentNow(const std::vector<SDL_Rect>& changed) {
    DrawIntoFrame();
    if (!SoftwareRenderer || !PresentIntoWindow(changed)) {
        LastPresentedPart = WholeFrame();
        SDL_SetRenderTarget(Renderer, nullptr);
        SDL_RenderCopy(Renderer, FrameTexture, nullptr, nullptr);
        SDL_RenderPresent(Renderer);
        DrawIntoFrame();
    }
    ++PresentedCount;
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
    TextReplay(op.text, std::string_view(data.texts).substr(op.text.first, op.text.length));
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

void Replay(const RecordedOp& recorded) {
    const OpData& data = recorded.intoFrame ? Recorded.frame : Recorded.targets;
    std::visit([&data](const auto& op) { ReplayOp(op, data); }, recorded.op);
}

// Rasterises the recorded ops not rasterised yet; with intoTargetsOnly, only those drawing into target
// bitmaps (the frame's own picture is already shown).
void ReplayRecorded(bool intoTargetsOnly = false) {
    if (!intoTargetsOnly) Kept.underFrame = false;
    for (std::size_t i = ReplayedOps; i < Recorded.ops.size(); ++i)
        if (!intoTargetsOnly || !Recorded.ops[i].intoFrame) Replay(Recorded.ops[i]);
    if (!intoTargetsOnly) ReplayedOps = Recorded.ops.size();
}

// ---- The kept start of a frame ----

// Ops that set pixels, unlike those that only say where drawing goes.
bool DrawsPixels(const DrawOp& op) {
    return std::holds_alternative<ClearOp>(op) || std::holds_alternative<PutOp>(op) ||
           std::holds_alternative<BoxOp>(op) || std::holds_alternative<GeometryOp>(op) ||
           std::holds_alternative<TextCall>(op);
}

// The pixels of the frame a put or a box covers; 0 for the other ops, which are seldom large.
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

// How many of the frame's leading ops the kept start holds the pixels of; 0 when it holds another start.
std::size_t HeldStart() {
    const std::size_t held = Kept.record.ops.size();
    if (!Kept.texture || held == 0) return 0;
    return SharedStart(Recorded, Kept.record, false) == held ? held : 0;
}

// How many of the frame's leading ops to keep as pixels: those it shares with the last drawn frame, a picture
// drawn anew (the sky) counting as the same, since the next frames may well repeat it; only when they put at
// least half the frame's area and more ops follow them. 0: none.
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

// Copies the frame as it stands, drawn up to its first frameOps ops into the frame, to the kept start.
bool KeepStart(std::size_t frameOps) {
    if (!Kept.texture) {
        Kept.texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         FrameWidth, FrameHeight);
        if (!Kept.texture) return false;
        SDL_SetTextureBlendMode(Kept.texture, SDL_BLENDMODE_NONE);
    }
    const SDL_Rect clip = ClipArea;
    DrawIntoTexture(Kept.texture, FrameWidth, FrameHeight);
    SDL_RenderCopy(Renderer, FrameTexture, nullptr, nullptr);
    DrawIntoFrame();
    SetDrawArea(clip);
    Kept.record.clear();
    for (auto op = Recorded.ops.begin(); Kept.record.ops.size() < frameOps; ++op)
        if (op->intoFrame) Kept.record.ops.push_back(*op);
    Kept.record.frame = Recorded.frame;
    Kept.restored = false;
    Kept.lastUse = PresentedCount;
    return true;
}

void LetIdleTexturesGo() {
    if (Kept.texture && PresentedCount - Kept.lastUse > IdleFramesKept) DropKeptStart();
    for (Scratch* scratch : {&BlendScratch, &OpaqueScratch, &EdgeScratch})
        if (scratch->texture && PresentedCount - scratch->lastUse > IdleFramesKept) DropScratch(*scratch);
}

// ---- Strips blended straight from the kept start ----
//
// A frame restored from its kept start that blends wide translucent strips over it (the score table's
// rippling bands) blends each strip that no op after the start has drawn over yet straight from the kept
// pixels, which are what lies under it, and copies back only the rows between the strips.

// The pixels a box filled with a solid colour and no outline covers; false when it covers none.
bool SolidBoxCover(const BoxOp& box, SDL_Rect& covered) {
    const double left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    const double top = std::min(box.top, box.bottom), bottom = std::max(box.top, box.bottom);
    if (right <= left || bottom <= top) return false;
    covered = SdlsCover(SdlBox(left, top, right, bottom));
    return true;
}

// The rows a box op fills when it is such a strip: solid, translucent, unturned, without an outline and the
// frame's full width. False for any other op.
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

// A rectangle holding the points, grown by a pixel for smoothing.
SDL_Rect AroundPoints(std::span<const Point> points) {
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const Point& p : points)
        left = std::min(left, p.x), top = std::min(top, p.y), right = std::max(right, p.x),
        bottom = std::max(bottom, p.y);
    const int x = int(std::floor(left)) - 1, y = int(std::floor(top)) - 1;
    return {x, y, int(std::ceil(right)) + 1 - x, int(std::ceil(bottom)) + 1 - y};
}

// Where an op into the frame, read with its record's data, may set the frame's pixels (empty for an op that
// sets none); false when that is not known.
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

// Grows `around` to hold `reach` as well; an empty rectangle holds nothing.
void GrowAround(SDL_Rect& around, const SDL_Rect& reach) {
    if (reach.w <= 0 || reach.h <= 0) return;
    if (around.w > 0 && around.h > 0)
        SDL_UnionRect(&around, &reach, &around);
    else
        around = reach;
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

// Adds `reach` to the parts, merging parts whose bounds hold no more pixels than the two do apart (one within
// the other, or side by side in line), so that a frame's changed bands around the board stay apart.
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

// Sets ChangedParts to where the frame recorded now may differ from the one the window shows: none, a few
// parts of the frame, or the whole frame. Walking both records op by op, the two frames hold the same pixels
// but where ops that differ draw, in one frame or the other: an op the same in both changes each pixel by
// what was under it, so it leaves pixels that were the same the same (the score table's OK button under its
// rippling lines). Where the ops differ in a change of target, which ends a clip, what follows may be clipped
// otherwise: the whole frame.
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

// Walks the frame's ops after its first `start` ops into the frame, before they are rasterised: notes in
// Kept.drawnOver where they may draw (the whole frame when one of them could draw anywhere) and, with strips,
// picks the strips to blend from the kept start, those that no op after the start has drawn over yet.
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
    for (const Strip& strip : Strips) StripsByTop.push_back(strip.rows);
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

// Whether each target bitmap the frame puts is drawn into before the first put of one: the frame can then be
// rasterised part by part, what goes into target bitmaps with the first part.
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

// Whether an op into the frame can be passed over in a frame rasterised within FrameLimit: it sets pixels
// only where it is known to reach, and that lies outside the limit.
bool MissesFrameLimit(const RecordedOp& recorded) {
    SDL_Rect reach = {};
    return recorded.intoFrame && DrawsPixels(recorded.op) && !std::holds_alternative<ClearOp>(recorded.op) &&
           ReachOf(recorded.op, Recorded.frame, reach) && !SDL_HasIntersection(&reach, &FrameLimit);
}

// On the software renderer, with the game's own pixel work, a frame of which only some parts changed since
// the one presented, which the frame texture still holds, is rasterised only there: each part in turn, every
// op into the frame cut to it (the sky around the board, not the board and its tokens again). Ops into
// target bitmaps run once, with the first part. False when the frame is to be rasterised whole.
bool RasteriseChangedParts() {
    const SDL_Rect frame = WholeFrame();
    if (!SkipUnchangedFrames || !DrawsOwnPixelWork() || !FrameHoldsPresented || ReplayedOps != 0 ||
        (ChangedParts.size() == 1 && SDL_RectEquals(&ChangedParts[0], &frame)))
        return false;
    if (ChangedParts.size() > 1 && !TargetsDrawnBeforePut()) {
        SDL_Rect around = {};
        for (const SDL_Rect& part : ChangedParts) GrowAround(around, part);
        ChangedParts.assign(1, around);
    }
    for (std::size_t k = 0; k < ChangedParts.size(); ++k) {
        FrameLimit = ChangedParts[k];
        DrawIntoFrame();
        for (const RecordedOp& recorded : Recorded.ops)
            if ((recorded.intoFrame || k == 0) && !MissesFrameLimit(recorded)) Replay(recorded);
    }
    FrameLimit = frame;
    DrawIntoFrame();
    ReplayedOps = Recorded.ops.size();
    Kept.underFrame = false;
    ++FramesDrawnInParts;
    return true;
}

// Rasterises the frame's record: where it changed, when that is known and the frame texture holds the rest;
// else whole, ops whose pixels the kept start holds copied from it in one piece, and a start worth keeping
// kept once drawn.
void RasteriseFrame() {
    const bool useKept = KeepStarts && SoftwareRenderer && ReplayedOps == 0;
    const std::size_t held = useKept ? HeldStart() : 0;
    const std::size_t toKeep = useKept && held == 0 ? StartToKeep() : 0;
    if (held == 0 && toKeep == 0 && RasteriseChangedParts()) {
        LetIdleTexturesGo();
        return;
    }
    // Where the frame no longer holds the kept start, before this frame's ops say where they draw.
    const SDL_Rect stale = Kept.underFrame ? Kept.drawnOver : SDL_Rect{0, 0, FrameWidth, FrameHeight};
    if (held > 0 || toKeep > 0) PlanAfterStart(held > 0 ? held : toKeep, held > 0);
    if (held > 0) {
        RestoreKeptStart(stale);
        Kept.restored = true;
        Kept.lastUse = PresentedCount;
        ++KeptStartsRestored;
    }
    std::size_t frameOps = 0, strip = 0;
    bool keptNow = false;
    for (std::size_t i = ReplayedOps; i < Recorded.ops.size(); ++i) {
        const RecordedOp& recorded = Recorded.ops[i];
        frameOps += recorded.intoFrame ? 1 : 0;
        if (recorded.intoFrame && frameOps <= held && DrawsPixels(recorded.op)) continue;
        const bool isStrip = held > 0 && strip < Strips.size() && Strips[strip].op == i;
        if (isStrip && BlendStripFromKept(std::get<BoxOp>(recorded.op), Strips[strip++].rows)) continue;
        Replay(recorded);
        if (recorded.intoFrame && frameOps == toKeep) keptNow = KeepStart(toKeep);
    }
    ReplayedOps = Recorded.ops.size();
    Kept.underFrame = held > 0 || keptNow;
    LetIdleTexturesGo();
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

// ---- What the platform's other files share ----

SDL_Renderer* DrawRenderer() {
    return Renderer;
}

bool DrawSkipped() {
    return !Renderer || !FrameTexture || FrameHidden || PlatformDisplayGone();
}

bool DrawRecording() {
    return Recording;
}

bool DrawsOwnPixelWork() {
    return OwnPixelWorkOn && SoftwareRenderer;
}

bool DrawingIntoFrame() {
    return RecordingInto == 0;
}

void DrawOrRecordText(TextOp op, std::string_view utf8) {
    if (!Recording) {
        DrawnOutsideFrames();
        Apply(CurrentTransform);
        TextReplay(op, utf8);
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
    TextDropTextures();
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
    DropKeptStart();
    DropScratch(BlendScratch);
    DropScratch(OpaqueScratch);
    DropScratch(EdgeScratch);
    while (!ScaledCopies.empty()) DropScaledCopy(ScaledCopies.begin());
    ScaledAskedOnce.clear();
    // Destroying an OpenGL renderer talks to the display; without it SDL's window keeps the renderer to the end.
    if (Renderer && !PlatformDisplayGone()) SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
    GlFlush = nullptr;
}

// The runtime hears nothing of drawing but these.
[[maybe_unused]] const bool DrawHooksRegistered =
    (PlatformSetDrawHooks({DrawWindowGone, DrawWindowExposed, DrawShutDown}), true);

void DrawTexture(SDL_Texture* texture, int width, int height, double x, double y, const D2Paint& paint,
                 const std::vector<TexturePart>* inked, const std::uint32_t* pixels) {
    if (!texture || DrawSkipped() || width <= 0 || height <= 0) return;
    if (!Rotated && paint.kind == D2Paint::Kind::Solid) {
        const SDL_Color colour = ColourOf(paint.colour, paint.opacity);
        const int left = int(std::lround(x)), top = int(std::lround(y));
        const TexturePart whole = {0, 0, width, height};
        const auto parts = inked ? std::span<const TexturePart>(*inked) : std::span(&whole, 1);
        const std::size_t blended = BlendTintedHere(pixels, width, left, top, colour, parts);
        SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
        SDL_SetTextureAlphaMod(texture, colour.a);
        for (const TexturePart& part : parts.subspan(blended)) {
            const SDL_Rect source = {part.x, part.y, part.width, part.height};
            const SDL_Rect target = {left + part.x, top + part.y, part.width, part.height};
            SDL_RenderCopy(Renderer, texture, &source, &target);
        }
        return;
    }
    const Point corners[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    StartPieces(corners, 4);
    FillStyle style = {};
    style.paint = &paint;
    style.texture = texture;
    style.x0 = x, style.y0 = y;
    style.uPerX = 1.0 / width, style.vPerY = 1.0 / height;
    EmitPieces(style);
}

// ---- The render target and frames ----

int D2GetRT() {
    SDL_Window* window = PlatformWindow();
    if (!window) return 0;
    if (!Renderer) {
        Renderer = CreateRenderer(window);
        if (!Renderer) {
            std::fprintf(stderr, "D2GetRT: no renderer: %s\n", SDL_GetError());
            return 0;
        }
        PngAbandonDecodes(false);
        PacedByVsync = VsyncPacesAt60(window);
        SDL_RendererInfo info = {};
        SoftwareRenderer = SDL_GetRendererInfo(Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        const bool openGl = !SoftwareRenderer && info.name && std::strcmp(info.name, "opengl") == 0;
        GlFlush = openGl ? reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush")) : nullptr;
        if (!MakeFrameTexture(RtClientWidth(), RtClientHeight())) return 0;
    }
    if (!Recording) DrawIntoFrame();
    return D2WindowTarget;
}

void D2Flush() {
    if (Recording)
        Record(FlushOp{}, false);
    else
        FlushNow();
}

void D2ResizeRT(int, int width, int height) {
    if (!Renderer || (std::max(1, width) == FrameWidth && std::max(1, height) == FrameHeight && FrameTexture))
        return;
    MakeFrameTexture(width, height);
}

void D2SetRT(int) {
    if (Recording) {
        Record(FrameTargetOp{}); // changes the frame only by ending a clip set on it
        RecordingInto = 0;
    } else if (Renderer && FrameTexture)
        DrawIntoFrame();
}

void D2BeginFrame(int, std::uint32_t clearColour) {
    CurrentOutline = 1;
    FrameHidden = RtWindowHidden();
    // A frame begun over an unfinished one that was partly rasterised leaves the frame texture unlike both.
    if (Recording && ReplayedOps > 0) PresentedShown = FrameHoldsPresented = false;
    Recording = false;
    FreeBitmapsOfTheFrame();
    if (DrawSkipped()) return;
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
            FindChangedParts();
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
    TextFrameDone();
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

void D2SetKeptStarts(bool on) {
    KeepStarts = on;
}

void D2SetOwnPixelWork(bool on) {
    OwnPixelWorkOn = on;
}

long D2OwnPixelWork() {
    return OwnPixelWorkDone;
}

long D2FramesDrawnInParts() {
    return FramesDrawnInParts;
}

long D2KeptStartsRestored() {
    return KeptStartsRestored;
}

long D2ScaledCopiesMade() {
    return ScaledCopiesMade;
}

void DrawShutDown() {
    for (BitmapEntry& entry : Bitmaps) SDL_FreeSurface(entry.view);
    Bitmaps.assign(1, BitmapEntry{});
    PngShutDown();
}

// ---- Bitmaps ----

static D2BitmapId NewBitmapSlot() {
    for (int id = 1; id < int(Bitmaps.size()); ++id)
        if (!Bitmaps[id].used) return id;
    Bitmaps.emplace_back();
    return int(Bitmaps.size()) - 1;
}

D2BitmapId D2Bitmap(const std::string& file, int largestHeight) {
    std::vector<std::uint8_t> start;
    std::string why;
    const RtFileRead read = RtReadFile(file, PngHeaderBytes, start, &why);
    if (read == RtFileRead::Missing) {
        RtMessageBox(BoxPlain, Tr("D2Bitmap"), TrFile("Assert Exist(sfile) ' File does not exist", file), file);
        return 0;
    }
    if (read == RtFileRead::Unreadable) {
        RtMessageBox(BoxPlain, Tr("D2Bitmap"), FillIn(TrFile(PictureUnreadable, file), "why", why), file);
        return 0;
    }
    const PngHeader header = PngParseHeader(start.data(), start.size());
    if (!header.valid) {
        RtMessageBox(BoxPlain, Tr("D2Bitmap"), TrFile(header.tooLarge ? PictureTooLarge : PictureDamaged, file), file);
        return 0;
    }
    const D2BitmapId id = NewBitmapSlot();
    BitmapEntry& entry = Bitmaps[id];
    entry = {};
    entry.used = true;
    entry.file = file;
    entry.largestHeight = largestHeight;
    ShrunkSize(header.width, header.height, largestHeight, entry.width, entry.height);
    entry.decodeJob = PngQueueDecode(file.c_str(), largestHeight);
    entry.version = ++LastVersion;
    return id;
}

void D2FinishDecoding() {
    for (const std::string& file : PngFinishDecoding())
        RtMessageBox(BoxPlain, Tr("D2Bitmap"), TrFile(PictureDamaged, file), file);
}

D2BitmapId D2SnapshotBitmap() {
    if (!Renderer || !FrameTexture) return 0;
    if (Recording) ReplayRecorded(); // what is drawn so far
    SDL_Texture* copy = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          FrameWidth, FrameHeight);
    if (!copy) return 0;
    RecordingInto = 0; // drawing goes on into the frame
    SDL_SetRenderTarget(Renderer, copy);
    SDL_RenderCopy(Renderer, FrameTexture, nullptr, nullptr);
    DrawIntoFrame();
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    const D2BitmapId id = NewBitmapSlot();
    BitmapEntry& entry = Bitmaps[id];
    entry = {};
    entry.used = true;
    entry.texture = copy;
    entry.width = FrameWidth;
    entry.height = FrameHeight;
    entry.version = ++LastVersion;
    return id;
}

D2BitmapId D2TargetBitmap(int width, int height) {
    if (!Renderer) return 0;
    const D2BitmapId id = NewBitmapSlot();
    BitmapEntry& entry = Bitmaps[id];
    entry = {};
    entry.used = true;
    entry.target = true;
    entry.width = std::max(1, width);
    entry.height = std::max(1, height);
    entry.version = ++LastVersion;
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
    if (PlatformHeadless() && RecordingInto == 0 && !CurrentTransform.rotated) NoteFramePicture(bitmap, x, y, w, h);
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
    std::stable_sort(
        paint.stops.begin(), paint.stops.begin() + paint.stopCount,
        [](const D2GradientStop& a, const D2GradientStop& b) { return a.position < b.position; });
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
    if (!Renderer || !FrameTexture) return false;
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
