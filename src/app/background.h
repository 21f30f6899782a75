// The moving night-sky backdrop behind the menu, the game and the help screen.
#pragma once

// Three copies of "orion.png", a third of a 100-second cycle apart, each centred and covering the window,
// slowly growing while they fade in and out.
void DrawBackground();
