#pragma once
// The SDL window's events as input: keys, typed text, mouse, wheel and fingers. Window
// coordinates (top-left origin) become screen pixels from the bottom-left corner.
#include "engine/input/input.h"

union SDL_Event;

namespace engine {

// Queues what `e` means for input; false when it is not an input event. Key repeats are
// dropped; backspace and return also reach typed text. Mouse events SDL makes up from touches
// are dropped (the touches themselves come through).
bool InjectSdlEvent(const SDL_Event& e, int windowWidth, int windowHeight);
// The key code of an SDL key symbol; None for keys the game has no code for.
KeyCode KeyFromSdl(int sdlKeycode);
// Applies Cursor::lockState and Cursor::visible to the window (call once a frame).
void ApplyCursorToSdl();

}  // namespace engine
