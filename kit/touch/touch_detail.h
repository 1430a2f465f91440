#pragma once
// Between the input step and the controls: run once a frame right after input is read.
namespace kit::touch_detail {

// Claims new fingers, follows held ones and adds the controls' axes for this frame.
void StepControls();
// Forgets every control (the world is being reset).
void ResetControls();

}  // namespace kit::touch_detail
