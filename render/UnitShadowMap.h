// The shadow map and the shade layer of the frame.
#pragma once
void DrawShadowMap();   // shadow casters into ShadowMapTexture and ShadowMap2Texture, then the ground shadow
void DrawShadeLayer();  // the projected shadow and the regions' shade layers
