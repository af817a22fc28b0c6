// A listener on the model draws at the call level: every DrawMesh, DrawMeshBlended and
// DrawPartTextured call is handed to it, with its arguments, before the draw acts (also
// for calls that then draw nothing). The renderer's tests install one to check which
// model, part, light, colour and texture each pass asked for; the game leaves it empty.
#pragma once

#include <cstdint>

#include "graphics/UnitMeshDraw.h"

enum class MeshCallKind : uint8_t { Mesh, Blended, Textured };

// A DrawMesh call's options (graphics/UnitMesh.h) and, for the other two, their own.
struct MeshCallType : MeshDrawType {
    MeshCallKind Kind = MeshCallKind::Mesh;
    int32_t Model = -1;  // Part and TextureObject are every kind's; the rest DrawMesh's
    // DrawMeshBlended only.
    bool KeepVertexColor = false, UseFactor = false;
    uint32_t FactorColor = 0;
};

using MeshCallObserverType = void (*)(const MeshCallType& call);
extern MeshCallObserverType MeshCallObserver;  // none by default

inline void NotifyMeshCall(const MeshCallType& call) {
    if (MeshCallObserver) MeshCallObserver(call);
}
