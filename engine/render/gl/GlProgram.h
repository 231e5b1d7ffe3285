#pragma once
// One linked shader program. The sources are written once, in the common ground of GLSL 3.30
// core and GLSL ES 3.00; the version line (and for ES the precision qualifiers) go in front
// when it is built. Private to the renderer.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/gl/GlApi.h"

namespace eng::gl {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False (and the driver's messages in `error`) when a stage does not compile or link.
    bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource, bool isEs,
               std::string& error);
    void Use() const { UseProgram(program_); }
    // Frees the program now, while the context is current.
    void Release();
    GLuint id() const { return program_; }
    // -1 for a uniform the program does not have (the driver dropped it, or a typo).
    GLint Location(const char* uniform);

    // The text each stage is compiled from, with the version header.
    static std::string Prelude(bool isEs, bool isFragment);

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace eng::gl
