// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The name entry after a game that reached a place in the high-score table: the editing of the name, the
// place's message and cup. Draws through the platform and the app helpers; knows nothing of the game screen.
#pragma once

#include "ui/events.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int NameMaxLength = 20;

// Kept for the whole run: the field edits it, so each entry starts with the name entered last.
inline std::string PlayerName = "Player";

// Start-up: PlayerName becomes the name the settings kept from the last entry, or else "Player" in the
// player's language (as Latin-1, the name's own encoding).
void OfferKeptPlayerName();

// Returns PlayerName as the player left it (Enter or the OK button).
std::string RunNameEntry(int place);

// One editing key (Backspace, Enter, Left, Right, Delete) on the name with its caret 0..length; other codes
// do nothing. Returns true for Enter.
bool ApplyNameKey(std::string& name, int& caret, int keyCode);
// One typed character, inserted at the caret while the name is shorter than 20; control codes are ignored.
void ApplyNameChar(std::string& name, int& caret, int ch);
// The edits typed since the last frame, in order; returns true, leaving the rest unapplied, at an Enter.
bool ApplyNameEdits(std::string& name, int& caret, const std::vector<NameEdit>& edits);
// The caret's colour at a clock value: it fades out and in once a second, red while the name is full, green
// otherwise. False when it is invisible: it is then not drawn at all, since alpha 0 would draw opaque.
bool CaretColour(double now, bool full, std::uint32_t& colour);
// "You win 1ST PLACE !!!" ... "You reached the 12th place."
std::string PlaceMessage(int place);
