// The shadow map and the shade layer of the frame: casters around the eye drawn from the
// light camera as alpha silhouettes into ShadowMapTexture, the near objects' own shadow
// parts added into ShadowMap2Texture, the terrain drawn again with the second map projected
// onto it; then the regions' painted shade textures multiplied over the ground.
#pragma once
extern bool ShadowMapDrawn;  // the map was drawn this frame
void ResetShadowMap();       // not drawn
void DrawShadowMap();   // shadow casters into ShadowMapTexture and ShadowMap2Texture, then the ground shadow
void DrawShadeLayer();  // the projected shadow and the regions' shade layers
