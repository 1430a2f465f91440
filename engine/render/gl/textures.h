#pragma once
// GL textures of the content's sprites (engine/render/sprite.h), made on first use and kept until
// the context goes. A missing sprite gives 0: draw untextured. The picture is uploaded top row
// first, so texture coordinate v = 0 is its top edge.
#include <epoxy/gl.h>

#include <string_view>

namespace engine::gl {

// The texture of a sprite by content name ("ui/circle"); 0 for none or an empty name.
GLuint SpriteTexture(std::string_view name);
// A 1x1 white texture, for untextured drawing through a textured shader.
GLuint WhiteTexture();

}  // namespace engine::gl
