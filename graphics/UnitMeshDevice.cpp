/*
 * Turns the device's signed ids into unsigned handles, with any id of zero or less becoming 0, and
 * fills vertex buffers by lock, copy and unlock within one call. A texture's lock instead spans
 * two calls: LockMeshTexture hands out the pixels, and UnlockMeshTexture ends the access.
 */
#include "graphics/UnitMeshDevice.h"

#include <algorithm>
#include <cstring>

#include "base/UnitGlobal_Device.h"

uint32_t CreateMeshVertexBuffer(const void* data, int32_t bytes, uint32_t format) {
    if (!D3DDevice || bytes <= 0) return 0;
    const VertexBufferId id = D3DDevice->CreateVertexBuffer(bytes, format);
    if (id <= 0) return 0;
    if (uint8_t* p = D3DDevice->LockVertexBuffer(id, 0, bytes)) {
        std::memcpy(p, data, size_t(bytes));
        D3DDevice->UnlockVertexBuffer(id);
    }
    return uint32_t(id);
}

void FillMeshVertexBuffer(uint32_t buffer, const void* data, int32_t bytes) {
    if (!D3DDevice) return;
    // The copy is cut to the buffer's size: 480 bytes offered to a 240-byte buffer write the first
    // 240. A negative count stops below, before the cast to size_t could make it huge.
    const int32_t n = std::min(bytes, D3DDevice->VertexBufferSize(VertexBufferId(buffer)));
    if (n <= 0) return;
    if (uint8_t* p = D3DDevice->LockVertexBuffer(VertexBufferId(buffer), 0, n)) {
        std::memcpy(p, data, size_t(n));
        D3DDevice->UnlockVertexBuffer(VertexBufferId(buffer));
    }
}

void ReleaseMeshVertexBuffer(uint32_t buffer) {
    if (D3DDevice) D3DDevice->ReleaseVertexBuffer(VertexBufferId(buffer));
}

uint32_t CreateMeshTextureFromFile(const std::string& path) {
    if (!D3DDevice) return 0;
    std::string error;  // a file that fails to load is tried again at its next use; nothing is logged
    const TextureId id = D3DDevice->CreateTextureFromFile(path, error);
    return id > 0 ? uint32_t(id) : 0;
}

uint32_t CreateMeshTexture(int32_t width, int32_t height) {
    if (!D3DDevice) return 0;
    const TextureId id = D3DDevice->CreateTexture(width, height, /*levels=*/1, FormatA8R8G8B8);
    return id > 0 ? uint32_t(id) : 0;
}

bool LockMeshTexture(uint32_t texture, TextureLockType& lock) {
    // Cleared first, so an early return leaves null pixels and zero sizes, not an earlier lock's
    // values.
    lock = TextureLockType{};
    if (!D3DDevice) return false;
    TextureInfoType info;
    LockedRectType rect;
    // The size is read before locking, so a failure there leaves no lock held.
    if (!D3DDevice->GetTextureInfo(TextureId(texture), info) ||
        !D3DDevice->LockTexture(TextureId(texture), rect))
        return false;
    lock.Pixels = rect.bits;
    // Rows are stepped by pitch, not width: with pitch 256, pixel (3, 2) starts at byte 2 * 256 +
    // 3 * 4 = 524.
    lock.Pitch = rect.pitch;
    lock.Width = info.width;
    lock.Height = info.height;
    lock.BytesPerPixel = 4;
    return rect.bits != nullptr;
}

void UnlockMeshTexture(uint32_t texture) {
    if (D3DDevice) D3DDevice->UnlockTexture(TextureId(texture));
}

void ReleaseMeshTexture(uint32_t texture) {
    if (D3DDevice) D3DDevice->ReleaseTexture(TextureId(texture));
}
