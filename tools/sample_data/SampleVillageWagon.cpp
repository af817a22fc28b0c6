// The village's vehicle: a farm wagon the player drives (object kind 8), parked north of the
// square facing north with its drive clear ahead. Its seat is part 1 of its model, where the
// player rides (part 1 of the frame its skeleton gives); the nine drive animations turn its wheels the way it
// goes and lean its bed into a turn. Its row is in tools/sample/Data/GroundObjectList.txt (type 23); its
// script "VillageWagon.scr" lets it run on the village's ground and puts the driver who gets
// out on the ground beside the seat (the unseen step, type 29), from where the walk goes on.
#include "tools/sample_data/SampleVillage.h"
#include "tools/sample_data/SampleVillageShapes.h"
#include "tools/sample_data/SampleWorld.h"

#include <cmath>
#include <string>

namespace {

constexpr float WheelRadius = 0.42f, WheelX = 0.88f, WheelZ = 0.85f;
constexpr float Lean = 0.07f;               // radians the bed leans into a turn
constexpr float TurnLength = 40;            // frames of one turn of the wheels
constexpr int32_t KeysPerTurn = 8;          // keys of a wheel's turn, so it turns evenly
const Vector3Type SeatAt{0, 1.02f, WagonSeatAhead};  // the seat's top, where the driver's feet go

struct WheelType {
    const char* Name;
    float Side;  // -1 the left (west when parked), 1 the right
    float Ahead;
};
const WheelType Wheels[] = {{"WheelFL", -1, 1}, {"WheelFR", 1, 1}, {"WheelBL", -1, -1}, {"WheelBR", 1, -1}};

// A spoked wheel round the x axis: a rim of 12 sides and two crossed spokes outside it, so
// that its turning shows.
std::vector<PartFileVertexType> Wheel() {
    std::vector<PartFileVertexType> v =
        Moved(TurnedOntoX(Cylinder(WheelRadius, 0.1f, /*segments=*/12, /*tile=*/0.6f)), -0.05f, 0, 0);
    for (const float side : {-1.0f, 1.0f}) {
        v = Joined(
            {v, Moved(Box(0.03f, 2 * WheelRadius - 0.04f, 0.07f, -WheelRadius + 0.02f), side * 0.065f, 0, 0),
             Moved(Box(0.03f, 0.07f, 2 * WheelRadius - 0.04f, -0.035f), side * 0.065f, 0, 0)});
    }
    return v;
}

std::vector<PartFileVertexType> Bed() {
    return Joined({Box(1.5f, 0.14f, 2.5f, 0.5f),                        // the floor
                   Moved(Box(0.08f, 0.4f, 2.5f, 0.64f), -0.71f, 0, 0),  // the sides
                   Moved(Box(0.08f, 0.4f, 2.5f, 0.64f), 0.71f, 0, 0),
                   Moved(Box(1.5f, 0.4f, 0.08f, 0.64f), 0, 0, -1.21f),               // the tail board
                   Moved(Box(1.9f, 0.1f, 0.1f, WheelRadius - 0.05f), 0, 0, WheelZ),  // the axles
                   Moved(Box(1.9f, 0.1f, 0.1f, WheelRadius - 0.05f), 0, 0, -WheelZ),
                   Moved(Box(0.08f, 0.08f, 1.4f, 0.45f), -0.3f, 0, 1.9f),  // the shafts
                   Moved(Box(0.08f, 0.08f, 1.4f, 0.45f), 0.3f, 0, 1.9f)});
}

// A key of a part at rest at `at`: a wheel turned by `spin` about x (rolling forward for a
// growing angle), or the bed leaned by `lean` about z.
ModelFileKeyType Key(float time, const Vector3Type& at, float spin, float lean) {
    ModelFileKeyType k;
    k.Time = time;
    k.Position = at;
    if (spin != 0) {
        k.Direction = {0, -std::sin(spin), std::cos(spin)};
        k.Up = {0, std::cos(spin), std::sin(spin)};
    } else {
        k.Up = {-std::sin(lean), std::cos(lean), 0};
    }
    return k;
}

// One drive animation: each wheel makes `turns[side]` turns a cycle (left side, right side;
// negative backward), the bed leans by `lean`.
ModelFileSetType DriveSet(const char* name, float left, float right, float lean, const ModelFileType& model) {
    ModelFileSetType set;
    set.Name = name;
    set.Length = TurnLength;
    for (size_t p = 1; p < model.Parts.size(); ++p) {
        const ModelFilePartType& part = model.Parts[p];
        ModelFileTrackType track{part.Name, int32_t(p), {}};
        float turns = 0, leaning = 0;
        for (const WheelType& w : Wheels)
            if (part.Name == w.Name) turns = w.Side < 0 ? left : right;
        if (part.Name == "Bed") leaning = lean;
        for (int32_t k = 0; k <= KeysPerTurn; ++k) {
            const float share = float(k) / float(KeysPerTurn);
            track.Keys.push_back(Key(share * TurnLength, part.Position, 2 * Pi * turns * share, leaning));
        }
        set.Tracks.push_back(track);
    }
    return set;
}

void AddWagonModel(SampleWorldType& world) {
    const fs::path mesh = world.Data / "Mesh";
    std::vector<SamplePartType> parts = {
        {"Seat", "VillageWood",
         Tiled(Joined({Box(1.3f, 0.12f, 0.45f, -0.12f),  // the bench, its legs, its back
                       Box(1.2f, 0.27f, 0.3f, -0.38f), Moved(Box(1.3f, 0.4f, 0.08f, -0.12f), 0, 0, -0.22f)}),
               1.5f)},
        {"Bed", "VillageWood", Tiled(Bed(), 1.5f)}};
    for (const WheelType& w : Wheels) parts.push_back({w.Name, "VillageWheel", Wheel()});
    ModelFileType model = SampleModel(world.Files, mesh, "VillageWagon01", parts);
    model.Parts[1].Position = SeatAt;
    for (size_t p = 0; p < std::size(Wheels); ++p)
        model.Parts[3 + p].Position = {Wheels[p].Side * WheelX, WheelRadius, Wheels[p].Ahead * WheelZ};
    // Still; forward and back; turning in place (the wheels of each side opposite); turning
    // on the move forward and back.
    model.Animations = {DriveSet("DriveS", 0, 0, 0, model),
                        DriveSet("DriveF", 1, 1, 0, model),
                        DriveSet("DriveB", -1, -1, 0, model),
                        DriveSet("DriveL", -0.5f, 0.5f, Lean, model),
                        DriveSet("DriveR", 0.5f, -0.5f, -Lean, model),
                        DriveSet("DriveFL", 0.7f, 1, Lean, model),
                        DriveSet("DriveFR", 1, 0.7f, -Lean, model),
                        DriveSet("DriveBL", -0.7f, -1, Lean, model),
                        DriveSet("DriveBR", -1, -0.7f, -Lean, model)};
    // The type's frame, from its skeleton: the seat is its part 1.
    ModelFilePartType root, seat;
    root.Name = "Root";
    seat.Name = "Seat";
    seat.Position = SeatAt;
    model.Bones = {root, seat};
    AddModelFile(world.Files, mesh, "VillageWagon01", model);
    world.Files.push_back({world.Data / "Texture" / "Med" / "Model" / "VillageWheel.bmp",
                           Tile(64, 64, 0xFF5A3C20u, 0xFF3A2614u)});
}

void PlaceWagon(SampleWorldType& world) {
    PlaceSampleObject(world, VillageWagonType, WagonX, WagonZ).Direction = {0, 0, 1};
    // The driver's step, on the ground beside the seat; the wagon's script takes it along
    // once the wagon is first driven, and puts the driver there on getting out.
    PlaceSampleObject(world, VillageWagonStepType, WagonX - WagonStepAside, WagonZ + WagonSeatAhead).Direction = {0, 0, 1};
}

}  // namespace

static const bool WagonModelAdded =
    AddSampleMaker({SampleOrderCatalogueModels + 2, "village wagon", AddWagonModel});
static const bool WagonPlaced =
    AddSampleMaker({SampleOrderPlacement + 2, "village wagon placed", PlaceWagon});
