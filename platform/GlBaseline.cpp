/*
 * Draws single textured triangles through plain OpenGL calls into a colour texture of its own.
 * Create builds the program, vertex buffer, test texture and framebuffer, and Draw then binds them
 * and loops, changing at most one piece of state per draw. Draw relies on a Create that returned
 * true and on data for at least one whole triangle.
 */
#include "platform/GlBaseline.h"

#include <epoxy/gl.h>

namespace {
// Maps pixels to clip space with y pointing down: the 0.5 undoes the half-pixel shift of screen
// vertices, so at width 640 an x of 319.5 lands on 0. Depth is reversed, and w is fixed at 1
// whatever the vertex holds.
const char* const BaselineVertex = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aTc0;
uniform vec4 uScreen;
out vec4 vColor;
out vec2 vTc;
void main() {
    vec2 p = aPos.xy + 0.5;
    gl_Position = vec4(p.x / uScreen.z * 2.0 - 1.0, 1.0 - p.y / uScreen.w * 2.0, 1.0 - aPos.z, 1.0);
    vColor = aColor;
    vTc = aTc0;
}
)";
const char* const BaselineFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vTc;
uniform sampler2D uTex;
uniform vec4 uFactor;
out vec4 oColor;
void main() { oColor = texture(uTex, vTc) * uFactor; }
)";

// The compile status is not read here; a shader that failed to compile makes the link fail, which
// Create checks.
GLuint Compile(GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}
}  // namespace

// A zero id was never created, so this also cleans up after a Create that stopped early. The GL
// context must still be current.
TGlBaseline::~TGlBaseline() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
}

bool TGlBaseline::Create(const std::vector<uint8_t>& vertices, int width, int height) {
    // A trailing part of a vertex is not counted: 100 bytes give 3 vertices.
    vertexCount_ = static_cast<int>(vertices.size() / 28);
    GLuint vs = Compile(GL_VERTEX_SHADER, BaselineVertex), fs = Compile(GL_FRAGMENT_SHADER, BaselineFragment);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // The shaders stay alive while attached and go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) return false;
    // glUniform calls act on the program in use, so this comes before them.
    glUseProgram(program_);
    glUniform4f(glGetUniformLocation(program_, "uScreen"), 0, 0, float(width), float(height));
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    factorLocation_ = glGetUniformLocation(program_, "uFactor");
    glGenVertexArrays(1, &vao_);
    // Bound before the attribute calls, because the vertex array records them together with the
    // buffer bound at the time.
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 28, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 28, reinterpret_cast<const void*>(16));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(20));
    uint32_t texels[16];
    // With 4 texels to a row, odd columns are white and even ones grey.
    for (int i = 0; i < 16; ++i) texels[i] = (i & 1) ? 0xFFFFFFFFu : 0xFF808080u;
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels);
    // There is only level 0; without this limit and a filter that needs no mipmaps the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    // The colour target was bound last; sampling it while drawing into it would be a feedback
    // loop.
    glBindTexture(GL_TEXTURE_2D, texture_);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void TGlBaseline::Draw(int draws, Change change) {
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // A bound sampler object would override the texture's own filter settings.
    glBindSampler(0, 0);
    int triangles = vertexCount_ / 3;
    for (int i = 0; i < draws; ++i) {
        if (change == Change::Blend) {
            // Even draws switch blending off and odd ones on, so each draw after the first changes
            // the state.
            if (i & 1)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        } else if (change == Change::Factor) {
            // Red steps from 0 to 1 over 256 draws and starts again, so consecutive draws never
            // send the same value.
            glUniform4f(factorLocation_, (i & 255) / 255.0f, 1.0f, 0.5f, 1.0f);
        }
        // Wraps around the buffer: with 100 triangles, draw 250 starts at vertex 150.
        glDrawArrays(GL_TRIANGLES, (i % triangles) * 3, 3);
    }
}

void TGlBaseline::Finish() { glFinish(); }
