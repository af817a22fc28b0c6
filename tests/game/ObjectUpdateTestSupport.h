// The object update's tests: the object world of the script tests (a flat 8 x 8 map with
// the ground at 2, Wall, Cart and Lamp types, ways through the way loader's builder) with
// the view rings built, the frame at the nominal rate (dt = 1/30 s) and the helpers that
// set objects moving as the script commands and the throws leave them.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "game/UnitAmbient.h"
#include "game/UnitGameUpdate.h"
#include "graphics/UnitMesh.h"
#include "tests/support/LibraryModel.h"
#include "tests/support/ObjectWorldTestSupport.h"
#include "world/UnitGrid.h"

// The name of a row of a table of cases: the letters and digits of its What.
template <class Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.What; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

class ObjectUpdateTest : public ObjectWorldTest {
  protected:
    static constexpr float Dt = 1.0f / 30;
    void SetUp() override {
        ObjectWorldTest::SetUp();
        BuildViewRings();
        SystemSettings = SystemSettingsType{};
        TimeScale = 1;
        for (int32_t type : {Wall, Cart, Lamp}) GroundObjectList[size_t(type)].LodDistances = {100};
        Camera.SetCameraPosition({0, 2, 0});
    }
    void TearDown() override {
        Mesh.Reset();
        ObjectWorldTest::TearDown();
    }
    static void Frames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) UpdateObjects();
    }
    // Registers the object in ActiveObjectList as a start or a throw does.
    static void Activate(int32_t row) {
        for (ActiveObjectItemType& a : ActiveObjectList)
            if (a.ObjectIndex == row) {
                a.Active = 1;
                return;
            }
        ActiveObjectList.push_back({1, row});
    }
    static bool IsActive(int32_t row) {
        for (const ActiveObjectItemType& a : ActiveObjectList)
            if (a.ObjectIndex == row) return a.Active != 0;
        return false;
    }
    // A thrown object, as a throw leaves it.
    static int32_t Throw(int32_t type, Vector3Type at, float height, Vector3Type velocity) {
        const int32_t row = PlaceAt(type, at, height);
        Object(row).Thrown = 1;
        Object(row).FlightVelocity = velocity;
        Activate(row);
        return row;
    }
    // An object moving on a way, as a start leaves it: heading for `point`, at `speed` with
    // the target `target` reached by `acceleration` (0: at once).
    static void SetOnWay(int32_t row, int32_t way, int32_t point, float speed, float target, float acceleration) {
        MapObjectItemType& o = Object(row);
        o.WayIndex = way;
        o.WayPointIndex = point;
        o.WaySpeed = speed;
        o.WayTargetSpeed = o.WayBaseTargetSpeed = target;
        o.WayAcceleration = acceleration;
        Activate(row);
    }
    // A model of the mesh library with animations of the given lengths and speeds.
    struct AnimationSpec {
        float Length, Speed;
    };
    static int32_t AnimatedModel(const std::vector<AnimationSpec>& animations) {
        MeshDataType m = ModelWithRoot("model" + std::to_string(Mesh.ModelLibrary.size()));
        for (const AnimationSpec& a : animations) {
            AnimationSetType set;
            set.Index = int32_t(m.Animations.size());
            set.Length = a.Length;
            set.Speed = a.Speed;
            m.Animations.push_back(set);
        }
        return AddLibraryModel(std::move(m));
    }
    // A moving-source sound row with the distances.
    static int32_t MovingSound(const std::string& name, float minDistance, float maxDistance) {
        GroundSoundItemType s;
        s.Name = name;
        s.Placement = 1;
        s.MinDistance = minDistance;
        s.MaxDistance = maxDistance;
        GroundSoundList.push_back(s);
        return int32_t(GroundSoundList.size()) - 1;
    }
};
