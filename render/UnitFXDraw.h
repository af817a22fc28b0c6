// Effect drawing: the whole life of an effect after SpawnFX (world/UnitEffects.h) happens
// here, at draw time, inside the renderer's two walks. The region walk ages the effects
// of each region before its objects (AgeRegionEffects) and draws the region's far effects
// after them (DrawFarEffects); the cell walk draws each cell's near effects after its
// objects (DrawNearEffects). An effect is drawn by exactly one walk a frame, split at
// NearEffectDistance on the ground plane.
//
// Start-up fills the textures from the texture folder "FX" (FindFXTextures).
#pragma once

#include <array>
#include <cstdint>

#include "base/UnitMath.h"

constexpr int32_t FireTextureCount = 26;
extern std::array<int32_t, FireTextureCount> FireTextures;  // "Fire00".."Fire25": texture rows, 0 none
extern int32_t FireBTexture;                                // "FireB00"
extern int32_t SmokeTexture;                                // "Smoke00"
void ResetFXTextures();                                     // every row back to 0

constexpr float NearEffectDistance = 40.0f;  // ground distance that splits the near and far walks

// Which index list a walk reads: a region's MapFXRegions list or a cell's MapFXCells list.
enum class FXListKind : uint8_t { Region, Cell };
struct FXWalkType {
    FXListKind Kind = FXListKind::Region;
    int32_t List = -1;  // RegionIndex or CellIndex
};

// Ageing of one region's effects (delays, short lives, attached effects following their
// object); only while RenderGroup entry 4 is set. A region outside the grid does nothing.
void AgeRegionEffects(int32_t region);
// The region's effects farther than NearEffectDistance; only while RenderGroup entry 4 is
// set. The caller calls it only for a region whose objects it draws.
void DrawFarEffects(int32_t region);
// The cell's effects within NearEffectDistance.
void DrawNearEffects(int32_t cell);
// Ages, moves and draws one effect; position is its entry in the walked list.
void DrawEffect(int32_t effect, int32_t position, const FXWalkType& walk);
// Ends an effect: InUse cleared, its entry in the walked list and every entry of it in the
// other list (the cell list for a region walk, the region list for a cell walk) made -1.
void KillEffect(int32_t effect, int32_t position, const FXWalkType& walk);

// What a draw of an effect sent, for tests: one call per quad or model drawn.
struct FXDrawCallType {
    int32_t Effect = -1;
    int32_t Particle = -1;  // -1 for an effect drawn once
    uint8_t Kind = 0;
    bool Blended = true;         // DrawMeshBlended; false: DrawMesh (FIRE01)
    uint32_t Colour = 0;         // the factor colour, or DrawMesh's light colour
    int32_t Texture = -1;        // texture row set on part 1, -1 the model's own
    Vector3Type Position;        // the root
    Vector3Type Direction, Up;   // the root's orientation
    Vector3Type Scale{1, 1, 1};  // ScaleMesh on all parts
    bool Recolour = false;       // DrawMesh with recolour on
};
using FXDrawObserverType = void (*)(const FXDrawCallType& call);
void SetFXDrawObserver(FXDrawObserverType observer);  // nullptr: none

void ResetFXDraw();  // no observer
