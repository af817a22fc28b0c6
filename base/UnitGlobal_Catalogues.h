// The world data model, catalogue group: the object, item, animal, sky, ground, sound,
// effect, character and quest definitions filled by the start-up loader. Program start
// leaves every catalogue empty; rows are addressed 0-based and -1 means none.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitGlobal_Script.h"
#include "base/UnitMath.h"

// Level-of-detail front modes hold the mesh engine's MeshFrontType values (face the
// viewer not at all, about the vertical, fully); the data model keeps them as bytes so
// that it does not depend on the mesh engine's header.
using FrontModeByte = uint8_t;

// ---------------------------------------------------------------------------------
// Catalogues (filled by the start-up loader)
// ---------------------------------------------------------------------------------

constexpr int32_t DriveAnimationCount = 9;  // a vehicle's "DriveS" .. "DriveBR"
constexpr int32_t MoveSoundCount = 4;

struct ObjectItemType {  // an object type, a row of GroundObjectList
    std::string Name;
    int32_t TypeNumber = 0;  // the id of the catalogue, by which files and scripts name the type
    std::string DescText;
    bool PartByPart = false;
    uint8_t PartLightModes = 0;
    bool Overburn = true;
    bool DeepTintOn = false;
    float DeepTintDepth = 0;
    uint32_t DeepTintColor = 0;
    bool SolidFlag = false;    // blocks walkers, shots, picks and the camera
    bool SurfaceFlag = false;  // can be stood on
    bool VisibleSwitch = true, VisibleSwitchDefault = true;
    bool EnabledSwitch = true, EnabledSwitchDefault = true;
    uint8_t CastShadow = 0;  // 0..5
    bool CastShadowForcible = true;
    uint8_t DistanceMode = 0;  // test radius: 0 about the object position, 1 about the cell centre
    bool AlwaysVisible = false;
    bool AlwaysRender = false;
    std::vector<int32_t> Models;  // model row per level of detail, nearest first; -1 none
    std::vector<int32_t> ShadowPart;
    std::vector<uint8_t> TintMemo;  // 255 at load
    int32_t FrameModel = -1;
    std::vector<float> LodDistances;
    std::vector<FrontModeByte> FrontModes;
    std::vector<int32_t> LinePart;
    float DescHeight = 0;
    bool DescShow = false;
    uint32_t DescColor = 0xFFFFFFFF;
    bool LightingOn = true;  // LIGHT, OBJECT_LIGHT: parts of the type are lit; kept in saved games
    bool DiffuseAlpha = false;
    float HealthMax = 100, HealthArmor = 0, ThrowFactor = 0;
    bool Collision = false;
    int32_t ClipLayer = 0;
    bool StrategyMode = false;
    bool WaterReflection = false;
    int32_t DrawCount = 0, DrawCount2 = 0, DrawCount3 = 0;  // per frame, zeroed by the renderer
    std::vector<int32_t> ClipParts;
    uint8_t Kind = 0;  // object kind 0..16
    std::string ScriptName;
    ScriptLinesStore Script;  // one block with every earlier type of the same ScriptName
    ScriptVarsStore Vars;
    ScriptCompileMarkType CompileMark;
    EventLineTable<ObjectEventCount> EventLine = NoEventLines<ObjectEventCount>();
    std::vector<int32_t> OverPartLine, UnderPartLine, StepPartLine;  // one per part of the first model
    std::vector<int32_t> OverOutPartLine, UnderOutPartLine, StepOutPartLine;

    // Catalogue columns kept as read, and what the loader derives from the models.
    uint32_t Color = 0;                   // 0x00RRGGBB; kept, nothing reads it
    float Scale = 1;                      // baked into the models at load; 1 afterwards
    bool FirstFlag = false;               // catalogue column 7; kept, nothing reads it
    bool CastsShadow = false;             // the type casts a shadow
    std::vector<std::string> ModelNames;  // model file per level of detail
    float Radius = 0;                     // the largest |x| or |z| bound of the first model
    int32_t UseAnimation = -1;            // "Use" of the first model (vehicles: "DriveS"), -1 none
    int32_t WorkAnimation = -1;           // "Work" of the first model (vehicles: "DriveF"), -1 none
    std::array<int32_t, DriveAnimationCount> DriveAnimations = NoEventLines<DriveAnimationCount>();  // kind 8

    // Values of the script header keywords (start values set by the catalogue loader).
    float SelectionDist = 1;                    // SELECTIONDIST
    float EventNearDist = 0, EventFarDist = 0;  // EVENTNEARDIST, EVENTFARDIST
    uint8_t DistScaleMode = 0;                  // DISTSCALEMODE
    bool Work = false;                          // WORK
    float GravityFactor = 1;                    // GRAVITYFACTOR
    int32_t SoundStep = -1;                     // SOUNDSTEP
    float NewHeightOffset = 0, NewScale = 1;    // taken by newly placed objects of the type
    int32_t NewPart = 1;                        // part selector of newly placed objects
    uint8_t MoveMode = 0;                       // MOVEMODE
    std::array<int32_t, MoveSoundCount> MoveSounds = NoEventLines<MoveSoundCount>();  // GroundSoundList rows
    float DeepLimit = 0;  // DEEPLIMIT; -3 for vehicles
    // VIEWHEIGHT: the camera's distance while the player is inside such an object; for a
    // vehicle four times the controller's camera distance as the catalogue is read.
    float InsideCameraDistance = 0;
};

struct ItemItemType {  // an item type, a row of GroundItemList
    std::string Name;
    int32_t Id = 0;  // by which files and placed objects name the type
    std::string Description;
    float Scale = 1;                       // baked into the first model at load; 1 afterwards
    bool Enabled = false;                  // ITEM_ENABLED
    std::vector<std::string> ModelNames;   // model file per level of detail
    std::vector<int32_t> GeometryParts;    // per level: 1 when part 1 has vertices, else 2
    float Radius = 0;                      // the largest |x| or |z| bound of the first model
    float DescHeight = 0, SelectionDist = 1, EventNearDist = 0, EventFarDist = 0;  // header keywords
    uint8_t DistScaleMode = 0, Selection2D = 0;
    float InventoryScale = 1;
    int32_t InventoryPose = 0;
    // Items of the type are drawn on the map: on when the catalogue is read, ITEM_VISIBLE
    // changes it, saved games keep it.
    bool ItemShown = true;
    bool DisplaySwitch = false;  // the catalogue's display column (above 0), kept as read
    std::vector<int32_t> ItemModels;
    std::vector<float> ItemLodDistances;
    std::vector<FrontModeByte> ItemFrontModes;
    float Value = 0, Weight = 0;
    uint8_t Class = 0;  // 1 food, 2 weapon, 3 armour, 4 shield, 8 fishing rod, 9 shown large, 10 outfit part
    uint8_t OutfitPart = 0;
    // Class 10: the ids of the part's mesh and texture entries as the catalogue gives them;
    // the character catalogues make them rows of the part's lists (-1 none). Whole numbers:
    // an id is matched exactly, however large.
    int32_t ClothingMesh = 0, ClothingTexture = 0;
    float Param1 = 0, Param2 = 0, Param3 = 0, Param4 = 0, Param5 = 0;
    uint8_t WeaponClass = 0;  // class 2: 0..2 the sword's Kind, 3..9 the bow list's Kind + 3
    uint8_t ArmorSlot = 0;    // class 3: 1..17
    // The linked part-catalogue row: class 2 a sword (WeaponClass 0..2) or bow row, class 3
    // a row of CharacterArmorList[ArmorSlot], class 4 a shield, class 8 a fishing rod; -1 none.
    int32_t PartRow = -1;
    float FireRate = 0;
    float ShotCountdownStart = 0;
    int32_t FireInAnimation = -1, FireOutAnimation = -1, FireLoopAnimation = -1;
    int32_t WeaponSound1 = -1, WeaponSound2 = -1, WeaponSound3 = -1;
    int32_t WeaponIcon = 0;
    int32_t AmmoItem = -1;
    bool HolderEnabled = false;
    std::string ScriptName;
    ScriptLinesStore Script;
    ScriptVarsStore Vars;
    ScriptCompileMarkType CompileMark;
    EventLineTable<ItemEventCount> EventLine = NoEventLines<ItemEventCount>();
};

constexpr uint8_t ItemClassFood = 1, ItemClassWeapon = 2, ItemClassArmor = 3, ItemClassShield = 4,
                  ItemClassFishingRod = 8, ItemClassClothing = 10;
constexpr uint8_t FirstBowWeaponClass = 3;  // WeaponClass of the bow list's Kind 0

struct InventoryItemType {  // a row of a character's Inventory
    int32_t Item = -1;      // GroundItemList row
    int32_t Count = 0;
    bool InUse = false;  // equipped or shown
    uint8_t Flag = 0;    // kept with the row in saved games
};
struct ScriptItemType {  // a starting item of a character's script header (its ITEM rows)
    int32_t Item = -1;   // GroundItemList row
    int32_t Count = 0;
    uint8_t Flag = 0;
    uint8_t Equipped = 0;
};

// The character controller's words that saved games keep beside the named state, in their
// file order. The player and character updates give them their meaning.
struct CharacterControlWordsType {
    uint8_t Action = 0, ActionPhase = 0;
    // (The five words after the action are the weapon in hand, by name: WeaponDrawn,
    // HeldWeaponClass, AmmoSpent, FirstShot and ShotTimer.)
    int32_t RepeatedWord = 0;  // kept twice in the file; the second copy wins
    std::array<int32_t, 3> Words3{};
    uint8_t ControlByte = 0;
    std::array<int32_t, 4> Words4{};
    uint8_t ByteAfterInterface = 0;
    // (The flight and ladder state after InterfaceShown is the character's own, by name.)
    // The behaviour mode's values beside AiTarget (the character update reads them): its two
    // parameters (a distance, an angle in radians, a hold or sink time) and its walk flag.
    float AiParam1 = 0, AiParam2 = 0;
    uint8_t AiFlag = 0;
};

constexpr int32_t AttributeCount = 7;
constexpr int32_t WeaponSkillCount = 18;
constexpr int32_t SkillCount = 61;
constexpr int32_t BoneSlotCount = 41;
// The names of the attributes and weapon skills, by their index in Attributes and
// WeaponSkills, as the scripts, the catalogue and the icon pictures spell them (spellings
// such as "STRENGHT", "HUMMER" and "LAW" included: stored scripts and pictures use them).
extern const char* const AttributeNames[AttributeCount];
extern const char* const WeaponSkillNames[WeaponSkillCount];  // bone slots 0 ("None") to 40; armour slots are 1..17

// A character definition with its live state, a row of CharacterList. The loader gives
// the live state its start values (StartCharacterState, data/UnitCharacterList.h).
struct CharacterItemType {
    std::string Name;
    int32_t CharacterId = 0, TemplateId = 0, CloneKey = 0;
    bool Cloned = false;      // appended by ADD_CHARACTER: saved games keep how to make it again
    std::string Description;  // the script command CHARACTER_DESC changes it
    std::string ScriptName;   // also the prefix of its voice names
    int32_t HeadMesh = -1, BodyMesh = -1, LegsMesh = -1;
    int32_t HeadTexture = -1, BodyTexture = -1, LegsTexture = -1;
    int32_t HairMesh = -1, MoustacheMesh = -1, BeardMesh = -1;
    int32_t HairTexture = -1, MoustacheTexture = -1, BeardTexture = -1;
    std::array<int32_t, BoneSlotCount> Armor = NoEventLines<BoneSlotCount>();  // per bone slot, -1 none
    int32_t Sword = -1, Bow = -1, Shield = -1, FishingRod = -1;
    int32_t AliveState = 1;
    int32_t Way = -1, WayPoint = -1;  // the way walked and its point, -1 none
    uint8_t WalkAction = 0;
    // What the character stands on and has overhead, now and in the previous frame
    // (MapObjectList rows and their parts, -1 none), kept by the player controller.
    int32_t StandObject = -1;  // MapObjectList row the character stands in
    int32_t PreviousStandingOn = -1, StandingOnPart = -1, PreviousStandingOnPart = -1;
    int32_t Overhead = -1, PreviousOverhead = -1, OverheadPart = -1, PreviousOverheadPart = -1;
    int32_t Visible = 1;
    // Health to Skills: the 122 parameter words in this order (GetParamValue).
    float Health = 100, Fatigue = 0, Hunger = 0;
    float HealthMax = 100, FatigueMax = 100, HungerMax = 100;
    int32_t Level = 0, Experience = 0, NextLevel = 0;
    float ItemWeight = 0, ItemWeightMax = 0;
    std::array<float, AttributeCount> Attributes{}, AttributesMax{};
    std::array<float, WeaponSkillCount> WeaponSkills{}, WeaponSkillsMax{};
    std::array<int32_t, SkillCount> Skills{};
    float Fitness = 0;  // percentage 0..100
    float ClipDist = 0;
    int32_t ClipLayer = 1;
    float GravityFactor = 1, BlowFactor = 1;
    // A jump, hit or fall in flight; saved games keep these after InterfaceShown with the
    // ladder below: FlightVelocityStart, FlightVelocity, Flying, OnLadder, LadderBottom,
    // LadderTop.
    uint8_t Flying = 0;                      // 1: flying without air control (thrown, hit, sliding)
    Vector3Type FlightVelocity;              // units per second, before the GravityFactor scaling
    Vector3Type FlightVelocityStart;         // the horizontal launch velocity, for air control
    uint8_t OnLadder = 0;                    // climbing the ladder below
    Vector3Type LadderBottom, LadderTop;     // the points of the ladder climbed
    float Rise = 0;
    uint8_t NoDrain = 0;
    float DeathTimer = 0;
    int32_t Landed = 0;
    float LandingValue = 0;
    float AnimationSpeed = 1, SpeedScale = 1, StepFactor = 1;
    float Scale = 1;
    float Height = 0;
    float DescHeight = 1.9f, SelectionDist = 1, EventNearDist = 0, EventFarDist = 0;
    uint8_t DistScaleMode = 0;  // DISTSCALEMODE
    float JumpFactor[2] = {1, 1};
    // Size and speeds eased by the character update toward their targets at their rates.
    float AnimationFactor = 1, MoveFactor = 1;
    float ScaleTarget = 1, AnimationFactorTarget = 1, MoveFactorTarget = 1;
    float ScaleRate = 0, AnimationFactorRate = 0, MoveFactorRate = 0;
    std::vector<InventoryItemType> Inventory;
    bool WeaponDrawn = false;
    uint8_t HeldWeaponClass = 0;
    float WeaponDamage = 0, ShotTimer = 0, ShotCountdown = 0, ShotInterval = 0, ShotCountdownStart = 0,
          AmmoSpent = 0;
    bool FirstShot = false;
    int32_t BowAnimation = -1;
    float BowAnimationTime = 0;
    int32_t WeaponIcon = 0;
    int32_t AmmoItem = -1;
    int32_t WeaponSound1 = -1, WeaponSound2 = -1, WeaponSound3 = -1;
    // The script's ENABLED integer (0 off, 1 on as the commands set it); 0 on rows read from
    // the catalogue until the script loads.
    int32_t Enabled = 1;
    uint8_t InReflection = 0;  // WATERREFLECTION
    uint8_t CameraMode = 1;
    std::array<int32_t, 8> IndexWords = NoEventLines<8>();  // read by the player controller, -1 none
    // The Controlled flag: non-zero while the character answers to the player's keys. CAMERA
    // takes it away while it sits at an object and gives it back; MAIN_CHARACTER_SWITCH sets it.
    uint8_t InterfaceShown = 1;
    CharacterControlWordsType Control;
    std::vector<ScriptItemType> StartItems;  // the ITEM rows of its script header
    int32_t ScriptedAction = 0;  // the behaviour mode (CHARACTER_AI): 0 none, 1 to 8, 9 a fresh clone
    uint8_t AiMode = 0;          // the kind of the behaviour's target: 1 a placed character
    int32_t AiTarget = -1;       // the MapCharacterList row aimed at, -1 none
    // The face timers: countdowns of the face texture variants, in seconds.
    float BlinkTimer = 0, TalkTimer = 0, MouthOpenTime = 0;
    uint8_t ScriptMoveMode = 0;
    uint8_t Attached = 0;     // link kind: 0 nothing, CharacterLinkedToObject a placed object
    int32_t LinkParent = -1;  // MapObjectList row
    Vector3Type LinkOffset, LinkDirection{0, 0, 1}, LinkUp{0, 1, 0};
    ScriptLinesStore Script;
    ScriptVarsStore Vars;
    ScriptCompileMarkType CompileMark;
    EventLineTable<CharacterEventCount> EventLine = NoEventLines<CharacterEventCount>();
};

constexpr uint8_t CharacterLinkedToObject = 3;  // Attached: carried by the map object LinkParent

constexpr int32_t ParamValueCount = 122;
// The parameter words of a character, Health to the last of Skills, by their index in that
// order (Health, Fatigue, Hunger, HealthMax, FatigueMax, HungerMax, Level, Experience,
// NextLevel, ItemWeight, ItemWeightMax, Attributes, AttributesMax, WeaponSkills,
// WeaponSkillsMax, Skills); integer words convert. Out of range: 0 / nothing.
float GetParamValue(const CharacterItemType& character, int32_t index);
// The weight a character carries: one item weight for each inventory row, whatever its count.
float CarriedWeight(const CharacterItemType& character);
void SetParamValue(CharacterItemType& character, int32_t index, float value);

// The character part catalogues. Every entry has the Name and Id its file gives; lists
// refer to entries by row, files and characters by Id (the first entry of an Id wins).
// Per level of detail the arrays of an entry run in parallel, nearest level first.
struct CharacterMeshItemType {  // a head, body or legs mesh entry
    std::string Name;
    int32_t Id = 0;
    uint8_t CastsShadow = 0;
    std::vector<std::string> ModelNames, SkeletonNames;
    std::vector<int32_t>
        ModelRows;  // TModel rows (resolved after the rigs load); the first is the entry's model
    std::vector<float> LodDistances;  // ascending
    std::vector<uint8_t> Interpolate, Precomputed;
};
struct HairMeshItemType {  // a hair, moustache or beard mesh entry
    std::string Name;
    int32_t Id = 0;
    std::vector<std::string> MeshNames;
    std::vector<int32_t> MeshRows;  // mesh rows, -1 where the file is missing
    std::vector<float> LodDistances;
};
struct CharacterTextureItemType {  // a head, body or legs texture set
    std::string Name;
    int32_t Id = 0;
    // Plain, "-01", "-02": a missing texture is row 0 ("NONE"), a missing variant the plain row.
    std::array<int32_t, 3> TextureRows{0, 0, 0};
};
struct HairTextureItemType {
    std::string Name;
    int32_t Id = 0;
    int32_t TextureRow = 0;  // row 0 ("NONE") when missing
};
struct CharacterArmorItemType {  // an armour piece of one attachment slot
    std::string Name;
    int32_t Id = 0;
    std::vector<std::string> MeshNames;
    std::vector<int32_t> MeshRows;  // -1 where the file is missing
    std::vector<float> LodDistances;
    std::vector<int32_t> CarrierRows;  // body armour only: the skeleton of each level's file
    std::array<int32_t, BoneSlotCount> CarrierParts =
        NoEventLines<BoneSlotCount>();  // per bone slot, -1 none
};
constexpr int32_t SwordKindCount = 3, BowKindCount = 7;
struct CharacterSwordItemType {
    std::string Name;
    int32_t Id = 0;
    float Scale = 1;
    int32_t Kind = 0;  // hold style: 0 short sword, 1 and 2 long swords
    std::vector<std::string> MeshNames;
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
    int32_t SkeletonRow = -1;  // the first level's file's skeleton
    int32_t Item = 0;          // the last linked GroundItemList row; 0 when no item has the name
};
struct CharacterBowItemType {
    std::string Name;
    int32_t Id = 0;
    float Scale = 1;
    int32_t Kind = 0;  // 0 bow, 1 crossbow, 2..6 guns
    std::vector<std::string> MeshNames;
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
    int32_t SkeletonRow = -1;
    int32_t FireInAnimation = -1, FireOutAnimation = -1,
            FireLoopAnimation = -1;  // sets of the first level's model
    int32_t Item = 0;  // as the sword's
};
struct CharacterShieldItemType {
    std::string Name;
    int32_t Id = 0;
    float Scale = 1;
    std::vector<std::string> MeshNames;
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
    int32_t SkeletonRow = -1;
    int32_t Item = 0;  // as the sword's
};
struct CharacterFishingRodItemType {
    std::string Name;
    int32_t Id = 0;
    float Scale = 1;
    std::string FloatMeshName;
    float RodStrength = 0;  // a fish bites only when this is at least its RequiredStrength
    std::vector<std::string> MeshNames;
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
    int32_t FloatRow = -1;  // model row of the float
};

// Animal kinds: fish, surface swimmer, walker, flyer; any other kind is left alone.
constexpr uint8_t AnimalKindFish = 1, AnimalKindSwimmer = 2, AnimalKindWalker = 3, AnimalKindFlyer = 4;
struct AnimalItemType {  // an animal type, a row of GroundAnimalList
    std::string Name;
    int32_t Id = 0;
    std::string Description;
    std::string ScriptName;
    float Scale = 1;
    std::vector<std::string> ModelNames;
    std::vector<int32_t> ModelRows;  // TModel rows, resolved after the rigs load
    std::vector<float> LodDistances;
    int32_t Visible = 1, Enabled = 1, Controled = 1;  // the script's VISIBLE, ENABLED, CONTROLED
    float ShadowScale = 1;                            // SHADOWSCALE
    ScriptLinesStore Script;
    ScriptVarsStore Vars;
    ScriptCompileMarkType CompileMark;
    float SpareValue = 0;  // kept with the type, read by nothing yet
    std::array<int32_t, 12> SpareWords = NoEventLines<12>();
    float SpareFactor = 1;
    uint8_t Kind = 0;                                          // 1 fish, 2 surface swimmer, 3 walker, 4 flyer
    float BiteWait = 0, PullFactor = 0, RequiredStrength = 0;  // fish only
    int32_t CatchItem = -1;                                    // fish: the GroundItemList row a catch gives
};

struct TexCoordType {
    float u = 0, v = 0;
};
struct SkyItemType {                        // a sky, a row of GroundSkyList
    std::string Name;                       // also the name of its dome model
    int32_t Id = 0;                         // by which world files name the sky
    int32_t DomeModel = -1;                 // part 1 carries the layers
    std::vector<TexCoordType> LayerCoords;  // per dome vertex: back and cloud layers
    std::vector<TexCoordType> NightCoords;  // per dome vertex: the night layer
    uint8_t Weather = 0;
};

struct QuestInfoItemType {
    std::string Name;    // as written; looked up upper-cased
    uint8_t Number = 0;  // 1 = listed
    std::string Text;
    std::string Command;  // non-empty: drawn red and clickable
};
struct GroundQuestType {  // a quest of QuestList
    std::string Name;     // as written; looked up upper-cased
    uint8_t Group = 1;    // 1..6
    std::string Title;
    uint8_t ListInfos = 0;
    std::vector<QuestInfoItemType> Infos;
};

constexpr int32_t FXKindCount = 18;
struct FXKindType {              // one per effect kind, a row of FXKindList
    std::string Name;            // "None", "Fire01", ...; looked up upper-cased
    int32_t Id = 0;              // by which world files name the kind
    std::string MeshName;        // model file in the "FX" mesh folder
    int32_t KindDrawState = -1;  // the renderer's, while it draws effects
    int32_t FXModel = -1;
    float FXViewDistance = 0;  // 250 for every kind but NONE
    uint32_t FXStartValue = 0;
};

// An ambient sound definition ("GroundSoundList.dat"); the ambient update keeps the state fields.
struct GroundSoundItemType {  // a row of GroundSoundList
    std::string Name;
    int32_t Id = 0;         // by which world files name the sound type
    std::string SoundName;  // of the sound in the ambient bank
    float Volume = 0;
    int32_t SourceValue = 1;  // copied into each placed source of the type
    int32_t Sound = -1;       // its sound in the ambient bank
    float MinDistance = 0, MaxDistance = 0;
    uint8_t Directional = 0;
    uint8_t Condition = 0;
    uint8_t Placement = 0;
    uint8_t OneShot = 0;
    uint8_t AmbientSwitch = 0;
    uint8_t Playing = 0;    // the ambient update started the sound and has not stopped it
    float Attenuation = 1;  // 0 full .. 1 silent
    Vector3Type SourcePoint;
};
struct GroundTextureItemType {  // a row of GroundTextureList
    std::string Name;           // also its file in the texture folder "Ground"
    uint8_t Id = 0;             // by which world and ground files name the texture
    uint32_t Color = 0;         // 0x00RRGGBB
    int32_t TextureRow = -1;
    uint8_t BlocksWalkers = 0;
};
struct GroundShadeItemType {  // a row of GroundShadeList
    std::string Name;         // also its file in the texture folder "Shade"
    int32_t Id = 0;           // by which world and ground files name the layer
    uint32_t Color = 0;       // 0x00RRGGBB
    int32_t TextureRow = -1;
};
struct GroundBlendItemType {  // a row of GroundBlendList; read and kept
    std::string Name;
    int32_t Value = 0;
};
struct GroundColorItemType {  // a row of GroundColorList; read and kept
    std::string Name;
    int32_t Red = 0, Green = 0, Blue = 0;  // as written
    uint32_t Color = 0;                    // ARGB, alpha 0xFF
};
// ---------------------------------------------------------------------------------
// The catalogues
// ---------------------------------------------------------------------------------

extern std::vector<ObjectItemType> GroundObjectList;
// The object type of a row; nullptr outside GroundObjectList.
inline ObjectItemType* ObjectTypeRow(int32_t row) {
    return row >= 0 && row < int32_t(GroundObjectList.size()) ? &GroundObjectList[size_t(row)] : nullptr;
}
extern std::vector<ItemItemType> GroundItemList;
extern std::vector<AnimalItemType> GroundAnimalList;
extern std::vector<SkyItemType> GroundSkyList;
extern std::vector<GroundTextureItemType> GroundTextureList;
extern std::vector<GroundShadeItemType> GroundShadeList;
extern std::vector<GroundBlendItemType> GroundBlendList;
extern std::vector<GroundColorItemType> GroundColorList;
extern std::vector<GroundSoundItemType> GroundSoundList;
extern std::array<FXKindType, FXKindCount> FXKindList;
extern std::vector<CharacterItemType> CharacterList;
extern std::vector<CharacterItemType> ExportedCharacters;  // carried over between maps, each under its Name
extern std::vector<CharacterMeshItemType> CharacterMeshHeadList, CharacterMeshBodyList, CharacterMeshLegsList;
extern std::vector<CharacterTextureItemType> CharacterTextureHeadList, CharacterTextureBodyList,
    CharacterTextureLegsList;
extern std::vector<HairMeshItemType> HairMeshList, MoustacheMeshList, BeardMeshList;
extern std::vector<HairTextureItemType> HairTextureList, MoustacheTextureList, BeardTextureList;
extern std::array<std::vector<CharacterArmorItemType>, BoneSlotCount> CharacterArmorList;  // per bone slot
extern std::vector<CharacterSwordItemType> CharacterSwordList;
extern std::vector<CharacterBowItemType> CharacterBowList;
extern std::vector<CharacterShieldItemType> CharacterShieldList;
extern std::vector<CharacterFishingRodItemType> CharacterFishingRodList;
extern std::vector<GroundQuestType> QuestList;
// The other carry-over stores: copies of global variables (matched by name) and of the whole
// quest list. Like ExportedCharacters they outlive every map and saved-game load and are
// never written to a file.
extern ScriptVarType ExportedScriptVars;
extern std::vector<GroundQuestType> ExportedQuests;
extern std::vector<int32_t> SkyDayTextures, SkyBackTextures, SkyNightTextures,
    MoonPhaseTextures;   // texture rows of the skies
void ResetCatalogues();  // every catalogue empty
