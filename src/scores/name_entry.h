// The name entry after a game that reached a place in the high-score table.
#pragma once

#include <string>

inline std::string PlayerName = "Player";

// Returns PlayerName as the player left it (Enter or the OK button).
std::string RunNameEntry(int place);
