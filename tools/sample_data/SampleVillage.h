// The village east of the camp, between the tree ring and the pond: where its places and
// things stand, so that its makers and the tests that walk it agree. +z is north.
#pragma once

#include <cstdint>

// The village's area, levelled to one height; the ground blends back into the hills over
// VillageBlendWidth beyond it.
constexpr float VillageWest = 28, VillageEast = 100, VillageSouth = -20, VillageNorth = 42;
constexpr float VillageGround = 1.4f;
constexpr float VillageBlendWidth = 14;

// The points the village's people and its visitors use; each stays walkable, with no object
// of the village within VillageClearance of it.
struct VillagePointType {
    const char* Name;
    float X, Z;
};
constexpr VillagePointType VillagePoints[] = {
    {"trader", 44, 16},    {"pick-up", 60, 4}, {"vehicle", 52, 28},
    {"ladder", 66, 24.5f}, {"enemy", 84, 0},   {"fishing", 72, 40},
};
constexpr float VillageClearance = 3;

// The fishing rod lies on the pond's bank north of the fishing spot, a few steps from the
// water's edge (about z 52.5 there), where one who looks for it expects it; a corner of the
// terrain grid.
constexpr float FishingRodX = 72, FishingRodZ = 48;

// The house with the flat roof: its west wall carries the ladder, whose foot stands at the
// ladder point; the player climbs it facing east and steps off onto the roof. A path of
// flagstones runs straight west from the foot, LadderPathLength long, to lead a walker in.
constexpr float LadderFootX = 66, LadderFootZ = 24.5f;
constexpr float FlatRoofHeight = 4.5f;  // the roof's top over the ground
constexpr float LadderPathLength = 7;
// The ladder's foot is marked for the climb at every place where the probe half a unit
// ahead of a walker can be as he comes at the rungs, anywhere across them and a little
// beside them, walking or running at any frame rate: marks along (from the ladder's middle
// towards the wall) and across. The engine takes a mark within 0.2 of the probe, so the
// marks lie closer than that to every such place. One whom a rail stops (aimed at it) stands
// with the probe just past the rails' front; one whom the wall stops, between the rails or
// beside them, with the probe up to a step past the wall; on the way in the probe passes
// over the marks.
constexpr float LadderMarksAlong[] = {0, 0.3f};
constexpr float LadderMarksAcross[] = {-0.4f, -0.2f, 0, 0.2f, 0.4f};

// The jetty on the pond's south bank, straight north of the rod: a plank deck a little over
// the water, from where the bank's slope comes down to it out over deep water, railed along
// both sides and across its end; the side rails run on up the slope to the bank's top just
// past the rod. One who walks on north from the rod is led down onto it and along it and
// stops at the rail at its end, facing the water; a trout reeled in there comes up under the
// end, well within the landing's reach, over water deeper than a hooked fish needs. Its
// deck's middle line, the deck's landward end (sunk in the slope, which the planks come out
// of a step farther on), its end (the end rail's inner face) and the deck's top.
constexpr float JettyX = FishingRodX, JettyStartZ = 52, JettyEndZ = 62;
constexpr float JettyDeckHeight = -0.4f;
constexpr float JettyWidth = 3.0f;                    // between the rails' inner faces
constexpr float JettyRailsFromZ = FishingRodZ + 0.6f;  // where the side rails begin

// The pond's bank: a rim of ground round the water this high, which the wagon's depth limit
// (DEEPLIMIT in "VillageWagon.scr", between the village's ground and the bank) does not let
// it climb, so that a wagon driven at the pond stops on its bank: nothing but its limit
// keeps a vehicle out of ground, the water's included.
constexpr float PondBankHeight = 1.7f;

// The vehicle parked at the vehicle point facing north, with a clear drive ahead of it: its
// front (WagonFront ahead of its position) may move this far north over open ground (the
// pillar by the pond stands west of the drive).
constexpr float WagonX = 52, WagonZ = 28, WagonFront = 2.6f, WagonDrive = 20;
// The ground beside the wagon's seat where its driver gets down (an unseen mark the wagon
// carries): this far to its left (west when parked), level with the seat.
constexpr float WagonStepAside = 1.6f, WagonSeatAhead = 0.55f;

// Catalogue ids of the village: object types, ambient sound rows, the pond's fish.
constexpr int32_t VillageHouseType = 20, VillageCottageType = 21, VillageFlatHouseType = 22,
                  VillageWagonType = 23, VillageWellType = 24, VillageJettyType = 25,
                  VillageWagonStepType = 29;
constexpr int32_t VillageWellSound = 20, VillageHensSound = 21, VillageForgeSound = 22;
constexpr int32_t VillageFishId = 10;
