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

struct ObjectItemType {  // an object type, a row of GroundObjectList
    std::string Name;
    int32_t TypeNumber = 0;      // second catalogue field
    int32_t Id = 0;              // the number world files, fragment files and scripts refer to the type by
    uint8_t CollisionMode = 0;   // how collision, surface, camera, pick and view tests treat it: 0, 1, other
    bool Work = false;           // WORK: placed objects start the "Work" animation
    int32_t WorkAnimation = -1;  // animation "Work" of the first model, -1 none
    std::vector<int32_t> GeometryParts;  // per model: the part vertex-copying kinds take (1, or 2)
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
    bool LightingOn = true;
    bool DiffuseAlpha = false;
    float HealthMax = 100, HealthArmor = 0, ThrowFactor = 0;
    bool Collision = false;
    int32_t ClipLayer = 0;
    bool StrategyMode = false;
    bool WaterReflection = false;
    int32_t DrawCount = 0, DrawCount2 = 0, DrawCount3 = 0;  // per frame, zeroed by the renderer
    std::vector<int32_t> ClipParts;
    uint8_t Kind = 0;  // object kind 0..16
    float InsideCameraDistance = 0;
    std::string ScriptName;
    ScriptDataType Script;
    ScriptVarType Vars;
    EventLineTable<ObjectEventCount> EventLine = NoEventLines<ObjectEventCount>();
    std::vector<int32_t> OverPartLine, UnderPartLine, StepPartLine;  // one per part of the first model
    std::vector<int32_t> OverOutPartLine, UnderOutPartLine, StepOutPartLine;
};

struct ItemItemType {  // an item type, a row of GroundItemList
    std::string Name;
    int32_t Id = 0;  // the number world files and placed objects refer to the item type by
    float InventoryScale = 1;
    int32_t InventoryPose = 0;
    bool ItemShown = true;
    std::vector<int32_t> ItemModels;
    std::vector<float> ItemLodDistances;
    std::vector<FrontModeByte> ItemFrontModes;
    float Value = 0, Weight = 0;
    uint8_t Class = 0;  // 1 food, 2 weapon, 3 armour, 4 shield, 8 fishing rod, 9 shown large, 10 outfit part
    uint8_t OutfitPart = 0;
    float Param1 = 0, Param2 = 0, Param3 = 0, Param4 = 0, Param5 = 0;
    uint8_t WeaponClass = 0;  // class 2: 0..9
    uint8_t ArmorSlot = 0;    // class 3: 1..17
    int32_t PartRow = -1;
    float FireRate = 0;
    float ShotCountdownStart = 0;
    int32_t FireInAnimation = -1, FireOutAnimation = -1, FireLoopAnimation = -1;
    int32_t WeaponSound1 = -1, WeaponSound2 = -1, WeaponSound3 = -1;
    int32_t WeaponIcon = 0;
    int32_t AmmoItem = -1;
    bool HolderEnabled = false;
    std::string ScriptName;
    ScriptDataType Script;
    ScriptVarType Vars;
    EventLineTable<ItemEventCount> EventLine = NoEventLines<ItemEventCount>();
};

struct InventoryItemType {  // a row of a character's Inventory
    int32_t Item = -1;      // GroundItemList row
    int32_t Count = 0;
    bool InUse = false;  // equipped or shown
};

constexpr int32_t ArmorSlotCount = 19;  // slots 1..18 used
constexpr int32_t AttributeCount = 7;
constexpr int32_t WeaponSkillCount = 18;
constexpr int32_t SkillCount = 61;
constexpr int32_t BoneSlotCount = 41;

struct CharacterItemType {  // a character definition with its live state, a row of CharacterList
    std::string Name;
    int32_t CharacterId = 0, TemplateId = 0, CloneKey = 0;
    std::string ScriptName;  // also the prefix of its voice names
    int32_t HeadMesh = -1, BodyMesh = -1, LegsMesh = -1;
    int32_t HeadTexture = -1, BodyTexture = -1, LegsTexture = -1;
    int32_t HairMesh = -1, MoustacheMesh = -1, BeardMesh = -1;
    int32_t HairTexture = -1, MoustacheTexture = -1, BeardTexture = -1;
    std::array<int32_t, ArmorSlotCount> Armor = NoEventLines<ArmorSlotCount>();  // -1 per slot
    int32_t Sword = -1, Bow = -1, Shield = -1, FishingRod = -1;
    int32_t StandObject = -1;  // MapObjectList row the character stands in
    int32_t AliveState = 1;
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
    uint8_t Flying = 0;
    Vector3Type FlightVelocity, FlightVelocityStart;
    float Rise = 0;
    uint8_t NoDrain = 0;
    float DeathTimer = 0;
    int32_t Landed = 0;
    float LandingValue = 0;
    float AnimationSpeed = 1, SpeedScale = 1, StepFactor = 1;
    float Scale = 1;
    float Height = 0;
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
    bool Enabled = true;
    uint8_t InReflection = 0;
    int32_t ScriptedAction = 0;
    float BlinkTimer = 0, TalkTimer = 0, MouthOpenTime = 0;
    uint8_t ScriptMoveMode = 0;
    ScriptDataType Script;
    ScriptVarType Vars;
    EventLineTable<CharacterEventCount> EventLine = NoEventLines<CharacterEventCount>();
};

struct CharacterMeshItemType {  // a head, body or legs mesh entry
    uint8_t CastsShadow = 0;
    std::vector<int32_t> ModelRows;   // per level of detail; the first is the entry's model
    std::vector<float> LodDistances;  // ascending
    std::vector<uint8_t> Interpolate, Precomputed;
};
struct HairMeshItemType {  // a hair, moustache or beard mesh entry
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
};
struct CharacterTextureItemType {
    std::array<int32_t, 3> TextureRows{-1, -1, -1};  // plain, "-01", "-02"; -1 where missing
};
struct HairTextureItemType {
    int32_t TextureRow = -1;
};
struct CharacterArmorItemType {  // an armour piece of one attachment slot
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
    std::vector<int32_t> CarrierRows;
    std::array<int32_t, BoneSlotCount> CarrierParts = NoEventLines<BoneSlotCount>();  // -1 none
};
struct CharacterSwordItemType {
    float Scale = 1;
    int32_t Kind = 0;  // hold style: 0 short sword, 1 and 2 long swords
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
};
struct CharacterBowItemType {
    float Scale = 1;
    int32_t Kind = 0;  // 0 bow, 1 crossbow, 2..6 guns
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
};
struct CharacterShieldItemType {
    float Scale = 1;
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
};
struct CharacterFishingRodItemType {
    float Scale = 1;
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
    int32_t FloatRow = -1;  // model row of the float
};

struct AnimalItemType {  // an animal type, a row of GroundAnimalList
    std::string Name;
    int32_t Id = 0;    // the number world files refer to the animal type by
    uint8_t Kind = 0;  // 3 = walker
    float Scale = 1;
    std::vector<int32_t> ModelRows;
    std::vector<float> LodDistances;
    std::string ScriptName;
    ScriptDataType Script;
    ScriptVarType Vars;
};

struct TexCoordType {
    float u = 0, v = 0;
};
struct SkyItemType {  // a sky, a row of GroundSkyList
    std::string Name;
    int32_t Id = 0;                         // the number world files refer to the sky by
    int32_t DomeModel = -1;                 // part 1 carries the layers
    std::vector<TexCoordType> LayerCoords;  // per dome vertex: back and cloud layers
    std::vector<TexCoordType> NightCoords;  // per dome vertex: the night layer
    uint8_t Weather = 0;
};

struct QuestInfoItemType {
    uint8_t Number = 0;  // 1 = listed
    std::string Text;
    std::string Command;  // non-empty: drawn red and clickable
};
struct GroundQuestType {  // a quest of QuestList
    uint8_t Group = 1;    // 1..6
    std::string Title;
    uint8_t ListInfos = 0;
    std::vector<QuestInfoItemType> Infos;
};

constexpr int32_t FXKindCount = 18;
struct FXKindType {  // one per effect kind, a row of FXKindList
    int32_t Id = 0;  // the number world files refer to the kind by
    int32_t FXModel = -1;
    float FXViewDistance = 0;  // 250 for every kind but NONE
    uint32_t FXStartValue = 0;
};

// An ambient sound definition ("GroundSoundList.dat"); the ambient update keeps the state fields.
struct GroundSoundItemType {  // a row of GroundSoundList
    std::string Name;
    int32_t Id = 0;      // the number world files refer to the sound type by
    int32_t Sound = -1;  // its sound in the ambient bank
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
    int32_t TextureRow = -1;
    uint8_t BlocksWalkers = 0;
    uint8_t Id = 0;  // the byte world and ground fragment files refer to the texture by
};
struct GroundShadeItemType {  // a row of GroundShadeList
    int32_t TextureRow = -1;
    int32_t Id = 0;  // the number world and ground fragment files refer to the layer by
};
// ---------------------------------------------------------------------------------
// The catalogues
// ---------------------------------------------------------------------------------

extern std::vector<ObjectItemType> GroundObjectList;
extern std::vector<ItemItemType> GroundItemList;
extern std::vector<AnimalItemType> GroundAnimalList;
extern std::vector<SkyItemType> GroundSkyList;
extern std::vector<GroundTextureItemType> GroundTextureList;
extern std::vector<GroundShadeItemType> GroundShadeList;
extern std::vector<GroundSoundItemType> GroundSoundList;
extern std::array<FXKindType, FXKindCount> FXKindList;
extern std::vector<CharacterItemType> CharacterList;
extern std::vector<CharacterMeshItemType> CharacterMeshHeadList, CharacterMeshBodyList, CharacterMeshLegsList;
extern std::vector<CharacterTextureItemType> CharacterTextureHeadList, CharacterTextureBodyList,
    CharacterTextureLegsList;
extern std::vector<HairMeshItemType> HairMeshList, MoustacheMeshList, BeardMeshList;
extern std::vector<HairTextureItemType> HairTextureList, MoustacheTextureList, BeardTextureList;
extern std::array<std::vector<CharacterArmorItemType>, ArmorSlotCount> CharacterArmorList;  // per slot
extern std::vector<CharacterSwordItemType> CharacterSwordList;
extern std::vector<CharacterBowItemType> CharacterBowList;
extern std::vector<CharacterShieldItemType> CharacterShieldList;
extern std::vector<CharacterFishingRodItemType> CharacterFishingRodList;
extern std::vector<GroundQuestType> QuestList;
extern std::vector<int32_t> SkyDayTextures, SkyBackTextures, SkyNightTextures,
    MoonPhaseTextures;   // texture rows of the skies
void ResetCatalogues();  // every catalogue empty
