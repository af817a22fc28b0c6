// The character update's fixture: the player controller's flat map, rig, camera and
// recorders, with more characters placed on the same rig. The player's character (row 0
// of both tables) stands at the origin; the camera is 4 units behind it looking along +z.
// An update is one UpdateCharacters call at TimeScale 1 (dt = 1/30 s).
#pragma once

#include <string>
#include <vector>

#include "game/UnitGameUpdate.h"
#include "script/UnitWays.h"
#include "tests/game/PlayerTestSupport.h"
#include "world/UnitGrid.h"

class CharacterTest : public PlayerTest {
  protected:
    static constexpr int32_t TestShotSound = 21;

    void SetUp() override {
        PlayerTest::SetUp();
        TalkState = TalkDataType{};  // no conversation
    }
    void TearDown() override {
        TalkState = TalkDataType{};
        PlayerTest::TearDown();
    }

    // A character on the fixture's rig placed at p facing along forward; its
    // MapCharacterList row (its CharacterList row is the next one too).
    static int32_t Place(const std::string& name, const Vector3Type& p, const Vector3Type& forward = {0, 0, 1}) {
        CharacterItemType c;
        c.Name = name;
        c.LegsMesh = 0;
        c.Health = c.HealthMax = 100;
        c.ClipDist = 0.3f;
        c.ClipLayer = -1;
        c.WeaponSound3 = TestShotSound;
        CharacterList.push_back(c);
        CharacterInstanceType placed;
        placed.Character = int32_t(CharacterList.size()) - 1;
        placed.Pose.Position = placed.Pose.PreviousPosition = p;
        placed.Pose.Forward = forward;
        placed.Pose.Up = Vector3(0, 1, 0);
        placed.CellX = GetCellX(p.x, p.z);
        placed.CellY = GetCellY(p.x, p.z);
        MapCharacterList.push_back(placed);
        RebuildCharacterGrid();
        return int32_t(MapCharacterList.size()) - 1;
    }
    // A character with a firearm of the class in mode `mode` aiming at placement `target`.
    static int32_t PlaceShooter(const Vector3Type& p, const Vector3Type& forward, int32_t mode, int32_t target,
                                uint8_t weaponClass = WeaponClassRifle) {
        const int32_t row = Place("Shooter", p, forward);
        CharacterItemType& c = Of(row);
        c.HeldWeaponClass = weaponClass;
        c.WeaponDrawn = true;
        c.ScriptedAction = mode;
        c.AiMode = 1;
        c.AiTarget = target;
        c.ShotInterval = 0.5f;
        c.ShotCountdownStart = 1;
        return row;
    }
    // Ways from point lists, as the way loader builds them.
    static void AddWays(const std::vector<std::vector<Vector3Type>>& ways) {
        WayList.clear();
        for (const std::vector<Vector3Type>& points : ways) {
            GroundWayType way;
            way.Name = "Way" + std::to_string(WayList.size());
            for (const Vector3Type& p : points) {
                WayPointType point;
                point.Position = p;
                way.Points.push_back(point);
            }
            WayList.push_back(way);
        }
        ForwardWayHigh = BuildWayTable(WayList);
    }
    static void Update(int32_t count = 1) {
        for (int32_t i = 0; i < count; ++i) {
            TimeScale = 1;
            UpdateCharacters();
        }
    }
    static CharacterItemType& Of(int32_t row) {
        return CharacterList[size_t(MapCharacterList[size_t(row)].Character)];
    }
    static PoseStateType& PoseOf(int32_t row) { return MapCharacterList[size_t(row)].Pose; }
    static bool Filed(int32_t row, int32_t column, int32_t cellRow) {
        const int32_t cell = CellIndex(column, cellRow);
        if (cell < 0) return false;
        for (int32_t r : MapCharacterCells[cell])
            if (r == row) return true;
        return false;
    }
    int32_t EventCount(int32_t event, int32_t instance) const {
        int32_t n = 0;
        for (const RaisedEventType& e : Events->Raised())
            n += e.OwnerKind == 1 && e.Event == event && e.OwnerIndex == instance;
        return n;
    }
    int32_t ShotSounds() const { return Sounds->Count(FXBank, TestShotSound); }
    int32_t Footsteps() const { return Sounds->Count(FXBank, TestStepGrass); }
};
