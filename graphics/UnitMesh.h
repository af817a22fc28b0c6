// The mesh engine TMesh: the model library, texture registry, residency, animation and
// model drawing. Only the operations that the frame driver calls are declared so far.
#pragma once

#include <cstdint>

class TMesh {  // one instance; no virtuals, no copies
  public:
    TMesh() = default;
    TMesh(const TMesh&) = delete;
    TMesh& operator=(const TMesh&) = delete;

    void AdvanceTextureFrame(int32_t row, int32_t step);           // steps an animated texture
    void AgeTextures();                                            // once per frame after drawing
    void AgeMeshes();                                              // once per frame after drawing
    void SetShadingLimit(int32_t limit);                           // 3 or more means 2
    void SwayPart(int32_t model, int32_t part, float time);        // wind sway
    void SwayPartStrong(int32_t model, int32_t part, float time);  // the strong wind sway
};
extern TMesh Mesh;
