// A listener on the model draws at the call level: every DrawMesh, DrawMeshBlended and
// DrawPartTextured call is handed to it, with its arguments, before the draw acts (also
// for calls that then draw nothing). The renderer's tests install one to check which
// model, part, light, colour and texture each pass asked for; the game leaves it empty.
#pragma once

#include <cstdint>

enum class MeshCallKind : uint8_t { Mesh, Blended, Textured };

struct MeshCallType {
    MeshCallKind Kind = MeshCallKind::Mesh;
    int32_t Model = -1, Part = -1;
    // DrawMesh only.
    int32_t LightMode = 0;
    uint32_t LightColor = 0;
    int32_t Pass = 0;
    bool SetTransforms = true, Recolour = false, SwitchedOn = true;
    int32_t Pose = -1, TextureRow = -1;
    int32_t SkippedPart = -1;
    uint32_t FadeColor = 0xFFFFFFFFu;
    bool DoubledLight = true;
    // DrawMeshBlended only.
    bool KeepVertexColor = false, UseFactor = false;
    uint32_t FactorColor = 0;
    // DrawMesh, DrawMeshBlended and DrawPartTextured.
    int32_t TextureObject = 0;
};

using MeshCallObserverType = void (*)(const MeshCallType& call);
extern MeshCallObserverType MeshCallObserver;  // none by default

inline void NotifyMeshCall(const MeshCallType& call) {
    if (MeshCallObserver) MeshCallObserver(call);
}
