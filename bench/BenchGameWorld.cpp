/*
 * Fills the game's global tables with busy scenes and times whole game updates over them. Models,
 * ways, objects and characters are appended to the shared lists, and what refers to them is a row
 * number, so ways must exist before anything is set walking on them. A scene record keeps the rows
 * of its movers and flights, which lets the timing loop restart those that have stopped. The crowd
 * is instead copied before timing and put back at intervals. After rows are added or moved in
 * bulk, the matching grid is rebuilt.
 */
#include "BenchGameWorld.h"

#include "BenchSampleWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitUtils.h"
#include "core/UnitFrame.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "script/UnitWays.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"
#include "world/UnitTerrain.h"

namespace {

constexpr int32_t RingPoints = 24;
constexpr float RingFirstRadius = 6, RingStep = 4, LaneStep = 10;
// The 23 columns 4 apart span 22 * 4 = 88, which is twice the half width, so the grid is centred
// in x. Change these values together.
constexpr float CrowdSpacing = 4, CrowdHalfWidth = 44;
constexpr int32_t CrowdColumns = 23;

MeshType UprightPart(const char* name, int32_t parent) {
    MeshType part;
    part.Name = name;
    part.Parent = parent;
    part.Direction = Vector3(0, 0, 1);
    part.Up = Vector3(0, 1, 0);
    return part;
}

// The returned row stays good only until the library is reset or reordered.
int32_t AddModel(MeshDataType&& model) {
    model.Resident = true;
    Mesh.ModelLibrary.push_back(std::move(model));
    return int32_t(Mesh.ModelLibrary.size()) - 1;
}

// A height not above NoGroundHeight means there is no ground at the place, and the caller's
// fallback is used.
float GroundOr(float x, float z, float fallback) {
    const float g = GetGroundHeight(x, z);
    return g > NoGroundHeight ? g : fallback;
}

// The caller passes the name already in upper case, since only the list's side is converted. The
// first match wins; -1 means none.
int32_t FindCharacterNamed(const std::string& upperName) {
    for (size_t i = 0; i < CharacterList.size(); ++i)
        if (UpperCase(CharacterList[i].Name) == upperName) return int32_t(i);
    return -1;
}

// The ways go after the forward ways the world has (before the reversed copies, which the
// table build makes again for all); returns the first one's row.
int32_t AppendForwardWays(std::vector<GroundWayType>&& ways) {
    // Rows 0 to ForwardWayHigh are the forward ways: a high of 4 keeps five rows, -1 keeps none.
    // The clamp keeps a high beyond the list from growing it. New ways take over the rows of the
    // old reversed copies, so an index to a reversed way held from before no longer fits, while
    // forward indices do.
    const size_t forward = size_t(std::clamp<int64_t>(int64_t(ForwardWayHigh) + 1, 0, int64_t(WayList.size())));
    WayList.resize(forward);
    for (GroundWayType& way : ways) {
        // A way's Id is its own row, so it is set just before the way is added.
        way.Id = int32_t(WayList.size());
        WayList.push_back(std::move(way));
    }
    ForwardWayHigh = BuildWayTable(WayList);
    return int32_t(forward);
}

}  // namespace

// The one animation set has a length but no tracks, so it has time to run through but no keys that
// move the root.
int32_t AddAnimatedBenchModel(const char* name) {
    MeshDataType m;
    m.Name = name;
    m.Parts.Parts.push_back(UprightPart("Root", -1));
    AnimationSetType set;
    set.Length = 40;
    set.Speed = 1;
    m.Animations.push_back(set);
    const float bounds[6] = {-0.5f, 0.5f, 0, 1, -1, 1};
    std::copy(std::begin(bounds), std::end(bounds), m.Bounds);
    return AddModel(std::move(m));
}

// The named part is a child of the root (row 0) and sits 6 above it.
int32_t AddPartBenchModel(const char* name, const char* partName) {
    MeshDataType m;
    m.Name = name;
    MeshType part = UprightPart(partName, 0);
    part.Position = Vector3(0, 6, 0);
    m.Parts.Parts = {UprightPart("Root", -1), part};
    return AddModel(std::move(m));
}

// The new objects fill `count` rows from the returned one on. Their height is the centre's, not
// the ground's. `dress` runs after the placing and may override it; if it draws from the same
// generator, it also shifts the places of later objects. The object grid is left for the caller to
// rebuild.
int32_t ScatterObjects(int32_t count, const Vector3Type& centre, float spread, std::mt19937& random,
                       const ObjectDresser& dress) {
    std::uniform_real_distribution<float> across(-spread, spread);
    const int32_t first = int32_t(MapObjectList.size());
    for (int32_t i = 0; i < count; ++i) {
        MapObjectItemType o;
        const float x = centre.x + across(random), z = centre.z + across(random);
        o.Position = Vector3(x, centre.y, z);
        o.Direction = Vector3(0, 0, 1);
        o.Up = Vector3(0, 1, 0);
        if (dress) dress(o, i);
        MapObjectList.push_back(o);
    }
    return first;
}

int32_t AddRingWays(const Vector3Type& centre, int32_t count) {
    std::vector<GroundWayType> rings;
    for (int32_t w = 0; w < count; ++w) {
        GroundWayType way;
        way.Name = "Ring" + std::to_string(w);
        const float radius = RingFirstRadius + RingStep * float(w);
        // The loop includes RingPoints itself, so a ring has 25 points and the last falls on the
        // first, closing the circle. Point 0 lies on the +z side; ring 3 has the radius 6 + 4 * 3
        // = 18.
        for (int32_t p = 0; p <= RingPoints; ++p) {
            const float a = float(p) / float(RingPoints) * 6.2831853f;
            WayPointType point;
            point.Position = Vector3(centre.x + radius * std::sin(a), centre.y, centre.z + radius * std::cos(a));
            way.Points.push_back(point);
        }
        rings.push_back(std::move(way));
    }
    return AppendForwardWays(std::move(rings));
}

// Lanes run along +x with points 10 apart and lie side by side 10 apart in z. A lane of 40 points
// is 390 long.
int32_t AddLaneWays(const Vector3Type& start, int32_t count, int32_t points) {
    std::vector<GroundWayType> lanes;
    for (int32_t w = 0; w < count; ++w) {
        GroundWayType way;
        way.Name = "Lane" + std::to_string(w);
        for (int32_t p = 0; p < points; ++p) {
            WayPointType point;
            point.Position = Vector3(start.x + LaneStep * float(p), start.y, start.z + LaneStep * float(w));
            point.UserNumber = p;
            way.Points.push_back(point);
        }
        lanes.push_back(std::move(way));
    }
    return AppendForwardWays(std::move(lanes));
}

// `point` is the one the object heads for, and it is placed on the point before, so `point` must
// be at least 1. A way or point outside the lists leaves the object unchanged.
void StartObjectOnWay(MapObjectItemType& o, int32_t way, int32_t point, int32_t lane) {
    if (way < 0 || way >= int32_t(WayList.size()) || point < 1 ||
        point >= int32_t(WayList[size_t(way)].Points.size()))
        return;
    // Lane 0 moves at 1.0 and lane 9 at 3.7. Speed and target speed are equal, so there is nothing
    // to accelerate to.
    const float speed = 1.0f + 0.3f * float(lane);
    o.WayIndex = way;
    o.WayPointIndex = point;
    o.WaySpeed = speed;
    o.WayTargetSpeed = o.WayBaseTargetSpeed = speed;
    o.WayAcceleration = 0;
    o.SegmentDistance = o.SegmentPosition = 0;
    o.Position = WayList[size_t(way)].Points[size_t(point - 1)].Position;
    o.HeightOffset = 0;
}

// The object starts 2 up and always rises at first, since the vertical speed is drawn from 2 to 6.
// The sideways speeds lie between -3 and 3.
void ThrowObject(MapObjectItemType& o, std::mt19937& random) {
    std::uniform_real_distribution<float> across(-3, 3), up(2, 6);
    o.Thrown = 1;
    o.HeightOffset = 2;
    o.FlightVelocity = Vector3(across(random), up(random), across(random));
}

// Appends the types, lanes and objects, then sets some of the objects moving. The scene should
// have at least as many objects as movers, or the stride becomes 0 and all movers share one row.
// With no movers or no flights the loop is not entered, so nothing is divided by zero.
void AddObjectScene(ObjectSceneType& scene) {
    constexpr int32_t LaneCount = 10, LanePoints = 40;
    const int32_t model = AddAnimatedBenchModel("crate");
    GroundSoundItemType roll;
    roll.Name = "Roll";
    roll.Placement = 1;
    roll.MaxDistance = 60;
    GroundSoundList.push_back(roll);
    const int32_t rollRow = int32_t(GroundSoundList.size()) - 1;
    const int32_t firstType = int32_t(GroundObjectList.size());
    for (int32_t t = 0; t < 4; ++t) {
        ObjectItemType type;
        type.Name = "Crate" + std::to_string(t);
        type.Models = {model};
        type.LodDistances = {40.0f + 10.0f * float(t)};
        // Only the first of the four types has a work animation; their LOD distances run 40, 50,
        // 60, 70.
        type.WorkAnimation = t == 0 ? 0 : -1;
        type.MoveSounds = {rollRow, rollRow, rollRow, rollRow};
        GroundObjectList.push_back(type);
    }
    // From this corner the ten lanes cover x from -200 to 190 and z from -45 to 45 about the
    // centre.
    scene.FirstWay = AddLaneWays(VectorAdd(scene.Centre, Vector3(-200, 0, -45)), LaneCount, LanePoints);

    std::mt19937 random(scene.Seed);
    std::uniform_int_distribution<int32_t> kind(0, 3);
    const int32_t first = ScatterObjects(scene.Objects, scene.Centre, scene.Spread, random,
                                         [&](MapObjectItemType& o, int32_t i) {
                                             o.ObjectType = o.DisplayType = firstType + kind(random);
                                             o.Animation = 0;
                                             o.AnimationSpeed = 1;
                                             o.AnimationDirection = 1;
                                             o.AnimationLoop = uint8_t(i % 2);
                                             o.FadeLevel = uint8_t(i % 3 == 0 ? 255 : 1);
                                         });
    // The active list gets the movers first and the flights after them, in the order of MoverRows
    // and FlightRows. RestartObjectScene finds their entries by that order.
    scene.FirstActive = int32_t(ActiveObjectList.size());
    scene.MoverRows.clear();
    scene.FlightRows.clear();
    for (int32_t m = 0; m < scene.Movers; ++m) {
        const int32_t row = first + m * (scene.Objects / scene.Movers);
        const int32_t lane = m % LaneCount;
        // Every ten movers the starting point moves on by two: mover 23 takes lane 3 and heads for
        // point 5. From mover 200 on the point would be 41, beyond the 40 of a lane, and the
        // object stays where it was scattered.
        StartObjectOnWay(MapObjectList[size_t(row)], scene.FirstWay + lane, 1 + 2 * (m / LaneCount), lane);
        scene.MoverRows.push_back(row);
        ActiveObjectList.push_back({1, row});
    }
    for (int32_t f = 0; f < scene.Flights; ++f) {
        // The 7 shifts the flights off the first row, which is a mover's. With 8 or more objects
        // to a flight the last row still falls inside the scatter.
        const int32_t row = first + f * (scene.Objects / scene.Flights) + 7;
        ThrowObject(MapObjectList[size_t(row)], random);
        scene.FlightRows.push_back(row);
        ActiveObjectList.push_back({1, row});
    }
    // Putting movers on their lanes changed positions, so the grid is built only now.
    RebuildObjectGrid();
}

// Does for objects already placed what AddObjectScene does for its own, but without flights, and
// leaves objects not chosen as they are.
void StartPlacedMovers(ObjectSceneType& scene) {
    constexpr int32_t LaneCount = 10, LanePoints = 40;
    scene.FirstWay = AddLaneWays(VectorAdd(scene.Centre, Vector3(-200, 0, -45)), LaneCount, LanePoints);
    scene.FirstActive = int32_t(ActiveObjectList.size());
    scene.MoverRows.clear();
    scene.FlightRows.clear();
    const int32_t objects = int32_t(MapObjectList.size());
    for (int32_t m = 0; m < scene.Movers && m < objects; ++m) {
        // Rows are taken from the end of the list backwards: 1,000 objects and 100 movers give
        // 999, 989 and so on down to 9. The stride is at least 1, so with fewer objects than
        // movers each object is used once.
        const int32_t row = objects - 1 - m * std::max(1, objects / std::max(1, scene.Movers));
        const int32_t lane = m % LaneCount;
        StartObjectOnWay(MapObjectList[size_t(row)], scene.FirstWay + lane, 1 + 2 * (m / LaneCount), lane);
        scene.MoverRows.push_back(row);
        ActiveObjectList.push_back({1, row});
    }
    RebuildObjectGrid();
}

// Sets stopped movers and landed flights going again and returns how many. It relies on
// ActiveObjectList still holding the scene's entries where they were added.
int32_t RestartObjectScene(const ObjectSceneType& scene, std::mt19937& random) {
    constexpr int32_t LaneCount = 10;
    int32_t restarted = 0;
    const size_t active = size_t(scene.FirstActive);
    for (size_t m = 0; m < scene.MoverRows.size(); ++m) {
        MapObjectItemType& o = MapObjectList[size_t(scene.MoverRows[m])];
        // A mover that still has a way and a speed is left alone.
        if (o.WayIndex >= 0 && o.WaySpeed > 0) continue;
        const int32_t lane = int32_t(m) % LaneCount;
        // A restart begins at the lane's first point, wherever the mover first started.
        StartObjectOnWay(o, scene.FirstWay + lane, 1, lane);
        ActiveObjectList[active + m].Active = 1;
        ++restarted;
    }
    for (size_t f = 0; f < scene.FlightRows.size(); ++f) {
        MapObjectItemType& o = MapObjectList[size_t(scene.FlightRows[f])];
        if (o.Thrown) continue;
        ThrowObject(o, random);
        ActiveObjectList[active + scene.MoverRows.size() + f].Active = 1;
        ++restarted;
    }
    return restarted;
}

namespace {

// The crowd's i-th member, at map row `placed`: walking a way, in a behaviour mode or idle by
// its number (CrowdType). Shooting (mode 1) faces its target, the character placed before it.
void DressCrowdMember(CharacterItemType& c, int32_t i, int32_t placed, const CrowdType& crowd) {
    const int32_t modes[5] = {1, 4, 6, 7, 8};
    if (i < crowd.WayWalkers) {
        c.Way = crowd.FirstWay + i % crowd.WayCount;
        // Walkers are dealt out over the ways in turn, each round two points further on: with 4
        // ways, walker 9 gets the second way and point 4. Up to 13 walkers to a ring stay within
        // its points 0 to 24.
        c.WayPoint = (i / crowd.WayCount) * 2;
        c.WalkAction = ActionWalkF;
    } else if (i < crowd.WayWalkers + crowd.InModes) {
        c.ScriptedAction = modes[i % 5];
        c.Control.AiParam1 = c.ScriptedAction == 4 ? 1000.0f : c.ScriptedAction == 8 ? 20.0f : 0.0f;
        c.Control.AiFlag = 1;
        c.AiMode = c.ScriptedAction == 4 || c.ScriptedAction == 8 ? 0 : 1;
        // The member in map row 0 has nobody before it, and its target comes out as -1, the value
        // for none.
        c.AiTarget = c.AiMode == 1 ? placed - 1 : -1;
        c.HeldWeaponClass = WeaponClassRifle;
        c.WeaponDrawn = c.ScriptedAction == 1;
        c.ShotInterval = 0.5f;
        c.ShotCountdownStart = 3;
        c.EventFarDist = 4;
    }
}

// The crowd's i-th member's place on its grid about the centre, every other one facing +z.
void PlaceCrowdMember(CharacterInstanceType& row, int32_t i, const Vector3Type& centre) {
    // Member 0 stands at the corner (-44, -44) from the centre, member 22 at +44 in x, and member
    // 23 starts the next line at z -40.
    const float x = centre.x - CrowdHalfWidth + CrowdSpacing * float(i % CrowdColumns),
                z = centre.z - CrowdHalfWidth + CrowdSpacing * float(i / CrowdColumns);
    // The previous position is set too, so the first update sees no jump from the old place.
    row.Pose.Position = row.Pose.PreviousPosition = Vector3(x, GroundOr(x, z, centre.y), z);
    row.Pose.Forward = i % 2 ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
    row.Pose.Up = Vector3(0, 1, 0);
    row.CellX = GetCellX(x, z);
    row.CellY = GetCellY(x, z);
}

}  // namespace

// Returns false and adds nothing when there is no knight to copy. FirstWay in `crowd` must already
// point at the ways when there are walkers.
bool AddKnightCrowd(const Vector3Type& centre, const CrowdType& crowd) {
    const int32_t knight = FindCharacterNamed("KNIGHT");
    if (knight < 0) return false;
    // This has to be a copy: CharacterList grows in the loop, and a reference into it could be
    // left dangling.
    const CharacterItemType model = CharacterList[size_t(knight)];
    for (int32_t i = 0; i < crowd.Size; ++i) {
        CharacterItemType c = model;
        c.Name = "KNIGHT" + std::to_string(i);
        // The size before the row is added is the map row this member is about to get.
        DressCrowdMember(c, i, int32_t(MapCharacterList.size()), crowd);
        CharacterList.push_back(c);
        CharacterInstanceType row;
        row.Character = int32_t(CharacterList.size()) - 1;
        PlaceCrowdMember(row, i, centre);
        MapCharacterList.push_back(row);
    }
    RebuildCharacterGrid();
    return true;
}

// Turns characters already on the map into the crowd, skipping the player and rows without a valid
// character. The result is less than WayWalkers + InModes when the map has too few.
int32_t DressPlacedCrowd(const Vector3Type& centre, CrowdType& crowd) {
    crowd.FirstWay = AddRingWays(centre, crowd.WayCount);
    int32_t dressed = 0;
    for (int32_t placed = 0; placed < int32_t(MapCharacterList.size()); ++placed) {
        if (dressed == crowd.WayWalkers + crowd.InModes) break;
        CharacterInstanceType& row = MapCharacterList[size_t(placed)];
        if (placed == PlayerInstance || row.Character < 0 || row.Character >= int32_t(CharacterList.size()))
            continue;
        DressCrowdMember(CharacterList[size_t(row.Character)], dressed, placed, crowd);
        PlaceCrowdMember(row, dressed, centre);
        ++dressed;
    }
    RebuildCharacterGrid();
    return dressed;
}

bool AddKnightCrowdOnRings(const Vector3Type& centre, CrowdType& crowd) {
    // Checked before the ways are added, so a failure leaves the way list as it was.
    if (FindCharacterNamed("KNIGHT") < 0) return false;
    crowd.FirstWay = AddRingWays(centre, crowd.WayCount);
    return AddKnightCrowd(centre, crowd);
}

CrowdedSampleType StartCrowdedSample(const std::string& name) {
    CrowdedSampleType world;
    world.Root = CopySampleWorld(name);
    ResetForSampleStart(world.Root);
    LoadGameData();
    world.Centre = PlayerPose.Position;
    world.Ready = AddKnightCrowdOnRings(world.Centre, world.Crowd);
    // When Ready is false the sample world has already been ended here, and the caller must not
    // end it again.
    if (!world.Ready) EndSampleWorld(world.Root);
    return world;
}

CrowdCopyType CopyCrowd() { return {CharacterList, MapCharacterList}; }

// Brings back both tables whole, the player's row included, so characters added since the copy
// disappear. Ways, objects and PlayerPose are not touched.
void PutCrowdBack(const CrowdCopyType& copy) {
    CharacterList = copy.Characters;
    MapCharacterList = copy.Rows;
    RebuildCharacterGrid();
}

// Goes over the whole character list, not just the crowd. A shooting character is in mode 1 and so
// is counted under InModes as well.
CrowdCountType CountCrowd() {
    CrowdCountType n;
    for (const CharacterItemType& c : CharacterList) {
        n.OnWays += c.Way >= 0;
        n.InModes += c.ScriptedAction >= 1 && c.ScriptedAction <= 8;
        n.Shooting += c.ScriptedAction == 1 && c.WeaponDrawn;
    }
    return n;
}

void PutPlayerAt(float x, float z, float lookX, float lookZ) {
    const Vector3Type at = Vector3(x, GroundOr(x, z, PlayerPose.Position.y), z);
    Vector3Type look = Vector3(lookX - x, 0, lookZ - z);
    // A look point straight at the player's own place gives a zero vector, which has no direction;
    // +z is used then.
    look = VectorLength(look) > 0 ? VectorNormalize(look) : Vector3(0, 0, 1);
    PlayerPose.Position = PlayerPose.PreviousPosition = at;
    PlayerPose.Forward = look;
    PlayerPose.Up = Vector3(0, 1, 0);
    // The player's place is held in PlayerPose and in the player's map row. Both are set, and the
    // cell follows the row.
    if (PlayerInstance >= 0 && PlayerInstance < int32_t(MapCharacterList.size())) {
        CharacterInstanceType& row = MapCharacterList[size_t(PlayerInstance)];
        row.Pose.Position = row.Pose.PreviousPosition = at;
        row.Pose.Forward = look;
        SetCharacterCell(PlayerInstance, at);
    }
    // Level, a little down onto the player from behind: as the camera follows a walk.
    const Vector3Type view = VectorNormalize(Vector3(look.x, -0.25f, look.z));
    Camera.SetCameraDirection(view, {0, 1, 0});
    // Called once the player's pose and the view direction are both in place.
    UpdateCamera(/*keepHeight=*/false, CameraDistance);
}

// Only UpdateGame is timed. While the clock is stopped, halted objects are restarted, so the load
// does not fade over a long run.
void TimeCrowdedUpdates(benchmark::State& state, const ObjectSceneType& movers) {
    constexpr int32_t RestoreEvery = 300, ClearEffectsEvery = 30;
    const CrowdCopyType copy = CopyCrowd();
    std::mt19937 random(3);
    int64_t n = 0;
    for (auto _ : state) {
        UpdateGame();
        benchmark::ClobberMemory();
        state.PauseTiming();
        RestartObjectScene(movers, random);
        // The count goes up here, once per frame, and the test for the crowd below uses the new
        // value. Effects are cleared at frames 30, 60 and so on, the crowd put back at 300, 600.
        if (++n % ClearEffectsEvery == 0) {
            MapFXList.clear();
            RebuildFXGrid();
        }
        if (n % RestoreEvery == 0) PutCrowdBack(copy);
        state.ResumeTiming();
    }
    // The counters describe the scene after the last frame, which shows whether the crowd and
    // movers were still busy.
    const CrowdCountType count = CountCrowd();
    int32_t running = 0;
    for (const int32_t row : movers.MoverRows) running += MapObjectList[size_t(row)].WayIndex >= 0;
    state.counters["characters"] = double(MapCharacterList.size());
    state.counters["on ways"] = count.OnWays;
    state.counters["in modes"] = count.InModes;
    state.counters["shooting"] = count.Shooting;
    state.counters["objects"] = double(MapObjectList.size());
    state.counters["objects on ways"] = running;
    state.SetItemsProcessed(state.iterations());
}

// Three untimed updates let the game settle before the state is checked. On false the benchmark is
// already marked as skipped, and the caller should return without timing.
bool StartCrowdedUpdates(benchmark::State& state, const Vector3Type& centre) {
    HelpSuppressed = true;
    PutPlayerAt(centre.x, centre.z, centre.x, centre.z + 10);
    TimeScale = 1;
    for (int i = 0; i < 3; ++i) UpdateGame();
    if (ProgramMode == ProgramModeRunning && !MainMenuShown && !ScriptMenuShown && !GameEnded) return true;
    state.SkipWithError("the game does not run its world update");
    return false;
}
