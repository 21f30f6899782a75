// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Rasterising: each drawing call's work, done when its frame is drawn (or at once outside a recorded
// frame). Rectangles and bitmaps take SDL's direct copy and fill paths when no rotation is set, or the
// software renderer's own (software.cpp); everything else becomes triangles for SDL_RenderGeometry, cut into
// convex pieces (tessellate.cpp).
#include "platform/draw/draw_local.h"
#include "platform/draw/software.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace draw {

namespace {

constexpr std::uint32_t OutlineColour = 0xFF000000;

// The frame copied from the window's pixels goes through this many pixels at a time: 128 kB.
constexpr int CopiedBandPixels = 1 << 15;

// Reused by every fill, so that steady frames allocate nothing; the band of a frame copied.
Tessellation Figure;
std::vector<std::uint32_t> CopiedBand;
std::vector<SDL_Vertex> Vertices;
std::vector<int> Indices;
std::vector<Point> Polygon; // a figure's corners

// Fans every piece into triangles and draws them in one call.
void EmitPieces(const FillStyle& style) {
    ClipPiecesToTarget(Figure, TargetWidth, TargetHeight, Rotation);
    if (style.paint && style.paint->kind == D2Paint::Kind::Gradient && !style.useTint)
        SplitAtGradientStops(Figure, *style.paint);
    if (style.texture && style.tiled) SplitAtTileEdges(Figure, style);
    const GradientLine line = style.paint ? LineOf(*style.paint) : GradientLine{};
    Vertices.clear();
    Indices.clear();
    for (int k = 0; k < int(Figure.pieces.ends.size()); ++k) {
        const int first = Figure.pieces.start(k), last = Figure.pieces.ends[k];
        double tileU = 0, tileV = 0;
        if (style.tiled) {
            Point centre = {};
            for (int i = first; i < last; ++i)
                centre.x += Figure.pieces.points[i].x, centre.y += Figure.pieces.points[i].y;
            centre.x /= last - first, centre.y /= last - first;
            tileU = std::floor(style.u0 + (centre.x - style.x0) * style.uPerX);
            tileV = std::floor(style.v0 + (centre.y - style.y0) * style.vPerY);
        }
        const int base = int(Vertices.size());
        for (int i = first; i < last; ++i) {
            const Point p = Figure.pieces.points[i], at = Transformed(Rotation, p);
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

void FillRectangle(double left, double top, double right, double bottom, const D2Paint& brush) {
    if (right <= left || bottom <= top || IsBitmapWithoutPicture(brush)) return;
    if (!Rotation.rotated && brush.kind == D2Paint::Kind::Solid) {
        const SDL_Color colour = ColourOf(brush.colour, brush.opacity);
        SDL_SetRenderDrawBlendMode(Renderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(Renderer, colour.r, colour.g, colour.b, colour.a);
        const SDL_FRect rectangle = SdlBox(left, top, right, bottom);
        if (colour.a == 255 || !BlendBoxHere(rectangle, colour)) SDL_RenderFillRectF(Renderer, &rectangle);
        return;
    }
    const Point corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    StartPieces(Figure, corners, 4);
    EmitPieces(StyleOf(brush));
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

// ---- Rasterising: each drawing call's work, done when its frame is drawn ----

} // namespace

void SetDrawArea(const SDL_Rect& clip) {
    ClipArea = clip;
    DrawArea = clip;
    if (SDL_GetRenderTarget(Renderer) == FrameTexture && !SDL_IntersectRect(&clip, &FrameLimit, &DrawArea))
        DrawArea = {};
    ClipToDrawArea();
}

void DrawIntoTexture(SDL_Texture* texture, int width, int height) {
    SDL_SetRenderTarget(Renderer, texture);
    TargetWidth = width;
    TargetHeight = height;
    SetDrawArea({0, 0, width, height});
}

void DrawIntoFrame() {
    DrawIntoTexture(FrameTexture, FrameWidth, FrameHeight);
}

bool CopyFrameInto(SDL_Texture* texture) {
    if (FrameTexture) {
        SDL_SetRenderTarget(Renderer, texture);
        const bool copied = SDL_RenderCopy(Renderer, FrameTexture, nullptr, nullptr) == 0;
        DrawIntoFrame();
        return copied;
    }
    // The window's pixels cannot be copied from as a texture: read back a band of rows at a time (their
    // alpha made opaque), written into the texture.
    DrawIntoFrame();
    const int bandRows = std::max(1, CopiedBandPixels / FrameWidth);
    CopiedBand.resize(std::size_t(FrameWidth) * bandRows);
    for (int top = 0; top < FrameHeight; top += bandRows) {
        const SDL_Rect band = {0, top, FrameWidth, std::min(bandRows, FrameHeight - top)};
        if (SDL_RenderReadPixels(Renderer, &band, SDL_PIXELFORMAT_ARGB8888, CopiedBand.data(), band.w * 4) !=
                0 ||
            SDL_UpdateTexture(texture, &band, CopiedBand.data(), band.w * 4) != 0)
            return false;
    }
    return true;
}

bool WritePixels(SDL_Texture* into, const SDL_Rect& area, const void* pixels, int pitch) {
    if (into) return SDL_UpdateTexture(into, &area, pixels, pitch) == 0;
    SDL_Surface* window = FrameSurface;
    if (!window || area.x < 0 || area.y < 0 || area.w < 0 || area.h < 0 || area.x + area.w > window->w ||
        area.y + area.h > window->h)
        return false;
    SDL_RenderFlush(Renderer);
    auto* row = static_cast<Uint8*>(window->pixels) + std::ptrdiff_t(area.y) * window->pitch + area.x * 4;
    const auto* from = static_cast<const Uint8*>(pixels);
    for (int y = 0; y < area.h; ++y, row += window->pitch, from += pitch)
        std::memcpy(row, from, std::size_t(area.w) * 4);
    return true;
}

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
    if (!Rotation.rotated && w > 0 && h > 0 && source.w > 0 && source.h > 0) {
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
    StartPieces(Figure, corners, 4);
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
    auto snap = [](double v) { return Rotation.rotated ? v : std::round(v); };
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
        StartPieces(Figure, Polygon.data(), 3);
    else
        TriangulateInto(Figure, Polygon);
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

SDL_Rect TextBoxOf(const TextOp& op) {
    return {op.clipLeft, op.clipTop, op.clipRight - op.clipLeft, op.clipBottom - op.clipTop};
}

void TextNow(const TextOp& op, std::string_view utf8) {
    const TextPicture text = TextProvider.picture ? TextProvider.picture(op, utf8) : TextPicture{};
    if (!text.texture) return;
    if (!op.clipped) {
        DrawTexture(text.texture, text.width, text.height, op.x, op.y, op.paint, text.inked, text.pixels);
        return;
    }
    // The box's clip lies within the clip of what drawing goes into, which comes back afterwards.
    SDL_Rect outer = {};
    const bool outerClip = SDL_RenderIsClipEnabled(Renderer);
    if (outerClip) SDL_RenderGetClipRect(Renderer, &outer);
    SDL_Rect clip = TextBoxOf(op);
    if (outerClip && !SDL_IntersectRect(&clip, &outer, &clip)) return;
    SDL_RenderSetClipRect(Renderer, &clip);
    DrawTexture(text.texture, text.width, text.height, op.x, op.y, op.paint, text.inked, text.pixels);
    SDL_RenderSetClipRect(Renderer, outerClip ? &outer : nullptr);
}

void FlushNow() {
    if (DrawSkipped()) return;
    SDL_RenderFlush(Renderer);
    if (GlFlush) GlFlush();
}

} // namespace draw

using namespace draw;

void DrawTexture(SDL_Texture* texture, int width, int height, double x, double y, const D2Paint& paint,
                 const std::vector<TexturePart>* inked, const std::uint32_t* pixels) {
    if (!texture || DrawSkipped() || width <= 0 || height <= 0) return;
    if (!Rotation.rotated && paint.kind == D2Paint::Kind::Solid) {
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
    StartPieces(Figure, corners, 4);
    FillStyle style = {};
    style.paint = &paint;
    style.texture = texture;
    style.x0 = x, style.y0 = y;
    style.uPerX = 1.0 / width, style.vPerY = 1.0 / height;
    EmitPieces(style);
}
