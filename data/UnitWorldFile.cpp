// World files: the maps (mode 0) and saved games (mode 1) of the game, one format with
// the magic "FMTS 001", a version and up to 32 blocks in a fixed order. The caller says
// which mode the file is; the file does not.
//
// LoadWorld reads the whole file into memory and parses it into a stage, checking every
// count and index against the bytes left and the catalogues. Only a file that parses
// whole is committed: then the mesh engine lets go of its resources, the stage replaces
// the world tables and the closing work rebuilds the cell lists, residency and camera.
// A damaged file leaves the world, the save slot and the mesh engine as they were; the
// error is logged, the message lines name the file and say why, and the game goes on. A
// saved game of ours ends in a tail (its clones, UnitWorldFile_local.h), whose shape is
// checked before any block is read.
#include "data/UnitWorldFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include <cstring>
#include <span>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Messages.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Saves.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitLoadError.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitBinaryFile.h"
#include "data/UnitSaveSlots.h"
#include "data/UnitWorldFile_local.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "platform/PlatformFiles.h"
#include "render/UnitCaptions.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "render/UnitQuestLog.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitShadowPass.h"
#include "render/UnitSky.h"
#include "render/UnitText.h"
#include "render/UnitWeather.h"
#include "world/UnitCameraControl.h"
#include "world/UnitCharacterClone.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"
#include "world/UnitWorldClocks.h"

int32_t ReadWorldHeader(ByteReader& r) {
    // The first 8 bytes are read whatever they are: a file shorter than that ends early.
    char magic[8];
    r.RawTo(magic, 8);
    if (std::memcmp(magic, WorldFileMagic, 8) == 0) return r.I32();
    r.Seek(0);
    return 0;  // an old file without the magic: its first block starts at offset 0
}

void ReadSlotHeader(ByteReader& r, int32_t version, SlotHeaderStage& slot) {
    const int32_t length = r.I32();
    if (length < 0 || length > MaxStoredTextLength) r.Fail("description length outside 0..255");
    slot.Description.resize(size_t(length));
    r.RawTo(slot.Description.data(), size_t(length));
    slot.HasThumbnail = version >= 8;
    slot.Thumbnail.clear();
    if (slot.HasThumbnail) {
        slot.Thumbnail.resize(size_t(ThumbnailSize) * ThumbnailSize);
        r.RawTo(slot.Thumbnail.data(), slot.Thumbnail.size() * 4);
    }
    slot.Date = r.F64();
}

SaveTailStage ReadSaveTail(const uint8_t* data, size_t size, const std::string& fileName) {
    SaveTailStage tail;
    constexpr size_t MagicSize = sizeof SaveTailMagic;
    if (size < MagicSize) return tail;
    const uint8_t* magic = data + size - MagicSize;
    const bool current = std::memcmp(magic, SaveTailMagic, MagicSize) == 0;
    const bool old = std::memcmp(magic, OldSaveTailMagic, MagicSize) == 0;
    if (!current && !old) return tail;
    // An old tail's checksum lies between the length and the magic; it is skipped.
    const size_t fixed = 4 + (old ? 4 : 0) + MagicSize;
    if (size < fixed) return tail;
    const size_t lengthAt = size - fixed;
    ByteReader end(std::span<const uint8_t>(data + lengthAt, 4), fileName, int64_t(lengthAt));
    const uint32_t tableLength = end.U32();
    if (tableLength < 4 || tableLength > lengthAt) end.FailAt(0, "clone table length outside the file");
    tail.Present = true;
    tail.BlocksEnd = lengthAt - tableLength;
    ByteReader r(std::span<const uint8_t>(data + tail.BlocksEnd, tableLength), fileName, int64_t(tail.BlocksEnd));
    const size_t count = r.CountI32(16, INT32_MAX, "clone");
    tail.Clones.resize(count);
    for (CloneStage& c : tail.Clones) {
        c.TemplateId = r.I32();
        c.CloneKey = r.I32();
        c.CharacterId = r.I32();
        c.Name = r.Str32(MaxStoredTextLength);
    }
    if (!r.AtEnd()) r.Fail("bytes after the clone table");
    return tail;
}

void WriteCloneTable(ByteFileWriter& w) {
    w.Section("clones");
    const int32_t first = CatalogueCharacterCount(CharacterList);
    w.I32(static_cast<int32_t>(CharacterList.size()) - first);
    for (size_t i = size_t(first); i < CharacterList.size(); ++i) {
        const CharacterItemType& c = CharacterList[i];
        w.I32(c.TemplateId);
        w.I32(c.CloneKey);
        w.I32(c.CharacterId);
        w.Str32(std::string_view(c.Name).substr(0, MaxStoredTextLength));
    }
}

WorldStage ParseWorldFile(const uint8_t* data, size_t size, const std::string& fileName, uint8_t mode) {
    WorldStage s;
    s.Mode = mode;
    // A saved game's tail is checked first: block 13 needs its clones.
    if (mode == 1) s.Tail = ReadSaveTail(data, size, fileName);
    ByteReader r(data, s.Tail.Present ? s.Tail.BlocksEnd : size, fileName);
    s.Version = ReadWorldHeader(r);
    if (mode == 1) {
        // A saved game holds no terrain: it is read over the map loaded at the moment.
        ReadSlotHeader(r, s.Version, s.Slot);
        ReadTypeAndScriptBlocks(r, s.Version, s.Tail, s.State);
        ReadContentBlocks(r, s.Version, s);
        ReadGameStateBlocks(r, s.Version, s);
        if (s.Tail.Present && !r.AtEnd()) r.Fail("bytes between the last block and the clone table");
        return s;
    }
    ReadTerrainBlocks(r, s.Version, s.Terrain);
    ReadContentBlocks(r, s.Version, s);
    return s;
}

namespace {

// Far above the largest map (about 20 MB of terrain and whatever is placed on it); a file
// larger than this is refused before anything is allocated for it.
constexpr int64_t MaxWorldFileBytes = int64_t(1) << 30;

// What the mesh engine and the object table hold for the world that is about to go.
void PrepareForNewWorld(uint8_t mode) {
    ReleaseAllObjectVolumes();
    for (MapObjectItemType& o : MapObjectList) o.ShadowVolumeSize = 0;
    Mesh.ReleaseAllTextures();
    Mesh.ReleaseAllMeshes(/*keep=*/false);
    GameJustLoaded = true;  // the schedule runner of this frame stops at it
    if (mode == 0) ActiveObjectList.clear();
}

void CommitSlotHeader(SlotHeaderStage& stage, int32_t slot) {
    SaveSlotType* s = GetSaveSlot(slot);
    if (s == nullptr) return;
    s->Description = std::move(stage.Description);
    if (stage.HasThumbnail) s->Thumbnail = std::move(stage.Thumbnail);
    s->Date = stage.Date;
}

void ResolveObjectItems() {
    for (MapObjectItemType& o : MapObjectList) o.Item = FindItemTypeById(o.ItemId);
}

void CloseLoad(uint8_t mode) {
    ResetObjectTypeSwitches();
    RebuildObjectGrid();
    ResolveObjectItems();
    RebuildItemGrid();
    RebuildFXGrid();
    FileRowsIntoCells(MapSoundSourceCells, MapSoundSourceList);
    RebuildAttachedSoundSourceList();
    FileRowsIntoCells(MapAnimalCells, MapAnimalList);
    FileRowsIntoCells(MapCharacterCells, MapCharacterList);

    PlayerPanels.InventoryShown = PlayerPanels.StatisticsShown = PlayerPanels.QuestShown =
        false;  // the exchange panel keeps its switch
    ScriptMenuShown = ScriptMenuLoadList = ScriptMenuSaveList = ScriptMenuTopsList = false;

    Sound.StopAllSounds();
    for (GroundSoundItemType& s : GroundSoundList) s.Playing = 0;
    UnderwaterSoundPlaying = false;

    if (mode == 0) {
        CameraPositionMode = CameraLookMode = 0;
        CameraTarget = CameraTargetPart = CameraLookTarget = -1;
        // A new map hands the controls back to the next camera that restores them: an object
        // camera of the old map may have left the restore value at "taken".
        CameraPlayerControl = 1;
        PlayerVehicle.MainObject = -1;
        PlayerVehicle.Blocked = false;
        PlayerVehicle.Speed = PlayerVehicle.Steer = 0;
    }
    // No file keeps the steered object, and no key gets the player off it: any load ends it.
    PlayerVehicle.MovedObject = -1;
    SunUpdateTimer = 0;
    MessageFade = 1.0f;
    for (MessageLineType& line : MessageList) line = MessageLineType{};

    BuildQuestLog();
    ResetRegionCache();
    FitObjectsToGround();
    KeepMapModelsResident();
    for (int32_t i = 0; i < static_cast<int32_t>(MapObjectList.size()); ++i) UpdateObjectShadow(i);
    WavePhase = 0;
    WaterBuiltPhase = -1.0f;  // the water surface is rebuilt when next in view
    ComputeStrategyBounds();
    MouseButton = 0;
    MouseClickCount = 0;
    UpdateCamera(/*keepHeight=*/false, CameraDistance);
}

}  // namespace

void KeepMapModelsResident() {
    Mesh.SetAllMeshesIdle();
    for (const MapObjectItemType& o : MapObjectList) {
        if (o.ObjectType < 0 || o.ObjectType >= static_cast<int32_t>(GroundObjectList.size())) continue;
        for (int32_t model : GroundObjectList[o.ObjectType].Models) {
            Mesh.UseMesh(model, /*build=*/false);
            Mesh.SetMeshIdle(model, /*value=*/false);
        }
    }
}

void CommitWorldStage(WorldStage& stage, int32_t slot) {
    ++MapGeneration;  // the runs of scripts on the old world end when they see it
    PrepareForNewWorld(stage.Mode);
    if (stage.Mode == 1) CommitSlotHeader(stage.Slot, slot);
    if (stage.Mode == 0) CommitTerrain(stage.Terrain);
    // A use handler that loaded a world of its own (LOAD) leaves that world standing.
    if (stage.Mode == 1 && !CommitTypeAndScriptState(stage.State)) return;
    CommitContent(stage);
    if (stage.Mode == 1) CommitGameState(stage.State);
    CloseLoad(stage.Mode);
}

bool SaveWorld(const std::string& path, int32_t mode, int32_t slot) {
    SaveSlotType* s = GetSaveSlot(slot);
    if (mode != 1 || s == nullptr) return false;
    // A saved game is about as large as the one before: its bytes are put together in the
    // storage the last save used, kept for the next, rather than in a fresh block of a few
    // hundred kilobytes for every save.
    static std::vector<uint8_t> storage;
    ByteFileWriter w(std::move(storage));
    w.Reserve(300000);  // the first save's room: later ones start in the last one's storage
    w.Raw(WorldFileMagic, sizeof WorldFileMagic);
    w.I32(WorldFileVersion);
    const std::string_view description = std::string_view(s->Description).substr(0, MaxStoredTextLength);
    w.Str32(description);
    // The picture is written from its buffer, padded with black to its size, and copied into
    // the slot's own (kept) storage only once the file is written: no copy of it is made
    // for a save that fails.
    const size_t words = size_t(ThumbnailSize) * ThumbnailSize;
    const size_t shown = std::min(SaveThumbnailBuffer.size(), words);
    w.Raw(SaveThumbnailBuffer.data(), shown * 4);
    static constexpr uint8_t Black[4096] = {};
    for (size_t left = (words - shown) * 4; left > 0;) {
        const size_t n = std::min(left, sizeof Black);
        w.Raw(Black, n);
        left -= n;
    }
    const double date = CurrentDayCount();
    w.F64(date);
    WriteTypeAndScriptBlocks(w);
    WriteContentBlocks(w);
    WriteGameStateBlocks(w);
    const size_t tableAt = w.Size();
    WriteCloneTable(w);
    w.U32(static_cast<uint32_t>(w.Size() - tableAt));
    w.Raw(SaveTailMagic, sizeof SaveTailMagic);

    std::string reason;
    const bool written = WriteFileAtomically(path, w.Bytes(), &reason);
    storage = w.TakeBytes();
    if (!written) {
        // The old file is whole and the slot unchanged: say so and let the game go on.
        TellSaveFailed(path, reason);
        return false;
    }
    s->Used = true;
    s->Unreadable = false;
    s->Description = std::string(description);
    s->Thumbnail.assign(SaveThumbnailBuffer.begin(), SaveThumbnailBuffer.begin() + std::ptrdiff_t(shown));
    s->Thumbnail.resize(words, 0);
    s->Date = date;
    AppendWorldDump("save");
    return true;
}

WorldLoadResult LoadWorld(const std::string& path, int32_t mode, int32_t slot) {
    if (mode != 0 && mode != 1) return WorldLoadResult::Missing;
    SaveSlotType* saveSlot = mode == 1 ? GetSaveSlot(slot) : nullptr;
    if (mode == 1 && saveSlot == nullptr) return WorldLoadResult::Missing;
    if (!PlatformFileExists(path)) return WorldLoadResult::Missing;
    try {
        std::vector<uint8_t> bytes = LoadWholeFile(path, MaxWorldFileBytes);
        WorldStage stage = ParseWorldFile(bytes.data(), bytes.size(), path, static_cast<uint8_t>(mode));
        bytes = {};
        CommitWorldStage(stage, slot);
        if (saveSlot) saveSlot->Unreadable = false;
        if (mode == 1) AppendWorldDump("load");
        return WorldLoadResult::Loaded;
    } catch (const std::exception& e) {
        // A file refused while it is read leaves the world as it was: say so and why, and let
        // the game go on. (Once read, putting it in place fails only where the swap file has
        // lost a model's geometry, which has already asked the program to end.)
        if (saveSlot) saveSlot->Unreadable = true;
        TellLoadFailed(path, e.what(), LoadFailureForPlayer(e.what()));
        return WorldLoadResult::Refused;
    }
}

std::string LoadFailureForPlayer(const std::string& error) {
    const std::string mismatch = SavedGameMismatch(error);
    return mismatch.empty() ? std::string(DamagedFileText) : Utf8ToCp1250(mismatch);  // the font's letters
}

std::string WorldDumpFile;

void ResetWorldFile() { WorldDumpFile.clear(); }

std::string ListSavedWorld() {
    std::string listing;
    ByteFileWriter w;
    w.ListTo(&listing);
    WriteTypeAndScriptBlocks(w);
    WriteContentBlocks(w);
    WriteGameStateBlocks(w);
    WriteCloneTable(w);
    return listing;
}

void AppendWorldDump(const std::string& moment) {
    if (WorldDumpFile.empty()) return;
    std::FILE* file = std::fopen(WorldDumpFile.c_str(), "ab");
    if (!file) {
        WriteEngineLog("The world dump cannot be written to " + WorldDumpFile);
        return;
    }
    const std::string text =
        "== " + moment + "\n" + ListSavedWorld() + "== " + moment + " live\n" + ListLiveState();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

namespace {

// ---- The live-state listing --------------------------------------------------------------

class LiveStateLines {
  public:
    void Section(const char* name) { Text += std::string("[") + name + "]\n"; }
    void Int(const char* name, int64_t v) { Line(name, std::to_string(v)); }
    void Float(const char* name, float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", double(v));
        Line(name, buffer);
    }
    void Vec(const char* name, const Vector3Type& v) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%.9g %.9g %.9g", double(v.x), double(v.y), double(v.z));
        Line(name, buffer);
    }
    void Str(const char* name, const std::string& v) { Line(name, "\"" + v + "\""); }
    std::string Text;

  private:
    void Line(const char* name, const std::string& value) { Text += std::string(name) + " " + value + "\n"; }
};

void ListLiveView(LiveStateLines& l) {
    l.Section("view");
    l.Int("ViewMode", ViewMode);
    l.Int("ZoomLevel", ZoomLevel);
    l.Float("EyeFieldOfView", EyeFieldOfView);
    l.Float("ProjectionScaleX", ProjectionScaleX);
    l.Float("ViewDistanceRatio", ViewDistanceRatio);
    l.Int("SavedViewMode", SavedViewMode);
    l.Int("SavedViewValues.ZoomLevel", SavedViewValues.ZoomLevel);
    l.Float("SavedViewValues.FieldOfView", SavedViewValues.FieldOfView);
    l.Float("SavedViewValues.ProjectionScaleX", SavedViewValues.ProjectionScaleX);
    l.Int("SavedViewValues.MovieBars", SavedViewValues.MovieBars);
    l.Int("MovieBarsShown", MovieBarsShown);
    l.Int("MaskIndex", MaskIndex);
    l.Section("fog");
    l.Float("FogStartFraction", FogStartFraction);
    l.Float("FogEndFraction", FogEndFraction);
    l.Int("SkyFogEnabled", SkyFogEnabled);
    l.Section("scene");
    l.Int("ShadowGroupAny", ShadowGroupAny);
    for (int k = 0; k < 5; ++k) l.Int(("ShadowGroup." + std::to_string(k)).c_str(), ShadowGroup[k]);
    l.Int("SunFlareEnabled", SunFlareEnabled);
    l.Int("GroundEnabled", GroundEnabled);
    l.Int("WaterQuality", WaterQuality);
    l.Int("CameraCollisionEnabled", CameraCollisionEnabled);
}

void ListLiveCamera(LiveStateLines& l) {
    l.Section("camera");
    const CameraStateType c = CurrentCameraState();
    l.Int("CameraPositionMode", c.PositionMode);
    l.Int("CameraLookMode", c.LookMode);
    l.Int("CameraTarget", c.Object);
    l.Int("CameraTargetPart", c.MainPart);
    l.Int("CameraTargetPoint", c.SkeletonPart);
    l.Int("CameraLookTarget", c.LookTarget);
    l.Float("CameraOrbitDistance", c.OrbitDistance);
    l.Float("CameraOrbitHeight", c.OrbitOffset);
    l.Float("CameraOrbitAngle", c.OrbitAngle);
    l.Float("CameraTurnSpeed", c.OrbitTurnRate);
    l.Float("CameraExtra", c.Extra);
    l.Vec("CameraStoredDirection", c.StoredDirection);
    l.Vec("CameraStoredUp", c.StoredUp);
    l.Int("CameraPlayerControl", c.PlayerControl);
    l.Int("CameraPointKind", c.EyePointKind);
    l.Int("CameraPointIndex", c.EyePointIndex);
    l.Float("StrategyYaw", StrategyYaw);
    l.Float("StrategyPitch", StrategyPitch);
    l.Float("StrategyYawMin", StrategyYawMin);
    l.Float("StrategyYawMax", StrategyYawMax);
    l.Float("StrategyPitchMin", StrategyPitchMin);
    l.Float("StrategyPitchMax", StrategyPitchMax);
    l.Float("CameraLookRamp", CameraLookRamp);
}

void ListLiveLightAndWeather(LiveStateLines& l) {
    l.Section("light");
    l.Int("FixedLight.On", FixedLight.On);
    l.Vec("FixedLight.Direction", FixedLight.Direction);
    l.Vec("FixedLight.Second", FixedLight.Second);
    l.Vec("FixedLight.Color", Vector3(FixedLight.Color[0], FixedLight.Color[1], FixedLight.Color[2]));
    l.Section("weather");
    l.Int("WeatherKind", WeatherKind);
    l.Int("SkyFrom", SkyFrom);
    l.Int("SkyTo", SkyTo);
    l.Int("SkyFromWeather", SkyFromWeather);
    l.Int("SkyToWeather", SkyToWeather);
    l.Float("SkyChangeTimer", SkyChangeTimer);
    l.Float("SkyBlend", SkyBlend);
    l.Float("SkyBlendRate", SkyBlendRate);
    l.Section("music");
    l.Str("MusicName", MusicName);
    l.Int("MusicLevel", MusicLevel);
}

void ListLiveInterface(LiveStateLines& l) {
    l.Section("gps");
    l.Int("GpsPanel.Shown", GpsPanel.Shown);
    l.Int("GpsPanel.TargetKind", GpsPanel.TargetKind);
    l.Int("GpsPanel.Target", GpsPanel.Target);
    l.Vec("GpsPanel.Position", GpsPanel.Position);
    l.Float("GpsPanel.Distance", GpsPanel.Distance);
    l.Str("GpsPanel.Label", GpsPanel.Label);
    l.Int("GpsArrowModel", GpsArrowModel);
    l.Section("health bar");
    l.Str("HealthBar.Pictures.0", HealthBar.Pictures[0]);
    l.Str("HealthBar.Pictures.1", HealthBar.Pictures[1]);
    l.Int("HealthBar.Shown", HealthBar.Shown);
    l.Int("HealthBar.Owner", HealthBar.Owner);
    l.Int("HealthBar.Value", HealthBar.Value);
    l.Int("TargetBarKind", TargetBarKind);
    l.Int("TargetBarIndex", TargetBarIndex);
    l.Int("TargetBarStyle", TargetBarStyle);
    // The pictures' handles are the device's of the moment: whether each is loaded is the state.
    l.Int("TargetBarBack.Loaded", TargetBarBack != 0);
    l.Int("TargetBarFill.Loaded", TargetBarFill != 0);
    l.Section("panels");
    l.Int("InventoryShown", PlayerPanels.InventoryShown);
    l.Int("ExchangeShown", PlayerPanels.ExchangeShown);
    l.Int("StatisticsShown", PlayerPanels.StatisticsShown);
    l.Int("QuestPanelShown", PlayerPanels.QuestShown);
    l.Int("ScriptMenuShown", ScriptMenuShown);
    l.Int("InventoryScroll", PlayerPanels.InventoryScroll);
    l.Int("InventorySelected", PlayerPanels.InventorySelected);
    l.Int("FatigueEnabled", FatigueEnabled);
    l.Int("HungerEnabled", HungerEnabled);
    l.Int("LoadEnabled", LoadEnabled);
    l.Int("SaveEnabled", SaveEnabled);
    l.Int("TopsEnabled", TopsEnabled);
    l.Section("narration and messages");
    l.Int("NarrationQuest", NarrationQuest);
    l.Int("NarrationInfo", NarrationInfo);
    for (int k = 0; k < MessageLineCount; ++k)
        l.Str(("MessageList." + std::to_string(k)).c_str(), MessageList[size_t(k)].Text);
}

// The player's weapon in hand and its ammunition, as the HUD and the fire button read them.
void ListLiveWeapon(LiveStateLines& l) {
    l.Section("weapon");
    if (PlayerCharacter < 0 || PlayerCharacter >= int32_t(CharacterList.size())) return;
    const CharacterItemType& c = CharacterList[size_t(PlayerCharacter)];
    l.Int("PlayerAction", PlayerPose.Action);
    l.Int("Sword", c.Sword);
    l.Int("Bow", c.Bow);
    l.Int("WeaponDrawn", c.WeaponDrawn);
    l.Int("HeldWeaponClass", c.HeldWeaponClass);
    l.Float("WeaponDamage", c.WeaponDamage);
    l.Float("ShotInterval", c.ShotInterval);
    l.Float("ShotCountdownStart", c.ShotCountdownStart);
    l.Float("ShotTimer", c.ShotTimer);
    l.Float("AmmoSpent", c.AmmoSpent);
    l.Int("FirstShot", c.FirstShot);
    l.Int("WeaponIcon", c.WeaponIcon);
    l.Int("AmmoItem", c.AmmoItem);
    int32_t ammo = 0;
    for (const InventoryItemType& row : c.Inventory)
        if (row.Item == c.AmmoItem) {
            ammo = row.Count;
            break;
        }
    l.Int("Ammunition", c.AmmoItem >= 0 ? ammo : -1);
    l.Int("WeaponSound1", c.WeaponSound1);
    l.Int("WeaponSound2", c.WeaponSound2);
    l.Int("WeaponSound3", c.WeaponSound3);
    l.Int("FishingRodEquipped", PlayerFishing.RodEquipped);
}

}  // namespace

std::string ListLiveState() {
    LiveStateLines l;
    ListLiveView(l);
    ListLiveCamera(l);
    ListLiveLightAndWeather(l);
    ListLiveInterface(l);
    ListLiveWeapon(l);
    return l.Text;
}
