#pragma once
#include <string>

namespace engine {

/// One linked GLSL program. Needs a current OpenGL context.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links; false with the compiler's log, prefixed by `name`.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Release();
    void Use() const;
    /// Location of a uniform (-1 when the compiler removed it).
    int Uniform(const char* name) const;
    unsigned id() const { return _program; }

private:
    unsigned _program = 0;
};

}  // namespace engine
