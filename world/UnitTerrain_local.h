// Internals of the surface search shared with its tests: the running candidates of one
// search and the rule that takes a hit into them.
#pragma once

#include <cstdint>

#include "graphics/UnitMesh.h"

struct SurfaceSearchType {
    float BestBelow = -1000.0f;  // highest hit below y + above
    float Best = -1000.0f;       // highest hit of all
    bool FoundBelow = false;
    int32_t HitObject = -1, BestObject = -1, AboveObject = -1;
    RayHitType Hit, BestHit, AboveHit;  // AboveHit: lowest hit between y and y + above
};

SurfaceSearchType NewSurfaceSearch();  // no hits yet; AboveHit at height 1000
// Takes one hit of `object`'s model for a ray cast down from y + above.
void TakeSurfaceHit(SurfaceSearchType& search, int32_t object, const RayHitType& hit, float y, float above);
// The answer: the best hit below y + above, else the highest hit; -1000 when none.
float SurfaceResult(const SurfaceSearchType& search, int32_t& hitObject, RayHitType& hit);
