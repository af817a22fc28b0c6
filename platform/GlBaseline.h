// The drawing device's measuring stick: the same small textured draws issued straight to
// OpenGL with one hand-written program, so a benchmark can compare the device's cost
// per draw with the raw cost. Needs a current GL context (the device's window).
#pragma once

#include <cstdint>
#include <vector>

class TGlBaseline {
  public:
    TGlBaseline() = default;
    TGlBaseline(const TGlBaseline&) = delete;
    TGlBaseline& operator=(const TGlBaseline&) = delete;
    ~TGlBaseline();
    // vertices: screen vertices (x, y, z, rhw, diffuse, u, v; 28 bytes) of a target of the size given.
    bool Create(const std::vector<uint8_t>& vertices, int width, int height);
    // What changes between two draws: nothing, the texture factor (a uniform), or
    // blending, switched on or off.
    enum class Change { None, Factor, Blend };
    void Draw(int draws, Change change);  // one triangle per draw
    static void Finish();                 // waits for the GPU: both sides of a comparison end with it

  private:
    uint32_t program_ = 0, vao_ = 0, buffer_ = 0, texture_ = 0, framebuffer_ = 0, colour_ = 0;
    int32_t factorLocation_ = -1;
    int vertexCount_ = 0;
};
