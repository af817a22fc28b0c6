/*
 * Builds the wobble quad's vertices in memory, then, when a device exists, creates the off-screen
 * colour and depth surfaces and copies the quad into a vertex buffer. The handles are globals, and
 * 0 marks one that has not been made, so release can skip it and then clear it. Creation
 * overwrites the handles without freeing what they held, so a second call needs
 * ReleaseRenderTargets in between.
 */
#include "render/UnitRenderTargets.h"

#include "base/UnitGlobal_Device.h"
#include "world/UnitDayTime.h"
#include "world/UnitWorldClocks.h"

#include <algorithm>
#include <cstring>
#include <iterator>

TextureId ShadowMapTexture = 0, ShadowMapSurface = 0;
DepthSurfaceId ShadowMapDepthSurface = 0;
TextureId ReflectionTexture = 0, ReflectionSurface = 0;
DepthSurfaceId ReflectionDepthSurface = 0;
TextureId ShadowMap2Texture = 0, ShadowMap2Surface = 0;
TextureId SceneTexture = 0, SceneSurface = 0;
DepthSurfaceId SceneDepthSurface = 0;
// CreateRenderTargets leaves these alone; ReleaseRenderTargets still frees and clears them.
TextureId CausticTextures[CausticFrameCount] = {};
VertexBufferId WobbleQuad = 0;
MeshVertex WobbleQuadTemplate[WobbleQuadVertices];

// A 0 from the first request counts as a refusal. D16 carries no stencil bits, so a target that
// fell back to it has no stencil, and 0 comes back when both formats fail.
DepthSurfaceId CreateTargetDepthSurface(TDrawDevice& device, int32_t width, int32_t height) {
    DepthSurfaceId surface = device.CreateDepthStencilSurface(width, height, FormatD24S8);
    if (surface == 0) surface = device.CreateDepthStencilSurface(width, height, FormatD16);
    return surface;
}

// Two triangles over (-1, -1)..(1, 1) at z 0, white, normals 0.
static void FillWobbleTemplate() {
    // Rows are x, y, u, v, with -1 mapped to 0 and 1 to 1 on both axes. Both triangles run
    // clockwise seen from negative z; keep that winding when changing corners.
    static const float corners[WobbleQuadVertices][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, 1, 1, 1},
                                                         {1, 1, 1, 1},   {1, -1, 1, 0}, {-1, -1, 0, 0}};
    for (int32_t i = 0; i < WobbleQuadVertices; ++i) {
        MeshVertex v;
        v.X = corners[i][0];
        v.Y = corners[i][1];
        v.U = corners[i][2];
        v.V = corners[i][3];
        v.Diffuse = 0xFFFFFFFFu;
        WobbleQuadTemplate[i] = v;
    }
}

void CreateRenderTargets() {
    LightSourceObject = -1;
    FillWobbleTemplate();
    SlowCycle = 0;
    if (!D3DDevice) return;
    TDrawDevice& device = *D3DDevice;
    ShadowMapTexture = ShadowMapSurface = device.CreateRenderTarget(ShadowMapWidth, ShadowMapHeight);
    ShadowMapDepthSurface = CreateTargetDepthSurface(device, ShadowMapWidth, ShadowMapHeight);
    ReflectionTexture = ReflectionSurface = device.CreateRenderTarget(ReflectionSize, ReflectionSize);
    ReflectionDepthSurface = CreateTargetDepthSurface(device, ReflectionSize, ReflectionSize);
    // Must keep the first shadow map's size: it borrows that map's depth surface, which may not be
    // smaller than the colour target.
    ShadowMap2Texture = ShadowMap2Surface = device.CreateRenderTarget(ShadowMapWidth, ShadowMapHeight);
    SceneTexture = SceneSurface = device.CreateRenderTarget(SceneTargetSize, SceneTargetSize);
    SceneDepthSurface = CreateTargetDepthSurface(device, SceneTargetSize, SceneTargetSize);
    WobbleQuad = device.CreateVertexBuffer(int32_t(sizeof WobbleQuadTemplate));
    if (uint8_t* bytes = device.LockVertexBuffer(WobbleQuad)) {
        std::memcpy(bytes, WobbleQuadTemplate, sizeof WobbleQuadTemplate);
        device.UnlockVertexBuffer(WobbleQuad);
    }
}

void ReleaseRenderTargets() {
    if (D3DDevice) {
        // The surface names hold the same ids as the textures, so releasing them too would free
        // each target twice.
        for (TextureId texture : {ShadowMapTexture, ReflectionTexture, ShadowMap2Texture, SceneTexture})
            if (texture) D3DDevice->ReleaseTexture(texture);
        for (DepthSurfaceId surface : {ShadowMapDepthSurface, ReflectionDepthSurface, SceneDepthSurface})
            if (surface) D3DDevice->ReleaseDepthStencilSurface(surface);
        if (WobbleQuad) D3DDevice->ReleaseVertexBuffer(WobbleQuad);
        for (TextureId texture : CausticTextures)
            if (texture) D3DDevice->ReleaseTexture(texture);
    }
    ShadowMapTexture = ShadowMapSurface = ReflectionTexture = ReflectionSurface = 0;
    ShadowMap2Texture = ShadowMap2Surface = SceneTexture = SceneSurface = 0;
    ShadowMapDepthSurface = ReflectionDepthSurface = SceneDepthSurface = 0;
    WobbleQuad = 0;
    std::fill(std::begin(CausticTextures), std::end(CausticTextures), TextureId(0));
    std::fill(std::begin(WobbleQuadTemplate), std::end(WobbleQuadTemplate), MeshVertex{});
}
