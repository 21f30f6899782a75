// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tiles.h"

double TileSide(D2BitmapId sheet) {
    double width = 0, height = 0;
    D2BitmapSize(sheet, true, width, height);
    return height;
}

void PutTile(D2BitmapId sheet, int index, double x, double y, double w, double h, double opacity) {
    const double side = TileSide(sheet);
    // Tile n starts n sides from the left edge: on a sheet 64 pixels high, index 2 reads x from
    // 128 to 192.
    D2Put(x, y, sheet, w, h, opacity, index * side, 0, side, side);
}
