// The mesh engine's narrow view of the drawing device: vertex buffers and textures, as
// handles (0 = none). Everything the mesh engine keeps in ordinary memory (geometry,
// hierarchy, animation) works without it; only buffers and images go through here.
//
// The default set of hooks keeps buffers and images in memory, so loading, residency,
// textures and the tint run and can be checked in tests without a GPU. The start-up
// replaces the hooks with ones that call the real drawing device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Vertex formats of the mesh engine's buffers (the device's codes).
constexpr uint32_t MeshVertexFormat = 0x152;       // position, normal, diffuse, one (u, v)
constexpr uint32_t MeshBlendVertexFormat = 0x252;  // position, normal, diffuse, two (u, v)

struct TextureLockType {
    uint8_t* Pixels = nullptr;
    int32_t Pitch = 0;  // bytes per row
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BytesPerPixel = 0;  // 4 for A8R8G8B8
};

struct MeshDeviceType {
    // A managed, write-only buffer holding the bytes; 0 when it cannot be made.
    std::function<uint32_t(const void* data, int32_t bytes, uint32_t format)> CreateVertexBuffer;
    std::function<void(uint32_t buffer, const void* data, int32_t bytes)> FillVertexBuffer;
    std::function<void(uint32_t buffer)> ReleaseVertexBuffer;
    // An image file at its own size; 0 when it cannot be decoded.
    std::function<uint32_t(const std::string& path)> CreateTextureFromFile;
    // A blank A8R8G8B8 texture with one level in the managed pool.
    std::function<uint32_t(int32_t width, int32_t height)> CreateTexture;
    std::function<bool(uint32_t texture, TextureLockType& lock)> LockTexture;  // level 0
    std::function<void(uint32_t texture)> UnlockTexture;
    std::function<void(uint32_t texture)> ReleaseTexture;
};

extern MeshDeviceType MeshDevice;  // the hooks in force
void UseMemoryMeshDevice();        // back to the in-memory hooks, everything released

// Inspection of the in-memory hooks (tests).
struct MemoryBufferType {
    std::vector<uint8_t> Bytes;
    uint32_t Format = 0;
};
const MemoryBufferType* MemoryVertexBuffer(uint32_t buffer);
int32_t MemoryVertexBufferCount();  // live buffers
int32_t MemoryTextureCount();       // live textures
int32_t MemoryTextureFileLoads();   // textures made from files since the reset
