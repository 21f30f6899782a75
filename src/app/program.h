// The whole program: start-up, title, main loop and shutdown. main() and the whole-program tests call it.
#pragma once

// Creates the global state, opens the window, loads every asset and runs until the player quits.
int GameMain();

// The start-up steps on their own, for tests that run one screen: window, bitmaps, sounds, scores.
bool StartUp();
void ShutDown();
