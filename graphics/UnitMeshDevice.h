// The mesh engine's vertex buffers and images, as handles (0 = none), on the one drawing
// device D3DDevice (base/UnitGlobal_Device.h). This unit owns no device and no state: each call
// goes to whatever device D3DDevice holds at the time. Program start puts the GL device
// there; tests and headless tools put a recording device (TDrawDevice::CreateRecording),
// which keeps buffers and images in memory and decodes image files as the GL device does,
// so loading, residency, textures, the tint, animation, picking and batches all run
// without a GPU. With no device at all the creators return 0 and the rest do nothing;
// geometry, hierarchy and animation live in ordinary memory and work regardless.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DrawDevice.h"

// Vertex formats of the mesh engine's buffers (the device's codes).
constexpr uint32_t MeshVertexFormat = FormatMeshVertex;            // position, normal, diffuse, one (u, v)
constexpr uint32_t MeshBlendVertexFormat = FormatMeshBlendVertex;  // position, normal, diffuse, two (u, v)

struct TextureLockType {
    uint8_t* Pixels = nullptr;
    int32_t Pitch = 0;  // bytes per row
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BytesPerPixel = 0;  // 4: the device holds every image as A8R8G8B8
};

// A buffer holding the bytes, tagged with its vertex format; 0 when it cannot be made.
uint32_t CreateMeshVertexBuffer(const void* data, int32_t bytes, uint32_t format);
void FillMeshVertexBuffer(uint32_t buffer, const void* data, int32_t bytes);  // up to the buffer's size
void ReleaseMeshVertexBuffer(uint32_t buffer);
// An image file (".dds", ".dxt", ".bmp"); 0 when it cannot be read or decoded.
uint32_t CreateMeshTextureFromFile(const std::string& path);
uint32_t CreateMeshTexture(int32_t width, int32_t height);      // blank A8R8G8B8, one level
bool LockMeshTexture(uint32_t texture, TextureLockType& lock);  // level 0, read and write
void UnlockMeshTexture(uint32_t texture);
void ReleaseMeshTexture(uint32_t texture);
