// The off-screen OpenGL context, its target and the PNG writer: what a pass draws is what the
// read-back and the screenshot show, rows from the top.
#include <gtest/gtest.h>
#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"

using namespace engine;

namespace {

class GLContext : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    std::string why;
    ASSERT_TRUE(gl::Context::CreateOffscreen(&why)) << why;
  }
  void TearDown() override { ResetAll(); }
};

TEST_F(GLContext, AnOffscreenTargetReadsBackTopRowFirst) {
  EXPECT_NE(gl::Context::Describe().find("3."), std::string::npos) << gl::Context::Describe();
  gl::FrameTarget::UseOffscreen(64, 32);
  gl::FrameTarget::Bind();
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The top half red: GL's y runs up, so the scissor's lower edge is at 16.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 16, 64, 16);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  const std::vector<uint8_t> px = gl::FrameTarget::ReadPixels();
  ASSERT_EQ(px.size(), 64u * 32u * 4u);
  auto at = [&](int x, int y) { return &px[(size_t(y) * 64 + size_t(x)) * 4]; };
  EXPECT_EQ(at(10, 2)[0], 255);
  EXPECT_EQ(at(10, 2)[2], 0);
  EXPECT_EQ(at(10, 30)[0], 0);
  EXPECT_EQ(at(10, 30)[2], 255);

  const auto file = std::filesystem::temp_directory_path() / ("gl_context_" + std::to_string(::getpid()) + ".png");
  std::string why;
  ASSERT_TRUE(gl::WritePng(file, 64, 32, px, &why)) << why;
  int w = 0, h = 0, n = 0;
  unsigned char* back = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(back[0], 255);
  EXPECT_EQ(back[(31 * 64) * 4 + 2], 255);
  stbi_image_free(back);
  std::filesystem::remove(file);
}

TEST_F(GLContext, AScreenshotWithoutAPlaceToWriteSaysWhy) {
  gl::FrameTarget::UseOffscreen(16, 16);
  std::string why;
  EXPECT_FALSE(gl::SaveScreenshot("/nonexistent-folder/shot.png", &why));
  EXPECT_NE(why.find("/nonexistent-folder/shot.png"), std::string::npos) << why;
}

}  // namespace
