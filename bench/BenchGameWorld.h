// The one builder of the benchmarks' game worlds, so that every update benchmark measures
// the same kind of crowd, placed objects and ways: a crowd of the bundled sample's knight,
// placed objects scattered about a point, closed rings and straight lanes of way points
// (added after the ways the world already has), objects set running along a way or thrown,
// small resident models, and the player put at a spot of the map looking at another.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/UnitGlobal.h"

namespace benchmark {
class State;
}

// ---- Models ------------------------------------------------------------------------------

// A resident model of one root part, 2 long (bounds x -0.5..0.5, y 0..1, z -1..1) with one
// looping animation 40 frames long: what the contact test and the animation step read.
int32_t AddAnimatedBenchModel(const char* name);
// A resident model of a root and one empty part of the given name 6 above the root.
int32_t AddPartBenchModel(const char* name, const char* partName);

// ---- Placed objects ----------------------------------------------------------------------

// `count` objects at even random spots of the square of half-width `spread` about `centre`
// (on the centre's height), facing +z and upright; `dress` (may be empty) sets each one's
// type and anything else before it is placed, given its number from 0. The object grid is
// not rebuilt. Returns the first new row.
using ObjectDresser = std::function<void(MapObjectItemType& object, int32_t number)>;
int32_t ScatterObjects(int32_t count, const Vector3Type& centre, float spread, std::mt19937& random,
                       const ObjectDresser& dress);

// ---- Ways --------------------------------------------------------------------------------

// The way adders put their ways after the world's forward ways and build the way table
// again (the reversed copies after all of them).
// `count` closed rings of 24 points around `centre`, 6 units out and 4 more each; returns
// the first new way's row.
int32_t AddRingWays(const Vector3Type& centre, int32_t count);
// `count` straight lanes of `points` points 10 apart running +x from `start`, the lanes 10
// apart along +z; point p of each carries user number p. Returns the first new way's row.
int32_t AddLaneWays(const Vector3Type& start, int32_t count, int32_t points);

// The object runs along way `way` heading for `point` from the point before it, at a speed
// of its own lane's (1 + 0.3 x `lane`), so the movers of one lane keep their spacing.
void StartObjectOnWay(MapObjectItemType& object, int32_t way, int32_t point, int32_t lane);
// The object flies as thrown, 2 above its place, at a random velocity.
void ThrowObject(MapObjectItemType& object, std::mt19937& random);

// ---- A scene of moving objects ----------------------------------------------------------

// Placed objects about a point, of four object types added for it (crates of the animated
// model above, one of them working, their LOD at 40 to 70, rolling with a move sound added
// for them): every third one faded in, every second looping its animation; Movers of them
// (every Objects / Movers-th) running along ten lanes of 40 points starting 200 west and 45
// south of the centre, 20 apart on a lane, and Flights of them flying as thrown; all of those
// active. The object grid is rebuilt.
struct ObjectSceneType {
    Vector3Type Centre;
    int32_t Objects = 5000, Movers = 200, Flights = 50;
    float Spread = 120;  // half-width of the square the objects stand in
    uint32_t Seed = 7;
    // Filled by AddObjectScene:
    std::vector<int32_t> MoverRows, FlightRows;
    int32_t FirstWay = -1, FirstActive = -1;
};
void AddObjectScene(ObjectSceneType& scene);
// Movers of the objects the map has placed already: scene.Movers rows spread over the object
// table, from its end, running along ten lanes of 40 points as above (Objects, Flights and
// Spread are not used). The object grid is rebuilt.
void StartPlacedMovers(ObjectSceneType& scene);
// Movers that reached their lane's end and flights that landed are set going again, so
// that every frame has the same work; returns how many.
int32_t RestartObjectScene(const ObjectSceneType& scene, std::mt19937& random);

// ---- The crowd ---------------------------------------------------------------------------

struct CrowdType {
    int32_t Size = 500;        // copies of the knight on a 23-wide grid 4 apart about the centre
    int32_t WayWalkers = 100;  // the first ones walk the ways from FirstWay on
    int32_t FirstWay = 0;
    int32_t WayCount = 10;
    // The next ones are in behaviour modes, a fifth each shooting (with a rifle, drawn),
    // walking a distance, following, facing and wandering; the rest stand idle.
    int32_t InModes = 50;
};
// Adds the crowd to the character catalogue and the map and rebuilds the character grid;
// false (nothing added) when the world has no character named "KNIGHT".
bool AddKnightCrowd(const Vector3Type& centre, const CrowdType& crowd);
// The characters the map has placed (the player left out) dressed as the crowd's first ones:
// crowd.WayCount rings about the centre (their first row into crowd.FirstWay), then the first
// WayWalkers walking them and the next InModes in modes, all moved onto the crowd's grid about
// the centre; the rest stay where they stand. Returns how many were dressed.
int32_t DressPlacedCrowd(const Vector3Type& centre, CrowdType& crowd);
// The crowd with rings of its own to walk: crowd.WayCount rings about the centre (their first
// row goes into crowd.FirstWay), then the crowd as above.
bool AddKnightCrowdOnRings(const Vector3Type& centre, CrowdType& crowd);

// The characters as they stand, to put back between timed runs (outside the timing) so that
// the ways and modes never run out.
struct CrowdCopyType {
    std::vector<CharacterItemType> Characters;
    std::vector<CharacterInstanceType> Rows;
};
CrowdCopyType CopyCrowd();
void PutCrowdBack(const CrowdCopyType& copy);  // the character grid is rebuilt

// The bundled sample world copied under `name` and started headless (BenchSampleWorld.h),
// with the crowd on rings of its own about the player's start. Without a knight in the
// sample the world is ended again and Ready stays false.
struct CrowdedSampleType {
    std::filesystem::path Root;
    Vector3Type Centre;  // the player's start
    CrowdType Crowd;     // 500, 100 of them on ten rings, 50 in modes
    bool Ready = false;
};
CrowdedSampleType StartCrowdedSample(const std::string& name);

// How many characters walk a way, are in a behaviour mode, and of those shoot.
struct CrowdCountType {
    int32_t OnWays = 0, InModes = 0, Shooting = 0;
};
CrowdCountType CountCrowd();

// ---- The timed update ---------------------------------------------------------------------

// UpdateGame timed tick by tick on a world with a crowd and movers set going. Between ticks,
// outside the timing: movers at their lane's end start again; every 30 ticks the muzzle
// flashes and shot lines go (the renderer ages them away within a second) and every 300 the
// crowd is put back as it stood at the start, so that the ways and modes never run out. The
// counters say how many walk ways, are in modes and shoot, and how many movers still run.
void TimeCrowdedUpdates(benchmark::State& state, const ObjectSceneType& movers);
// Before it: the guide's welcome over, the player at the centre looking 10 units along +z, the
// clock at normal speed and three ticks of first-frame work (loaded flags, first sounds); false
// (and the benchmark skipped) when the game does not then run its world update.
bool StartCrowdedUpdates(benchmark::State& state, const Vector3Type& centre);

// ---- The player --------------------------------------------------------------------------

// The player stands on the ground at (x, z), looking level at (lookX, lookZ) with the camera
// behind, off any way.
void PutPlayerAt(float x, float z, float lookX, float lookZ);
