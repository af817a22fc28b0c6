// The placed objects of the frame: which pass draws which object, at which level of
// detail and with which treatment by kind. The always-visible objects come right after
// the sky; the region walk (regions around the eye, farthest first) draws the opaque and
// distant objects with their cross-fades; the cell walk (cells around the eye, farthest
// first) draws the translucent, menu and special-kind objects near the eye. The part
// drawing itself is render/UnitObjectDraw.h.
#pragma once

#include <cstdint>

#include "base/UnitGlobal_Catalogues.h"
#include "render/UnitObjectDraw.h"

constexpr float GlowFarPlane = 1080.0f;  // far plane of the eye camera after a glow object

// The ground distance (x and z) from the eye to the object, or to the centre of its cell
// for types of DistanceMode 1.
float ObjectDistance(int32_t object, const Vector3Type& eye);
// The first level whose distance (times ViewDistanceRatio when withRatio) reaches d;
// -1 when none does (also for a type without levels).
int32_t ChooseObjectLod(const ObjectItemType& type, float d, bool withRatio);

// The steps of the walks (DrawAlwaysVisibleObjects, RegionWalk and CellWalk are
// declared with the part drawing).
void DrawRegionObjects(int32_t region);
void DrawNearObjects(int32_t cell);
// The near walk's loops for one object, which the reflection draws the same way. Its first
// loop leaves out kinds 6, 7, 9 and 15, ALWAYSRENDER types, kind 3 in fog and kinds 12 to 14
// beyond the near distance; it draws an object with the five object states, placed at the
// level: red when marked, lit white (kind 1), as a line (kind 4), or its parts in near mode.
bool NearObjectKindShown(const ObjectItemType& type, float d);
void DrawNearObject(int32_t object, int32_t level, float d, uint8_t viewClass);
// The second loop's drawing of a kind-6, 7, 9 or 11 object (nothing for other kinds).
void DrawNearSpecialObject(int32_t object, int32_t level, float d);
void DrawWaterGlint(int32_t object, int32_t level);     // places a kind-6 object on the water toward the eye
void DrawMirrorSurface(int32_t object, int32_t level);  // the reflection laid on a kind-11 mirror
