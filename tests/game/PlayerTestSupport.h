// The player controller's fixture: the world model fixture's flat 32 x 32 map of 8-unit
// cells (x and z from -128 to 128, height 0), the player's character on a writer-built rig whose motions the test
// chooses, one camera looking along +z, the events and sounds recorded, and the frame
// random source seeded. A frame is UpdatePlayer with the camera distance 1 and TimeScale 1,
// followed by the tick's clearing of the one-frame mouse marks.
#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitActions.h"
#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitRandom.h"
#include "base/UnitSettings.h"
#include "core/UnitInput.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitModel.h"
#include "render/UnitHud.h"
#include "render/UnitQuestLog.h"
#include "tests/graphics/RigTestSupport.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/PlayerStateTestSupport.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/WorldModelTestSupport.h"
#include "world/UnitCameraControl.h"
#include "world/UnitEffects.h"
#include "world/UnitGuide.h"
#include "tests/support/InputEvents.h"

// Fixed sounds of the fixture's effects bank (rows the recorder sees; nothing plays them).
constexpr int32_t TestStepGrass = 11, TestJump = 12, TestJumpLand = 13, TestHelpBegin = 14, TestWaterHit = 15;

// A motion of the fixture's rig: a named set of `length` frames whose hip moves by
// `move` (model axes: +z forward, +x right) over the set; the arm swings so each set has
// a second track.
struct RigMotionType {
    std::string Name;
    float Length = 30;
    Vector3Type Move;
};
inline RigMotionType Still(const std::string& name, float length = 30) { return {name, length, {}}; }

// The character carries one weapon, of the weapon class given (a sword for the first classes,
// a ranged weapon after them), as the catalogue's only entry of its list; -1 carries none. A
// ranged weapon of that kind the character carries already is kept with its entry.
inline void CarryOnlyWeaponOfClass(CharacterItemType& c, int32_t weaponClass) {
    if (weaponClass >= SwordKindCount) {
        const int32_t kind = weaponClass - SwordKindCount;
        if (c.Bow < 0 || c.Bow >= int32_t(CharacterBowList.size()) || CharacterBowList[size_t(c.Bow)].Kind != kind) {
            CharacterBowList.assign(1, CharacterBowItemType{});
            CharacterBowList[0].Kind = kind;
            c.Bow = 0;
        }
        c.Sword = -1;
        return;
    }
    c.Sword = c.Bow = -1;
    if (weaponClass < 0) return;
    CharacterSwordList.assign(1, CharacterSwordItemType{});
    CharacterSwordList[0].Kind = weaponClass;
    c.Sword = 0;
}

class PlayerTest : public WorldModelTest {
  protected:
    void SetUp() override {
        WorldModelTest::SetUp();
        SeedFrameRandom(7);
        SeedFXRandom(7);
        MeshFolder = Dir.string() + "/";
        ProgramMode = ProgramModeRunning;
        TimeScale = 1;
        // The mesh fixture's screen: the look's centre ray is the camera's own direction.
        ScreenWidth = Mesh.ScreenWidth, ScreenHeight = Mesh.ScreenHeight;
        CursorHomeX = ScreenWidth / 2, CursorHomeY = ScreenHeight / 2;
        MouseX = CursorHomeX, MouseY = CursorHomeY;
        FixedSounds.StepGrass = TestStepGrass;
        FixedSounds.Jump = TestJump;
        FixedSounds.JumpLand = TestJumpLand;
        FixedSounds.HelpBegin = TestHelpBegin;
        FixedSounds.WaterHit = TestWaterHit;
        Camera.InitCameras(1, /*apply=*/true, 1000);
        Camera.SetCameraIndex(0);
        Camera.SetCameraFov(1.0472f, 0.75f);

        CharacterItemType hero;
        hero.Name = "Hero";
        hero.LegsMesh = 0;
        hero.InterfaceShown = 1;
        hero.Health = hero.HealthMax = 100;
        hero.Fatigue = hero.FatigueMax = 100;
        hero.ClipDist = 0.3f;
        hero.ClipLayer = -1;
        CharacterList.push_back(hero);
        CharacterMeshItemType legs;
        legs.Name = "Legs";
        legs.LodDistances = {100};
        legs.Precomputed = {0};
        legs.Interpolate = {1};
        CharacterMeshLegsList.push_back(legs);
        MapCharacterList.emplace_back();
        MapCharacterList[0].Character = 0;
        PlayerCharacter = 0;
        PlayerInstance = 0;
        HelpSuppressed = true;
        HelpInstance = HelpCharacter = -1;
        PlayerPose.Position = Vector3(0, 0, 0);
        PlayerPose.Forward = Vector3(0, 0, 1);
        PlayerPose.Up = Vector3(0, 1, 0);
        // The camera behind the player, once he stands at the origin.
        LookAlong(Vector3(0, 0, 1));
        UseRig({Still("Stand"), {"WalkF", 30, {0, 0, 1.5f}}, {"RunF", 20, {0, 0, 2.7f}}});
        Events = std::make_unique<EventRecorder>();
        Sounds = std::make_unique<SoundRecorder>();
    }
    void TearDown() override {
        ResetControllerUnits();
        Events.reset();
        Sounds.reset();
        WorldModelTest::TearDown();
    }

    // Writes and loads the player's rig with these motions.
    void UseRig(const std::vector<RigMotionType>& motions) {
        std::vector<ModelFileSetType> sets;
        for (const RigMotionType& m : motions) {
            ModelFileSetType s;
            s.Name = m.Name;
            s.Length = m.Length;
            s.Speed = 1;
            s.Tracks = {{"Hip", 1, {Key(0, {0, 0, 0}), Key(m.Length, m.Move)}},
                        {"Arm", 2, {Key(0, {0, 1, 0}), Key(m.Length, {0, 1, 0})}}};
            sets.push_back(s);
        }
        ModelFileType f = TwoBoneCharacter(sets);
        f.Parts[1].FileName = "HeroBody";
        const std::filesystem::path folder = Dir / "Model";
        Write((folder / "HeroBody.fmp").string(), BuildPartGeometry("NONE", TwoBoneBody()));
        Write((folder / "Hero.fmx").string(), BuildModelFile(f));
        ResetModel();
        Model.AddModel("Hero", "", /*precompute=*/false);
        Model.LoadModels();
        CharacterMeshLegsList[0].ModelRows = {Model.FindModel("Hero")};
    }

    // What the controller reads and writes besides the world tables, at its start values.
    static void ResetControllerUnits() {
        ResetModel();
        ResetPlayerControllerState();
        ResetPlayerState();
        ResetFixedSounds();
        ResetQuestLog();
        ResetHud();
        ResetInput();
        ClosePanels();
        TalkState = TalkDataType{};
    }
    // The controller's panels and their cursors as a world load leaves them; no vehicle.
    static void ClosePanels() {
        ClosePlayerPanels();
        PlayerVehicle.MovedObject = PlayerVehicle.MainObject = -1;
    }

    // Every corner of the map at height h; or at the height f gives for the corner's z.
    static void SetGround(float h) {
        ShapeGround([h](float) { return h; });
    }
    template <typename F> static void ShapeGround(F f) {
        for (int32_t r = 0; r <= MapHeight; ++r)
            for (int32_t c = 0; c <= MapWidth; ++c)
                GroundHeightGrid[CornerIndex(c, r)] = f(float((MapHeight / 2 - r) * CellSizeZ));
    }

    // A ladder: an object whose frame model has a "LadderBottom" part at its position and a
    // "LadderTop" part `height` above it, facing along `facing`; placed and filed.
    int32_t AddLadder(Vector3Type foot, float height, Vector3Type facing = Vector3(0, 0, 1)) {
        if (LadderType < 0) {
            const int32_t frame = LoadModel("ladder", {{"Body", {}, {}}, {"LadderBottom", {}, {}},
                                                       {"LadderTop", {}, {0, height, 0}}});
            LadderType = AddObjectType(1000);
            GroundObjectList[size_t(LadderType)].FrameModel = frame;
        }
        const int32_t o = AddMapObject(LadderType, foot.x, foot.z, foot.y);
        MapObjectList[size_t(o)].Direction = facing;
        RebuildObjectGrid();
        BuildViewRings();
        return o;
    }

    // A walkable slab, 4 x 4 units, whose top lies at `top`; placed and filed.
    int32_t AddSlab(float x, float z, float top, float thickness = 0.2f) {
        if (SlabType < 0) {
            const int32_t model = LoadModel("slab", {{"Deck", Box({-2, -thickness, -2}, {2, 0, 2}), {}}});
            SlabType = AddObjectType(1000, 0, model);
            GroundObjectList[size_t(SlabType)].SurfaceFlag = true;
        }
        const int32_t o = AddMapObject(SlabType, x, z, top);
        RebuildObjectGrid();
        return o;
    }

    CharacterItemType& Hero() { return CharacterList[0]; }
    int32_t Rig() const { return CharacterMeshLegsList[0].ModelRows[0]; }

    static void LookAlong(const Vector3Type& d) {
        Camera.SetCameraPosition({PlayerPose.Position.x, PlayerPose.Position.y + 2, PlayerPose.Position.z - 4});
        Camera.SetCameraDirection(d, {0, 1, 0});
    }
    static Vector3Type CameraDirection() {
        Vector3Type d, u;
        Camera.GetCameraDirection(d, u);
        return d;
    }
    // Frames of the controller as the tick runs them.
    static void Frames(int32_t count, float timeScale = 1) {
        for (int32_t i = 0; i < count; ++i) {
            TimeScale = timeScale;
            UpdatePlayer(/*cameraDistance=*/1);
            if (MouseButton != 2) MouseButton = 0;
            KeyDownTable[KeyMouseLeft] = KeyDownTable[KeyMouseMiddle] = false;
            MouseClickCount = 0;
        }
    }
    static void Press(int32_t key) {  // a new press (not an auto-repeat of one taken)
        KeyDownTable[key] = true;
        KeyPressTaken[key] = false;
    }
    static void Release(int32_t key) { KeyDownTable[key] = false; }
    // A key through the keyboard's callback as a person's fingers give it: one string a
    // frame, of that frame's messages ("d" down, "r" an auto-repeat's down, "u" up), with the
    // frame driver's input bracket round each tick.
    static void PlayKeyFrames(int32_t key, const std::vector<const char*>& frames) {
        for (const char* frame : frames) {
            for (const char* m = frame; *m; ++m) SendKey(key, *m != 'u');
            BeginInputFrame();
            Frames(1);
            EndInputFrame();
        }
    }
    static void Click(int32_t x, int32_t y, int32_t count = 1) {
        MouseX = x, MouseY = y;
        MouseButton = 1;
        MouseClickCount = uint8_t(count);
        KeyDownTable[KeyMouseLeft] = true;
    }

    int32_t LadderType = -1;
    std::unique_ptr<EventRecorder> Events;
    std::unique_ptr<SoundRecorder> Sounds;
    int32_t SlabType = -1;  // the object type of AddSlab, made at its first call
};
