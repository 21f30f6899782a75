// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text over SDL2_ttf: faces found by fontconfig and opened once per (face, size, weight, italic); texts
// rasterised white once and kept as textures in a bounded least-recently-used cache, tinted when drawn, and
// dropped once they have not been drawn for a few seconds (a running score would otherwise fill the cache).
// Measured sizes are kept the same way: shaping a text (HarfBuzz) for its size in every frame, drawn or
// skipped, was a good part of what a game at rest cost.
#include "platform/text.h"

#include "platform/draw_shared.h"
#include "platform/internal.h"
#include "platform/text_probe.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::string_view DefaultFace = "arial";  // the face before the game picks one
constexpr double DefaultSize = 16;
constexpr int RegularWeight = 400;
constexpr int BoldWeight = 600;                     // from here on a face without a bold cut is emboldened
constexpr std::string_view ConsoleFace = "lucida console";
constexpr const char* MonospaceFamily = "DejaVu Sans Mono";
constexpr const char* MonospaceFallback = "monospace";
constexpr std::size_t CacheBudgetBytes = 16u << 20;  // rendered text textures, 4 bytes a pixel
constexpr std::size_t CacheMaxEntries = 512;
constexpr std::size_t MeasuredMaxEntries = 1024; // past this the sizes are forgotten and measured anew
constexpr int BytesPerPixel = 4;
constexpr long SweepEveryFrames = 60; // how often texts no longer drawn are looked for
constexpr SDL_Color White = {255, 255, 255, 255};
constexpr int NoFont = 0;
constexpr int DefaultFont = -1;

struct FontEntry {
    std::string face;  // lower case, as asked for
    int size = 0, weight = 0;
    bool italic = false;
    TTF_Font* font = nullptr;
};

struct CachedText {
    SDL_Texture* texture = nullptr;  // null for a text with nothing to draw
    int width = 0, height = 0;
    std::vector<TexturePart> inked; // all its ink; the rest is fully transparent
    std::vector<std::uint32_t> pixels; // ARGB8888, kept where the game blends texts itself
    std::size_t bytes = 0;
    std::uint64_t lastUse = 0;
    long lastFrame = 0; // the frame it was last drawn in
};

struct MeasuredText {
    int width = 0, height = 0;
    long lastFrame = 0; // the frame it was last measured in
};

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// Kept for the whole run: the fonts (index 0 stands for "no font") and the current one.
std::vector<FontEntry> Fonts(1);
D2FontId CurrentFont = DefaultFont;
bool FontLibraryTried = false, FontLibraryReady = false;

// Rendered texts; emptied by DropTextures when the renderer goes.
std::unordered_map<std::string, CachedText, KeyHash, std::equal_to<>> Cache;
std::size_t CacheBytes = 0;
std::uint64_t UseCounter = 0;
long RenderCount = 0;
// Sizes of texts, keyed as the rendered ones are but without the layout; swept with them.
std::unordered_map<std::string, MeasuredText, KeyHash, std::equal_to<>> Measured;
long MeasureCount = 0;
long FrameCount = 0;
bool InkOnly = true;

// Scratch text buffers reused by every call, so that steady frames allocate nothing.
std::string Utf8, Key;

// Headless runs only: the texts the frame in progress drew into the window's frame and those of the last
// ended frame, with their boxes, for tests that read what a screen says and where.
std::vector<D2TextBox> FrameTexts, LastFrameTexts;

bool SameFace(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

bool FontLibrary() {
    if (!FontLibraryTried) {
        FontLibraryTried = true;
        FontLibraryReady = TTF_Init() == 0 && FcInit();
        if (!FontLibraryReady) std::fprintf(stderr, "D2Font: no font library: %s\n", TTF_GetError());
    }
    return FontLibraryReady;
}

// Asks fontconfig for the closest face and opens it; a missing bold or italic cut is synthesised.
TTF_Font* OpenFace(const char* family, int size, int weight, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return nullptr;
    FcChar8* file = nullptr;
    int index = 0, matchedWeight = FC_WEIGHT_REGULAR, matchedSlant = FC_SLANT_ROMAN;
    TTF_Font* font = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
        font = TTF_OpenFontIndex(reinterpret_cast<const char*>(file), size, index);
    }
    FcPatternDestroy(match);
    if (!font) return nullptr;
    int style = TTF_STYLE_NORMAL;
    if (italic && matchedSlant == FC_SLANT_ROMAN) style |= TTF_STYLE_ITALIC;
    if (weight >= BoldWeight && matchedWeight < FC_WEIGHT_DEMIBOLD) style |= TTF_STYLE_BOLD;
    TTF_SetFontStyle(font, style);
    return font;
}

// The console face lines up the score table's columns with spaces: it must be fixed-width.
TTF_Font* OpenMonospace(int size, int weight, bool italic) {
    for (const char* family : {MonospaceFamily, MonospaceFallback}) {
        TTF_Font* font = OpenFace(family, size, weight, italic);
        if (font && TTF_FontFaceIsFixedWidth(font)) return font;
        if (font) TTF_CloseFont(font);
    }
    return nullptr;
}

TTF_Font* FontOf(D2FontId id) {
    if (id == DefaultFont) {
        CurrentFont = D2Font(std::string(DefaultFace), DefaultSize, RegularWeight, false, 0);
        id = CurrentFont;
    }
    return id > NoFont && id < int(Fonts.size()) ? Fonts[id].font : nullptr;
}

// Game texts are UTF-8, as SDL2_ttf wants them; it would draw "\r" as a missing glyph.
void ToUtf8(std::string_view text) {
    Utf8.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            Utf8.push_back(text[i]);
        } else if (i + 1 == text.size() || text[i + 1] != '\n') {
            Utf8.push_back('\n');
        }
    }
}

void AppendInt(std::string& key, int value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); }

void DropTexture(const CachedText& text) {
    if (text.texture) SDL_DestroyTexture(text.texture);
    CacheBytes -= text.bytes;
}

void EvictLeastRecentlyUsed() {
    auto oldest = std::min_element(Cache.begin(), Cache.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    if (oldest == Cache.end()) return;
    DropTexture(oldest->second);
    Cache.erase(oldest);
}

// rows: how many of the surface's rows hold the text.
SDL_Surface* RenderWhite(TTF_Font* font, int wrapWidth, int align, int& rows) {
    // SDL2_ttf would draw the line break ending a one-line text as a missing glyph: trailing breaks only add
    // empty lines, which show nothing. They are left out for the call only: Utf8 stays the cache key's text.
    std::size_t end = Utf8.size();
    while (end > 0 && Utf8[end - 1] == '\n') --end;
    if (end == 0) return nullptr;  // SDL2_ttf makes no surface for an empty text
    const char saved = Utf8[end];
    Utf8[end] = '\0';
    SDL_Surface* surface = nullptr;
    if (wrapWidth == 0 && Utf8.find('\n') >= end) {
        surface = TTF_RenderUTF8_Blended(font, Utf8.c_str(), White);
    } else {
        TTF_SetFontWrappedAlign(font, align);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, Utf8.c_str(), White, Uint32(wrapWidth));
    }
    Utf8[end] = saved;
    rows = surface ? surface->h : 0;
    // Wrapped lines are a line skip apart and the last one keeps the gap below it, which holds nothing: the
    // text is as tall as it measures, so that a box of its measured height holds all of it.
    if (surface && surface->h > TTF_FontHeight(font))
        rows = std::max(TTF_FontHeight(font), surface->h - (TTF_FontLineSkip(font) - TTF_FontHeight(font)));
    return surface;
}

// Whether a pixel of a 32-bit surface with alpha holds any ink.
bool Inked(const SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch;
    return (reinterpret_cast<const std::uint32_t*>(row)[x] & surface->format->Amask) != 0;
}

bool RowInked(const SDL_Surface* surface, int y) {
    for (int x = 0; x < surface->w; ++x)
        if (Inked(surface, x, y)) return true;
    return false;
}

// Cuts rows [top, bottom) into the runs of columns holding ink, runs fewer than InkGap columns apart taken
// as one, since narrower gaps cost more in copies than their blending saves.
void AddInkedColumnRuns(const SDL_Surface* surface, int top, int bottom, std::vector<TexturePart>& parts) {
    constexpr int InkGap = 16;
    auto columnInked = [&](int x) {
        for (int y = top; y < bottom; ++y)
            if (Inked(surface, x, y)) return true;
        return false;
    };
    int runStart = -1, runEnd = 0; // the run being gathered: [runStart, runEnd)
    for (int x = 0; x < surface->w; ++x) {
        if (!columnInked(x)) continue;
        if (runStart < 0 || x - runEnd >= InkGap) {
            if (runStart >= 0) parts.push_back({runStart, top, runEnd - runStart, bottom - top});
            runStart = x;
        }
        runEnd = x + 1;
    }
    if (runStart >= 0) parts.push_back({runStart, top, runEnd - runStart, bottom - top});
}

// The parts of a rendered text that hold all its ink: each run of rows with ink cut into runs of columns with
// ink. A text's box is mostly transparent (around short lines, between words, above and below the letters),
// and blending only its ink leaves the same pixels for less work.
std::vector<TexturePart> InkedParts(const SDL_Surface* surface, int rows) {
    if (surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) return {{0, 0, surface->w, rows}};
    std::vector<TexturePart> parts;
    for (int y = 0; y < rows;) {
        if (!RowInked(surface, y)) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < rows && RowInked(surface, end)) ++end;
        AddInkedColumnRuns(surface, y, end, parts);
        y = end;
    }
    return parts;
}

// A surface's pixels as ARGB8888, a row after another; none when they could not be converted.
std::vector<std::uint32_t> PixelsOf(const SDL_Surface* surface) {
    std::vector<std::uint32_t> pixels(std::size_t(surface->w) * std::size_t(surface->h));
    const int pitch = surface->w * BytesPerPixel;
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_ARGB8888, pixels.data(), pitch) != 0)
        pixels.clear();
    return pixels;
}

// The texture of the text now in Utf8, rendered at most once while it stays in the cache.
const CachedText* RenderedText(D2FontId fontId, TTF_Font* font, int wrapWidth, int align) {
    Key.clear();
    AppendInt(Key, fontId);
    AppendInt(Key, wrapWidth);
    AppendInt(Key, align);
    Key += Utf8;
    if (auto found = Cache.find(std::string_view(Key)); found != Cache.end()) {
        found->second.lastUse = ++UseCounter;
        found->second.lastFrame = FrameCount;
        return &found->second;
    }
    if (DrawSkipped()) return nullptr;
    ++RenderCount;
    CachedText text = {};
    int rows = 0;
    if (SDL_Surface* surface = RenderWhite(font, wrapWidth, align, rows)) {
        SDL_Surface* top = SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels, surface->w, rows, 32,
                                                              surface->pitch, surface->format->format);
        if (top) {
            text.texture = DrawTextureFrom(top);
            text.width = top->w;
            text.height = top->h;
            text.inked = InkedParts(top, rows);
            if (DrawsOwnPixelWork()) text.pixels = PixelsOf(top);
            SDL_FreeSurface(top);
        }
        SDL_FreeSurface(surface);
    }
    if (text.texture) {
        SDL_SetTextureBlendMode(text.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(text.texture, SDL_ScaleModeNearest);  // drawn 1:1 at whole pixels
        text.bytes = std::size_t(text.width) * std::size_t(text.height) * BytesPerPixel +
                     text.pixels.size() * sizeof(std::uint32_t);
    }
    while (!Cache.empty() && (CacheBytes + text.bytes > CacheBudgetBytes || Cache.size() >= CacheMaxEntries))
        EvictLeastRecentlyUsed();
    text.lastUse = ++UseCounter;
    text.lastFrame = FrameCount;
    CacheBytes += text.bytes;
    return &Cache.emplace(Key, text).first->second;
}

// Width of the widest line and the height of all lines of the text in Utf8.
void MeasureUtf8(TTF_Font* font, int& width, int& height) {
    width = 0;
    int lines = 0;
    std::size_t start = 0;
    while (start <= Utf8.size()) {
        std::size_t end = Utf8.find('\n', start);
        if (end == std::string::npos) end = Utf8.size();
        const char saved = Utf8[end];  // the line is measured in place, ended by a temporary terminator
        Utf8[end] = '\0';
        int lineWidth = 0, lineHeight = 0;
        TTF_SizeUTF8(font, Utf8.c_str() + start, &lineWidth, &lineHeight);
        Utf8[end] = saved;
        width = std::max(width, lineWidth);
        ++lines;
        start = end + 1;
    }
    height = TTF_FontHeight(font) + (lines - 1) * TTF_FontLineSkip(font);
}

// The size of the text in Utf8 in the font, shaped at most once while it is measured every few seconds.
void MeasuredSize(D2FontId fontId, TTF_Font* font, int& width, int& height) {
    Key.clear();
    AppendInt(Key, fontId);
    Key += Utf8;
    if (auto found = Measured.find(std::string_view(Key)); found != Measured.end()) {
        found->second.lastFrame = FrameCount;
        width = found->second.width;
        height = found->second.height;
        return;
    }
    MeasureUtf8(font, width, height);
    ++MeasureCount;
    if (Measured.size() >= MeasuredMaxEntries) Measured.clear();
    Measured.emplace(Key, MeasuredText{width, height, FrameCount});
}

// Notes a text drawn into the window's frame, its rendered size placed at (x, y).
void NoteFrameText(const std::string& text, const TextOp& op, const CachedText& rendered) {
    if (!PlatformHeadless() || !DrawingIntoFrame()) return;
    FrameTexts.push_back({text, op.x, op.y, op.x + rendered.width, op.y + rendered.height, op.clipped});
}

void DropTextures() {
    for (auto& [key, text] : Cache)
        if (text.texture) SDL_DestroyTexture(text.texture);
    Cache.clear();
    CacheBytes = 0;
}

void FrameDone() {
    std::swap(LastFrameTexts, FrameTexts);
    FrameTexts.clear();
    if (++FrameCount % SweepEveryFrames != 0) return;
    std::erase_if(Cache, [](const auto& entry) {
        if (FrameCount - entry.second.lastFrame <= TextIdleFrames) return false;
        DropTexture(entry.second);
        return true;
    });
    std::erase_if(Measured,
                  [](const auto& entry) { return FrameCount - entry.second.lastFrame > TextIdleFrames; });
}

}  // namespace

long D2TextRenders() { return RenderCount; }

long D2TextMeasures() { return MeasureCount; }

void D2SetTextInkOnly(bool on) { InkOnly = on; }

const std::vector<D2TextBox>& D2LastFrameTexts() { return LastFrameTexts; }

D2FontId D2Font(const std::string& face, double size, int weight, bool italic, int) {
    const int pixels = std::max(1, int(std::lround(size)));
    for (int id = 1; id < int(Fonts.size()); ++id) {
        const FontEntry& entry = Fonts[id];
        if (entry.size == pixels && entry.weight == weight && entry.italic == italic && SameFace(entry.face, face))
            return entry.font ? id : NoFont;
    }
    FontEntry entry = {};
    entry.face = face;
    std::transform(entry.face.begin(), entry.face.end(), entry.face.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    entry.size = pixels;
    entry.weight = weight;
    entry.italic = italic;
    if (FontLibrary())
        entry.font = entry.face == ConsoleFace ? OpenMonospace(pixels, weight, italic)
                                               : OpenFace(face.c_str(), pixels, weight, italic);
    if (!entry.font) std::fprintf(stderr, "D2Font: no face for \"%s\" %d\n", face.c_str(), pixels);
    Fonts.push_back(std::move(entry));
    return Fonts.back().font ? int(Fonts.size()) - 1 : NoFont;
}

void D2SetFont(D2FontId font) { CurrentFont = font; }

void D2TextSize(const std::string& text, double& width, double& height) {
    width = height = 0;
    TTF_Font* font = FontOf(CurrentFont);
    if (!font) return;
    ToUtf8(text);
    int w = 0, h = 0;
    MeasuredSize(CurrentFont, font, w, h);
    width = w;
    height = h;
}

namespace {

// The cached rendering of a recorded text; null when the text draws nothing (no font, nothing rasterised this
// frame, nothing to show).
const CachedText* RecordedText(const TextOp& op, std::string_view utf8) {
    TTF_Font* font = FontOf(op.font);
    if (!font || DrawSkipped()) return nullptr;
    Utf8.assign(utf8);
    const CachedText* rendered = RenderedText(op.font, font, op.wrapWidth, op.align);
    return rendered && rendered->texture ? rendered : nullptr;
}

// What drawing places for a recorded text.
TextPicture PictureOf(const TextOp& op, std::string_view utf8) {
    const CachedText* rendered = RecordedText(op, utf8);
    if (!rendered) return {};
    return {rendered->texture, rendered->width, rendered->height, InkOnly ? &rendered->inked : nullptr,
            rendered->pixels.empty() ? nullptr : rendered->pixels.data()};
}

// The end of the run: after the window has gone (or its display did), the fonts closed with their libraries.
void ShutDown() {
    for (FontEntry& entry : Fonts)
        if (entry.font) TTF_CloseFont(entry.font);
    Fonts.assign(1, FontEntry{});
    Measured.clear(); // their font ids are given anew
    CurrentFont = DefaultFont;
    if (FontLibraryReady) FcFini();
    if (TTF_WasInit()) TTF_Quit();
    FontLibraryTried = FontLibraryReady = false;
}

// Drawing and the runtime reach text drawing only through these.
[[maybe_unused]] const bool ProviderRegistered =
    (DrawSetTextProvider({PictureOf, DropTextures, FrameDone}), PlatformSetTextHooks({ShutDown}), true);

}  // namespace

void D2Text(double x, double y, const std::string& text, const D2Paint& brush) {
    TTF_Font* font = FontOf(CurrentFont);
    if (!font || DrawSkipped()) return;
    ToUtf8(text);
    // Rendered (or marked as drawn) now, so that the cache sees every frame's texts, rasterised or not.
    const CachedText* rendered = RenderedText(CurrentFont, font, 0, TTF_WRAPPED_ALIGN_LEFT);
    if (!rendered || !rendered->texture) return;
    TextOp op = {};
    op.font = CurrentFont;
    op.align = TTF_WRAPPED_ALIGN_LEFT;
    op.x = std::round(x);
    op.y = std::round(y);
    op.paint = brush;
    NoteFrameText(text, op, *rendered);
    DrawOrRecordText(op, Utf8);
}

void D2DrawText(double left, double top, double right, double bottom, const std::string& text, int flags,
                const D2Paint& brush) {
    TTF_Font* font = FontOf(CurrentFont);
    if (!font || DrawSkipped() || right <= left || bottom <= top) return;
    ToUtf8(text);
    // SDL2_ttf cannot justify: a justified text is drawn left-aligned, as its last line would be.
    const bool centred = flags & TextCentre;
    TextOp op = {};
    op.font = CurrentFont;
    // Lines that fit the box are broken at their line ends only: SDL2_ttf would break a line exactly as wide
    // as the box.
    int widest = 0, height = 0;
    MeasuredSize(CurrentFont, font, widest, height);
    op.wrapWidth = widest <= right - left ? 0 : std::max(1, int(std::ceil(right - left)));
    op.align = centred ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_LEFT;
    const CachedText* rendered = RenderedText(CurrentFont, font, op.wrapWidth, op.align);
    if (!rendered || !rendered->texture) return;
    const double x = centred ? left + (right - left - rendered->width) / 2 : left;
    const double y = (flags & TextMiddle) ? top + (bottom - top - rendered->height) / 2 : top;
    op.x = std::round(x);
    op.y = std::round(y);
    // Clipped when the box's whole pixels cut some of the whole pixels the text is drawn at.
    op.clipLeft = int(std::floor(left));
    op.clipTop = int(std::floor(top));
    op.clipRight = int(std::ceil(right));
    op.clipBottom = int(std::ceil(bottom));
    op.clipped = op.x < op.clipLeft || op.y < op.clipTop || op.x + rendered->width > op.clipRight ||
                 op.y + rendered->height > op.clipBottom;
    if (!op.clipped) op.clipLeft = op.clipTop = op.clipRight = op.clipBottom = 0;
    op.paint = brush;
    NoteFrameText(text, op, *rendered);
    DrawOrRecordText(op, Utf8);
}
