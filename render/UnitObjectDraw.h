// Drawing one placed object: its model posed at the object (PlaceObjectModel), its parts
// drawn one by one or all at once with per-part light, fades, the depth tint and the
// blended or opaque route (DrawObjectParts), the shadow part with the shadow map laid on
// it (DrawShadowPart), the stencil shadow volume queued for the stencil pass
// (QueueShadowVolume) and the description text (DrawObjectDescription). The scene passes
// decide which objects come here, at which level and in which mode.
#pragma once

#include "render/UnitText.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "base/UnitMath.h"

// The frame values the object passes read that other units of the frame own: the
// stencil pass's volume list and switches (ShadowVolumesOn is the visibility unit's) and
// the fog switch of the scripts.
extern std::vector<int32_t> ShadowVolumeList;          // objects whose volumes the stencil pass draws
extern std::vector<int32_t> PreviousShadowVolumeList;  // last frame's list
extern bool ShadowVolumeForce;                         // forcible types cast plain volumes; off
extern float ShadowBoxMargin;                          // growth of the CASTSHADOW 3 box; 0.25
extern bool FogEnabled;                                // FOG command: on, hides kind-3 objects

// The frame's placed-object steps: the always-visible objects, the region walk (far
// objects and effects, the shadow-volume list) and the cell walk (near objects and effects);
// render/UnitSceneObjects.h has their parts.
void DrawAlwaysVisibleObjects();
void RegionWalk();
void CellWalk();

// The eye of the frame's scene passes (the eye camera as the frame set it up).
struct SceneEyeType {
    Vector3Type Position, Direction, Up;
};
SceneEyeType SceneEye();                      // the frame context's eye
bool EyeUnderWater(const SceneEyeType& eye);  // strictly below WaterLevel

// AlphaToWhite, the fade colour of the object passes, is the text unit's (render/UnitText.h).
// How far the distance d has gone into the last fraction (BLENDDISTFACTOR) of a level's
// range lod x ViewDistanceRatio: 0 at the fraction's start, 1 at the range's end,
// negative before it (and for an empty range); in double, rounded to 5 decimals.
float FadeProgress(float d, float lod);
// The fade-out colour of a level at d: white before the last fraction, then fading.
uint32_t FadeOutColor(float d, float lod);

// The five callers of the part loop.
enum class ObjectDrawMode : uint8_t { AlwaysVisible, CrossFade, Main, Near, Marked };

// Poses model `level` of the object's display type at the object (root, turn by the
// level's front mode, part 1 at rest, scale; a kind-5 object's own fitted vertices). In
// the walks kind 1 stands at height HeightOffset and kind 6 keeps its root.
void PlaceObjectModel(int32_t object, int32_t level, bool inWalk = true);
// False for the kinds the main object pass never draws as placed objects: water glints,
// double-sided and always-visible objects, and the fogged kind while the fog is on.
bool MainPassDrawsKind(uint8_t kind);
// The part loop; `distance` is the object distance of the pass and `viewClass` its view
// class (main mode: 2 draws no mesh). Returns the light colour of the last part drawn,
// none when nothing was drawn.
std::optional<uint32_t> DrawObjectParts(int32_t object, int32_t level, ObjectDrawMode mode, uint32_t colour,
                                        float distance, uint8_t viewClass);
void DrawShadowPart(int32_t object, int32_t level, int32_t part);
void QueueShadowVolume(int32_t object, int32_t level, float distance);
// The description text; `lightColor` is what the object's last drawn part had (none: the
// type's DESCCOLOR).
void DrawObjectDescription(int32_t object, std::optional<uint32_t> lightColor);

// The depth tint of a light colour: tint x t + light x (1 - t) per channel, alpha kept.
uint32_t DepthTint(uint32_t light, uint32_t tint, float heightOffset, float depth);

void ResetObjectDraw();  // the lists empty, the switches at their start values
