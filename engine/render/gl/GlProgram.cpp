/*
 * Compiles two shader stages, links them into one program and caches its uniform locations. Build
 * puts the version header in front of each source, and replaces the program already held only once
 * the new one has linked, so a failed build leaves the old one usable. Each failure path deletes
 * the shaders and programs it created.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace eng::gl {
namespace {

GLuint CompileStage(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = CreateShader(stage);
    const char* text = source.c_str();
    ShaderSource(shader, 1, &text, nullptr);
    CompileShader(shader);
    GLint ok = GL_FALSE;
    GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length includes the terminating zero and is 0 when there is no log; one
        // zeroed char at least keeps log.data() a valid string.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = Str(stage == GL_VERTEX_SHADER ? "vertex" : "fragment", " stage: ", log.data());
        DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
    // DeleteProgram is itself a pointer and may be null if the entry points were never loaded.
    if (program_ && DeleteProgram) DeleteProgram(program_);
    program_ = 0;
    locations_.clear();
}

std::string GlProgram::Prelude(bool isEs, bool isFragment) {
    // GLSL requires the version line first. ES fragment shaders also have no default float
    // precision, so one must be declared.
    if (!isEs) return "#version 330 core\n";
    return isFragment ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n"
                      : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

bool GlProgram::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource, bool isEs,
                      std::string& error) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, Prelude(isEs, false) + std::string(vertexSource), error);
    if (!vs) {
        error = Str("shader '", name, "', ", error);
        return false;
    }
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, Prelude(isEs, true) + std::string(fragmentSource), error);
    if (!fs) {
        DeleteShader(vs);
        error = Str("shader '", name, "', ", error);
        return false;
    }
    const GLuint program = CreateProgram();
    AttachShader(program, vs);
    AttachShader(program, fs);
    LinkProgram(program);
    // An attached shader is only marked for deletion here and goes away with the program.
    DeleteShader(vs);
    DeleteShader(fs);
    GLint ok = GL_FALSE;
    GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = Str("shader '", name, "' does not link: ", log.data());
        DeleteProgram(program);
        return false;
    }
    if (program_) DeleteProgram(program_);
    program_ = program;
    // Locations belong to one linked program, so those of the old one may be wrong now.
    locations_.clear();
    return true;
}

GLint GlProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const GLint location = GetUniformLocation(program_, uniform);
    // A result of -1 is cached too, so a missing uniform costs one driver query per build.
    locations_.emplace(uniform, location);
    return location;
}

}  // namespace eng::gl
