// The music and sound icons in the bottom-right corner: drawn every frame, toggled by a click on them.
#pragma once

// Must be called inside a frame. Consumes MouseWentDown.
void DrawAudioToggles();
