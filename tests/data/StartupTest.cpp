// The whole start-up on a small data folder, headless: the recording device, device-less
// sound, a constant clock.
#include "base/UnitLoadError.h"

#include <map>
#include <utility>
#include "base/UnitGlobal_Player.h"
#include "graphics/UnitModel.h"
#include "data/UnitStartupReport.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "world/UnitGrid.h"

#include "../support/StartupTestSupport.h"
#include "world/UnitGuide.h"
#include "render/UnitMeshSlots.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "base/UnitSettings.h"
#include "tools/writers/WorldWriter.h"

namespace {

std::vector<std::string> StepLabels() {
    std::vector<std::string> labels;
    for (const StartupStepType& step : StartupSteps) labels.push_back(step.Label);
    return labels;
}

TEST_F(StartupTest, StartsTheGameWithTheLogosAndElevenProgressStepsInOrder) {
    WriteMandatory();
    LoadGameData();
    EXPECT_TRUE(DeviceReady);
    EXPECT_TRUE(WorldLoaded);
    EXPECT_EQ(ProgramMode, ProgramModeRunning);
    EXPECT_FALSE(QuitRequested);
    EXPECT_TRUE(GameInProgress);
    std::vector<std::string> expected = {"logo 1", "logo 2"};
    for (int p = 0; p <= 100; p += 10) expected.push_back("progress " + std::to_string(p));
    expected.push_back("world loaded");
    EXPECT_EQ(StepLabels(), expected);
    for (size_t i = 1; i < StartupSteps.size(); ++i)
        EXPECT_GE(StartupSteps[i].Milliseconds, StartupSteps[i - 1].Milliseconds);
    const std::string report = StartupReportText();
    EXPECT_NE(report.find("progress 100"), std::string::npos);
    EXPECT_NE(report.find("GroundObjectList"), std::string::npos);
}

TEST_F(StartupTest, ScreenSizeCentreAndDialoguePanelsFollowTheBackBuffer) {
    WriteMandatory();
    WritePicture("Texture/Med/Menu/DialogUp.bmp");
    LoadGameData();
    EXPECT_EQ(ScreenWidth, 800);
    EXPECT_EQ(ScreenHeight, 600);
    EXPECT_EQ(CursorHomeX, 400);
    EXPECT_EQ(CursorHomeY, 300);
    ASSERT_GE(DialogPanels[1], 0);
    const PanelItemType& top = Mesh.PanelList[size_t(DialogPanels[0])];
    const PanelItemType& bottom = Mesh.PanelList[size_t(DialogPanels[1])];
    EXPECT_EQ(top.Top, 0);
    EXPECT_EQ(top.Bottom, 255);
    EXPECT_EQ(bottom.Top, 344);
    EXPECT_EQ(bottom.Bottom, 599);
    EXPECT_EQ(bottom.Right, 799);
    EXPECT_EQ(bottom.TextureRow, top.TextureRow);  // DialogDown is missing: DialogUp serves both
    const ViewportType viewport = Device->GetViewport();
    EXPECT_EQ(viewport.width, 800);
    EXPECT_EQ(viewport.height, 600);
}

TEST_F(StartupTest, StateTheFirstFrameStartsFrom) {
    WriteMandatory();
    LoadGameData();
    EXPECT_EQ(ShadowLevel, 8);
    EXPECT_EQ(FontGlyphs[size_t('A')].left, BuildPixelFont().Glyphs[size_t('A')].left - 1);
    EXPECT_EQ(KeyNameTable[97], "NUMPAD1");
    EXPECT_EQ(SystemSettings.KEYWEAPONUSE, 32);
    EXPECT_EQ(MusicVolume, 100);
    EXPECT_EQ(WaterBatchSlot, 0);
    EXPECT_EQ(Text3DBatchSlot, 1);
    // The rain and the snow hold batch slots of their own beside the water and the text.
    EXPECT_EQ(Weather.RainSlot, 2);
    EXPECT_EQ(Weather.SnowSlot, 3);
    for (const int32_t slot : {WaterBatchSlot, Text3DBatchSlot, Weather.RainSlot, Weather.SnowSlot})
        EXPECT_TRUE(MeshSlotTable[slot]) << slot;
    EXPECT_NE(SceneTexture, 0);
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_EQ(PlayerVehicle.MainObject, -1);
    EXPECT_EQ(HelpHeight, 12.0f);
    EXPECT_TRUE(LoadEnabled && SaveEnabled && TopsEnabled);
    EXPECT_EQ(GpsPanel.Distance, 100000.0f);
    EXPECT_TRUE(MirrorEnabled && SunEnabled && SunFlareEnabled && GroundEnabled && CameraCollisionEnabled);
    EXPECT_EQ(Menu2DBackColor, 0xFF000000u);
    EXPECT_EQ(ViewDistance, SystemSettings.VIEWDISTMAX);
    EXPECT_EQ(FrameCounter, 0);
    EXPECT_EQ(Camera.CameraList.size(), 2u);
    EXPECT_NEAR(Camera.GetCameraFar(), 1433.6f, 0.01f);
    EXPECT_EQ(LoadingPicture, 0);  // released at the start of the game
}

TEST_F(StartupTest, CameraDistanceIsTheScaledSettingOnlyWhenTheFileGivesIt) {
    WriteMandatory({"CAMERAWALKHEIGHT,5.0"});
    LoadGameData();
    EXPECT_FLOAT_EQ(CameraDistance, 1.0f);
    Restart();
    WriteMandatory({"HELPENABLED,1"});
    LoadGameData();
    EXPECT_FLOAT_EQ(CameraDistance, 2.0f);
}

TEST_F(StartupTest, StartUpBuildsTheRingsAndSetsNoon) {
    WriteMandatory({"TIMEFLOW,0"});
    LoadGameData();
    EXPECT_EQ(ViewRings[0].size(), 169u);
    EXPECT_EQ(ViewRings[4].size(), 9u);
    EXPECT_FLOAT_EQ(TimeOfDay, 0.5f);
    EXPECT_FLOAT_EQ(LightTime, 0.5f);
    for (const float f : DayLightFactors) EXPECT_FLOAT_EQ(f, 1);
}

std::vector<RaisedEventType> Raised;
bool InProgressAtNew = true;
uint8_t ModeAtNew = 0;

TEST_F(StartupTest, RaisesEventNewOnceWithTheGameNotYetInProgress) {
    WriteMandatory();
    Raised.clear();
    SetEventObserver([](const RaisedEventType& event) {
        Raised.push_back(event);
        InProgressAtNew = GameInProgress;
        ModeAtNew = ProgramMode;
    });
    LoadGameData();
    SetEventObserver(nullptr);
    ASSERT_EQ(Raised.size(), 1u);
    EXPECT_EQ(Raised[0].OwnerKind, 0);
    EXPECT_EQ(Raised[0].Event, GlobalEventNew);
    EXPECT_FALSE(InProgressAtNew);
    EXPECT_EQ(ModeAtNew, ProgramModeRunning);
    EXPECT_TRUE(GameInProgress);
}

TEST_F(StartupTest, AMissingOrDamagedFirstMapStillStartsTheGame) {
    for (bool damaged : {false, true}) {
        Restart();
        WriteMandatory();
        if (damaged) WriteFile("Map/Game.map", Bytes().Text("FMTS 001").I32(28).U8(1));
        LoadGameData();
        EXPECT_FALSE(QuitRequested) << damaged;
        EXPECT_TRUE(DeviceReady && WorldLoaded) << damaged;
    }
}

// Start-up lists the saved games by their headers alone: a slot whose header reads is in use
// with its description, however damaged the file is after it (that is found when it is
// loaded); one whose header does not read is listed as a file that cannot be loaded.
TEST_F(StartupTest, TheSlotListReadsTheHeadersAlone) {
    WriteMandatory();
    std::filesystem::create_directories(SaveFolder);
    Write(SaveFolder + "Save03.sav", Bytes().Append(BuildSavedGameStart(28, "ZAMEK", 45000.5)).I32(99).I32(-7));
    Write(SaveFolder + "Save05.sav", Bytes().Text("FMTS 001").I32(28).I32(5).Text("kr"));
    LoadGameData();
    const SaveSlotType& damagedAfter = *GetSaveSlot(3);
    EXPECT_TRUE(damagedAfter.Used);
    EXPECT_FALSE(damagedAfter.Unreadable);
    EXPECT_EQ(damagedAfter.Description, "ZAMEK");
    EXPECT_EQ(damagedAfter.Date, 45000.5);
    EXPECT_FALSE(GetSaveSlot(5)->Used);
    EXPECT_TRUE(GetSaveSlot(5)->Unreadable);
    EXPECT_FALSE(GetSaveSlot(4)->Used || GetSaveSlot(4)->Unreadable);
}

TEST_F(StartupTest, HelpIsSuppressedWhenTheSettingsSwitchItOff) {
    WriteMandatory({"HELPENABLED,0"});
    LoadGameData();
    EXPECT_TRUE(HelpSuppressed);
}

TEST_F(StartupTest, AMissingOrShortMandatoryFileEndsStartUpWithALoadErrorNamingIt) {
    const struct {
        const char* Case;
        bool Settings, Font;
        size_t FontBytes;
        const char* Named;
    } cases[] = {
        {"no settings", false, true, 4096, "SystemInfo.dat"},
        {"no glyph file", true, false, 0, "Font.dat"},
        {"short glyph file", true, true, 4095, "Font.dat"},
    };
    for (const auto& c : cases) {
        Restart();
        std::filesystem::remove_all(Data());
        std::filesystem::create_directories(Data());
        if (c.Settings) WriteSettings({"GRAVITY,9"});
        if (c.Font) {
            std::vector<uint8_t> font = BuildFontFile(BuildPixelFont().Glyphs);
            font.resize(c.FontBytes);
            WriteFile("Texture/Med/System/Font.dat", font);
        }
        try {
            LoadGameData();
            ADD_FAILURE() << c.Case << ": start-up went on";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << c.Case << ": " << e.what();
        }
        EXPECT_FALSE(DeviceReady || WorldLoaded) << c.Case;
    }
}

// A catalogue or a model that start-up needs and cannot read ends it with a LoadError that
// names the file, before the game is marked running.
TEST_F(StartupTest, AMissingOrDamagedCatalogueOrModelEndsStartUpWithALoadErrorNamingIt) {
    // A record file whose first record claims more bytes than follow.
    const std::vector<uint8_t> cut = Bytes().I32(1000).Text("cut short").Data();
    std::vector<uint8_t> shortCatalogue = ScrambleRecords({"Grass,1,0,10,200,10", "Sand,2,0,10,200,10"});
    shortCatalogue.resize(shortCatalogue.size() - 3);
    using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
    const struct {
        const char* Case;
        const char* Removed;  // nullptr: none
        Files Written;
        const char* Named;
    } cases[] = {
        {"no world catalogue", "GroundSkyList.dat", {}, "GroundSkyList.dat"},
        {"no character catalogue", "CharacterSwordList.dat", {}, "CharacterSwordList.dat"},
        {"no character list", "CharacterList.dat", {}, "CharacterList.dat"},
        {"short catalogue", nullptr, {{"GroundTextureList.dat", shortCatalogue}}, "GroundTextureList.dat"},
        {"damaged object model",
         nullptr,
         {{"GroundObjectList.dat", ScrambleRecords({"Rock,,1,,1,0,0,0,0,0,0,1,1,0,1,Rock,50,0"})},
          {"Mesh/Rock.fmx", cut}},
         "Rock.fmx"},
        {"damaged rig",
         nullptr,
         {{"CharacterMeshHeadList.dat", ScrambleRecords({"Head,1,1,Head,,100,1,0"})},
          {"Mesh/Model/Head.fmx", cut}},
         "Head.fmx"},
    };
    for (const auto& c : cases) {
        Restart();
        std::filesystem::remove_all(Data());
        std::filesystem::create_directories(Data());
        WriteMandatory();
        if (c.Removed) std::filesystem::remove(Data() / c.Removed);
        for (const auto& [name, bytes] : c.Written) WriteFile(name, bytes);
        try {
            LoadGameData();
            ADD_FAILURE() << c.Case << ": start-up went on";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Named), std::string::npos) << c.Case << ": " << e.what();
        }
        EXPECT_FALSE(DeviceReady || WorldLoaded) << c.Case;
    }
}

}  // namespace

namespace {

// The bundled sample world, as the build made it.
class SampleWorldStartupTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        UseSampleWorld();
    }
};

TEST_F(SampleWorldStartupTest, StartsOnTheSampleWorldWithItsFixedResources) {
    LoadGameData();
    EXPECT_TRUE(DeviceReady && WorldLoaded);
    EXPECT_EQ(ProgramMode, ProgramModeRunning);
    EXPECT_FALSE(QuitRequested);
    EXPECT_GT(FontTexture, 0);
    EXPECT_GT(FontGlyphs[size_t('A')].right, FontGlyphs[size_t('A')].left);
    EXPECT_GE(SkyDayTextures.size(), 1u);
    EXPECT_EQ(SystemSettings.SKYSTORM, int32_t(SkyDayTextures.size()) - 1);
    EXPECT_GT(WaterTexture, 0);
    EXPECT_GT(EnvironmentTexture, 0);
    for (int32_t phase : MoonPhaseTextures) EXPECT_GT(phase, 0);
    EXPECT_GE(PlaneMesh, 0);
    ASSERT_GE(PlaneMultiMesh, 0);
    EXPECT_GE(Mesh.GetPartCount(PlaneMultiMesh), 3);
    EXPECT_NE(Mesh.ModelLibrary[size_t(PlaneMultiMesh)].Parts.Parts[2].BlendMode,
              0);  // the template is a blend part
    EXPECT_GE(SunFlareMesh, 0);
    EXPECT_EQ(MoonHaloMesh, SunFlareMesh);
    EXPECT_GE(SkyFloorMesh, 0);
    EXPECT_GE(HelpDirMesh, 0);
    EXPECT_GE(GpsArrowModel, 0);  // the sample's new game points the GPS at the trader
    EXPECT_GE(FixedSounds.UnderWater, 0);
    EXPECT_GE(FixedSounds.PickUp, 0);
    for (int32_t sound : FixedSounds.ReelSounds) EXPECT_GE(sound, 0);
    EXPECT_GT(CursorPicture, 0);
    EXPECT_GT(MenuTextures.DialogUp, 0);
    for (int32_t i = 0; i < IconCount; ++i) EXPECT_GT(IconTextures[i], 0) << "icon " << i;
    EXPECT_NE(MenuTextures.Statistic, MenuTextures.InventoryUp);  // its own, not the fallback
    EXPECT_NE(MenuTextures.DialogDown, MenuTextures.DialogUp);
    EXPECT_GT(MenuTextures.HealthI, 0);
    EXPECT_NE(EndPicture, 0u);
    EXPECT_EQ(StartupSteps.size(), 14u);
}

// The caustic and bump layers mix the reflection into the water, and the reflection holds
// something (the sky at least) only from water quality 2 up: below that it is cleared to
// black, and a layer that reads it paints the water black.
TEST_F(SampleWorldStartupTest, TheWaterLayersHaveAReflectionToRead) {
    LoadGameData();
    ASSERT_TRUE(WorldLoaded);
    EXPECT_TRUE(WaterSettings.BaseOn);
    if (WaterSettings.CausticOn || WaterSettings.BumpOn) {
        EXPECT_GE(int(WaterQuality), 2) << "a layer reads a reflection that holds nothing";
    }
    EXPECT_TRUE(MirrorEnabled);
    for (TextureId frame : CausticTextures) EXPECT_NE(frame, 0u);
}

// Files and placements name a type by its number and the first row with that number wins, so
// a number given twice makes the later row unreachable: every number is a row's own, and the
// objects the sample places by the code-made rows are drawn as those rows.
TEST_F(SampleWorldStartupTest, EveryTypeNumberNamesOneRow) {
    LoadGameData();
    ASSERT_TRUE(WorldLoaded);
    std::map<int32_t, std::string> objects, items;
    for (const ObjectItemType& type : GroundObjectList) {
        const auto [at, added] = objects.emplace(type.TypeNumber, type.Name);
        EXPECT_TRUE(added) << type.Name << " has the number " << type.TypeNumber << " of " << at->second;
    }
    for (const ItemItemType& item : GroundItemList) {
        const auto [at, added] = items.emplace(item.Id, item.Name);
        EXPECT_TRUE(added) << item.Name << " has the number " << item.Id << " of " << at->second;
    }
    std::map<std::string, int32_t> placed;
    for (const MapObjectItemType& o : MapObjectList)
        if (o.ObjectType >= 0 && o.ObjectType < int32_t(GroundObjectList.size()))
            ++placed[GroundObjectList[size_t(o.ObjectType)].Name];
    EXPECT_EQ(placed["Mirror01"], 1);
    EXPECT_EQ(placed["Pillar01"], 2);  // by the camp and by the pond
}

// Every list the engine falls back to row 0 of is filled, and the first map holds what the
// sample world puts on it.
TEST_F(SampleWorldStartupTest, LoadsEveryCatalogueRigAndTheFirstMap) {
    LoadGameData();
    const struct {
        const char* List;
        size_t Size, AtLeast;
    } lists[] = {
        {"ground textures", GroundTextureList.size(), 2},
        {"shades", GroundShadeList.size(), 1},
        {"skies", GroundSkyList.size(), 1},
        {"objects", GroundObjectList.size(), 2},
        {"items", GroundItemList.size(), 2},
        {"sounds", GroundSoundList.size(), 1},
        {"animals", GroundAnimalList.size(), 1},
        {"head meshes", CharacterMeshHeadList.size(), 1},
        {"body meshes", CharacterMeshBodyList.size(), 1},
        {"legs meshes", CharacterMeshLegsList.size(), 1},
        {"head textures", CharacterTextureHeadList.size(), 1},
        {"body textures", CharacterTextureBodyList.size(), 1},
        {"legs textures", CharacterTextureLegsList.size(), 1},
        {"hair meshes", HairMeshList.size(), 1},
        {"hair textures", HairTextureList.size(), 1},
        {"swords", CharacterSwordList.size(), 1},
        {"characters", CharacterList.size(), 2},
        {"quests", QuestList.size(), 2},
    };
    for (const auto& l : lists) EXPECT_GE(l.Size, l.AtLeast) << l.List;
    // The ground and shade ids are stored in a byte of each cell.
    EXPECT_LT(GroundTextureList.size(), 128u);
    EXPECT_LT(GroundShadeList.size(), 128u);

    // Models behind the rows: none missing.
    for (const ObjectItemType& type : GroundObjectList) EXPECT_GE(type.Models.at(0), 0) << type.Name;
    for (const ItemItemType& item : GroundItemList) EXPECT_GE(item.ItemModels.at(0), 0) << item.Name;
    EXPECT_GE(GroundSkyList[0].DomeModel, 0);
    EXPECT_GE(FXKindList[1].FXModel, 0);  // "Fire01"
    EXPECT_GE(GroundSoundList[0].Sound, 0);
    EXPECT_GT(GroundTextureList[0].TextureRow, 0);
    int32_t weapons = 0;
    for (const ItemItemType& item : GroundItemList) weapons += item.Class == ItemClassWeapon;
    EXPECT_EQ(weapons, 2);  // the sword and the village's rifle
    EXPECT_GE(CharacterSwordList[0].Item, 0);  // the sword list is linked to the weapon item
    ASSERT_FALSE(CharacterBowList.empty());
    EXPECT_GE(CharacterBowList[0].Item, 0);  // and the bow list's gun to the rifle

    // The rigs share one skeleton that names the bone slots and has the stand and walk motions.
    for (const auto* list : {&CharacterMeshHeadList, &CharacterMeshBodyList, &CharacterMeshLegsList})
        EXPECT_GE(list->at(0).ModelRows.at(0), 0);
    const int32_t rig = CharacterMeshBodyList[0].ModelRows[0];
    ASSERT_GE(rig, 0);
    EXPECT_TRUE(Model.HasModelAnimation(rig, 0));  // "Stand"
    EXPECT_TRUE(Model.HasModelAnimation(rig, 4));  // "WalkF"
    for (int32_t slot : {1, 2, 6, 10, 11, 15, 19, 20})
        EXPECT_GE(Model.BoneSlotParts[size_t(slot)], 0) << BoneNames[size_t(slot)][0];
    EXPECT_GE(Model.ShadowModel, 0);
    EXPECT_GE(HairMeshList[0].MeshRows.at(0), 0);
    EXPECT_GE(GroundAnimalList[0].ModelRows.at(0), 0);

    // The first map.
    EXPECT_EQ(MapWidth, 64);
    EXPECT_EQ(MapHeight, 64);
    EXPECT_GE(GroundCellGrid[0].Layer1, 0);
    bool grass = false, sand = false;
    for (int32_t cell = 0; cell < MapWidth * MapHeight; ++cell) {
        grass |= GroundCellGrid[cell].Layer1 == 0;
        sand |= GroundCellGrid[cell].Layer1 == 1;
    }
    EXPECT_TRUE(grass && sand);
    float low = GroundHeightGrid[0], high = low;
    for (int32_t corner = 0; corner < 65 * 65; ++corner) {
        low = std::min(low, GroundHeightGrid[corner]);
        high = std::max(high, GroundHeightGrid[corner]);
    }
    EXPECT_GT(high - low, 1.0f);
    EXPECT_GE(MapObjectList.size(), 2u);
    EXPECT_GE(MapItemList.size(), 2u);
    EXPECT_GE(MapFXList.size(), 1u);
    EXPECT_GE(MapSoundSourceList.size(), 1u);
    ASSERT_GE(PlayerInstance, 0);
    EXPECT_EQ(MapCharacterList[size_t(PlayerInstance)].Character, PlayerCharacter);
    ASSERT_GE(HelpCharacter, 0);
    EXPECT_EQ(CharacterList[size_t(HelpCharacter)].Name, "HELP");
    EXPECT_GE(HelpInstance, 0);
}

TEST_F(SampleWorldStartupTest, ShowsEveryProgressStepInOrderAndRaisesEventNewOnce) {
    Raised.clear();
    SetEventObserver([](const RaisedEventType& event) {
        Raised.push_back(event);
        InProgressAtNew = GameInProgress;
        ModeAtNew = ProgramMode;
    });
    LoadGameData();
    SetEventObserver(nullptr);
    std::vector<std::string> expected = {"logo 1", "logo 2"};
    for (int p = 0; p <= 100; p += 10) expected.push_back("progress " + std::to_string(p));
    expected.push_back("world loaded");
    EXPECT_EQ(StepLabels(), expected);
    // The knight's and the rifleman's scripts put the sword and the rifle into use (their
    // items' EVENT_USE) when the first map's scripts are in place; then EVENT_NEW, once, whose
    // handler raises a wall (its EVENT_ADD).
    // The sample's clock steps (TIMERSTEP) raise EVENT_TIMER when start-up sets the time of
    // day, before the game runs: such a raise runs nothing and is not counted here.
    std::erase_if(Raised, [](const RaisedEventType& e) {
        return e.OwnerKind == OwnerGlobal && e.Event == GlobalEventTimer;
    });
    ASSERT_EQ(Raised.size(), 4u);
    for (int k : {0, 1}) {
        EXPECT_EQ(Raised[size_t(k)].OwnerKind, OwnerItem);
        EXPECT_EQ(Raised[size_t(k)].Event, ItemEventUse);
    }
    EXPECT_EQ(Raised[2].OwnerKind, OwnerGlobal);
    EXPECT_EQ(Raised[2].Event, GlobalEventNew);
    EXPECT_EQ(Raised[3].OwnerKind, OwnerObject);
    EXPECT_EQ(Raised[3].Event, ObjectEventAdd);
    EXPECT_FALSE(InProgressAtNew);
    EXPECT_EQ(ModeAtNew, ProgramModeRunning);
    EXPECT_TRUE(GameInProgress);
    EXPECT_FALSE(QuitRequested);
    const std::string report = StartupReportText();
    for (const char* phase : {"world catalogues", "character catalogues", "fitting, character list"})
        EXPECT_NE(report.find(phase), std::string::npos) << phase;
}

TEST_F(SampleWorldStartupTest, AMissingOrDamagedFirstMapLeavesTheResetWorld) {
    std::vector<uint8_t> map;
    ASSERT_TRUE(ReadFileBytes((Data() / "Map" / "Game.map").string(), map));
    for (bool damaged : {false, true}) {
        Restart();
        std::filesystem::remove(Data() / "Map" / "Game.map");
        if (damaged)
            WriteFile("Map/Game.map", std::vector<uint8_t>(map.begin(), map.begin() + map.size() / 2));
        LoadGameData();
        EXPECT_FALSE(QuitRequested) << damaged;
        EXPECT_TRUE(DeviceReady && WorldLoaded) << damaged;
        EXPECT_NE(MapWidth, 64) << damaged;
        EXPECT_TRUE(MapItemList.empty() && MapFXList.empty()) << damaged;
        // Only the wall the new game's handler raises stands on the reset ground.
        ASSERT_LE(MapObjectList.size(), 1u) << damaged;
        for (const MapObjectItemType& o : MapObjectList)
            EXPECT_EQ(GroundObjectList[size_t(o.ObjectType)].Name, "Wall01") << damaged;
        EXPECT_GE(GroundObjectList.size(), 2u) << damaged;  // the catalogues are loaded all the same
    }
}

}  // namespace

// A run with a constant frame time repeats exactly only if its sounds keep its clock: a
// device plays by the wall clock, and whether a voice still plays decides the talker's mouth
// and when a conversation's answers come. There start-up opens the output device-less.
TEST(StartupSoundOutputTest, AConstantFrameTimeRunsTheSoundsOnTheFrameClock) {
    const struct {
        uint32_t ConstantFrameTime;
        SoundOutputMode Asked, Opened;
    } cases[] = {
        {0, SoundOutputMode::Device, SoundOutputMode::Device},
        {0, SoundOutputMode::DeviceLess, SoundOutputMode::DeviceLess},
        {33, SoundOutputMode::Device, SoundOutputMode::DeviceLess},
        {33, SoundOutputMode::DeviceLess, SoundOutputMode::DeviceLess},
    };
    for (const auto& c : cases) {
        SetPlatformConstantFrameTime(c.ConstantFrameTime);
        StartupSoundOutput = c.Asked;
        EXPECT_EQ(StartupSoundOutputMode(), c.Opened) << c.ConstantFrameTime;
    }
    SetPlatformConstantFrameTime(0);
    StartupSoundOutput = SoundOutputMode::Device;
}

namespace {

// The swap file is the only copy of a released model's geometry. When it loses a block while
// start-up loads the first map (here it is cut after the common scripts, the step before),
// the map's load and the new game's handler fail on it, and start-up, which takes back the
// quit request of a failed first map, must not take this one back: the first frame ends the
// program. An intact start-up's first frame runs.
TEST_F(SampleWorldStartupTest, ASwapFileThatLosesAModelDuringStartUpEndsTheProgramAtTheFirstFrame) {
    static ScriptFolderLoaderType loadScripts;
    static bool cut;
    loadScripts = StartupScriptLoader;
    for (const bool cutSwap : {false, true}) {
        SCOPED_TRACE(cutSwap ? "swap file cut" : "intact");
        Restart();
        cut = !cutSwap;
        StartupScriptLoader = [](const std::string& folder) {
            loadScripts(folder);
            if (cut) return;
            cut = true;
            Mesh.ReleaseAllMeshes(/*keep=*/false);
            std::filesystem::resize_file(Mesh.SwapFilePath(), 0);
        };
        LoadGameData();
        StartupScriptLoader = loadScripts;
        ASSERT_TRUE(cut);
        ASSERT_TRUE(DeviceReady && WorldLoaded);
        SetFrameClock([] { return LastFrameTime + 33; });
        GameFrame();
        SetFrameClock(nullptr);
        EXPECT_EQ(DeviceReady, !cutSwap);
        EXPECT_EQ(FrameCounter, cutSwap ? 0 : 1);  // nothing drawn on the way out
    }
}

}  // namespace
