// The sample world's effects, walls and way movers: a quad model for every effect kind
// (textured with the "Fire", "FireB" and "Smoke" pictures; the shot tracers a thin streak)
// and one effect of each kind
// in a row south of the camp; two stone walls and two hand carts whose hidden "Clip_01"
// and "Clip_02" parts are what moves, shots and picks test; the ways: "Lane" along the path
// with both carts standing on it, "Ring" around the camp fire and the one-point "Post". The object rows are
// in tools/sample/Data/GroundObjectList.txt (types 6 and 7).
#include "tools/sample_data/SampleWorld.h"

#include <utility>

#include "tools/writers/RecordWriter.h"

namespace {

constexpr int32_t WallType = 6, CartType = 7;

// An upright square of the given size facing -z, standing on its lower edge or centred.
std::vector<PartFileVertexType> UprightQuad(float size, bool centred) {
    const float h = size / 2, y0 = centred ? -h : 0, y1 = centred ? h : size;
    const PartFileVertexType q[4] = {{-h, y0, 0, 0, 0, -1, 0, 1},
                                     {h, y0, 0, 0, 0, -1, 1, 1},
                                     {h, y1, 0, 0, 0, -1, 1, 0},
                                     {-h, y1, 0, 0, 0, -1, 0, 0}};
    std::vector<PartFileVertexType> v;
    for (int k : {0, 1, 2, 0, 2, 3}) v.push_back(q[k]);  // counter-clockwise seen from the front
    return v;
}

// Two thin quads crossed along +z from the origin, both faces of each.
std::vector<PartFileVertexType> Streak(float length, float width) {
    const float h = width / 2;
    const PartFileVertexType flat[4] = {{-h, 0, 0, 0, 1, 0, 0, 1}, {h, 0, 0, 0, 1, 0, 1, 1},
                                        {h, 0, length, 0, 1, 0, 1, 0}, {-h, 0, length, 0, 1, 0, 0, 0}};
    const PartFileVertexType upright[4] = {{0, -h, 0, 1, 0, 0, 0, 1}, {0, h, 0, 1, 0, 0, 1, 1},
                                           {0, h, length, 1, 0, 0, 1, 0}, {0, -h, length, 1, 0, 0, 0, 0}};
    std::vector<PartFileVertexType> v;
    for (const auto* q : {flat, upright})
        for (int k : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}) v.push_back(q[k]);
    return v;
}

void AddEffectModels(SampleWorldType& world) {
    const fs::path fx = world.Data / "Mesh" / "FX";
    // The mesh names of the effect kinds (Fire01 is the catalogue models' own).
    const struct {
        const char* Mesh;
        const char* Texture;
        bool Centred;
    } models[] = {{"Smoke01", "Smoke00", true}, {"Shock01", "Smoke00", true},
                  {"Blow01", "FireB00", true},  {"Blow02", "Smoke00", true},   {"Gruzy01", "Smoke00", true},
                  {"Hit01", "FireB00", true},
                  {"Hit02", "FireB00", true}};
    for (const auto& m : models)
        AddModelFile(world.Files, fx, m.Mesh,
                     SampleModel(world.Files, fx, m.Mesh, {{"Quad", m.Texture, UprightQuad(1, m.Centred)}}));
    // The muzzle flash, drawn at the muzzle across the shot at size 1: a hand's breadth of fire.
    AddModelFile(world.Files, fx, "Shot01",
                 SampleModel(world.Files, fx, "Shot01", {{"Quad", "FireB00", UprightQuad(0.15f, /*centred=*/true)}}));
    // The trails the guide arrives in: 21 of them about him, sinking fast, each scaled 4 x 6 by
    // its kind and drawn opaque in the kind's blue. So each is a thin white streak (a quad the
    // kind's size would stand as a wall before the camera), rising from its foot.
    std::vector<PartFileVertexType> trail = UprightQuad(0.25f, /*centred=*/false);
    for (PartFileVertexType& v : trail) v.X *= 0.12f;
    AddModelFile(world.Files, fx, "Smuga01", SampleModel(world.Files, fx, "Smuga01", {{"Quad", "Trail00", trail}}));
    // The shots' tracers (the player's Line01, the characters' Line02) are drawn along the
    // shot in their kind's colour, blended by their picture's alpha, for the one frame of the
    // shot: a thin streak from the muzzle, seen from any side, on an opaque white picture of
    // the effects' own ("Tracer00": the name "White" is the engine's built-in white, which is
    // wholly transparent). A camera behind the shooter looks along the shot, so a short streak
    // would stay behind the shooter's own body (or, in the zoom view, under the sight's cross):
    // it reaches out thirty paces, toward what was aimed at. The game scales the two line
    // models as it loads them (Line01 eight times every way, Line02 four times across and
    // eight along) and the characters' tracer is spawned at half size, so the models are
    // made that much smaller: scaled up, each streak is two hundredths of a unit across, a
    // thin line even where it starts just under the sighting eye (made as wide as these
    // numbers before the scaling, it was a broad wedge from the bottom of the view).
    world.Files.push_back({world.Data / "Texture" / "Med" / "FX" / "Tracer00.bmp",
                           Tile(8, 8, 0xFFFFFFFFu, 0xFFFFFFFFu)});
    constexpr float TracerLength = 30, TracerWidth = 0.02f;
    const struct {
        const char* Name;
        float Across, Along;  // the load's scale times the spawned size
    } lines[] = {{"Line01", 8, 8}, {"Line02", 4 * 0.5f, 8 * 0.5f}};
    for (const auto& line : lines)
        AddModelFile(world.Files, fx, line.Name,
                     SampleModel(world.Files, fx, line.Name,
                                 {{"Streak", "Tracer00", Streak(TracerLength / line.Along, TracerWidth / line.Across)}}));

    const fs::path mesh = world.Data / "Mesh";
    // A wall 4 long, 2.5 high; its clip parts a little larger, so walkers stop short of it.
    AddModelFile(world.Files, mesh, "Wall01",
                 SampleModel(world.Files, mesh, "Wall01",
                             {{"Stones", "Rock01", Box(4, 2.5f, 0.6f)},
                              {"Clip_01", "Rock01", Box(4.2f, 2.6f, 0.8f)},
                              {"Clip_02", "Rock01", Box(4.2f, 2.6f, 0.8f)}}));
    // A hand cart 2 long, its length along z (the way movers measure it there).
    AddModelFile(world.Files, mesh, "Cart01",
                 SampleModel(world.Files, mesh, "Cart01",
                             {{"Box", "Bark01", Box(1.2f, 0.8f, 2, 0.4f)},
                              {"Clip_01", "Bark01", Box(1.3f, 1.2f, 2.1f)},
                              {"Clip_02", "Bark01", Box(1.3f, 1.2f, 2.1f)}}));
}

void AddEffectsAndMovers(SampleWorldType& world) {
    // One effect of each kind but FIRE01 (the camp fire), 3 apart, south of the camp.
    const struct {
        int32_t Id;
        float Size;
    } kinds[] = {{102, 1},    {111, 1}, {112, 1},    {113, 1},    {121, 1},    {131, 0.1f},
                 {132, 0.1f}, {141, 1}, {142, 0.5f}, {143, 0.5f}, {144, 0.5f}, {151, 1},
                 {152, 1},    {161, 1}, {162, 1},    {171, 1}};
    float x = -24;
    for (const auto& k : kinds) {
        WorldEffectDesc& e = PlaceSampleEffect(world, k.Id, x, -16);
        e.Size = k.Size;
        x += 3;
    }
    // Two walls west of the camp.
    PlaceSampleObject(world, WallType, -18, 6).Direction = {1, 0, 0};
    PlaceSampleObject(world, WallType, -18, -2).Direction = {1, 0, 0};

    // The way "Lane" runs north along x = 12 through points numbered 1 to 8; both carts stand
    // on it, facing north.
    std::vector<std::string> way = {"// way, name, id; point, position, handle in, handle out",
                                    "WAY, Lane, 1"};
    for (int32_t i = 0; i < 8; ++i) {
        const float z = -20.0f + float(i) * 6, y = SampleGroundHeight(12, z);
        way.push_back("POINT, 12, " + std::to_string(y) + ", " + std::to_string(z) + ", 0, 0, 0, 0, 0, 0, " +
                      std::to_string(i + 1));  // numbered 1 to 8, for the carts' point variable
    }
    // "Ring" circles the camp fire through four numbered points whose handles the file gives
    // (a quarter circle's, so the curve stays round); "Post" is one point at the statue.
    way.push_back("WAY, Ring, 2");
    const float radius = 10, handle = 0.5523f * radius;  // the cubic's quarter-circle handle
    const float ring[][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int32_t i = 0; i < 4; ++i) {
        const float cx = ring[i][0], cz = ring[i][1], x = 6 + radius * cx, z = 3 + radius * cz;
        const std::string in = std::to_string(cz * handle) + ", 0, " + std::to_string(-cx * handle);
        const std::string out = std::to_string(-cz * handle) + ", 0, " + std::to_string(cx * handle);
        way.push_back("POINT, " + std::to_string(x) + ", " + std::to_string(SampleGroundHeight(x, z)) + ", " +
                      std::to_string(z) + ", " + in + ", " + out + ", " + std::to_string(i + 1));
    }
    way.push_back("WAY, Post, 3");
    way.push_back("POINT, 0, " + std::to_string(SampleGroundHeight(0, 24)) + ", 24, 0, 0, 0, 0, 0, 0");
    world.Files.push_back({world.Data / "Script" / "Way.scr", ScrambleRecords(way)});
    for (const float z : {-14.0f, -6.0f}) PlaceSampleObject(world, CartType, 12, z);
}

}  // namespace

static const bool EffectModelsAdded =
    AddSampleMaker({SampleOrderCatalogueModels + 1, "effect, wall and cart models", AddEffectModels});
static const bool EffectsAdded =
    AddSampleMaker({SampleOrderPlacement + 1, "effects, walls and way movers", AddEffectsAndMovers});
