// How TMesh::DrawMesh draws a model: the options a call names only where they differ.
#pragma once

#include <cstdint>

struct MeshDrawType {
    int32_t Part = -1;                  // >= 1 that part; negative parts 1 to last
    int32_t LightMode = 0;              // 0 off, 1 flat levels, 2 normal levels
    uint32_t LightColor = 0xFFFFFFFFu;  // the light levels' colour, and a recolour's
    int32_t Pass = 0;                   // 0 all, 1 parts without a ".dds" texture, 2 only those
    bool SetTransforms = true;          // each part's world matrix goes to the device
    bool Recolour = false;              // the vertices are drawn in LightColor, then restored
    bool SwitchedOn = true;             // a switched texture shows its "on" image
    int32_t Pose = -1;                  // a part's memo buffer to draw from, -1 its own vertices
    int32_t TextureRow = -1;            // a texture row in place of the parts' own, -1 none
    int32_t TextureObject = 0;          // a device texture in place of any row, 0 none
    int32_t SkippedPart = -1;           // the part an all-parts draw leaves out, -1 none
    uint32_t FadeColor = 0xFFFFFFFFu;   // its alpha fades the parts; 0xFFFFFFFF no fade
    bool DoubledLight = true;           // lit parts take the doubled modulation where enabled
};

// How DrawMeshBlended blends a model's parts over what is drawn (by their alpha).
struct MeshBlendType {
    int32_t TextureObject = 0;  // a device texture in place of the parts' own, 0 none
    bool UseFactor = false;     // the texture factor FactorColor colours the parts
    bool KeepVertexColor =
        false;  // with the factor: the vertices keep their colour, the factor gives the alpha
    uint32_t FactorColor = 0;
};
