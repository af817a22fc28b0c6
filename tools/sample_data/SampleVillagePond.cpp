// The fish of the pond, the jetty on its south bank that one fishes from, and the fishing
// rod on the bank at the jetty's foot: trout swimming north of the jetty's end, where a line
// cast north from it lands and comes back. Their row is GroundAnimalList 10 in
// tools/sample/Data, their script "Trout.scr"; a catch gives the food item named "Trout"
// (GroundItemList 24, which reads the same script file: the animal takes its header, the
// item its use, which eats it). The row gives a trout little strength (0.005 minutes: on the
// line it fights hard only for its first few seconds, then tires and comes in) and half the
// usual strain on the line, so that a reel held on while a fresh trout swims away seldom
// breaks it.
#include "tools/sample_data/SampleVillage.h"
#include "tools/sample_data/SampleVillageShapes.h"
#include "tools/sample_data/SampleWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr float FishDepth = -1.7f;  // under the water level (-1), over the pond's floor there

// The height of the terrain grid's corner at (x, z), both on the grid's lines (the pond dug
// in by now).
float CornerHeight(const SampleWorldType& world, int32_t x, int32_t z) {
    const int32_t half = SampleMapCells / 2 * SampleCellSize;
    const size_t column = size_t((x + half) / SampleCellSize), row = size_t((half - z) / SampleCellSize);
    return world.Map.Heights[row * size_t(SampleMapCells + 1) + column];
}

void AddFish(SampleWorldType& world) {
    world.Files.push_back({world.Data / "Texture" / "Med" / "Model" / "VillageTrout.bmp",
                           Tile(32, 32, 0xFF8C9C88u, 0xFF4C5C50u)});
    AddSampleAnimalRig(
        world, "VillageTrout01", "VillageTrout",
        Joined({Box(0.12f, 0.16f, 0.5f, -0.08f), Moved(Box(0.03f, 0.18f, 0.14f, -0.09f), 0, 0, -0.3f)}));
    // The caught trout, the food item "Trout" (GroundItemList 24): a fish lying on its side.
    const fs::path model = world.Data / "Mesh" / "Model";
    AddModelFile(world.Files, model, "Trout",
                 SampleModel(world.Files, model, "Trout",
                             {{"Body", "VillageTrout", Box(0.16f, 0.08f, 0.4f)},
                              {"Tail", "VillageTrout", Moved(Box(0.14f, 0.03f, 0.1f), 0, 0, -0.24f)}}));
    // A cast from the jetty's end flies about 17 units before the bait meets the water, and
    // the reeled bait comes straight back to the end: the trout lie across that way, in rows
    // 4, 8 and 12 units out and 3 units apart, so that a cast aimed roughly north passes some
    // within the few units from which a trout turns to a moving bait. Their headings differ:
    // one that faces the bait as it comes meets it head on, one it has passed follows it.
    // Each turns back once 10 units from its home, which lies 6 units farther out than where
    // it starts: a trout that followed a bait in to the jetty and did not bite heads back out
    // into the way of the next cast, rather than staying under the end where no cast reaches.
    constexpr float HomeFarther = 6;
    const float fish[][4] = {
        {-3, 4, 0, 1}, {0, 4, 1, 0.3f}, {3, 4, -1, 0.3f},    // x and z from the jetty's end,
        {-3, 8, 0.3f, -1}, {0, 8, 0, 1}, {3, 8, 1, 0.3f},    // then the heading's x and z
        {-3, 12, -1, 0.3f}, {0, 12, 0.3f, -1}, {3, 12, 0, 1},
    };
    for (const auto& f : fish) {
        const float x = JettyX + f[0], z = JettyEndZ + f[1], length = std::hypot(f[2], f[3]);
        WorldAnimalDesc& a = world.Map.Content.Animals.emplace_back();
        a.TypeId = VillageFishId;
        a.Position = {x, FishDepth, z};
        a.Home = {x, FishDepth, z + HomeFarther};
        a.Heading = {f[2] / length, 0, f[3] / length};
        a.SecondByte = a.Active = 1;  // enabled and controlled: it swims
        a.CellColumn = SampleCellColumn(x);
        a.CellRow = SampleCellRow(z);
    }
}

// The jetty: a plank deck on posts that reach down into the pond's floor, with a rail along
// each side and one across the end. The side rails begin on the bank's top, just past the
// rod, and follow the bank's slope down to the deck, so that one who walks on north from the
// rod walks between them from the first step. Each rail is a top bar at the hand and a
// board below it. Built in the jetty's own frame: the deck's top at 0, the deck's landward
// end at z 0, its end toward +z.
//
// What a walker meets and stands on is the hidden part "Clip_01" (the walker's move test and
// the support under his feet take it in place of the drawn parts): the deck, and each rail
// as a block reaching RailBlock out from the rail's inner face. A step is tested along a ray
// from half a unit behind the walker, and a face met from behind does not count: by thin
// rails, one who had come along a rail aslant, so near it that the point half a unit behind
// him lay beyond it, met its far face on every step away from it (sideways, or turned
// toward the middle) and stood fast until he backed up. Within a block that point stays
// inside the rail, and every step away from it is free; a step into it stops as a rail
// does. The drawn rails are marked "#C", out of the camera's test: the camera behind a
// walker close by a rail was brought in by the thin bars to his own head, low and inside
// him, the bank's grass all that was seen; it now keeps its distance, seeing past the bars.
constexpr float RailBlock = 0.9f, RailBlockBelow = 0.6f, RailBlockAbove = 1.2f;
//
// The side rails' first stretch, RailFlare long from their landward end, flares out by
// RailFlareOut: one who came back up along a rail and turned toward the village (south and a
// little west or east) before he had passed its end walked into it, aslant, where it stood
// beside him out of the view ahead, and the arrow key away from it was not the one he took
// it for. The flare turns away from him more than the village does: there he walks on.
constexpr float RailFlare = 1.5f, RailFlareOut = 0.8f;

// A bar of a rail from (x0, z0) to (x1, z1), its underside rising from y0 to y1 on the way,
// `width` across and `height` tall, its faces turned outward.
std::vector<PartFileVertexType> RailBar(float x0, float z0, float y0, float x1, float z1, float y1,
                                        float width, float height) {
    const float along = std::hypot(x1 - x0, z1 - z0), length = std::hypot(along, y1 - y0);
    const Vector3Type ahead{(x1 - x0) / along, 0, (z1 - z0) / along};
    const Vector3Type across{ahead.z, 0, -ahead.x};  // to the bar's right, seen along it
    // Up from the bar's top: across x the bar's axis, over its length.
    const Vector3Type up{-ahead.x * (y1 - y0) / length, along / length, -ahead.z * (y1 - y0) / length};
    const float h = width / 2;
    const Vector3Type a0{x0 - across.x * h, y0, z0 - across.z * h},
        b0{x0 + across.x * h, y0, z0 + across.z * h}, a1{x1 - across.x * h, y1, z1 - across.z * h},
        b1{x1 + across.x * h, y1, z1 + across.z * h};
    const auto raised = [height](Vector3Type p) { return Vector3Type{p.x, p.y + height, p.z}; };
    std::vector<PartFileVertexType> v;
    AddFace(v, {a0, a1, raised(a1), raised(a0)}, {-across.x, 0, -across.z});
    AddFace(v, {b0, raised(b0), raised(b1), b1}, across);
    AddFace(v, {raised(a0), raised(a1), raised(b1), raised(b0)}, up);
    AddFace(v, {a0, b0, b1, a1}, {-up.x, -up.y, -up.z});
    AddFace(v, {a0, raised(a0), raised(b0), b0}, {-ahead.x, 0, -ahead.z});
    AddFace(v, {a1, b1, raised(b1), raised(a1)}, ahead);
    return v;
}

// Where a side rail's inner face stands at z, on the side `sx` (-1 west, 1 east): out at the
// flare by the bank's top, then straight along the jetty.
float RailFace(float sx, float z, float bankZ) {
    return sx * (JettyWidth / 2 + RailFlareOut * std::clamp((bankZ + RailFlare - z) / RailFlare, 0.0f, 1.0f));
}

// A side rail's straight stretches from `bankZ` to `last`: the flare, the rest of the slope
// down to `footZ`, and the deck; a stretch the slope leaves no room for is left out.
std::vector<std::pair<float, float>> RailStretches(float bankZ, float footZ, float last) {
    const float flareEnd = std::min(bankZ + RailFlare, footZ);
    std::vector<std::pair<float, float>> stretches;
    for (const auto& [from, to] :
         {std::pair{bankZ, flareEnd}, std::pair{flareEnd, footZ}, std::pair{footZ, last}})
        if (to > from) stretches.push_back({from, to});
    return stretches;
}

// The rails, from `bankZ` where the ground stands `bankY` over the deck, down the slope to
// `footZ` where the ground meets the deck, then level to the end (`length` from z 0). The
// side rails' first stretch on the bank flares out.
std::vector<PartFileVertexType> JettyRails(float bankZ, float bankY, float footZ, float length) {
    constexpr float Bar = 0.1f, Post = 0.16f, PostDepth = 3.4f;
    constexpr float TopBar = 0.9f, Board = 0.3f, BoardHeight = 0.5f;  // over the ground or deck
    const float end = length + Bar / 2;
    const auto base = [&](float z) { return z >= footZ ? 0.0f : bankY * (footZ - z) / (footZ - bankZ); };
    std::vector<PartFileVertexType> v;
    for (const float sx : {-1.0f, 1.0f}) {
        const auto x = [&](float z) { return RailFace(sx, z, bankZ) + sx * Bar / 2; };
        for (const auto& [from, to] : RailStretches(bankZ, footZ, end + Bar / 2)) {
            v = Joined(
                {v, RailBar(x(from), from, base(from) + TopBar, x(to), to, base(to) + TopBar, Bar, Bar),
                 RailBar(x(from), from, base(from) + Board, x(to), to, base(to) + Board, Bar, BoardHeight)});
        }
        for (float z = bankZ + Post / 2; z < end; z += 2.5f)
            v = Joined(
                {v, Moved(Box(Post, base(z) + PostDepth + TopBar + Bar, Post, -PostDepth), x(z), 0, z)});
        v = Joined({v, Moved(Box(Post, PostDepth + TopBar + Bar, Post, -PostDepth), x(end), 0, end)});
    }
    const float across = JettyWidth + 2 * Bar;
    return Joined({v, Moved(Box(across, Bar, Bar, TopBar), 0, 0, end),
                   Moved(Box(across, BoardHeight, Bar, Board), 0, 0, end)});
}

// The walker's jetty (the part "Clip_01"): the deck, and a block for each rail from its inner
// face outward, from under the ground or deck to over the top bar, following the bank's
// slope and the flare as the rails do. The side blocks run on past the end to meet the end's
// block.
std::vector<PartFileVertexType> JettyClip(const std::vector<PartFileVertexType>& deck, float bankZ, float bankY,
                                          float footZ, float length) {
    const float height = RailBlockBelow + RailBlockAbove;
    const float past = length + RailBlock;
    const auto base = [&](float z) { return z >= footZ ? 0.0f : bankY * (footZ - z) / (footZ - bankZ); };
    std::vector<PartFileVertexType> v = deck;
    for (const float sx : {-1.0f, 1.0f}) {
        const auto x = [&](float z) { return RailFace(sx, z, bankZ) + sx * RailBlock / 2; };
        for (const auto& [from, to] : RailStretches(bankZ, footZ, past))
            v = Joined({v, RailBar(x(from), from, base(from) - RailBlockBelow, x(to), to,
                                   base(to) - RailBlockBelow, RailBlock, height)});
    }
    const float across = JettyWidth + 2 * RailBlock;
    return Joined({v, Moved(Box(across, height, RailBlock, -RailBlockBelow), 0, 0, length + RailBlock / 2)});
}

void AddJetty(SampleWorldType& world) {
    // The ground on the jetty's middle line, a column of the terrain grid: straight from the
    // bank's corner down to the next corner out in the pond (the pond dug in by now).
    static_assert(int32_t(JettyX) % SampleCellSize == 0 && int32_t(FishingRodZ) % SampleCellSize == 0);
    const float bank = CornerHeight(world, int32_t(JettyX), int32_t(FishingRodZ));
    const float out = CornerHeight(world, int32_t(JettyX), int32_t(FishingRodZ) + SampleCellSize);
    const auto ground = [&](float z) { return bank + (out - bank) * (z - FishingRodZ) / float(SampleCellSize); };
    const float foot = FishingRodZ + (JettyDeckHeight - bank) / (out - bank) * float(SampleCellSize);

    const fs::path mesh = world.Data / "Mesh";
    constexpr float Planks = 0.2f, WoodTile = 1.5f;
    const float length = JettyEndZ - JettyStartZ, bankZ = JettyRailsFromZ - JettyStartZ;
    const std::vector<PartFileVertexType> deck = Moved(Box(JettyWidth, Planks, length, -Planks), 0, 0, length / 2);
    const float bankY = ground(JettyRailsFromZ) - JettyDeckHeight, footZ = foot - JettyStartZ;
    const std::vector<PartFileVertexType> rails = JettyRails(bankZ, bankY, footZ, length);
    AddModelFile(world.Files, mesh, "VillageJetty01",
                 SampleModel(world.Files, mesh, "VillageJetty01",
                             {{"Deck", "VillageWood", Tiled(deck, WoodTile)},
                              {"Rails#C", "VillageWood", Tiled(rails, WoodTile)},
                              {"Clip_01", "VillageWood", JettyClip(deck, bankZ, bankY, footZ, length)}}));
    WorldObjectDesc& jetty = PlaceSampleObject(world, VillageJettyType, JettyX, JettyStartZ);
    jetty.Position.y = JettyDeckHeight;
    jetty.Direction = {0, 0, 1};
}

// The fishing rod (GroundItemList 23) on the bank, laid east to west along the water so that
// neither end hangs over the slope down to it. Its place is a corner of the terrain grid
// (the pond dug in by now), on the grid's line east to west, where the ground runs straight
// from corner to corner: it rests halfway between the corner's height and its ends'.
void AddRod(SampleWorldType& world) {
    constexpr int32_t RodItem = 23;
    constexpr float HalfLength = 1.1f;
    static_assert(int32_t(FishingRodX) % SampleCellSize == 0 && int32_t(FishingRodZ) % SampleCellSize == 0);
    const auto corner = [&](int32_t dx) {
        return CornerHeight(world, int32_t(FishingRodX) + dx * SampleCellSize, int32_t(FishingRodZ));
    };
    const float middle = corner(0);
    const float ends =
        middle + (corner(-1) + corner(1) - 2 * middle) / 2 * HalfLength / float(SampleCellSize);
    WorldItemDesc& rod = PlaceSampleItem(world, RodItem, FishingRodX, FishingRodZ);
    rod.Position.y = (middle + ends) / 2;
    rod.Direction = {1, 0, 0};
}

}  // namespace

static const bool JettyAdded = AddSampleMaker({SampleOrderLater + 10, "jetty", AddJetty});
static const bool RodAdded = AddSampleMaker({SampleOrderLater + 10, "fishing rod", AddRod});
static const bool FishAdded = AddSampleMaker({SampleOrderLater + 10, "village fish", AddFish});
