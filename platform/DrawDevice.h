// The drawing device: a fixed-function state machine in the terms of the engine's design
// (render states, texture-stage states, sampler states, transforms, lights, material,
// vertex formats and buffers, textures, render targets, depth-stencil surfaces).
// One interface, two back ends:
//   - GL draws through OpenGL 3.3 core on the platform window;
//   - recording draws nothing, keeps the full state, answers every Get the same way and
//     logs every state change, binding, transform, clear and draw (with vertex data).
// Only platform/ implements it; the engine calls nothing below it.
//
// Conventions: matrices are row-major with row vectors, translation in row 3,
// left-handed, projection depth 0..1 (layout of the engine's MatrixType). Colours are
// 32-bit ARGB words; in vertex memory the bytes are B, G, R, A. Pre-transformed
// vertices are pixels with pixel centres on whole numbers. Setting a render target
// resets the viewport to its size. Handles are small positive numbers, 0 is none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPlatformWindow;

struct DrawMatrixType {  // same layout as MatrixType: m[row][column]
    float m[4][4] = {};
};
DrawMatrixType DrawIdentityMatrix();

struct DrawColorType {  // floating-point colour of lights and materials
    float r = 0, g = 0, b = 0, a = 0;
};

using TextureId = int32_t;       // texture or render-target texture; 0 none
using VertexBufferId = int32_t;  // 0 none
using DepthSurfaceId = int32_t;  // 0 none

// Vertex formats (codes as the game's data carries them): triangle lists, one stream.
constexpr uint32_t FormatMeshVertex = 0x152;        // position, normal, diffuse, uv: 36 bytes
constexpr uint32_t FormatMeshBlendVertex = 0x252;   // position, normal, diffuse, uv, uv: 44 bytes
constexpr uint32_t FormatScreenVertex = 0x144;      // x, y, z, rhw, diffuse, uv: 28 bytes
constexpr uint32_t FormatScreenVertex2 = 0x244;     // x, y, z, rhw, diffuse, uv, uv: 36 bytes
constexpr uint32_t FormatScreenColorVertex = 0x44;  // x, y, z, rhw, diffuse: 20 bytes
constexpr uint32_t FormatPositionVertex = 0x2;      // position: 12 bytes
int VertexFormatSize(uint32_t format);              // bytes per vertex, 0 for an unknown format

// Texture and depth-stencil format numbers, as settings files carry them.
constexpr int32_t FormatA8R8G8B8 = 21;
constexpr int32_t FormatD15S1 = 73;
constexpr int32_t FormatD24S8 = 75;
constexpr int32_t FormatD24X4S4 = 79;
constexpr int32_t FormatD16 = 80;
constexpr int32_t FormatD24FS8 = 83;

enum class RenderStateId : int32_t {
    ZEnable,  // 0 off, else on (a W-buffer request is honoured as plain depth)
    ZFunc,    // CompareFunc
    ZWriteEnable,
    AlphaTestEnable,
    AlphaRef,   // 0..255
    AlphaFunc,  // CompareFunc
    AlphaBlendEnable,
    SrcBlend,       // BlendFactor
    DestBlend,      // BlendFactor
    BlendOp,        // BlendOperation
    BlendFactor,    // ARGB constant of BLENDFACTOR / INVBLENDFACTOR
    TextureFactor,  // ARGB, TFACTOR argument of both stages
    FillMode,       // FillModeType
    ShadeMode,      // ShadeModeType
    CullMode,       // CullModeType
    Lighting,
    Ambient,  // ARGB global ambient
    SpecularEnable,
    FogEnable,
    FogColor,          // ARGB
    FogTableMode,      // FogModeType (per pixel)
    FogVertexMode,     // FogModeType (per vertex; drawn the same way here)
    FogStart,          // float bits (SetRenderStateFloat)
    FogEnd,            // float bits
    FogDensity,        // float bits
    ColorWriteEnable,  // ColorWrite bits
    StencilEnable,
    StencilFunc,  // CompareFunc
    StencilRef,
    StencilMask,
    StencilWriteMask,
    StencilFail,             // StencilOperation
    StencilZFail,            // StencilOperation
    StencilPass,             // StencilOperation
    ColorVertex,             // vertex colours feed the material sources
    DiffuseMaterialSource,   // MaterialSourceType
    AmbientMaterialSource,   // MaterialSourceType
    SpecularMaterialSource,  // MaterialSourceType
    EmissiveMaterialSource,  // MaterialSourceType
    NormalizeNormals,
    LocalViewer,
    ScissorTestEnable,  // draws and clears keep inside the scissor rectangle
    Count
};

enum class TextureStageStateId : int32_t {
    ColorOp,    // TextureOp
    ColorArg1,  // TextureArg (with modifiers)
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    TexCoordIndex,          // 0 or 1, or TexCoordCameraSpacePosition (| index)
    TextureTransformFlags,  // TextureTransformCount... | TextureTransformProjected
    BumpEnvMat00,           // float bits
    BumpEnvMat01,
    BumpEnvMat10,
    BumpEnvMat11,
    BumpEnvLScale,  // float bits
    BumpEnvLOffset,
    Count
};

enum class SamplerStateId : int32_t {
    AddressU,  // TextureAddress
    AddressV,
    AddressW,
    BorderColor,  // ARGB
    MagFilter,    // TextureFilter
    MinFilter,
    MipFilter,
    Count
};

enum class TransformId : int32_t { World, View, Projection, Texture0, Texture1, Count };

// Texture operations, blend factors and blend operations keep the numbers the water
// settings file stores; any other operation value draws as Modulate.
namespace TextureOp {
constexpr uint32_t Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4, Modulate2x = 5, Modulate4x = 6,
                   Add = 7, AddSigned = 8, AddSigned2x = 9, Subtract = 10, BlendDiffuseAlpha = 12,
                   BlendTextureAlpha = 13, BlendFactorAlpha = 14, BlendCurrentAlpha = 16,
                   BumpEnvMapLuminance = 23;
}
namespace BlendFactor {
constexpr uint32_t Zero = 1, One = 2, SrcColor = 3, InvSrcColor = 4, SrcAlpha = 5, InvSrcAlpha = 6,
                   DestAlpha = 7, InvDestAlpha = 8, DestColor = 9, InvDestColor = 10, BlendFactor = 14,
                   InvBlendFactor = 15;
}
namespace BlendOperation {
constexpr uint32_t Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5;
}
namespace TextureArg {
constexpr uint32_t Diffuse = 0, Current = 1, Texture = 2, TFactor = 3, Specular = 4;
constexpr uint32_t Complement = 0x10, AlphaReplicate = 0x20;  // modifiers, or-ed in
}  // namespace TextureArg
namespace CompareFunc {
constexpr uint32_t Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6, GreaterEqual = 7,
                   Always = 8;
}
namespace StencilOperation {
constexpr uint32_t Keep = 1, Zero = 2, Replace = 3, IncrSat = 4, DecrSat = 5, Invert = 6, Incr = 7,
                   Decr = 8;  // Incr and Decr wrap
}
namespace FillModeType {
constexpr uint32_t Point = 1, Wireframe = 2, Solid = 3;
}
namespace ShadeModeType {
constexpr uint32_t Flat = 1, Gouraud = 2, Phong = 3;  // Phong draws as Gouraud
}
namespace CullModeType {
constexpr uint32_t None = 1, CW = 2, CCW = 3;  // CW removes triangles wound clockwise on screen
}
namespace FogModeType {
constexpr uint32_t None = 0, Exp = 1, Exp2 = 2, Linear = 3;
}
namespace MaterialSourceType {
constexpr uint32_t Material = 0, Color1 = 1, Color2 = 2;
}
namespace ColorWrite {
constexpr uint32_t Red = 1, Green = 2, Blue = 4, Alpha = 8, All = 15;
}
namespace DepthBufferMode {
constexpr uint32_t Off = 0, On = 1, UseW = 2;
}
constexpr uint32_t TexCoordCameraSpacePosition = 0x20000;  // TexCoordIndex: generated coordinates
namespace TextureTransform {
constexpr uint32_t Disable = 0, Count1 = 1, Count2 = 2, Count3 = 3, Count4 = 4, Projected = 256;
}
namespace TextureAddress {
constexpr uint32_t Wrap = 1, Mirror = 2, Clamp = 3, Border = 4;
}
namespace TextureFilter {
constexpr uint32_t None = 0, Point = 1, Linear = 2;
}
namespace ClearFlag {
constexpr uint32_t Target = 1, ZBuffer = 2, Stencil = 4;
}
namespace LightKind {
constexpr uint32_t Point = 1, Spot = 2, Directional = 3;
}

struct LightType {
    uint32_t kind = LightKind::Directional;
    DrawColorType diffuse, specular, ambient;
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 1};
    float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};

struct MaterialType {
    DrawColorType diffuse, ambient, specular, emissive;
    float power = 0;
};

struct ViewportType {
    int32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

struct GammaRampType {
    uint16_t red[256], green[256], blue[256];
};
GammaRampType IdentityGammaRamp();
// The 8-bit level a display shows for a ramp entry: its high byte.
inline uint8_t GammaLevel(uint16_t entry) { return static_cast<uint8_t>(entry >> 8); }

struct LockedRectType {
    uint8_t* bits = nullptr;  // row 0 is the top row; A8R8G8B8 pixels (B, G, R, A bytes)
    int32_t pitch = 0;        // bytes from one row to the next
};

struct TextureInfoType {
    int32_t width = 0, height = 0, levels = 0;
    int32_t imageWidth = 0, imageHeight = 0;  // size in the file before rounding to powers of two
    bool renderTarget = false;
    bool opaque = false;  // every texel of every level has full alpha (a render target: never said)
};

// A pixel rectangle of a texture or target: left and top included, right and bottom not.
struct SpriteRectType {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One entry of the recording device's log.
enum class DrawRecordKind : int32_t {
    RenderState,
    StageState,
    SamplerState,
    Texture,
    Transform,
    Light,
    LightEnable,
    Material,
    VertexFormat,
    StreamSource,
    RenderTarget,
    DepthSurface,
    Viewport,
    Clear,
    Draw,
    GammaRamp,
    ScissorRect  // rect
};
struct DrawRecordType {
    DrawRecordKind kind = DrawRecordKind::Draw;
    int32_t stage = 0;              // stage, sampler, light index, transform id
    int32_t state = 0;              // state id; for Clear the flags; for Draw the start vertex
    uint32_t value = 0;             // new value, bound id, clear colour, draw triangle count
    float z = 0;                    // clear depth
    uint32_t stencil = 0;           // clear stencil
    uint32_t format = 0;            // vertex format of a draw
    int32_t stride = 0;             // stride of a draw / stream
    int32_t activeStages = 0;       // draw: texture stages in use after the cascade rules
    DrawMatrixType matrix;          // transform set
    std::vector<uint8_t> vertices;  // draw: the bytes of the drawn vertices
    SpriteRectType rect;            // scissor rectangle set
};

struct DrawDeviceData;  // the state machine and its back end (DrawDevice_local.h)

class TDrawDevice {
  public:
    // The recording back end: no window, no GL; the back buffer has the given size.
    static std::unique_ptr<TDrawDevice> CreateRecording(int width, int height);
    // The GL back end on a window whose context is current; nullptr and a message on failure.
    static std::unique_ptr<TDrawDevice> CreateGl(TPlatformWindow& window, std::string& error);
    ~TDrawDevice();
    TDrawDevice(const TDrawDevice&) = delete;
    TDrawDevice& operator=(const TDrawDevice&) = delete;

    bool IsRecording() const;
    const std::vector<DrawRecordType>& RecordLog() const;  // empty for the GL back end
    void ClearRecordLog();

    // Capabilities for the framework's device checks.
    bool CheckDepthStencilFormat(int32_t format) const;  // D24S8, D24X4S4, D15S1, D24FS8, D16
    bool SupportsAlphaBlending() const;
    bool SupportsBlendOperation(uint32_t op) const;

    // States. Out-of-range ids or stages are ignored (Get answers 0).
    void SetRenderState(RenderStateId state, uint32_t value);
    void SetRenderStateFloat(RenderStateId state, float value);  // fog start, end, density
    uint32_t GetRenderState(RenderStateId state) const;
    float GetRenderStateFloat(RenderStateId state) const;
    void SetTextureStageState(int stage, TextureStageStateId state, uint32_t value);  // stage 0..1
    void SetTextureStageStateFloat(int stage, TextureStageStateId state, float value);
    uint32_t GetTextureStageState(int stage, TextureStageStateId state) const;
    void SetSamplerState(int sampler, SamplerStateId state, uint32_t value);  // sampler 0..1
    uint32_t GetSamplerState(int sampler, SamplerStateId state) const;
    void SetTexture(int stage, TextureId texture);  // 0 unbinds
    TextureId GetTexture(int stage) const;
    // Stages the next draw uses: a disabled stage, or one whose colour operation reads an
    // unset texture, ends the cascade (none active: the output is the diffuse colour).
    int ActiveStageCount() const;

    void SetTransform(TransformId which, const DrawMatrixType& matrix);
    DrawMatrixType GetTransform(TransformId which) const;

    void SetLight(int index, const LightType& light);  // index 0..7
    LightType GetLight(int index) const;
    void LightEnable(int index, bool enable);
    bool GetLightEnable(int index) const;
    void SetMaterial(const MaterialType& material);
    MaterialType GetMaterial() const;

    void SetViewport(const ViewportType& viewport);
    ViewportType GetViewport() const;
    // The scissor rectangle, in the target's pixels; setting a render target resets it to the
    // whole target. It acts only while ScissorTestEnable is on.
    void SetScissorRect(const SpriteRectType& rect);
    SpriteRectType GetScissorRect() const;
    void SetGammaRamp(const GammaRampType& ramp);
    GammaRampType GetGammaRamp() const;

    // Vertex buffers: lock a byte range (size 0: to the end), write, unlock. Both back ends
    // keep the bytes in memory, so a buffer can always be read back.
    VertexBufferId CreateVertexBuffer(int32_t bytes, uint32_t format = 0);  // format: kept, not checked
    uint8_t* LockVertexBuffer(VertexBufferId buffer, int32_t offset = 0, int32_t size = 0);
    void UnlockVertexBuffer(VertexBufferId buffer);
    void ReleaseVertexBuffer(VertexBufferId buffer);
    int32_t VertexBufferSize(VertexBufferId buffer) const;     // 0 for a bad id
    uint32_t VertexBufferFormat(VertexBufferId buffer) const;  // as created; 0 for a bad id
    bool ReadVertexBuffer(VertexBufferId buffer, std::vector<uint8_t>& bytes) const;  // false for a bad id
    int32_t VertexBufferCount() const;                                                // live buffers
    void SetVertexFormat(uint32_t format);
    uint32_t GetVertexFormat() const;
    void SetStreamSource(VertexBufferId buffer, int32_t stride);
    VertexBufferId GetStreamSource(int32_t* stride = nullptr) const;
    // Draws triangleCount triangles of the triangle list starting at startVertex of the
    // stream; a draw that runs past the buffer's end draws nothing and returns false.
    bool DrawPrimitive(int32_t startVertex, int32_t triangleCount);
    // The part of the target the draws between the two calls can have covered, in pixels
    // (a pixel more on each side), so that later work can leave the untouched rest out.
    // End gives false when that cannot be bounded (a vertex at or behind the eye); an empty
    // rectangle when nothing was drawn.
    void BeginDrawnBounds();
    bool EndDrawnBounds(SpriteRectType& rect);

    // Textures. A8R8G8B8 blank textures; levels 0 means a full chain.
    TextureId CreateTexture(int32_t width, int32_t height, int32_t levels, int32_t format);
    // From a file's bytes (".dds", ".dxt", ".bmp", chosen by content): a full mip chain
    // unless the file carries its own, sizes rounded up to powers of two. On a bad file
    // 0 and the reason in error.
    TextureId CreateTextureFromMemory(const uint8_t* bytes, size_t size, std::string& error);
    TextureId CreateTextureFromFile(const std::string& path, std::string& error);
    TextureId CreateRenderTarget(int32_t width, int32_t height);  // A8R8G8B8, one level
    void ReleaseTexture(TextureId texture);
    bool GetTextureInfo(TextureId texture, TextureInfoType& info) const;
    bool LockTexture(TextureId texture, LockedRectType& locked);  // level 0, read and write
    void UnlockTexture(TextureId texture);                        // uploads level 0, rebuilds mips

    // Render targets and depth-stencil surfaces (32-bit float depth, 8-bit stencil).
    TextureId GetBackBuffer() const;  // the back buffer as a target (cannot be bound as a texture)
    DepthSurfaceId GetBackBufferDepthSurface() const;
    DepthSurfaceId CreateDepthStencilSurface(int32_t width, int32_t height, int32_t format);
    void ReleaseDepthStencilSurface(DepthSurfaceId surface);
    void SetRenderTarget(TextureId target);  // also resets the viewport to the target's size
    TextureId GetRenderTarget() const;
    void SetDepthStencilSurface(DepthSurfaceId surface);  // 0: none
    DepthSurfaceId GetDepthStencilSurface() const;
    void Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil);  // inside the viewport

    // Frame: Present shows the back buffer in the window through the gamma ramp.
    void BeginScene();
    void EndScene();
    void Present();
    void ResizeBackBuffer(int32_t width, int32_t height);  // keeps every resource
    // Reads a target's pixels as top-down ARGB words (recording: the clear colour).
    bool ReadTargetPixels(TextureId target, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
    bool SaveScreenshot(const std::string& pngPath);  // the back buffer as a PNG
    // Call after any GL work on the same context outside the device: it sets every state again.
    void ForgetBackendState();
    int32_t CachedProgramCount() const;  // GL programs built so far (0 for recording)

  private:
    explicit TDrawDevice(std::unique_ptr<DrawDeviceData> data);
    std::unique_ptr<DrawDeviceData> d_;
};

// The sprite: 2D pictures drawn with pixel positions. Begin sets its own states
// (alpha blending SRCALPHA / INVSRCALPHA, alpha test GREATER 0, no culling, lighting and
// fog off, depth test off, stage 0 texture x diffuse, stage 1 off); End restores every
// state Begin changed.
class TDrawSprite {
  public:
    explicit TDrawSprite(TDrawDevice& device);
    ~TDrawSprite();
    TDrawSprite(const TDrawSprite&) = delete;
    TDrawSprite& operator=(const TDrawSprite&) = delete;
    void Begin();
    // source nullptr draws the whole texture; centre and position in pixels; colour ARGB.
    void Draw(TextureId texture, const SpriteRectType* source, float centreX, float centreY, float x, float y,
              uint32_t color);
    void End();
    void SetTransform(const DrawMatrixType& matrix);  // scaling and rotation of the draws
    DrawMatrixType GetTransform() const { return transform_; }

  private:
    struct SavedStateType;
    TDrawDevice& device_;
    DrawMatrixType transform_ = DrawIdentityMatrix();
    VertexBufferId buffer_ = 0;
    bool begun_ = false;
    std::unique_ptr<SavedStateType> saved_;
};
