// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The score table's second page: the player's statistics as lines of a label and its number.
#pragma once

#include "ui/targets.h"

#include <cstdint>

// Draws the lines of StatisticsLines(Statistics) in the box: the labels left-aligned and the numbers
// right-aligned in one block centred in it, every other line on a faint band, at the largest font up to the
// designed one that fits the box (never below the legible size).
void DrawStatisticsLines(const TargetBox& box, std::uint32_t textColour, std::uint32_t bandColour);
