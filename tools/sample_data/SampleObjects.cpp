// What the object, character and animal passes show in the sample world: objects of two
// levels of detail (a boulder of plain kind, a mound fitted to the ground and a statue of
// the stacked kind, each with a coarser far model in another colour so the cross-fade
// shows), a knight in a helmet with sword and shield whose mail legs are an alpha-textured
// ".dds" picture (so it is drawn in the second character pass), and a hare. They stand
// north of the camp, in view of the start camera. Their rows are appended to the text
// catalogues in tools/sample/Data (GroundObjectList, CharacterTextureLegsList,
// CharacterArmorHeadList, CharacterShieldList, CharacterList).
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/TextureWriter.h"

#include <cmath>

namespace {

constexpr int32_t BoulderType = 3, MoundType = 4, StatueType = 5;
constexpr int32_t KnightId = 3, HareId = 1;

std::vector<PartFileVertexType> Raised(std::vector<PartFileVertexType> v, float y) {
    for (PartFileVertexType& p : v) p.Y += y;
    return v;
}

// A mail picture whose alpha thins toward its edges: the knight's legs show the ground.
std::vector<uint8_t> MailDds() {
    constexpr int32_t size = 64;
    std::vector<uint32_t> argb(size_t(size) * size);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const bool ring = ((x / 4) + (y / 4)) % 2 == 0;
            const uint32_t alpha = ring ? 0xFF : 0xA0;
            const uint32_t grey = ring ? 0xB0 : 0x70;
            argb[size_t(y) * size + size_t(x)] = (alpha << 24) | (grey << 16) | (grey << 8) | (grey + 0x10);
        }
    return BuildDdsFile(size, size, DdsPixelKind::A8R8G8B8, /*mipCount=*/1,
                        DdsPlainPixels(DdsPixelKind::A8R8G8B8, argb));
}

void AddObjectModels(SampleWorldType& world) {
    const fs::path mesh = world.Data / "Mesh", model = mesh / "Model",
                   textures = world.Data / "Texture" / "Med";
    SampleFileList& files = world.Files;
    const struct {
        const char* Name;
        uint32_t From, To;
    } pictures[] = {{"Granite01", 0xFFB0A890u, 0xFF807860u}, {"Granite02", 0xFF7080B0u, 0xFF405080u},
                    {"Moss01", 0xFF60A040u, 0xFF306020u},    {"Moss02", 0xFFA0A040u, 0xFF606020u},
                    {"Marble01", 0xFFF0F0E8u, 0xFFC0C0B8u},  {"Marble02", 0xFFE0B0B0u, 0xFFA07070u},
                    {"Steel01", 0xFFC0C8D0u, 0xFF606870u},   {"Oak01", 0xFF805020u, 0xFF503010u}};
    for (const auto& p : pictures)
        files.push_back({textures / "Model" / (std::string(p.Name) + ".bmp"), Tile(64, 64, p.From, p.To)});
    files.push_back({textures / "Model" / "Mail01.dds", MailDds()});

    // The boulder: a block with a cap near, one darker block far.
    AddModelFile(files, mesh, "Boulder01",
                 SampleModel(files, mesh, "Boulder01",
                             {{"Block", "Granite01", Box(1.6f, 1.2f, 1.4f)},
                              {"Cap", "Granite01", Box(1.0f, 0.4f, 0.9f, 1.2f)}}));
    AddModelFile(files, mesh, "Boulder01Far",
                 SampleModel(files, mesh, "Boulder01Far", {{"Block", "Granite02", Box(1.6f, 1.6f, 1.4f)}}));
    // The mound, bent to the ground under it.
    AddModelFile(files, mesh, "Mound01",
                 SampleModel(files, mesh, "Mound01", {{"Turf", "Moss01", Box(4, 0.5f, 4, -0.2f)}}));
    AddModelFile(files, mesh, "Mound01Far",
                 SampleModel(files, mesh, "Mound01Far", {{"Turf", "Moss02", Box(4, 0.5f, 4, -0.2f)}}));
    // The statue: its plinth is part 1, drawn last; being part 1 of its kind it cannot be
    // picked, so walkers (slot 1) and shots (slot 2) meet its clip parts, which wrap plinth
    // and figure.
    AddModelFile(files, mesh, "Statue01",
                 SampleModel(files, mesh, "Statue01",
                             {{"Plinth", "Marble01", Box(1.2f, 0.6f, 1.2f)},
                              {"Figure", "Marble01", Box(0.5f, 1.8f, 0.4f, 0.6f)},
                              {"Clip_01", "Marble01", Box(1.3f, 2.5f, 1.3f)},
                              {"Clip_02", "Marble01", Box(1.3f, 2.5f, 1.3f)}}));
    AddModelFile(files, mesh, "Statue01Far",
                 SampleModel(files, mesh, "Statue01Far",
                             {{"Plinth", "Marble02", Box(1.2f, 0.6f, 1.2f)},
                              {"Figure", "Marble02", Box(0.5f, 1.8f, 0.4f, 0.6f)}}));

    // The knight's helmet, modelled in place on the head (fitting moves it onto the
    // "Head" bone), and a shield held on the left hand.
    AddModelFile(
        files, model, "Helmet01",
        SampleModel(files, model, "Helmet01", {{"Helm", "Steel01", Box(0.3f, 0.22f, 0.32f, 1.86f)}}));
    AddModelFile(
        files, model, "Shield01",
        SampleModel(files, model, "Shield01", {{"Board", "Oak01", Raised(Box(0.05f, 0.6f, 0.45f), -0.3f)}}));
}

void PlaceObjects(SampleWorldType& world) {
    // North of the camp along the start camera's view: boulders from near to far so that
    // one of them stands in its cross-fade band (30 x 0.85 to 30 units).
    const float boulders[][2] = {{-4, 12}, {3, 20}, {-2, 27.5f}, {5, 34}, {-6, 45}};
    for (const auto& p : boulders) PlaceSampleObject(world, BoulderType, p[0], p[1]);
    PlaceSampleObject(world, MoundType, 9, 16);
    PlaceSampleObject(world, MoundType, -10, 38);
    PlaceSampleObject(world, StatueType, 0, 24).Direction = {0, 0, -1};
    WorldCharacterDesc& knight = PlaceSampleCharacter(world, KnightId, -2, 8);
    knight.Forward = {0, 0, -1};
    WorldAnimalDesc& hare = world.Map.Content.Animals.emplace_back();
    hare.TypeId = HareId;
    hare.Position = {4, SampleGroundHeight(4, 10), 10};
    hare.Home = hare.Position;
    hare.Heading = {-1, 0, 0};
    hare.SecondByte = hare.Active = 1;  // enabled and controlled: it walks the meadow
    hare.CellColumn = SampleCellColumn(4);
    hare.CellRow = SampleCellRow(10);
}

}  // namespace

static const bool ObjectModelsAdded =
    AddSampleMaker({SampleOrderCatalogueModels + 1, "object and knight models", AddObjectModels});
static const bool ObjectsPlaced =
    AddSampleMaker({SampleOrderLater, "objects, knight and hare", PlaceObjects});
