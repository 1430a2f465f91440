#pragma once
// A linked GLSL 330 core program; uniform locations looked up once by name.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace engine::gl {

class Program {
 public:
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  // Compiles and links; false with the compiler's log in `log`.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string* log = nullptr);
  bool built() const { return id_ != 0; }
  void Use() const { glUseProgram(id_); }
  GLint Uniform(const char* name);
  // Forgets the program without deleting it (the context is gone).
  void Abandon();
  void Release();

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine::gl
