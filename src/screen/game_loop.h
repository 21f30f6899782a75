// The game screen: layout, the per-frame step, the play loop and the demonstration loop.
#pragma once

inline double BreakTime = 0;  // clock value of the vial's latest break

void ComputeLayout();
void GameFrame();
void PlayGame();
void RunDemonstration();
