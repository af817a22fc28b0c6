// The village's houses and well round its square: timber-cornered houses of plaster or stone
// under thatch or tiles, and one house with a flat roof that a ladder on its west wall climbs
// to. Each house is three parts (walls, roof, woodwork), one texture each, so that it costs
// three draws; the house's front, with its door, is its model's +z side, and the placed
// object's direction turns it. Their rows are in tools/sample/Data/GroundObjectList.txt
// (types 20 to 22 and 24); the well's script "VillageWell.scr" starts the village's music.
#include "tools/sample_data/SampleVillage.h"
#include "tools/sample_data/SampleVillageShapes.h"
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/BmpWriter.h"

#include <cmath>
#include <string>

namespace {

constexpr float WallTile = 2.5f, RoofTile = 2.0f, WoodTile = 1.5f;

struct HouseType {
    const char* Name;
    const char* Wall;
    const char* Roof;
    float Width, Depth, WallHeight;
    float Rise;  // the ridge over the wall tops; 0 a flat roof
    bool Chimney;
};

// The flat-roofed house: its west wall 0.3 east of the ladder, the ladder a unit from its
// south-west corner, so that the way from the ladder's foot south-east only passes the
// house's corner, and one who climbs the ladder at its south rail, heading a little south,
// still steps off onto the roof.
constexpr float FlatWidth = 6, FlatDepth = 6, FlatSlab = 0.3f;
constexpr float FlatX = LadderFootX + 0.3f + FlatWidth / 2, FlatZ = LadderFootZ - 1 + FlatDepth / 2;

const HouseType Houses[] = {
    {"VillageHouse01", "VillagePlaster", "VillageThatch", 5, 5, 2.6f, 1.8f, false},
    {"VillageCottage01", "VillageStone", "VillageRoofTiles", 6, 5, 2.4f, 1.6f, true},
    {"VillageFlatHouse01", "VillagePlaster", "VillageStone", FlatWidth, FlatDepth, FlatRoofHeight - FlatSlab,
     0, false},
};

// The timber of a house: corner posts, a beam round the wall tops, the door on the front and
// closed shutters on the sides. The posts stand on the corners, half their width out past
// the walls; the door and shutters stand out less.
constexpr float Post = 0.24f;
std::vector<PartFileVertexType> Woodwork(const HouseType& h) {
    const float x = h.Width / 2, z = h.Depth / 2, top = h.WallHeight;
    std::vector<PartFileVertexType> v;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f}) v = Joined({v, Moved(Box(Post, top, Post), sx * x, 0, sz * z)});
    v = Joined({v, Moved(Box(h.Width + Post, 0.2f, Post, top - 0.2f), 0, 0, z),
                Moved(Box(h.Width + Post, 0.2f, Post, top - 0.2f), 0, 0, -z),
                Moved(Box(Post, 0.2f, h.Depth, top - 0.2f), x, 0, 0),
                Moved(Box(Post, 0.2f, h.Depth, top - 0.2f), -x, 0, 0)});
    v = Joined({v, Moved(Box(1.1f, 2.1f, 0.12f), 0.2f * h.Width, 0, z)});  // the door
    for (const float sx : {-1.0f, 1.0f})  // a shuttered window on each side wall
        v = Joined({v, Moved(Box(0.1f, 0.9f, 1.0f, 1.3f), sx * x, 0, 0.15f * h.Depth)});
    v = Joined({v, Moved(Box(1.0f, 0.9f, 0.1f, 1.3f), -0.2f * h.Width, 0, z)});  // and one by the door
    return v;
}

// The flagstones of the path that leads straight west from the ladder's foot, in the
// house's own frame, flat on the ground.
std::vector<PartFileVertexType> LadderPath(float x, float z) {
    constexpr float Stone = 0.6f, Gap = 0.15f, Width = 0.7f;
    std::vector<PartFileVertexType> v;
    for (float west = 0.45f; west + Stone <= LadderPathLength; west += Stone + Gap)
        v = Joined({v, Moved(Box(Stone, 0.03f, Width), x - west - Stone / 2, 0, z)});
    return v;
}

// The ladder on the flat house's west wall, in the house's own frame: two rails with rungs
// between, held off the wall by two brackets.
std::vector<PartFileVertexType> Ladder(float x, float z) {
    constexpr float Height = FlatRoofHeight + 0.9f, HalfWidth = 0.28f;
    std::vector<PartFileVertexType> v = Joined({Moved(Box(0.08f, Height, 0.08f), x, 0, z - HalfWidth),
                                                Moved(Box(0.08f, Height, 0.08f), x, 0, z + HalfWidth)});
    for (float y = 0.3f; y < Height - 0.2f; y += 0.35f)
        v = Joined({v, Moved(Box(0.06f, 0.06f, 2 * HalfWidth, y), x, 0, z)});
    for (const float y : {1.5f, 3.5f}) v = Joined({v, Moved(Box(0.3f, 0.06f, 0.06f, y), x + 0.15f, 0, z)});
    return v;
}

// The chimney through the roof, on the walls.
std::vector<PartFileVertexType> Chimney(const HouseType& h) {
    return Moved(Box(0.6f, h.Rise + 0.9f, 0.6f, h.WallHeight), 0.3f * h.Width, 0, 0.2f);
}

void AddHouseModel(SampleWorldType& world, const HouseType& h) {
    const fs::path mesh = world.Data / "Mesh";
    std::vector<PartFileVertexType> walls = Box(h.Width, h.WallHeight, h.Depth);
    std::vector<PartFileVertexType> roof, wood = Woodwork(h);
    if (h.Rise > 0) {
        walls = Joined({walls, Gables(h.Width, h.Depth, h.WallHeight, h.Rise)});
        roof = PitchedRoof(h.Width, h.Depth, h.WallHeight, h.Rise, /*overhang=*/0.4f);
        if (h.Chimney) walls = Joined({walls, Chimney(h)});
    } else {
        // A slab whose top is the roof one stands on; its edge just past the walls, short of
        // the ladder.
        roof = Box(h.Width + 0.2f, FlatSlab, h.Depth + 0.2f, h.WallHeight);
        wood = Joined({wood, Ladder(LadderFootX - FlatX, LadderFootZ - FlatZ)});
    }
    // What a walker meets and stands on is the hidden part "Clip_01" (the walker's move test
    // and the support under his feet take it in place of the drawn parts): one box out to the
    // corner posts' faces, with the gables, the roof and the chimney over it, and the flat
    // house's ladder. A step is tested along a ray from half a unit behind the walker, and a
    // face met from behind does not count; the drawn house is a box of walls with posts,
    // door and shutters half sunk in it. One who had come along a wall so near it that the
    // point half a unit behind him lay inside the house met the sunk faces of a post or the
    // door from within on every step away from it, and stood fast, the camera brought in to
    // his own head by the wall beside him; one who had come along a wall closer than a
    // post's half width ran into the post at the corner, straight ahead or turned a little
    // away from the wall. Within the box every face met from inside is one met from behind,
    // so every step away from the house is free, and the posts stand out of nothing.
    std::vector<PartFileVertexType> clip = Box(h.Width + Post, h.WallHeight, h.Depth + Post);
    if (h.Rise > 0)
        clip = Joined({clip, Gables(h.Width, h.Depth, h.WallHeight, h.Rise), roof});
    else
        clip = Joined({clip, roof, Ladder(LadderFootX - FlatX, LadderFootZ - FlatZ)});
    if (h.Chimney) clip = Joined({clip, Chimney(h)});
    std::vector<SamplePartType> parts = {{"Walls", h.Wall, Tiled(walls, WallTile)},
                                         {"Roof", h.Roof, Tiled(roof, RoofTile)},
                                         {"Wood", "VillageWood", Tiled(wood, WoodTile)},
                                         {"Clip_01", h.Wall, clip}};
    // The ladder's path: marked "#C", no part of the house that one meets or stands on.
    if (h.Rise == 0)
        parts.push_back({"Path#C", "VillageStone",
                         Tiled(LadderPath(LadderFootX - FlatX, LadderFootZ - FlatZ), RoofTile)});
    ModelFileType model = SampleModel(world.Files, mesh, h.Name, parts);
    if (h.Rise == 0) {
        // The ladder, in the frame the type's skeleton gives: its foot at each of its marks,
        // facing the wall as the climber does, each followed by its top at the roof.
        ModelFilePartType root;
        root.Name = "Root";
        model.Bones = {root};
        for (const float along : LadderMarksAlong)
            for (const float across : LadderMarksAcross) {
                ModelFilePartType bottom;
                bottom.Name = "LadderBottom";
                bottom.Position = {LadderFootX + along - FlatX, 0, LadderFootZ + across - FlatZ};
                bottom.Direction = {1, 0, 0};
                ModelFilePartType top = bottom;
                top.Name = "LadderTop";
                top.Position.y = FlatRoofHeight;
                model.Bones.push_back(bottom);
                model.Bones.push_back(top);
            }
    }
    AddModelFile(world.Files, mesh, h.Name, model);
}

constexpr float WellDrawFrames = 20;  // a bucket drawn in two thirds of a second
constexpr float WellWaterDrop = 0.2f;

void AddWellModel(SampleWorldType& world) {
    const fs::path mesh = world.Data / "Mesh";
    std::vector<PartFileVertexType> wood;
    for (const float sx : {-1.0f, 1.0f})
        wood = Joined({wood, Moved(Box(0.14f, 1.7f, 0.14f, 0.6f), sx * 0.8f, 0, 0)});
    wood = Joined({wood, Box(1.8f, 0.12f, 0.12f, 2.1f), Box(1.5f, 0.08f, 0.08f, 1.5f)});
    ModelFileType model =
        SampleModel(world.Files, mesh, "VillageWell01",
                    {{"Stones", "VillageStone", Cylinder(0.95f, 0.85f, /*segments=*/14, WallTile)},
                     {"Water", "VillageWater", Cylinder(0.75f, 0.87f, /*segments=*/14, WallTile)},
                     {"Wood", "VillageWood", Tiled(wood, WoodTile)},
                     {"Roof", "VillageThatch",
                      Tiled(PitchedRoof(1.8f, 1.3f, /*wallHeight=*/2.25f, /*rise=*/0.55f, /*overhang=*/0.2f),
                            RoofTile)}});
    // "Use", which makes the well a thing to use (a drink, VillageWell.scr): the water sinks
    // as a bucket is drawn; the next use plays it back.
    ModelFileSetType use;
    use.Name = "Use";
    use.Length = WellDrawFrames;
    for (size_t p = 1; p < model.Parts.size(); ++p) {
        const Vector3Type at = model.Parts[p].Position;
        Vector3Type drawn = at;
        if (model.Parts[p].Name == "Water") drawn.y -= WellWaterDrop;
        ModelFileKeyType from, to;
        from.Position = at;
        to.Time = WellDrawFrames;
        to.Position = drawn;
        use.Tracks.push_back({model.Parts[p].Name, int32_t(p), {from, to}});
    }
    model.Animations = {use};
    AddModelFile(world.Files, mesh, "VillageWell01", model);
}

void AddHouseModels(SampleWorldType& world) {
    const fs::path textures = world.Data / "Texture" / "Med" / "Model";
    const struct {
        const char* Name;
        std::vector<uint32_t> Pixels;
        int32_t Size;
    } pictures[] = {
        {"VillagePlaster", TilePixels(128, 128, 0xFFE6DCC4u, 0xFFC8B898u), 128},
        {"VillageStone", Cobbles(128, 0xFFB8B0A0u, 0xFF706858u, 0xFF4C463Cu, /*count=*/5), 128},
        {"VillageThatch", Boards(128, 0xFFC8A860u, 0xFF7A6030u, /*boards=*/16), 128},
        {"VillageRoofTiles", RoofTiles(128, 0xFFB86040u, 0xFF5A2414u, /*rows=*/8), 128},
        {"VillageWood", Boards(64, 0xFF94683Cu, 0xFF4A3018u, /*boards=*/4), 64},
        {"VillageWater", TilePixels(64, 64, 0xFF203848u, 0xFF385868u), 64},
    };
    for (const auto& p : pictures)
        world.Files.push_back(
            {textures / (std::string(p.Name) + ".bmp"), BuildBmp24(p.Size, p.Size, p.Pixels)});
    for (const HouseType& h : Houses) AddHouseModel(world, h);
    AddWellModel(world);
}

void PlaceHouses(SampleWorldType& world) {
    const struct {
        int32_t Type;
        float X, Z;
        WorldVec Front;
    } houses[] = {
        {VillageHouseType, 50, 18.5f, {-1, 0, 0}},        // the trader's, its door behind him
        {VillageCottageType, 52, -6, {0, 0, 1}},          // south of the square, facing it
        {VillageHouseType, 38, 31, {1, 0, 0}},            // north-west, by the hens
        {VillageCottageType, 90, 16, {-1, 0, 0}},         // east, past the way to the pond
        {VillageFlatHouseType, FlatX, FlatZ, {0, 0, 1}},  // the ladder's, facing the pond
    };
    for (const auto& h : houses) PlaceSampleObject(world, h.Type, h.X, h.Z).Direction = h.Front;
    PlaceSampleObject(world, VillageWellType, 60, 12);
}

}  // namespace

static const bool HouseModelsAdded =
    AddSampleMaker({SampleOrderCatalogueModels + 2, "village houses and well", AddHouseModels});
static const bool HousesPlaced =
    AddSampleMaker({SampleOrderPlacement + 2, "village houses placed", PlaceHouses});
