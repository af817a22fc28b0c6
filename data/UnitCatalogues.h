// Start-up loading phase 40: the catalogues of ground, objects, items, effects, ambient
// sounds and skies, in the one order that their cross-references need (items append their
// object types after the object catalogue; effects and sounds come after the models).
#pragma once

// Shows the loading screen at 40 percent and reads, from DataFolder:
// "GroundTextureList.dat", "GroundShadeList.dat", "GroundBlendList.dat",
// "GroundColorList.dat"; marks every loaded model idle; "GroundObjectList.dat",
// "GroundItemList.dat"; fills the effect kinds and the fire and smoke textures;
// "GroundSoundList.dat", "GroundSkyList.dat". A missing or damaged file throws LoadError
// (start-up does not catch it) and nothing after it is read.
void LoadWorldCatalogues();
