#pragma once
// The drawing surface's size in pixels: the window's when there is one, otherwise the headless
// default 1280x720.
namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static void SetResolution(int w, int h) {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
  }
  static constexpr int kDefaultWidth = 1280, kDefaultHeight = 720;

 private:
  static inline int width_ = kDefaultWidth;
  static inline int height_ = kDefaultHeight;
};

}  // namespace engine
