// The player controller and the state of it that the tick, the world services and the
// renderer read.
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitGlobal_Map.h"

extern int32_t PlayerInstance;       // the MapCharacterList row of the player's character, -1 none
extern PoseStateType PlayerPose;     // written by the player controller
extern Vector3Type& PlayerPosition;  // PlayerPose.Position
extern uint8_t& PlayerAction;        // PlayerPose.Action

extern int32_t MovedObject;  // map object moved along with the player, -1 none
extern float SteerSpeed;     // the steered object's speed; the mouse steering turns it less when fast
extern int32_t MainObject;   // the object the player is in, -1 none
extern bool InventoryShown, ExchangeShown, StatisticsShown, QuestPanelShown;
extern uint8_t InventoryMode;
extern int32_t InventoryScroll, InventorySelected, InventoryShownItem;
extern int32_t ExchangeScroll, ExchangeSelected, StatisticsScroll, QuestLogScroll;
extern int32_t TradePartner;   // MapCharacterList row, -1 none
extern uint8_t UseTargetKind;  // 0 none
extern std::string UseTargetName;
extern Vector3Type UseTargetPoint;
extern bool PlayerRunning;
extern float WalkImpulse;  // 0..1, the mouse-driven walk of WALKSPEEDMODE 1
extern int32_t CursorOver;
extern bool FishingRodEquipped;  // the player's fishing rod is in hand
extern bool FishingActive;
extern int32_t FishingState;
struct BaitPositionType {
    Vector3Type Position, Direction, Up;
};
extern BaitPositionType BaitPosition;
extern int32_t HookedAnimal;  // the MapAnimalList row on the line, -1 none
extern float LineTension;     // above 1 the line breaks

// The controller's words that saved games keep beside the named state, in their file order.
struct PlayerControlWordsType {
    int32_t BeforePose[2] = {};  // the two words before the pose
    uint8_t PoseByte = 0;        // the byte after the pose
    int32_t Word = 0;            // after the two inventory words
    uint8_t UseTargetByte = 0;   // the byte after UseTarget
};
extern PlayerControlWordsType PlayerControlWords;
struct FishingWordsType {  // the fishing state around FishingState, in file order
    uint8_t Bytes[2] = {};
    Vector3Type Vectors[3];
    int32_t Word = 0;
    Vector3Type FishVector;  // kept by the animal update
    uint32_t FishWord = 0;
    uint32_t LastWord = 0;
};
extern FishingWordsType FishingWords;

// The player's start state after the character list loads: the pose at the origin facing
// +z, running on, no fishing.
void ResetPlayerControllerState();

// The per-frame player controller; the tick calls it every frame while ProgramMode is
// 17, also while menus are shown.
void UpdatePlayer(float cameraDistance);
