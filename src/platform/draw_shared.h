// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What drawing (draw/) lends the platform's other files: whether this frame is rasterised, the frame record
// that text drawing adds to, textures for text drawing, and the provider through which drawing asks text
// drawing for its texts' pictures. Platform-private: never included by the game.
#pragma once

#include "platform/draw.h"

#include <SDL_rect.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

// A texture of the surface's pixels on drawing's renderer; null without one.
SDL_Texture* DrawTextureFrom(SDL_Surface* surface);

// Drawing's side of the window, registered with the runtime as its hooks (PlatformSetDrawHooks); tests call
// them as the window would.
void DrawWindowGone();    // drops the renderer and everything made with it
void DrawWindowExposed(); // the window's picture may be lost: the next frame is presented anew
// The bitmaps forgotten and their decodes stopped.
void DrawShutDown();
bool DrawSkipped();            // no renderer, or the window is hidden this frame: nothing is rasterised

// A part of a texture, in its pixels.
struct TexturePart {
    int x = 0, y = 0, width = 0, height = 0;
};

// Draws a whole texture of width x height pixels with its top-left corner at (x, y) under the current
// transform, coloured by the paint (solid: tint; gradient: vertex colours; bitmap: white at its opacity).
// With inked parts given, a solid paint without rotation blends only those: the texture's pixels elsewhere
// must be fully transparent, which leaves the frame as it was. With the texture's pixels given (ARGB8888,
// width a row), a tinted copy may be blended by the game itself (DrawsOwnPixelWork).
void DrawTexture(SDL_Texture* texture, int width, int height, double x, double y, const D2Paint& paint,
                 const std::vector<TexturePart>* inked = nullptr, const std::uint32_t* pixels = nullptr);
// True when the game does pixel work itself (the software renderer): pictures drawn tinted are then blended
// from their pixels.
bool DrawsOwnPixelWork();
// The pixel format of the scaled copies of opaque pictures that the renderer blends faded: RGB888, which SDL's
// software renderer blends with one alpha for the whole copy, but ARGB8888 (pixels of alpha 255) where it
// blends those wrongly. SDL 3.4's (seen through sdl2-compat) gives the last (width mod 4) pixels of each row
// of such a copy only the copy's blue, their red and green keep what lay under them; it blends ARGB8888 copies
// faded by one alpha right. Tried on the renderer, not told by a version number.
std::uint32_t FadedOpaqueCopyFormat(SDL_Renderer* renderer);

// A text drawn in a frame, as text.cpp records it: its cached texture's key (font, wrap width, alignment and
// the UTF-8 bytes kept in the frame record), where its top-left corner goes, the box it is clipped to (if it
// overflows the box) and how it is painted.
struct TextOp {
    int font = 0, wrapWidth = 0, align = 0;
    std::size_t first = 0, length = 0; // the UTF-8 bytes in the record's text store
    double x = 0, y = 0;
    bool clipped = false;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    D2Paint paint{};
    bool operator==(const TextOp&) const = default;
};

// True between D2BeginFrame and D2EndFrame of a frame that is drawn: drawing calls go into the frame's record.
bool DrawRecording();
// True while drawing goes into the window's frame rather than into a target bitmap.
bool DrawingIntoFrame();
// Adds a text to the frame's record (the op's first and length are filled in here), or outside a recorded
// frame draws it at once.
void DrawOrRecordText(TextOp op, std::string_view utf8);

// A text as it is drawn: its texture of width x height pixels (null when it draws nothing), the parts that
// hold all its ink (null: all of it), and its pixels where the game blends texts itself (else null).
struct TextPicture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    const std::vector<TexturePart>* inked = nullptr;
    const std::uint32_t* pixels = nullptr;
};

// What text drawing (text.cpp) lends drawing, registered as the program starts. Drawing places a text's
// picture at the op's place, inside the op's box when it is clipped; while no provider is registered texts
// draw nothing.
struct DrawTextProvider {
    // The picture of a recorded text, rendered if it is not at hand; read while its frame is rasterised.
    TextPicture (*picture)(const TextOp& op, std::string_view utf8) = nullptr;
    void (*dropTextures)() = nullptr; // every texture made for texts: the renderer is going away
    void (*frameDone)() = nullptr;    // a frame has ended, so texts not drawn for a while can go
};
// Returns the provider it replaces.
DrawTextProvider DrawSetTextProvider(const DrawTextProvider& provider);

// Bitmap decoding on worker threads (png_loader.cpp). A job's surface is ARGB8888, or null when the file
// could not be decoded.
struct PngHeader {
    bool valid = false;    // a PNG of a size the game decodes
    bool tooLarge = false; // a PNG far larger than any picture of the game: refused before it is decoded
    int width = 0, height = 0;
};
constexpr std::size_t PngHeaderBytes = 24; // signature, IHDR chunk length and type, width, height
// The first PngHeaderBytes of a file (fewer when the file is shorter): whether they begin a PNG picture, and
// its size, checked against the largest the game decodes.
PngHeader PngParseHeader(const std::uint8_t* bytes, std::size_t size);
// A job number. The picture is shrunk to at most largestHeight pixels high when it is higher (ShrunkSize of
// platform/shrink.h); 0 keeps it as the file has it.
int PngQueueDecode(const char* path, int largestHeight = 0);
// Waits for (or does) the decode; the caller owns the surface. Null when the file could not be decoded, or
// while decoding is abandoned (the job then stays queued).
SDL_Surface* PngTakeSurface(int job);
// The bitmap is freed: its decode will never be taken (a running one is waited for, a result freed).
void PngDropJob(int job);
// Decodes (or waits for) every job queued so far, and hands out the files that could not be decoded, each once.
std::vector<std::string> PngFinishDecoding();
// A quit abandons the decodes in progress at their next read and starts no new one until decoding resumes
// (false): a later window decodes the abandoned pictures again. A quit signal or a lost display abandons them
// too. Returns once no decode is running.
void PngAbandonDecodes(bool abandon);
// The end of the run: the workers stopped and joined, every decoded picture nobody took freed, no job left.
void PngShutDown();
