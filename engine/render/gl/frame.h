#pragma once
// One picture of the open scenes into the chosen FrameTarget: every enabled camera by depth into
// its viewport (sky, lit meshes, fog, particles), then the UI canvases on top by sorting order.
#include <filesystem>
#include <string>

namespace engine::gl {

// Draws the frame; nothing without a ready context.
void RenderFrame();

// The drawing passes register themselves from their own files, in increasing `order`: the UI
// laid out first (-100) so the world knows what it hides, the cameras' world (0), then the UI
// drawn over it (100). Each pass finds the target bound with its whole area as the viewport.
inline constexpr int kUIGatherPass = -100;
inline constexpr int kWorldPass = 0;
inline constexpr int kUIPass = 100;
void AddPass(int order, void (*pass)());

// Draws a frame and writes what the target shows as a PNG; false (with the reason) when it cannot.
bool SaveScreenshot(const std::filesystem::path& file, std::string* why = nullptr);

}  // namespace engine::gl
