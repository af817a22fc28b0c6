// The player controller and the state of it that the tick, the world services and the
// renderer read. UpdatePlayer runs once a frame while the game runs (also while menus are
// shown): camera-only frames, the panel and menu keys, the guide's arrival, one open
// panel, the menu and strategy picks, the conversation, the weapon keys and fishing, and
// on foot the action choice, the animation, the movement and the use of things.
//
// Saved games keep the controller's words named below in the places of the file that hold
// them (PlayerControlWords, FishingWords); nothing here has an unsaved twin.
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitGlobal_Map.h"

extern int32_t PlayerInstance;       // the MapCharacterList row of the player's character, -1 none
extern PoseStateType PlayerPose;     // written by the player controller
extern Vector3Type& PlayerPosition;  // PlayerPose.Position
extern uint8_t& PlayerAction;        // PlayerPose.Action

extern int32_t MovedObject;  // map object moved along with the player (the steered object), -1 none
extern float SteerSpeed;     // the steered object's speed; the mouse steering turns it less when fast
extern int32_t MainObject;   // the object the player is in, -1 none
// The vehicle's words beside MainObject (game/UnitVehicle.h): the flag is set while the
// vehicle stands against ground or an object above its depth limit (its last move was
// refused), its speed in units a frame along its heading (negative backward) and its
// steering in radians a frame; SteerClimb is the steered object's climb in units a frame.
extern bool MainObjectFlag;
extern float VehicleSpeed, VehicleSteer, SteerClimb;
extern bool InventoryShown, ExchangeShown, StatisticsShown, QuestPanelShown;
// 1 while an inventory item is held ready for use (InventoryShownItem its row); 0 none.
extern uint8_t InventoryMode;
extern int32_t InventoryScroll, InventorySelected, InventoryShownItem;
// Holds the inventory panel within an inventory of `rows` rows: the scroll on the start of
// a five-slot row between 0 and the row holding the last item, the selection -1 when it
// lies past the last item. Every change that shortens the inventory calls it.
void ClampInventoryPanel(int32_t rows);
void ClearItemInHand();  // InventoryMode 0, InventoryShownItem -1
extern int32_t ExchangeScroll, ExchangeSelected, StatisticsScroll, QuestLogScroll;
extern int32_t TradePartner;   // MapCharacterList row whose character the exchange panel shows, -1 none
extern uint8_t UseTargetKind;  // 0 none
extern std::string UseTargetName;
extern Vector3Type UseTargetPoint;
extern float WalkImpulse;  // 0..1, the mouse-driven walk of WALKSPEEDMODE 1
extern int32_t CursorOver;  // 1 while the cursor is over a 2D-menu entry this frame
extern bool FishingRodEquipped;  // the player's fishing rod is in hand
extern bool FishingActive;       // the line is out
extern int32_t FishingState;     // 1 the bait flies, 2 it is in the water, 3 a fish is hooked
struct BaitPositionType {
    Vector3Type Position;
    Vector3Type Direction;  // the bait's heading
    Vector3Type Up;         // its side, square to the heading and the pull
};
extern BaitPositionType BaitPosition;
extern int32_t HookedAnimal;  // the MapAnimalList row on the line, -1 none
extern float LineTension;     // above 1 the line breaks

// The strategy view's hover: the map object under the cursor last frame (-1 none) and the
// modifier keys held then.
extern int32_t StrategyHoverObject;
extern bool StrategyHoverShift, StrategyHoverCtrl, StrategyHoverAlt;

// The controller's words that saved games keep beside the named state, in their file order.
struct PlayerControlWordsType {
    float SpeedFactor = 1;      // PlayerSpeedFactor, the first word before the pose
    int32_t SecondWord = 0;     // the second word before the pose, kept as read
    bool BelowGround = false;   // the byte after the pose
    bool Running = true;        // PlayerRunning, the word after the two inventory words
    uint8_t UseTargetByte = 0;  // the byte after UseTarget
};
extern PlayerControlWordsType PlayerControlWords;
extern float& PlayerSpeedFactor;  // slope and water factor of the last on-foot frame, 0.5..1
extern bool& BelowGround;         // the player is more than 1.5 below the terrain
extern bool& PlayerRunning;       // the player runs (RunMode); Caps Lock toggles it
// The fishing state around FishingState, in file order: the two bytes before it are
// FishingRodEquipped and FishingActive, the vectors after BaitPosition its Direction and
// Up and then BaitVelocity.
struct FishingWordsType {
    Vector3Type BaitVelocity;
    float ReelSpeed = 0;  // 0..1, grows while the left button is held
    Vector3Type FishVector;  // kept by the animal update
    uint32_t FishWord = 0;
    int32_t ReelSoundLevel = 0;  // 0..9, the last tension level whose reel sound played
};
extern FishingWordsType FishingWords;

// The player's start state after the character list loads: the pose at the origin facing
// +z, running on, no fishing.
void ResetPlayerControllerState();

struct CharacterItemType;
// The character whose goods the exchange panel shows: that of TradePartner's row; nullptr
// while the row or its character is gone (a stale row counts as none).
CharacterItemType* TradePartnerRecord();

// The guide holds the player back until it is suppressed; a world without a guide ("HELP"
// not placed, or a row gone stale) has nothing to wait for.
bool GuideSuppressed();

// Clears a key's KeyDownTable mark, as a key that acted once (a code outside the table: nothing).
void ReleaseKey(int32_t code);
// The first equipped weapon item of the class in the player's hand raises its EVENT_SHOW
// (show) or EVENT_HIDE, as the player's character; the player's animation restarts.
void ShowWeaponItem(bool show);

// The per-frame player controller; the tick calls it every frame while ProgramMode is
// 17, also while menus are shown.
void UpdatePlayer(float cameraDistance);
