/*
 * Compiles a vertex and a fragment shader, links them into one OpenGL program and owns its handle.
 * Build makes the handle, and Use and Uniform work on it, so a Build must have succeeded before
 * them. Handle 0 stands for having no program. The destructor deletes through Release, so the
 * context must still be current when the object dies.
 */
#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>
#include <vector>

namespace engine {
namespace {

// Returns 0 on failure with the driver's message in `log`; otherwise the caller owns the shader
// and must delete it.
GLuint Compile(GLenum type, const char* source, std::string& log) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so a driver that reports length 0 still yields an empty C
        // string.
        std::vector<char> text(std::size_t(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
        log = text.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    Release();
}

void ShaderProgram::Release() {
    if (_program) glDeleteProgram(_program);
    _program = 0;
}

bool ShaderProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                          std::string& error) {
    // The old program goes first, so a failed rebuild leaves none rather than the previous one.
    Release();
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        error = std::string("shader ") + name + " (vertex): " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string("shader ") + name + " (fragment): " + log;
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // Attached shaders are only marked for deletion here; OpenGL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetProgramInfoLog(_program, sizeof text, nullptr, text);
        error = std::string("shader ") + name + " (link): " + text;
        Release();
        return false;
    }
    return true;
}

void ShaderProgram::Use() const {
    glUseProgram(_program);
}

int ShaderProgram::Uniform(const char* name) const {
    return glGetUniformLocation(_program, name);
}

}  // namespace engine
