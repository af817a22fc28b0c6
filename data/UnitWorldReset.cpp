// The world reset: the state of an empty map that start-up draws before its first map.
// It owns no data; it writes the map tables, grids and index lists of the data model,
// the sky and day clocks, the characters' needs, the guide's placement and the camera.
// Only the start-up loader calls it, after the catalogues (it reads CharacterList,
// GroundItemList and SkyDayTextures).
#include "data/UnitWorldReset.h"

#include <algorithm>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitSettings.h"
#include "base/UnitRandom.h"
#include "base/UnitUtils.h"
#include "data/UnitWorldFile_local.h"
#include "graphics/UnitCamera.h"
#include "render/UnitShadowPass.h"
#include "render/UnitWeather.h"
#include "world/UnitDayTime.h"
#include "world/UnitGuide.h"
#include "world/UnitWorldClocks.h"

// 0 clear; from SKYSTORM on the skies are storm skies, three in four of them of the first kind.
static uint8_t DrawSkyWeather(int32_t sky) {
    if (sky < SystemSettings.SKYSTORM) return 0;
    return FrameRandom() < 0.75f ? 1 : 2;
}

static void ResetCharacterNeeds() {
    const float carried = PlayerCharacter >= 0 && PlayerCharacter < static_cast<int32_t>(CharacterList.size())
                              ? CarriedWeight(CharacterList[PlayerCharacter])
                              : 0;
    for (CharacterItemType& c : CharacterList) {
        c.Health = c.HealthMax;
        c.Fatigue = c.FatigueMax;
        c.Hunger = c.HungerMax;
        c.Level = c.Experience = c.NextLevel = 0;
        c.ItemWeight = carried;  // the player's load, given to every character as the game always has
        c.ItemWeightMax = 0;
        c.Attributes.fill(0);
        c.AttributesMax.fill(0);
        c.WeaponSkills.fill(0);
        c.WeaponSkillsMax.fill(0);
        c.Skills.fill(0);
    }
}

int32_t FindHelpCharacter() {
    for (size_t i = 0; i < CharacterList.size(); ++i)
        if (UpperCase(CharacterList[i].Name) == "HELP") return static_cast<int32_t>(i);
    return -1;
}

int32_t FindFirstPlacement(int32_t character) {
    for (size_t i = 0; i < MapCharacterList.size(); ++i)
        if (MapCharacterList[i].Character == character) return static_cast<int32_t>(i);
    return -1;
}

void PlaceGuideAtOrigin(CharacterInstanceType& row, int32_t character) {
    row = CharacterInstanceType{};
    row.Character = character;
    row.Pose.PreviousPosition = row.Pose.Position = Vector3(0, 0, 0);
    row.Pose.Forward = Vector3(0, 0, 1);
    row.Pose.Up = Vector3(0, 1, 0);
    row.Pose.Action = 0;
    row.Pose.AnimationTime = 0;
    row.CellX = GetCellX(0, 0);
    row.CellY = GetCellY(0, 0);
}

static void PlaceGuide() {
    HelpCharacter = HelpInstance = -1;
    HelpCharacter = FindHelpCharacter();
    if (HelpCharacter < 0) return;
    const int32_t player = FindFirstPlacement(PlayerCharacter);
    if (player >= 0) PlayerInstance = player;
    HelpInstance = FindFirstPlacement(HelpCharacter);
    if (HelpInstance < 0) {
        MapCharacterList.emplace_back();
        HelpInstance = static_cast<int32_t>(MapCharacterList.size()) - 1;
    }
    PlaceGuideAtOrigin(MapCharacterList[HelpInstance], HelpCharacter);
}

void ResetWorld() {
    ReleaseAllObjectVolumes();
    MapObjectList.clear();
    MapItemList.clear();
    // While no list anywhere holds storage every cell list is empty already: the six grids
    // of a million lists each are not walked (the first time, that walk alone would bring
    // 24 MB of untouched pages in).
    if (GetIntegerListStoreFigures().LiveLists > 0)
        for (IntegerListType* grid : {MapObjectCells, MapItemCells, MapFXCells, MapSoundSourceCells,
                                      MapAnimalCells, MapCharacterCells})
            ClearLists(grid, CellGridSize);

    // The whole capacity, whatever the current map's size.
    for (GroundCellType& cell : GroundCellGrid) ResetGroundCell(cell);
    std::fill(std::begin(GroundHeightGrid), std::end(GroundHeightGrid), 0.0f);
    std::fill(std::begin(GroundAlphaGrid), std::end(GroundAlphaGrid), uint8_t(255));
    std::fill(std::begin(GroundColorGrid), std::end(GroundColorGrid), 0xFFFFFFFFu);

    SkyObject = MapObjectItemType{};
    SkyObject.ObjectType = SkyObject.DisplayType = 0;
    SkyObject.LineFrame = -1;
    SkyObject.Direction = Vector3(0, 0, 1);
    SkyObject.Up = Vector3(0, 1, 0);
    SkyObject.HeightOffset = 0;
    SkyObject.Scale = 1;

    WavePhase = 0;
    WaterBuiltPhase = -1.0f;  // the first frame with water in view builds the surface
    ObjectAnimClockA = ObjectAnimClockB = 0;

    SetTimeOfDay(/*force=*/false, /*hours=*/12.0f);
    UpdateSceneLight();
    MoonPhase = 12;

    SkyFrom = SystemSettings.SKYBEGIN;
    SkyFromWeather = DrawSkyWeather(SkyFrom);
    SkyTo = FrameRandomInt(static_cast<int32_t>(SkyDayTextures.size()));
    SkyChangeTimer = FrameRandom() * 720.0f + 240.0f;
    SkyBlend = 0;
    SkyBlendRate = FrameRandom() * 0.02f + 0.01f;
    SkyToWeather = DrawSkyWeather(SkyTo);
    Weather.SetWeatherKind(SkyFromWeather);

    ResetCharacterNeeds();
    PlaceGuide();
    FileRowsIntoCells(MapCharacterCells, MapCharacterList);

    SlowCycle = CameraShake = FastCycle = 0;
    PlayerMove.WalkImpulse = 0;
    SetMousePos(CursorHomeX, CursorHomeY);
    Camera.SetCameraPosition({0, 10, 0});
    Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
}
