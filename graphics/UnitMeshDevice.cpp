#include "graphics/UnitMeshDevice.h"

#include "graphics/UnitMeshDrawDevice.h"

#include <cstring>
#include <fstream>
#include <map>

MeshDeviceType MeshDevice;

namespace {

struct MemoryTextureType {
    std::vector<uint8_t> Pixels;
    int32_t Width = 0, Height = 0, BytesPerPixel = 4;
};

std::map<uint32_t, MemoryBufferType> Buffers;
std::map<uint32_t, MemoryTextureType> Textures;
uint32_t NextHandle = 1;
int32_t FileLoads = 0;

uint32_t NewTexture(int32_t width, int32_t height, int32_t bytesPerPixel) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
    MemoryTextureType t;
    t.Width = width;
    t.Height = height;
    t.BytesPerPixel = bytesPerPixel;
    t.Pixels.assign(size_t(width) * size_t(height) * size_t(bytesPerPixel), 0);
    const uint32_t h = NextHandle++;
    Textures[h] = std::move(t);
    return h;
}

int32_t LittleInt(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

// Stands in for a decoder: a ".bmp" header gives its size and depth, any other
// non-empty file becomes a 16 x 16 image, an empty file fails to decode.
uint32_t TextureFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    uint8_t head[30] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const std::streamsize got = in.gcount();
    if (got <= 0) return 0;
    ++FileLoads;
    if (got >= 30 && head[0] == 'B' && head[1] == 'M') {
        const int32_t w = LittleInt(head + 18), h = LittleInt(head + 22);
        const int32_t bits = head[28] | head[29] << 8;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
        return NewTexture(w, h < 0 ? -h : h, bits / 8);
    }
    return NewTexture(16, 16, 4);
}

}  // namespace

void UseMemoryMeshDevice() {
    GraphicsDevice = nullptr;
    Buffers.clear();
    Textures.clear();
    NextHandle = 1;
    FileLoads = 0;
    MeshDevice.CreateVertexBuffer = [](const void* data, int32_t bytes, uint32_t format) -> uint32_t {
        if (bytes <= 0) return 0;
        MemoryBufferType b;
        b.Format = format;
        b.Bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        const uint32_t h = NextHandle++;
        Buffers[h] = std::move(b);
        return h;
    };
    MeshDevice.FillVertexBuffer = [](uint32_t buffer, const void* data, int32_t bytes) {
        auto it = Buffers.find(buffer);
        if (it == Buffers.end() || bytes <= 0) return;
        const size_t n = std::min(it->second.Bytes.size(), size_t(bytes));
        std::memcpy(it->second.Bytes.data(), data, n);
    };
    MeshDevice.ReleaseVertexBuffer = [](uint32_t buffer) { Buffers.erase(buffer); };
    MeshDevice.CreateTextureFromFile = TextureFromFile;
    MeshDevice.CreateTexture = [](int32_t w, int32_t h) { return NewTexture(w, h, 4); };
    MeshDevice.LockTexture = [](uint32_t texture, TextureLockType& lock) {
        auto it = Textures.find(texture);
        if (it == Textures.end()) return false;
        MemoryTextureType& t = it->second;
        lock.Pixels = t.Pixels.data();
        lock.Width = t.Width;
        lock.Height = t.Height;
        lock.BytesPerPixel = t.BytesPerPixel;
        lock.Pitch = t.Width * t.BytesPerPixel;
        return true;
    };
    MeshDevice.UnlockTexture = [](uint32_t) {};
    MeshDevice.ReleaseTexture = [](uint32_t texture) { Textures.erase(texture); };
}

const MemoryBufferType* MemoryVertexBuffer(uint32_t buffer) {
    auto it = Buffers.find(buffer);
    return it == Buffers.end() ? nullptr : &it->second;
}
int32_t MemoryVertexBufferCount() { return static_cast<int32_t>(Buffers.size()); }
int32_t MemoryTextureCount() { return static_cast<int32_t>(Textures.size()); }
int32_t MemoryTextureFileLoads() { return FileLoads; }

// The hooks are in force from program start.
static const bool MemoryDeviceInstalled = (UseMemoryMeshDevice(), true);
