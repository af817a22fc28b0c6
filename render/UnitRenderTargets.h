// The frame's off-screen render targets, the full-screen quad of the wobble pass and the
// caustic pictures the ground and the water lay under water. Created once at start-up and
// kept for the whole run (the device never loses them).
// A target texture is its own level-0 surface; 0 means not created.
#pragma once

#include <cstdint>

#include "graphics/UnitMesh.h"
#include "platform/DrawDevice.h"

constexpr int32_t ShadowMapWidth = 1024, ShadowMapHeight = 512;
constexpr int32_t ReflectionSize = 1024, SceneTargetSize = 1024;

extern TextureId ShadowMapTexture, ShadowMapSurface;  // 1024 x 512
extern DepthSurfaceId ShadowMapDepthSurface;
extern TextureId ReflectionTexture, ReflectionSurface;  // 1024 x 1024
extern DepthSurfaceId ReflectionDepthSurface;
extern TextureId ShadowMap2Texture, ShadowMap2Surface;  // 1024 x 512, uses the shadow map's depth
extern TextureId SceneTexture, SceneSurface;            // 1024 x 1024
extern DepthSurfaceId SceneDepthSurface;

constexpr int32_t CausticFrameCount = 32;
extern TextureId CausticTextures[CausticFrameCount];  // "CausA00".."CausA31", made straight from files

constexpr int32_t WobbleQuadVertices = 6;
extern VertexBufferId WobbleQuad;                          // 216 bytes, format 0x152
extern MeshVertex WobbleQuadTemplate[WobbleQuadVertices];  // the quad the wobble pass rewrites

// A depth-stencil surface: D24S8, or D16 when the device refuses D24S8.
DepthSurfaceId CreateTargetDepthSurface(TDrawDevice& device, int32_t width, int32_t height);
// The four targets in their order (shadow map, reflection, second shadow map, scene), the
// wobble quad filled from its template; LightSourceObject -1, SlowCycle 0. Without a
// device everything stays 0.
void CreateRenderTargets();
// Everything back to 0, the caustic pictures too, released on the device D3DDevice when
// there is one; the wobble quad's template empty.
void ReleaseRenderTargets();
