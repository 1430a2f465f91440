/*
 * Builds a GL program from two shader sources and owns its id. Build assigns the id only after a
 * successful link, so a failed build leaves the object empty. Release deletes the program, while
 * Abandon only forgets it.
 */
#include "engine/render/gl/program.h"

#include <vector>

namespace engine::gl {

namespace {

// Returns 0 on failure, with the shader's kind and the compiler's message in `log` when that is
// given.
GLuint Compile(GLenum kind, const char* source, std::string* log) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    // One more than the reported length, so the text ends in a zero even when the log is empty.
    std::vector<char> text(size_t(n) + 1);
    glGetShaderInfoLog(s, n, nullptr, text.data());
    if (log) *log = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + text.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Program::~Program() { Release(); }

bool Program::Build(const char* vertexSource, const char* fragmentSource, std::string* log) {
  // The old program goes first, even if the new one then fails to build.
  Release();
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Detached, the shaders are deleted now rather than with the program: the linked program keeps
  // what it needs, and each shader's compiled form would hold memory as long as the program.
  glDetachShader(p, vs);
  glDetachShader(p, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> text(size_t(n) + 1);
    glGetProgramInfoLog(p, n, nullptr, text.data());
    if (log) *log = std::string("link: ") + text.data();
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

GLint Program::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  GLint at = glGetUniformLocation(id_, name);
  // A name the program lacks is remembered as -1, which glUniform calls silently ignore.
  uniforms_.emplace(name, at);
  return at;
}

void Program::Abandon() {
  id_ = 0;
  // Locations belong to one linked program, so they must not outlive its id.
  uniforms_.clear();
}

void Program::Release() {
  if (id_) glDeleteProgram(id_);
  Abandon();
}

}  // namespace engine::gl
