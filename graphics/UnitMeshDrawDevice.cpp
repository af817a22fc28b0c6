#include "graphics/UnitMeshDrawDevice.h"

#include <algorithm>
#include <cstring>

#include "graphics/UnitMeshDevice.h"
#include "platform/DrawDevice.h"
#include "platform/DrawStates.h"

TDrawDevice* GraphicsDevice = nullptr;

void UseDrawDeviceForMesh(TDrawDevice& device) {
    TDrawDevice* d = &device;
    GraphicsDevice = d;
    MeshDevice.CreateVertexBuffer = [d](const void* data, int32_t bytes, uint32_t) -> uint32_t {
        if (bytes <= 0) return 0;
        const VertexBufferId id = d->CreateVertexBuffer(bytes);
        if (id <= 0) return 0;
        if (uint8_t* p = d->LockVertexBuffer(id, 0, bytes)) {
            std::memcpy(p, data, size_t(bytes));
            d->UnlockVertexBuffer(id);
        }
        return uint32_t(id);
    };
    MeshDevice.FillVertexBuffer = [d](uint32_t buffer, const void* data, int32_t bytes) {
        const int32_t n = std::min(bytes, d->VertexBufferSize(VertexBufferId(buffer)));
        if (n <= 0) return;
        if (uint8_t* p = d->LockVertexBuffer(VertexBufferId(buffer), 0, n)) {
            std::memcpy(p, data, size_t(n));
            d->UnlockVertexBuffer(VertexBufferId(buffer));
        }
    };
    MeshDevice.ReleaseVertexBuffer = [d](uint32_t buffer) { d->ReleaseVertexBuffer(VertexBufferId(buffer)); };
    MeshDevice.CreateTextureFromFile = [d](const std::string& path) -> uint32_t {
        std::string error;
        const TextureId id = d->CreateTextureFromFile(path, error);
        return id > 0 ? uint32_t(id) : 0;
    };
    MeshDevice.CreateTexture = [d](int32_t width, int32_t height) -> uint32_t {
        const TextureId id = d->CreateTexture(width, height, 1, FormatA8R8G8B8);
        return id > 0 ? uint32_t(id) : 0;
    };
    MeshDevice.LockTexture = [d](uint32_t texture, TextureLockType& lock) {
        TextureInfoType info;
        LockedRectType rect;
        if (!d->GetTextureInfo(TextureId(texture), info) || !d->LockTexture(TextureId(texture), rect))
            return false;
        lock.Pixels = rect.bits;
        lock.Pitch = rect.pitch;
        lock.Width = info.width;
        lock.Height = info.height;
        lock.BytesPerPixel = 4;  // the device holds every image as A8R8G8B8
        return rect.bits != nullptr;
    };
    MeshDevice.UnlockTexture = [d](uint32_t texture) { d->UnlockTexture(TextureId(texture)); };
    MeshDevice.ReleaseTexture = [d](uint32_t texture) { d->ReleaseTexture(TextureId(texture)); };
}

DrawMatrixType ToDeviceMatrix(const MatrixType& m) {
    DrawMatrixType d;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) d.m[i][j] = m.m[i][j];
    return d;
}

void SetStageOps(TDrawDevice& d, int stage, uint32_t colourOp, uint32_t colourArg2, uint32_t alphaOp,
                 uint32_t alphaArg2) {
    ApplyDeviceStates(d, StageOps(stage, colourOp, colourArg2, alphaOp, alphaArg2));
}
