// Internals of the drawing device shared by its units: the state machine's records,
// the resource tables and the GL back end's entry points. Only DrawDevice*.cpp include it.
#pragma once

#include "platform/DrawDevice.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr int DeviceStageCount = 2;
constexpr int DeviceLightCount = 8;
constexpr int RenderStateCount = static_cast<int>(RenderStateId::Count);
constexpr int StageStateCount = static_cast<int>(TextureStageStateId::Count);
constexpr int SamplerStateCount = static_cast<int>(SamplerStateId::Count);
constexpr int TransformCount = static_cast<int>(TransformId::Count);

// What a state change invalidates in the GL back end.
namespace DirtyBit {
constexpr uint32_t ProgramKey = 1u << 0, Blend = 1u << 1, Depth = 1u << 2, Stencil = 1u << 3,
                   Raster = 1u << 4, ColorMask = 1u << 5, Textures = 1u << 6, Samplers = 1u << 7,
                   Target = 1u << 8, Viewport = 1u << 9, Stream = 1u << 10, Scissor = 1u << 11,
                   All = 0xFFFFFFFFu;
}
// Uniform groups: each has a version that rises on change; programs upload on mismatch.
enum UniformGroup : int {
    GroupTransform,
    GroupTexMatrix,
    GroupLights,
    GroupMaterial,
    GroupTFactor,
    GroupBump,
    GroupAlphaRef,
    GroupFog,
    GroupScreen,
    GroupCount
};

struct CurrentDeviceStatesType {
    std::array<uint32_t, RenderStateCount> render{};
    std::array<std::array<uint32_t, StageStateCount>, DeviceStageCount> stage{};
    std::array<std::array<uint32_t, SamplerStateCount>, DeviceStageCount> sampler{};
    std::array<TextureId, DeviceStageCount> texture{};
    std::array<DrawMatrixType, TransformCount> transform{};
    std::array<LightType, DeviceLightCount> light{};
    std::array<bool, DeviceLightCount> lightEnabled{};
    MaterialType material;
    ViewportType viewport;
    SpriteRectType scissor;
    GammaRampType gamma;
    uint32_t vertexFormat = 0;
    VertexBufferId stream = 0;
    int32_t streamStride = 0;
    TextureId target = 0;
    DepthSurfaceId depthSurface = 0;
};

struct TextureRecordType {
    bool used = false;
    int32_t width = 0, height = 0, levels = 1, imageWidth = 0, imageHeight = 0;
    bool renderTarget = false, backBuffer = false, locked = false;
    bool opaque = false;           // as TextureInfoType says
    std::vector<uint32_t> pixels;  // level 0 ARGB, top row first; in GL kept only once locked
    bool pixelsValid = false;
    uint32_t clearColor = 0;  // recording: what the last clear left
    uint32_t glTexture = 0;
};

struct VertexBufferRecordType {
    bool used = false;
    std::vector<uint8_t> bytes;
    uint32_t format = 0;  // as the creator gave it
    bool locked = false;
    int32_t lockOffset = 0, lockSize = 0;
    uint32_t glBuffer = 0;
};

struct DepthSurfaceRecordType {
    bool used = false;
    int32_t width = 0, height = 0;
    uint32_t glRenderbuffer = 0;
    // What the GL back end knows of the depth: a rectangle (left, top, right, bottom) a clear
    // left at knownZ, with no depth written since. Unknown after any draw that may write depth.
    bool depthKnown = false;
    float knownZ = 0;
    int32_t knownRect[4] = {0, 0, 0, 0};
};

struct GlBackendType;  // DrawDevice_Gl.cpp

struct DrawDeviceData {
    CurrentDeviceStatesType state;
    std::vector<TextureRecordType> textures{1};  // row 0 unused: id 0 is none
    std::vector<VertexBufferRecordType> buffers{1};
    std::vector<DepthSurfaceRecordType> depthSurfaces{1};
    TextureId backBuffer = 0;
    DepthSurfaceId backBufferDepth = 0;
    bool recording = true;
    std::vector<DrawRecordType> log;
    uint32_t dirty = DirtyBit::All;
    struct DrawnBoundsType {  // BeginDrawnBounds .. EndDrawnBounds
        bool tracking = false, unbounded = false;
        float left = 0, top = 0, right = 0, bottom = 0;  // right < left: nothing drawn yet
    } drawnBounds;
    std::array<uint32_t, GroupCount> groupVersion{};
    GlBackendType* gl = nullptr;
    TPlatformWindow* window = nullptr;
};

void SetDeviceDefaults(CurrentDeviceStatesType& state);
uint32_t KnownTextureOp(uint32_t op);  // any operation outside the supported list draws as Modulate
bool TextureOpReadsTexture(uint32_t op, uint32_t arg1, uint32_t arg2);
int CascadeStageCount(const CurrentDeviceStatesType& state);  // stages the next draw uses

// GL back end (DrawDevice_Gl.cpp).
bool GlCreate(DrawDeviceData& d, std::string& error);
void GlDestroy(DrawDeviceData& d);
void GlCreateTexture(DrawDeviceData& d, TextureId id);
void GlUploadTexture(DrawDeviceData& d, TextureId id, const std::vector<std::vector<uint32_t>>& levels);
void GlReadTexture(DrawDeviceData& d, TextureId id);  // fills the record's pixels from level 0
void GlReleaseTexture(DrawDeviceData& d, TextureId id);
void GlCreateBuffer(DrawDeviceData& d, VertexBufferId id);
void GlUploadBuffer(DrawDeviceData& d, VertexBufferId id, int32_t offset, int32_t size);
void GlReleaseBuffer(DrawDeviceData& d, VertexBufferId id);
void GlCreateDepthSurface(DrawDeviceData& d, DepthSurfaceId id);
void GlReleaseDepthSurface(DrawDeviceData& d, DepthSurfaceId id);
void GlClear(DrawDeviceData& d, uint32_t flags, uint32_t color, float z, uint32_t stencil);
void GlClearTarget(DrawDeviceData& d, TextureId id);  // a whole target to transparent black
void GlDraw(DrawDeviceData& d, int32_t startVertex, int32_t triangleCount);
void GlPresent(DrawDeviceData& d);
void GlReadTarget(DrawDeviceData& d, TextureId id, std::vector<uint32_t>& pixels);  // top-down ARGB
int32_t GlProgramCount(const DrawDeviceData& d);
void GlForgetState(DrawDeviceData& d);
