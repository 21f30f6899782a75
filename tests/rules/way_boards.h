// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Boards for the searches' tests, written as seven lines: dealt games by the length of their shortest way to a
// block, and one with no block within the hint's reach.
#pragma once

#include "rules_fixture.h"

// No two equal tokens within three moves of any empty cell: token (column + 3 row) mod 10 + 1. With its
// empty cell in the middle, no block is within seven moves either.
// clang-format off
inline const BoardText NoBlockBoard = {
    "56789A1",
    "89A1234",
    "1234567",
    "456.89A",
    "789A123",
    "A123456",
    "3456789",
};
// clang-format on

// Dealt games; the first shortest way of FourMoveBoard is 41111232, of FiveMoveBoard 4212132321.
// clang-format off
inline const BoardText OneMoveBoard = {
    "1717482", "5672739", "18A9416", "628.525", "2495349", "6516535", "345A15A"};
inline const BoardText ThreeMoveBoard = {
    "6463643", "8518175", "2765341", "46A.16A", "979A616", "A584A73", "1737654"};
inline const BoardText FourMoveBoard = {
    "3741863", "A83A294", "9347A51", "141.427", "4275896", "A156A18", "87A242A"};
inline const BoardText FiveMoveBoard = {
    "35A2461", "5934A75", "4873859", "95A.481", "1437236", "36897A4", "693813A"};
// clang-format on
