// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the drawing layer's own files share: the renderer and the frame texture, what drawing goes into now,
// the bitmap slots, the frame records and the kept start, and the calls that draw.cpp, present.cpp and
// rasterise.cpp lend the others. Drawing's own (src/platform/draw/): never included outside this folder.
#pragma once

#include "platform/draw.h"
#include "platform/draw/frame_record.h"
#include "platform/draw/tessellate.h"
#include "platform/draw_shared.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;
union SDL_Event;

namespace draw {

struct BitmapEntry {
    bool used = false;
    SDL_Texture* texture = nullptr;
    std::string file;      // empty for snapshots
    int decodeJob = -1;    // a pending decode, -1 when none
    int largestHeight = 0; // a file bitmap is shrunk to at most this height when decoded; 0: never
    bool failed = false;   // the file could not be decoded: draws nothing from then on
    int width = 0, height = 0;
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    bool lockable = false;       // a streaming texture of the software renderer: its pixels can be read
    bool opaque = false;         // lockable and without any transparent pixel
    SDL_Surface* view = nullptr; // over the lockable texture's pixels
    bool target = false; // an off-screen target: its texture is made again, transparent, after the window
    std::uint64_t version = 0;   // changes with every new picture in the slot (frame records compare it)
    bool freeAtFrameEnd = false; // freed while a frame was recorded: the record may still draw it
};

// Kept while the window lives; created by D2GetRT, dropped by DrawWindowGone. On the software renderer the
// frame is the window's own pixels (SDL's window surface, which the renderer draws into while no texture is
// its target) whenever they are the frame's size, so that no second full-window buffer is needed; otherwise
// (a GPU renderer, the window's pixels of another size for now) it is FrameTexture.
inline SDL_Renderer* Renderer = nullptr;
inline SDL_Texture* FrameTexture = nullptr;
inline SDL_Surface* FrameSurface = nullptr; // the window's pixels, while they are the frame
// SDL makes the window's pixels anew, blank, whenever the window changes size (even back to the frame's):
// set when it did since the frame was made.
inline bool WindowPixelsRenewed = false;
inline int FrameWidth = 0, FrameHeight = 0;
inline bool SoftwareRenderer = false;
// The software renderer's format for scaled copies of opaque pictures (FadedOpaqueCopyFormat).
inline std::uint32_t OpaqueCopyFormat = SDL_PIXELFORMAT_RGB888;
// OpenGL's glFlush when the renderer is SDL's OpenGL one: SDL hands its queue to OpenGL, but only a flush
// lets the driver start on it.
inline void (*GlFlush)() = nullptr;

// What drawing goes into now: the frame or a target bitmap.
inline int TargetWidth = 0, TargetHeight = 0;
inline SDL_Rect DrawArea = {}; // where drawing can land now: ClipArea, in the frame cut to FrameLimit
inline SDL_Rect ClipArea = {}; // the whole target or its clip: what a copy is scaled for
// The part of the frame being rasterised that drawing into the frame may change: the whole frame, or one of
// the parts that changed since the frame presented before, which the frame texture holds elsewhere.
inline SDL_Rect FrameLimit = {};
// The rotation the call being rasterised was made under.
inline Transform Rotation;
// Text drawing's, registered as the program starts.
inline DrawTextProvider TextProvider;

// Frame records, kept for the whole run so that their storage is reused: the frame being recorded, and the
// last one rasterised and presented, which the window shows while PresentedShown holds (no resize, no expose,
// no renderer change since).
inline FrameRecord Recorded, Presented;
inline bool Recording = false; // between D2BeginFrame and D2EndFrame of a frame that is drawn
inline std::size_t ReplayedOps = 0; // ops of Recorded already rasterised (a snapshot or a save in mid-frame)
inline bool PresentedShown = false;
inline bool FrameHoldsPresented = false; // the frame texture holds the pixels of the frame presented last
// Of the frame being ended: where it may differ from the one presented.
inline std::vector<SDL_Rect> ChangedParts;
inline bool SkipUnchangedFrames = true;
inline long PresentedCount = 0;
// Frames begun so far, drawn or skipped: the game's clock, at 60 a second, also while nothing changes.
inline long FramesBegun = 0;
inline SDL_Rect LastPresentedPart = {}; // of the window, filled anew by the last present

// ---- Lent by draw.cpp ----

// The bitmap's slot, also while a frame record that may draw it is still to be rasterised after a free.
BitmapEntry* EntryOf(D2BitmapId bitmap);
// The bitmap's texture, made on first use (the main thread owns the renderer).
SDL_Texture* TextureOf(BitmapEntry& entry);
void UseScaleMode(BitmapEntry& entry, SDL_ScaleMode mode);
// Rasterises one recorded op.
void Replay(const RecordedOp& recorded);
// What planning over the frame's records asks of the bitmap slots and of text.
bool PictureSizeOf(const BitmapRef& picture, int& width, int& height);
bool IsTargetBitmap(D2BitmapId bitmap);
// Where a recorded text drawn unturned may set pixels (empty when it sets none): its picture's box at its
// place (grown by a pixel unless it is drawn in a solid colour), cut to its own box when it has one.
SDL_Rect TextReachOf(const TextOp& op, std::string_view utf8);
inline constexpr RecordLookups SlotLookups = {PictureSizeOf, IsTargetBitmap, TextReachOf};

// ---- Lent by present.cpp ----

SDL_Rect WholeFrame();
// Whether there is a frame to draw into: the window's pixels or the frame texture.
bool FrameMade();
// Whether the frame made stands as it is: the window's pixels it is drawn in were not made anew, and they
// still are (or still are not) of its size.
bool FrameStands();
// Notes that SDL is making the window's pixels anew: a window of a new size.
int NoteWindowPixelsRenewed(void*, SDL_Event* event);
// The frame of width x height, cleared to black: the window's pixels where they can be, else a texture.
bool MakeFrame(int width, int height);
// Presents the frame, of which only the parts `changed` differ from what the window shows.
void PresentNow(const std::vector<SDL_Rect>& changed);
// Waits for the next frame's time, unless presenting the frame already waited for the display's refresh.
void Pace(bool presented);

// ---- Lent by rasterise.cpp ----

// Drawing into what it goes into now lands inside `clip` (a part of the target), and in the frame inside the
// frame's limit as well.
void SetDrawArea(const SDL_Rect& clip);
// Sends drawing into the texture, unclipped: a clip belongs to the target it was set on and ends with it.
void DrawIntoTexture(SDL_Texture* texture, int width, int height);
void DrawIntoFrame();
// Copies the frame's pixels, opaque, into a render-target texture of the frame's size; drawing then goes into
// the frame, unclipped.
bool CopyFrameInto(SDL_Texture* texture);
// Writes rows of ARGB8888 pixels, `pitch` bytes apart, into `area` of `into`: a texture, or null for the
// window's pixels while they are the frame, whose XRGB pixels take the ARGB bytes as they are. What SDL has
// queued is drawn first, under them.
bool WritePixels(SDL_Texture* into, const SDL_Rect& area, const void* pixels, int pitch);
// Gives SDL the clip of what drawing goes into now.
void ClipToDrawArea();
void PutNow(BitmapEntry* entry, double x, double y, double w, double h, double opacity, double sx, double sy,
            double sw, double sh, int interpolation);
void BoxNow(double left, double top, double right, double bottom, const D2Paint& brush, double outlineWidth);
void FillNow(const double* xs, const double* ys, int n, const D2Paint& brush);
void DrawIntoNow(BitmapEntry& entry, std::uint32_t clearColour);
void ClipNow(int left, int top, int right, int bottom);
// A text's picture drawn at its place, inside its box when it is clipped; nothing without a text provider.
void TextNow(const TextOp& op, std::string_view utf8);
// A clipped text's box, in the pixels of what it is drawn into.
SDL_Rect TextBoxOf(const TextOp& op);
// Clears the frame, within its limit: SDL's clear would ignore the clip.
void ClearFrameNow(std::uint32_t clearColour);
void FlushNow();

} // namespace draw
