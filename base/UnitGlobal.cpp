/*
 * Puts shared global state back to its start values, defines the player group's records and looks
 * up character records by stored index. ResetGlobalState runs the resets of all the groups in
 * turn. For the player there are two depths: ResetPlayerGroup renews every record, while
 * ResetPlayerRecords keeps the panels and parts of the vehicle and pointer state.
 */
#include "base/UnitGlobal.h"

#include <algorithm>
#include <iterator>

void ResetGlobals() {
    for (SaveSlotType& slot : SaveSlots) slot = SaveSlotType{};
    for (TopScoreItemType& score : TopScores) score = TopScoreItemType{};
    for (MessageLineType& line : MessageList) line = MessageLineType{};
    MessageFade = 0;

    DeviceReady = WorldLoaded = QuitRequested = TerminateRequested = GameEnded = GameInProgress = GameJustLoaded =
        false;
    ProgramMode = 0;
    TimeScale = 1.0f;
    LastFrameTime = 0;
    FrameCounter = 0;

    std::fill(std::begin(KeyDownTable), std::end(KeyDownTable), false);
    std::fill(std::begin(KeyPressTaken), std::end(KeyPressTaken), false);
    for (std::string& name : KeyNameTable) name.clear();
    LastKey = 0;
    MouseButton = MouseClickCount = 0;
    MouseX = MouseY = CursorHomeX = CursorHomeY = 0;
    ClickConsumed = false;
    ScreenWidth = ScreenHeight = 0;
    CameraDistance = 2.0f * 0.2f;

    // The list holds addresses, so the loop clears the globals themselves and not copies. A folder
    // variable left out of it would keep its old path through a reset.
    for (std::string* folder :
         {&ProgramFolder, &DataFolder, &MapFolder, &MenuFolder, &MeshFolder, &ScriptFolder, &SoundFolder,
          &MovieFolder, &TextureFolder, &SaveFolder, &DataSaveFolder, &UserBaseFolder, &UserFolder, &UserSaveFolder,
          &MeshGrassFolder, &MeshModelFolder, &MeshFXFolder, &MeshSkyFolder, &MeshSystemFolder, &TextureGrassFolder,
          &TextureGroundFolder, &TextureShadeFolder, &TextureModelFolder, &TextureFXFolder, &TextureSkyFolder,
          &TextureSystemFolder})
        folder->clear();
    AppFolderName = "AppFolder";

    ResetTickAndMenuState();
}

void ResetGlobalState() {
    ResetWorldTables();
    ResetCatalogues();
    ResetScriptTables();
    ResetGlobals();
    ResetPlayerGroup();
    ResetPlayerState();
    ResetSystemSettings();
}

// ---- The player group (UnitGlobal_Player.h) ----------------------------------------
// Defined here: a file of its own would regroup every batch of the unity build, and some
// files whose private names clash would then share a batch.

PoseStateType PlayerPose;
int32_t PlayerInstance = -1;
PlayerMoveType PlayerMove;
PlayerVehicleType PlayerVehicle;
PlayerPanelsType PlayerPanels;
PlayerPointerType PlayerPointer;
PlayerFishingType PlayerFishing;

void ResetPlayerRecords() {
    PlayerPose = PoseStateType{};
    // Set after the record is renewed, which would overwrite them: the player faces along +Z with
    // +Y up. ResetPlayerGroup leaves the type's own start values instead.
    PlayerPose.Forward = Vector3(0, 0, 1);
    PlayerPose.Up = Vector3(0, 1, 0);
    PlayerMove = PlayerMoveType{};
    // Only these two vehicle fields are cleared; the others carry over, as do PlayerInstance and
    // PlayerPanels.
    PlayerVehicle.SteerSpeed = 0;
    PlayerVehicle.Climb = 0;
    PlayerFishing = PlayerFishingType{};
    PlayerPointer.HoverObject = -1;
    PlayerPointer.HoverShift = PlayerPointer.HoverCtrl = PlayerPointer.HoverAlt = false;
    PlayerPointer.OverMenuEntry = 0;
}

void ResetPlayerGroup() {
    PlayerPose = PoseStateType{};
    PlayerInstance = -1;
    PlayerMove = PlayerMoveType{};
    PlayerVehicle = PlayerVehicleType{};
    PlayerPanels = PlayerPanelsType{};
    PlayerPointer = PlayerPointerType{};
    PlayerFishing = PlayerFishingType{};
}

// Touches only these two fields, so a trade partner set in the same record stays.
void ClearItemInHand() {
    PlayerPanels.InventoryMode = 0;
    PlayerPanels.InventoryShownItem = -1;
}

CharacterItemType* PlayerRecord() {
    // The lower bound is tested before the cast to size_t, where a negative index would turn into
    // a huge one. The pointer leads into the list itself, so fetch it again after the list changes
    // size.
    if (PlayerCharacter < 0 || PlayerCharacter >= int32_t(CharacterList.size())) return nullptr;
    return &CharacterList[size_t(PlayerCharacter)];
}

CharacterItemType* TradePartnerRecord() {
    const int32_t row = PlayerPanels.TradePartner;
    if (row < 0 || row >= int32_t(MapCharacterList.size())) return nullptr;
    // Two steps: the partner is a row of MapCharacterList, and that row names a row of
    // CharacterList. If partner 2 has Character 7, the result is CharacterList[7]. Each index is
    // checked by itself, since a valid map row can still hold a character out of range.
    const int32_t character = MapCharacterList[size_t(row)].Character;
    if (character < 0 || character >= int32_t(CharacterList.size())) return nullptr;
    return &CharacterList[size_t(character)];
}
