// The computer player of the demonstration: a search over every sequence of up to three moves and the step
// that plays one move once the board has settled. Never draws and never includes SDL.
#pragma once

#include <string>

// Digit pairs, column then row, one per planned move in playing order. Kept for the whole run: neither the
// start nor the end of a demonstration clears it.
inline std::string DemoPlan;

std::string FindDemoPlan(); // the shortest sequence making the largest block of 3 or more; Board untouched
int SimulateMove(int column, int row); // moves tokens of the Board only; 0 when the cell is no move
int LargestBlock();
void DemoStep(); // called only while the demonstration runs; writes the chosen cell to HoverCell
