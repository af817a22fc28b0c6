// The models and textures the world catalogues name: two object types, two items (the
// sword also serves the sword list), the sky dome and the fire effect. Their rows are in
// tools/sample/Data (GroundObjectList.txt, GroundItemList.txt, GroundSkyList.txt).
#include "tools/sample_data/SampleWorld.h"

static void AddCatalogueModels(SampleWorldType& world) {
    const fs::path mesh = world.Data / "Mesh", textures = world.Data / "Texture" / "Med";
    SampleFileList& files = world.Files;
    const struct {
        const char* Name;
        uint32_t From, To;
    } pictures[] = {{"Rock01", 0xFF909090u, 0xFF606060u},   {"Bark01", 0xFF604020u, 0xFF402810u},
                    {"Leaves01", 0xFF308030u, 0xFF205020u}, {"Apple01", 0xFFD02020u, 0xFF801010u},
                    {"Sword01", 0xFFD0D0E0u, 0xFF707080u},  {"SkyDome01", 0xFF6090E0u, 0xFFC0D8F0u}};
    for (const auto& p : pictures)
        files.push_back({textures / "Model" / (std::string(p.Name) + ".bmp"), Tile(64, 64, p.From, p.To)});

    // Object types 1 and 2 (GroundObjectList): a rock and a tree. The tree's crown is part 1,
    // the part its kind sways and leaves out of the walkers', shots' and camera's rays; the
    // trunk blocks. The crown hangs higher than the camera behind the player ever stands (a
    // little over 4 above the feet when the view looks down the most), so the camera never
    // comes to stand behind the leaves with them hiding the player.
    AddModelFile(files, mesh, "Rock01",
                 SampleModel(files, mesh, "Rock01", {{"Stone", "Rock01", Box(2, 1.2f, 1.6f)}}));
    AddModelFile(files, mesh, "Tree01",
                 SampleModel(files, mesh, "Tree01",
                             {{"Crown", "Leaves01", Box(2.4f, 2.4f, 2.4f, 4.3f)},
                              {"Trunk", "Bark01", Box(0.4f, 4.7f, 0.4f)}}));
    // Items 1 and 2 (GroundItemList): an apple, and a sword kept with the character models.
    AddModelFile(files, mesh, "Apple",
                 SampleModel(files, mesh, "Apple", {{"Apple", "Apple01", Box(0.15f, 0.15f, 0.15f)}}));
    const fs::path model = mesh / "Model";
    AddModelFile(files, model, "Sword",
                 SampleModel(files, model, "Sword",
                             {{"Blade", "Sword01", Box(0.06f, 0.9f, 0.02f, 0.15f)},
                              {"Hilt", "Sword01", Box(0.2f, 0.15f, 0.04f)}}));
    // Sky 1 (GroundSkyList): a dome seen from inside, fine enough to look round.
    AddModelFile(files, mesh / "Sky", "SkyDome01",
                 SampleModel(files, mesh / "Sky", "SkyDome01",
                             {{"Dome", "SkyDome01", Dome(400, /*rings=*/12, /*segments=*/32)}}));
    // The effect kind "Fire01".
    AddModelFile(files, mesh / "FX", "Fire01",
                 SampleModel(files, mesh / "FX", "Fire01", {{"Flame", "Fire00", CrossedQuads(1, 1.5f)}}));
}

static const bool CatalogueModelsAdded =
    AddSampleMaker({SampleOrderCatalogueModels, "catalogue models", AddCatalogueModels});
