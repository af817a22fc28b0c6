/*
 * Runs the world's catalogue loaders one after another in a fixed order, each filling its own list
 * from a file in DataFolder.
 */
#include "data/UnitCatalogues.h"

#include "base/UnitGlobal_Folders.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitEffectCatalogues.h"
#include "data/UnitGroundCatalogues.h"
#include "data/UnitItemCatalogue.h"
#include "data/UnitObjectCatalogue.h"
#include "graphics/UnitMesh.h"
#include "render/UnitLoadingScreen.h"

void LoadWorldCatalogues() {
    DrawLoadingScreen(40);
    // Must come before the first loader that asks for a model, so that no row remembered from an
    // earlier load is handed out again.
    ResetCatalogueModels();
    LoadGroundTextureList(DataFolder + "GroundTextureList.dat");
    LoadGroundShadeList(DataFolder + "GroundShadeList.dat");
    LoadGroundBlendList(DataFolder + "GroundBlendList.dat");
    LoadGroundColorList(DataFolder + "GroundColorList.dat");
    Mesh.SetAllMeshesIdle();
    LoadGroundObjectList(DataFolder + "GroundObjectList.dat");
    LoadGroundItemList(DataFolder + "GroundItemList.dat");
    LoadFXKinds();
    FindFXTextures();
    LoadGroundSoundList(DataFolder + "GroundSoundList.dat");
    LoadGroundSkyList(DataFolder + "GroundSkyList.dat");
}
