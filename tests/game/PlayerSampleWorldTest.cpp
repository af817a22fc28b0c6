// The player controller on the bundled sample world: the player runs on its rig's root
// motion and keeps its feet on the terrain; the rig has a motion for every action the
// village's story reaches, and the right button jumps.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitSettings.h"
#include "game/UnitPlayer_local.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "tests/support/StartupTestSupport.h"
#include "world/UnitGuide.h"
#include "world/UnitTerrain.h"

namespace {

using PlayerSampleWorldTest = SampleWorldNoGuideTest;

// The name of the motion the player's rig plays for the action, "" none.
std::string PlayerClip(int32_t action) {
    const int32_t rig = PlayerRig(), set = Model.GetModelAnimationSet(rig, action);
    if (set < 0) return {};
    const MeshDataType& skeleton = Mesh.ModelLibrary[size_t(Model.ModelInfo[size_t(rig)].SkeletonRow)];
    return skeleton.Animations[size_t(set)].Name;
}

// The HUD finds a weapon's icon by "Icon_" and the item's name in any folder, the first
// found winning. The rifle's is its own picture, in the textures' own folder, found before
// the character sheet's weapon-skill badge of the same name in the menu folder (a square the
// HUD would tile across its 128 x 64), which the sheet still finds there.
TEST_F(PlayerSampleWorldTest, TheRifleCarriesAnIconOfItsOwn) {
    const auto rifle = std::find_if(GroundItemList.begin(), GroundItemList.end(),
                                    [](const ItemItemType& i) { return i.Name == "Rifle"; });
    ASSERT_NE(rifle, GroundItemList.end());
    ASSERT_GE(rifle->WeaponIcon, 1);
    const TextureDataType& icon = Mesh.TextureList[size_t(rifle->WeaponIcon)];
    EXPECT_EQ(icon.Folder, "");
    EXPECT_EQ(icon.Name, "ICON_RIFLE");
    const int32_t badge = Mesh.FindTexture("Menu", "Icon_RIFLE");
    EXPECT_NE(badge, rifle->WeaponIcon);
    EXPECT_EQ(Mesh.TextureList[size_t(badge)].Folder, "MENU");
}

TEST_F(PlayerSampleWorldTest, ThePlayerRunsOverTheTerrainOnItsRootMotion) {
    const Vector3Type start = PlayerPose.Position;
    Frames(5);
    EXPECT_EQ(PlayerPose.Action, ActionStand);
    KeyDownTable[38] = true;  // Up, running (the start value)
    Frames(60);
    EXPECT_EQ(PlayerPose.Action, ActionRunF);
    // "RunF" carries the body 2.7 units in 20 frames; STATSPEED gives an unfit runner 0.95.
    const float ran = std::hypot(PlayerPose.Position.x - start.x, PlayerPose.Position.z - start.z);
    EXPECT_NEAR(ran, 60 * 2.7f / 20 * 0.95f, 0.5f);
    EXPECT_NEAR(PlayerPose.Position.y, GetGroundHeight(PlayerPose.Position.x, PlayerPose.Position.z), 0.01f);
    KeyDownTable[38] = false;
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionStand);
}

// Each run key moves the player its own way, relative to where it faces: the rig's own
// backward and sideways motions, not the forward one they would fall back to.
TEST_F(PlayerSampleWorldTest, EachRunKeyMovesThePlayerItsOwnWay) {
    const struct {
        int32_t Key;
        uint8_t Action;
        float Ahead, Side;  // the expected way: along the facing and to its right
    } cases[] = {{38, ActionRunF, 1, 0}, {40, ActionRunB, -1, 0}, {37, ActionRunL, 0, -1}, {39, ActionRunR, 0, 1}};
    Frames(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        const Vector3Type start = PlayerPose.Position, forward = PlayerPose.Forward;
        KeyDownTable[size_t(c.Key)] = true;
        Frames(20);
        EXPECT_EQ(PlayerPose.Action, c.Action);
        KeyDownTable[size_t(c.Key)] = false;
        Frames(1);
        const Vector3Type right = Vector3(forward.z, 0, -forward.x);
        const float dx = PlayerPose.Position.x - start.x, dz = PlayerPose.Position.z - start.z;
        const float moved = std::hypot(dx, dz);
        EXPECT_GT(moved, 1.0f);
        const float ahead = dx * forward.x + dz * forward.z, side = dx * right.x + dz * right.z;
        EXPECT_NEAR(ahead / moved, c.Ahead, 0.1f);
        EXPECT_NEAR(side / moved, c.Side, 0.1f);
    }
}

// Every action the village's story reaches finds a motion of its own on the player's rig (a
// weapon's by its class's fallback name), not the stand every missing action ends in, nor
// nothing, which makes the jump, the swim and the dive refuse to start.
TEST_F(PlayerSampleWorldTest, EveryActionTheStoryReachesFindsItsMotion) {
    ASSERT_FALSE(CharacterSwordList.empty());
    const int32_t sword = CharacterSwordList[0].Kind, rifle = WeaponClassRifle;
    const std::string swordName = std::array<const char*, 3>{"SwordShort", "SwordLongTwo", "SwordLongOne"}[size_t(sword)];
    const struct {
        int32_t Action;
        std::string Clip;
    } cases[] = {
        {ActionJump, "Jump"},
        {ActionJump + sword, "Jump"},
        {ActionJump + rifle, "Jump"},
        {ActionJumpLand, "JumpLand"},
        {ActionJumpLand + rifle, "JumpLand"},
        {ActionBlow, "Blow"},
        {ActionBlowLand, "BlowLand"},
        {ActionBlowDeadLand, "BlowDeadLand"},
        {ActionDead, "Dead"},
        {ActionSwim, "Swim"},
        {ActionSwimStand, "SwimStand"},
        {ActionSwimDown, "SwimDown"},
        {ActionSwimDive, "SwimDive"},
        {ActionSwimDiveStand, "SwimDiveStand"},
        {ActionLadderUp, "LadderUp"},
        {ActionLadderDown, "LadderDown"},
        {ActionTalk, "Talk"},
        {ActionUseFishingRod, "UseFishingRod"},
        {ActionGetWeapon + sword, "Get" + swordName},
        {ActionPutWeapon + sword, "Put" + swordName},
        {ActionStandWeapon + sword, "Stand" + swordName},
        {ActionAttackWeapon + sword, "Attack" + swordName},
        {ActionGetWeapon + rifle, "GetRifle"},
        {ActionPutWeapon + rifle, "PutRifle"},
        {ActionStandWeapon + rifle, "StandRifle"},
        {ActionAttackWeapon + rifle, "AttackRifle"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayerClip(c.Action), c.Clip) << "action " << c.Action;
}

// The right button jumps, standing and running: the jump's action, off the ground and back,
// through the landing to the stand; standing straight up, running a long way ahead.
TEST_F(PlayerSampleWorldTest, TheRightButtonJumpsStandingAndRunning) {
    const struct {
        const char* Why;
        bool Running;
        float FewestAhead, MostAhead;
    } cases[] = {{"standing", false, 0, 0.05f}, {"running", true, 1.0f, 100}};
    Frames(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        if (c.Running) {
            KeyDownTable[KeyUp] = true;
            Frames(15);
        }
        const Vector3Type start = PlayerPose.Position;
        KeyDownTable[KeyMouseRight] = true;
        Frames(1);
        KeyDownTable[KeyUp] = false;
        EXPECT_EQ(PlayerPose.Action, ActionJump);
        float highest = 0;
        bool landed = false;
        for (int32_t f = 0; f < 90 && !landed; ++f) {
            Frames(1);
            highest = std::max(highest, PlayerPose.Position.y -
                                            GetGroundHeight(PlayerPose.Position.x, PlayerPose.Position.z));
            landed = PlayerPose.Action == ActionJumpLand;
        }
        EXPECT_TRUE(landed);
        EXPECT_GT(highest, 0.3f);
        const float ahead = std::hypot(PlayerPose.Position.x - start.x, PlayerPose.Position.z - start.z);
        EXPECT_GE(ahead, c.FewestAhead);
        EXPECT_LE(ahead, c.MostAhead);
        Frames(30);
        EXPECT_EQ(PlayerPose.Action, ActionStand);
    }
}

// The right button that closes the exchange panel is taken by it: held on, it does not jump
// once the panel is gone; the next press does.
TEST_F(PlayerSampleWorldTest, TheRightButtonThatClosesTheExchangeDoesNotJump) {
    Frames(5);
    PlayerPanels.ExchangeShown = true;
    KeyDownTable[KeyMouseRight] = true;
    MouseButton = 2;
    Frames(1);
    MouseButton = 0;
    Frames(10);
    EXPECT_FALSE(PlayerPanels.ExchangeShown);
    EXPECT_EQ(PlayerPose.Action, ActionStand);
    KeyDownTable[KeyMouseRight] = true;
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionJump);
}

}  // namespace
