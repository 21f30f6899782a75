// What draw.cpp lends the platform's other files: the renderer, whether this frame is rasterised, and the
// textured-quad path that text drawing uses. Platform-private: never included by the game.
#pragma once

#include "platform/draw.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

SDL_Renderer* DrawRenderer();  // null before D2GetRT and after the window is gone
bool DrawSkipped();            // no renderer, or the window is hidden this frame: nothing is rasterised

// Draws a whole texture of width x height pixels with its top-left corner at (x, y) under the current
// transform, coloured by the paint (solid: tint; gradient: vertex colours; bitmap: white at its opacity).
void DrawTexture(SDL_Texture* texture, int width, int height, double x, double y, const D2Paint& paint);

// Drops every texture text.cpp made (the renderer is going away).
void TextDropTextures();
// Called by D2EndFrame: a frame has ended, so texts not drawn for a while can go.
void TextFrameDone();

// Bitmap decoding on worker threads (png_loader.cpp). A job's surface is ARGB8888, or null when the file
// could not be decoded.
struct PngHeader {
    bool valid = false;
    int width = 0, height = 0;
};
PngHeader PngReadHeader(const char* path);
int PngQueueDecode(const char* path);          // a job number
SDL_Surface* PngTakeSurface(int job);          // waits for (or does) the decode; the caller owns the surface
