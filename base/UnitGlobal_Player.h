// The world data model, player group: the state of the person's character that the player
// controller writes and the world services, the renderer, the scripts and the saved game
// read. One record per concern; the controller's routines stay in game/UnitPlayer.h.
//
// Saved games keep the pose, the walk, the panels' switches and scrolls and the fishing
// through one field list (data/UnitWorldFile_State.cpp); the vehicle, the pointer and the
// placement row are found again by a load.
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitGlobal_Map.h"

extern int32_t PlayerCharacter;   // CharacterList row of the main character
extern PoseStateType PlayerPose;  // written by the player controller
extern int32_t PlayerInstance;    // the MapCharacterList row of the player's character, -1 none

struct PlayerMoveType {        // the walk on foot
    float SpeedFactor = 1;     // slope and water factor of the last on-foot frame, 0.5..1
    int32_t SecondWord = 0;    // the word saved games keep after the factor, kept as read
    bool BelowGround = false;  // the player is more than 1.5 below the terrain
    bool Running = true;       // the player runs (RunMode); Caps Lock toggles it
    float WalkImpulse = 0;     // 0..1, the mouse-driven walk of WALKSPEEDMODE 1
};
extern PlayerMoveType PlayerMove;

// The object the player is in (game/UnitVehicle.h) and the one moved along with the player.
struct PlayerVehicleType {
    int32_t MainObject = -1;  // the map object the player is in, -1 none
    // Set while the vehicle stands against ground or an object above its depth limit (its
    // last move was refused).
    bool Blocked = false;
    float Speed = 0;           // units a frame along its heading, negative backward
    float Steer = 0;           // radians a frame
    int32_t MovedObject = -1;  // map object moved along with the player (the steered object), -1 none
    float SteerSpeed = 0;      // the steered object's speed; the mouse steering turns it less when fast
    float Climb = 0;           // the steered object's climb in units a frame
};
extern PlayerVehicleType PlayerVehicle;

struct PlayerPanelsType {  // the inventory, exchange, statistics and quest panels
    bool InventoryShown = false, ExchangeShown = false, StatisticsShown = false, QuestShown = false;
    uint8_t InventoryMode = 0;        // 1 while an inventory item is held ready for use; 0 none
    int32_t InventoryScroll = 0;      // the first slot shown, on the start of a five-slot row
    int32_t InventorySelected = -1;   // the inventory row picked, -1 none
    int32_t InventoryShownItem = -1;  // the row held ready while InventoryMode is 1, -1 none
    int32_t ExchangeScroll = 0, ExchangeSelected = -1;
    int32_t StatisticsScroll = 0, QuestLogScroll = 0;
    int32_t TradePartner = -1;  // MapCharacterList row whose character the exchange panel shows, -1 none
};
extern PlayerPanelsType PlayerPanels;
// The player's start state after the character list loads: the pose at the origin facing
// +z, running on, no fishing; of the vehicle only the steering's speed and climb, of the
// pointer only the hover and the menu entry.
void ResetPlayerRecords();
// Every record above as at program start, before any character list: no character row, the
// pose all zero. ResetGlobalState runs it.
void ResetPlayerGroup();

void ClearItemInHand();  // InventoryMode 0, InventoryShownItem -1
struct CharacterItemType;
// The character whose goods the exchange panel shows: that of TradePartner's row; nullptr
// while the row or its character is gone (a stale row counts as none).
CharacterItemType* TradePartnerRecord();
// The player's character: CharacterList's row PlayerCharacter; nullptr when it names no row.
CharacterItemType* PlayerRecord();

struct PlayerPointerType {      // what the cursor names this frame
    uint8_t UseTargetKind = 0;  // 0 none
    std::string UseTargetName;
    Vector3Type UseTargetPoint;
    int32_t OverMenuEntry = 0;  // 1 while the cursor is over a 2D-menu entry this frame
    // The strategy view's hover: the map object under the cursor last frame (-1 none) and
    // the modifier keys held then.
    int32_t HoverObject = -1;
    bool HoverShift = false, HoverCtrl = false, HoverAlt = false;
};
extern PlayerPointerType PlayerPointer;

struct BaitPositionType {
    Vector3Type Position;
    Vector3Type Direction;  // the bait's heading
    Vector3Type Up;         // its side, square to the heading and the pull
};
struct PlayerFishingType {
    bool RodEquipped = false;  // the player's fishing rod is in hand
    bool Active = false;       // the line is out
    int32_t State = 0;         // 1 the bait flies, 2 it is in the water, 3 a fish is hooked
    BaitPositionType Bait;
    Vector3Type BaitVelocity;
    float ReelSpeed = 0;         // 0..1, grows while the left button is held
    int32_t HookedAnimal = -1;   // the MapAnimalList row on the line, -1 none
    Vector3Type FishVector;      // the hooked fish's escape direction, kept by the animal update
    uint32_t FishWord = 0;       // the fish's pull timer, a float kept as its bits
    float LineTension = 0;       // above 1 the line breaks
    int32_t ReelSoundLevel = 0;  // 0..9, the last tension level whose reel sound played
};
extern PlayerFishingType PlayerFishing;
