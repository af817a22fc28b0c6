// Fuzzes the ".mrp" cache of baked samples: the parser, the checks against a skeleton bound
// to a six-vertex part, and, when the cache is taken, the evaluation that writes its samples
// into the drawn vertices and the weld of the pose memo. Any input must end in a rejected
// cache or a skeleton whose sample reads stay inside its lists.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/UnitMesh.h"

static void Setup() {
    Mesh.ModelLibrary.assign(2, MeshDataType());
    MeshDataType& body = Mesh.ModelLibrary[0];
    body.Name = "fuzz.body";
    body.Resident = true;
    body.Parts.Parts.resize(2);
    body.Parts.Parts[1].ModelVertices.resize(6);
    body.Parts.Parts[1].Vertices.resize(6);
    MeshDataType& skeleton = Mesh.ModelLibrary[1];
    skeleton.Name = "fuzz.skeleton";
    skeleton.Resident = true;
    skeleton.Parts.Parts.resize(3);
    for (float length : {2.5f, 0.0f}) {
        AnimationSetType set;
        set.Length = length;
        set.Speed = 1;
        AnimationType track;
        track.PartIndex = 1;
        track.Keys.resize(2);
        track.Keys[1].Time = length;
        set.Tracks.push_back(track);
        skeleton.Animations.push_back(set);
    }
    skeleton.BoundModel = 0;
    skeleton.BoundPart = 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    ShadowCacheType cache;
    std::string reason;
    if (!ParseShadowCache(data, size, cache, reason)) return 0;
    if (!Mesh.UseShadowCache(1, cache, reason)) return 0;
    for (int32_t set = 0; set < 2; ++set) {
        Mesh.SetAnimation(1, set, false);
        for (float t : {0.0f, 0.4f, 1.5f, 2.5f, 7.0f})
            for (bool interpolate : {false, true})
                Mesh.ApplyAnimation(1, t, {.InterpolateSamples = interpolate});
    }
    Mesh.StorePose(1, false);
    return 0;
}
