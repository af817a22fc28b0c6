// The last catalogues of start-up phase 40: the 18 built-in effect kinds (FXKindList, no
// file), the fire and smoke textures of the effect drawing, the ambient sound types
// ("GroundSoundList.dat" into GroundSoundList) and the skies ("GroundSkyList.dat" into
// GroundSkyList).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A row of the built-in effect table: its name, id, model file in the "FX" mesh folder,
// whether the model is kept resident and the scale baked into it.
struct FXKindDefinitionType {
    const char* Name;
    int32_t Id;
    const char* MeshName;
    bool Resident;
    float ScaleX, ScaleY, ScaleZ;
};
extern const FXKindDefinitionType FXKindDefinitions[];  // FXKindCount rows, row = kind number

// Fills FXKindList from the table, each kind with a model row of its own (kinds that
// share a file are scaled apart); row 0, "None", has no model.
void LoadFXKinds();
// FireTextures, FireBTexture and SmokeTexture from the texture folder "FX".
void FindFXTextures();

// Each reads its file (DataFolder + name) and replaces its list; a missing or damaged
// file throws LoadError and leaves the list as it was.
void LoadGroundSoundList(const std::string& path);
void LoadGroundSkyList(const std::string& path);
// The decoders behind them, on lines already read.
void FillGroundSoundList(const std::vector<std::string>& lines);
void FillGroundSkyList(const std::vector<std::string>& lines);

// Sky texture coordinates: the cloud layers run at 3 and the night layer at 8 times the
// dome's own coordinates.
constexpr float SkyLayerCoordScale = 3.0f, SkyNightCoordScale = 8.0f;
