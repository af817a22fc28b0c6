// Records the model draws at the call level (graphics/UnitMeshCalls.h): each call's
// arguments, the texture row its part had and the device states it was made under, so a
// renderer test can ask which model, part, light and colour a pass drew.
#pragma once

#include <cstdint>
#include <vector>

#include "base/UnitGlobal_Device.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshCalls.h"
#include "platform/DrawDevice.h"

struct RecordedMeshCall : MeshCallType {
    int32_t PartTexture = -1;  // texture row of the part called (part 1 for all-parts calls)
    uint32_t ZWrite = 0, AlphaBlend = 0, CullMode = 0, FogEnable = 0;
    uint32_t StageAlphaOp = 0;  // texture stage 0's alpha operation
    int32_t Material = 0;
};

inline std::vector<RecordedMeshCall>& RecordedMeshCalls() {
    static std::vector<RecordedMeshCall> calls;
    return calls;
}

// Installs the recorder for its lifetime (the list starts empty).
class MeshCallRecorder {
  public:
    MeshCallRecorder() {
        RecordedMeshCalls().clear();
        MeshCallObserver = &Record;
    }
    ~MeshCallRecorder() { MeshCallObserver = nullptr; }
    MeshCallRecorder(const MeshCallRecorder&) = delete;
    MeshCallRecorder& operator=(const MeshCallRecorder&) = delete;

    const std::vector<RecordedMeshCall>& Calls() const { return RecordedMeshCalls(); }
    void Clear() { RecordedMeshCalls().clear(); }
    // The calls that drew one model (any part).
    std::vector<RecordedMeshCall> Of(int32_t model) const {
        std::vector<RecordedMeshCall> out;
        for (const RecordedMeshCall& c : Calls())
            if (c.Model == model) out.push_back(c);
        return out;
    }

  private:
    static void Record(const MeshCallType& call) {
        RecordedMeshCall r;
        static_cast<MeshCallType&>(r) = call;
        const int32_t part = call.Part >= 1 ? call.Part : 1;
        if (call.Model >= 0 && call.Model < int32_t(Mesh.ModelLibrary.size()) &&
            part < int32_t(Mesh.ModelLibrary[size_t(call.Model)].Parts.Parts.size()))
            r.PartTexture = Mesh.ModelLibrary[size_t(call.Model)].Parts.Parts[size_t(part)].TextureRow;
        if (D3DDevice) {
            r.ZWrite = D3DDevice->GetRenderState(RenderStateId::ZWriteEnable);
            r.AlphaBlend = D3DDevice->GetRenderState(RenderStateId::AlphaBlendEnable);
            r.CullMode = D3DDevice->GetRenderState(RenderStateId::CullMode);
            r.FogEnable = D3DDevice->GetRenderState(RenderStateId::FogEnable);
            r.StageAlphaOp = D3DDevice->GetTextureStageState(0, TextureStageStateId::AlphaOp);
        }
        r.Material = Mesh.CurrentMaterial;
        RecordedMeshCalls().push_back(r);
    }
};
