#include "game/UnitPlayer.h"

// The player controller's state, at its start values.
PoseStateType PlayerPose;
Vector3Type& PlayerPosition = PlayerPose.Position;
uint8_t& PlayerAction = PlayerPose.Action;
int32_t MovedObject = -1;
float SteerSpeed = 0;
int32_t MainObject = -1;
bool InventoryShown = false, ExchangeShown = false, StatisticsShown = false, QuestPanelShown = false;
uint8_t InventoryMode = 0;
int32_t InventoryScroll = 0, InventorySelected = -1, InventoryShownItem = -1;
int32_t ExchangeScroll = 0, ExchangeSelected = -1, StatisticsScroll = 0, QuestLogScroll = 0;
int32_t TradePartner = -1;
uint8_t UseTargetKind = 0;
std::string UseTargetName;
Vector3Type UseTargetPoint;
bool PlayerRunning = false;
float WalkImpulse = 0;
int32_t PlayerInstance = -1;
int32_t CursorOver = 0;
bool FishingRodEquipped = false;
bool FishingActive = false;
int32_t FishingState = 0;
BaitPositionType BaitPosition;
int32_t HookedAnimal = -1;
float LineTension = 0;
PlayerControlWordsType PlayerControlWords;
FishingWordsType FishingWords;

// The controller's own words of this reset (the hooked animal and its fishing and
// controller words) come with the controller.
void ResetPlayerControllerState() {
    PlayerPose = PoseStateType{};
    PlayerPose.Forward = Vector3(0, 0, 1);
    PlayerPose.Up = Vector3(0, 1, 0);
    PlayerRunning = true;
    SteerSpeed = 0;
    FishingRodEquipped = false;
    FishingActive = false;
    FishingState = 0;
    HookedAnimal = -1;
    LineTension = 0;
    PlayerControlWords = PlayerControlWordsType{};
    FishingWords = FishingWordsType{};
}
