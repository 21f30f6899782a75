// The name entry after a game that reached a place in the high-score table: the editing of the name, the
// place's message and cup. Draws through the platform and the app helpers; knows nothing of the game screen.
#pragma once

#include <string>

constexpr int NameMaxLength = 20;

// Kept for the whole run: the field edits it, so each entry starts with the name entered last.
inline std::string PlayerName = "Player";

// Returns PlayerName as the player left it (Enter or the OK button).
std::string RunNameEntry(int place);

// One editing key (Backspace, Enter, Left, Right, Delete) on the name with its caret 0..length; other codes
// do nothing. Returns true for Enter.
bool ApplyNameKey(std::string& name, int& caret, int keyCode);
// One typed character, inserted at the caret while the name is shorter than 20; control codes are ignored.
void ApplyNameChar(std::string& name, int& caret, int ch);
// "You win 1ST PLACE !!!" ... "You reached the 12th place."
std::string PlaceMessage(int place);
