// The vial's breaking effect: 64 triangular shards cut once at start-up from the glass picture.
#pragma once

#include "platform/draw.h"

// (px, py) is where the cracks start, (-1, -1) for a random point.
void BuildShatter(D2BitmapId bitmap, double px, double py);
void DrawShatter(D2BitmapId bitmap, double x, double y, double t);
