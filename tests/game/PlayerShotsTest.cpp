// The fire button with a weapon drawn: the attack actions of swords and bows, the rifles'
// bursts with their traced shots, flashes and tracers, the aim, the ammunition and the
// inventory panel when a row runs out, the heavy rifle's spin-up, resume and drain, and the
// launcher's one shot a click with EVENT_ATTACK.
#include <cmath>
#include <functional>

#include "data/UnitWorldFile.h"
#include "game/UnitPlayer_local.h"
#include "render/UnitInterface.h"
#include "script/UnitEvents.h"
#include "tests/game/PlayerTestSupport.h"
#include "tests/support/MathTestSupport.h"
#include "tests/support/ShotRecorder.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaveWriter.h"
#include "world/UnitInventoryUse.h"
#include "world/UnitShots.h"

namespace {

constexpr int32_t SpinUpSound = 0, WindDownSound = 1, ShotSound = 2;  // WeaponSound1..3, rows of the FX bank
constexpr int32_t Ammo = 0, Apple = 1;                                // GroundItemList rows
constexpr float Damage = 7;

class ShotsTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        UseRig({Still("Stand"), Still("Attack", 30)});  // every attack plays the one motion
        SetGround(0);
        for (const char* name : {"Ammo", "Apple"}) {
            ItemItemType item;
            item.Name = name;
            GroundItemList.push_back(item);
        }
        Shots = std::make_unique<ShotRecorder>();
        CharacterItemType& c = Hero();
        c.WeaponDrawn = true;
        c.WeaponDamage = Damage;
        c.ShotInterval = 0;  // a shot every frame the button is down
        c.ShotCountdownStart = 1;
        c.WeaponSound1 = SpinUpSound, c.WeaponSound2 = WindDownSound, c.WeaponSound3 = ShotSound;
    }
    void TearDown() override {
        Shots.reset();
        ViewMode = 0;
        CameraPositionMode = CameraLookMode = 0;
        PlayerTest::TearDown();
    }

    // The weapon of the class carried (the only one) and in hand, standing in its armed stand.
    void Hold(uint8_t weaponClass) {
        Hero().HeldWeaponClass = weaponClass;
        CarryOnlyWeaponOfClass(Hero(), weaponClass);
        PlayerPose.Action = uint8_t(ActionStandWeapon + weaponClass);
    }
    // One frame of the controller with the fire button down, before the tick clears it.
    static void FireFrame(float timeScale = 1) {
        Press(KeyMouseLeft);
        MouseButton = 1;
        TimeScale = timeScale;
        UpdatePlayer(/*cameraDistance=*/1);
    }
    // The tick's clearing of the one-frame mouse marks after a frame.
    static void EndFrame() {
        if (MouseButton != 2) MouseButton = 0;
        KeyDownTable[KeyMouseLeft] = KeyDownTable[KeyMouseMiddle] = false;
        MouseClickCount = 0;
    }
    // Frames with the fire button down (pressed again before each, as a held button reports).
    static void Fire(int32_t frames, float timeScale = 1) {
        for (int32_t i = 0; i < frames; ++i) {
            FireFrame(timeScale);
            EndFrame();
        }
    }
    // The shots step alone, for a frame that began with the camera where it is now.
    static void ShotStep() {
        PlayerFrameType f;
        f.Dt = TimeScale / float(NominalFrameRate);
        f.EyePosition = Camera.GetCameraPosition();
        Camera.GetCameraDirection(f.EyeDirection, f.EyeUp);
        UpdatePlayerShots(f);
    }
    void Carry(std::vector<InventoryItemType> rows) { Hero().Inventory = std::move(rows); }
    // Saves the game, then loads it as the next run of the program would: its character
    // has taken nothing and holds no weapon's values, and stands plainly.
    void SaveAndLoadInANewRun() {
        const std::string file = (Dir / "drawn.sav").string();
        ASSERT_TRUE(SaveWorld(file, 1, -1));
        const CharacterItemType fresh;
        CharacterItemType& c = Hero();
        c.Sword = c.Bow = -1;
        c.Inventory.clear();
        for (auto field : {&CharacterItemType::WeaponDamage, &CharacterItemType::ShotInterval,
                           &CharacterItemType::ShotCountdownStart, &CharacterItemType::AmmoSpent,
                           &CharacterItemType::ShotTimer})
            c.*field = fresh.*field;
        c.WeaponDrawn = fresh.WeaponDrawn;
        c.HeldWeaponClass = fresh.HeldWeaponClass;
        c.FirstShot = fresh.FirstShot;
        c.WeaponIcon = fresh.WeaponIcon;
        c.AmmoItem = fresh.AmmoItem;
        c.WeaponSound1 = c.WeaponSound2 = c.WeaponSound3 = -1;
        c.BowAnimation = fresh.BowAnimation;
        PlayerPose.Action = ActionStand;
        MessageList[MessageLineCount - 1] = MessageLineType{};
        LoadWorld(file, 1, -1);
        ASSERT_TRUE(MessageList[MessageLineCount - 1].Text.empty()) << MessageList[MessageLineCount - 1].Text;
    }
    int32_t AmmoCount() const {
        for (const InventoryItemType& r : CharacterList[0].Inventory)
            if (r.Item == Ammo) return r.Count;
        return -1;
    }
    static int32_t EffectCount(uint8_t kind) {
        int32_t n = 0;
        for (const MapFXItemType& fx : MapFXList) n += fx.InUse && fx.Kind == kind;
        return n;
    }
    static std::vector<const MapFXItemType*> EffectsOf(uint8_t kind) {
        std::vector<const MapFXItemType*> out;
        for (const MapFXItemType& fx : MapFXList)
            if (fx.InUse && fx.Kind == kind) out.push_back(&fx);
        return out;
    }
    std::vector<SoundCallType> PlaysOf(int32_t sound) const {
        std::vector<SoundCallType> out;
        for (const SoundCallType& c : Sounds->Calls(SoundCallKind::PlayBank))
            if (c.Bank == FXBank && c.Sound == sound) out.push_back(c);
        return out;
    }

    std::unique_ptr<ShotRecorder> Shots;
};

// ---- Swords, bows and crossbows ------------------------------------------------------------------

// The blade and the bow only take their attack action; nothing is traced, shown or heard.
TEST_F(ShotsTest, MeleeAndBowsStartTheirAttackOnce) {
    for (uint8_t cls = WeaponClassSwordShort; cls <= WeaponClassCrossbow; ++cls) {
        SCOPED_TRACE(int(cls));
        Hold(cls);
        PlayerPose.AnimationTime = 4;
        Fire(1);
        EXPECT_EQ(PlayerPose.Action, ActionAttackWeapon + cls);
        // Already attacking, the action runs on without a restart.
        PlayerPose.AnimationTime = 4;
        Fire(1);
        EXPECT_EQ(PlayerPose.Action, ActionAttackWeapon + cls);
        EXPECT_GT(PlayerPose.AnimationTime, 3.9f);
    }
    EXPECT_TRUE(Shots->Shots().empty());
    EXPECT_EQ(EffectCount(FXShot01) + EffectCount(FXLine01), 0);
    EXPECT_TRUE(Sounds->Calls(SoundCallKind::PlayBank).empty());
}

// A game saved with a weapon of any class drawn loads with it drawn, with its values and its
// shot state, and the fire button attacks with it: blades and bows take their attack,
// the guns spend their ammunition. (The heavy rifle, which fires only spun up, has its own
// case below.)
TEST_F(ShotsTest, AGameSavedWithAWeaponDrawnLoadsReadyToFireForEveryClass) {
    ItemItemType gun;
    gun.Name = "Gun";
    gun.Class = ItemClassWeapon;
    gun.PartRow = 0;
    gun.Param5 = Damage;
    gun.FireRate = 6000;  // a shot every 10 ms: every frame
    gun.ShotCountdownStart = 1;
    gun.WeaponIcon = 3;
    gun.AmmoItem = Ammo;
    gun.WeaponSound1 = SpinUpSound, gun.WeaponSound2 = WindDownSound, gun.WeaponSound3 = ShotSound;
    gun.HolderEnabled = true;
    const int32_t gunRow = int32_t(GroundItemList.size());
    GroundItemList.push_back(gun);
    for (uint8_t cls = WeaponClassSwordShort; cls <= LastWeaponClass; ++cls) {
        if (cls == WeaponClassHeavyRifle) continue;
        SCOPED_TRACE(int(cls));
        GroundItemList[size_t(gunRow)].WeaponClass = cls;
        CharacterItemType& c = Hero();
        c.Sword = c.Bow = -1;
        c.WeaponDrawn = false;
        Carry({{Apple, 1, false, 0}, {gunRow, 1, false, 0}, {Ammo, 50, false, 0}});
        UseCharacterItem(PlayerCharacter, 1, {.Force = true});
        ASSERT_TRUE(c.WeaponDrawn);
        c.ShotTimer = 0.25f;  // part way to the next shot
        c.FirstShot = false;

        SaveAndLoadInANewRun();
        const CharacterItemType& h = Hero();
        EXPECT_TRUE(h.WeaponDrawn);
        EXPECT_EQ(h.HeldWeaponClass, cls);
        EXPECT_EQ(cls < FirstBowWeaponClass ? h.Sword : h.Bow, 0);
        EXPECT_EQ(PlayerPose.Action, ActionStandWeapon + cls);
        EXPECT_EQ(h.WeaponDamage, Damage);
        EXPECT_FLOAT_EQ(h.ShotInterval, 0.01f);
        EXPECT_EQ(h.WeaponIcon, 3);
        EXPECT_EQ(h.AmmoItem, Ammo);
        EXPECT_EQ(h.WeaponSound3, ShotSound);
        EXPECT_EQ(h.ShotTimer, 0.25f);
        EXPECT_FALSE(h.FirstShot);
        ASSERT_EQ(AmmoCount(), 50);

        Fire(12);  // past the saved wait for the next shot
        EXPECT_EQ(PlayerPose.Action, ActionAttackWeapon + cls);
        if (cls >= WeaponClassRifle)
            EXPECT_LT(AmmoCount(), 50);
        else
            EXPECT_EQ(AmmoCount(), 50);
        Frames(40);  // the button up: the attack ends
    }
}

// A weapon put away before the save comes back taken but not drawn, its icon and ammunition
// shown; with nothing taken the character loads without a weapon's values, whatever the
// run held before.
TEST_F(ShotsTest, AGameSavedWithTheWeaponAwayOrNoneLoadsSo) {
    ItemItemType gun;
    gun.Class = ItemClassWeapon;
    gun.WeaponClass = WeaponClassRifle;
    gun.PartRow = 0;
    gun.Param5 = Damage;
    gun.FireRate = 600;
    gun.WeaponIcon = 3;
    gun.AmmoItem = Ammo;
    const int32_t gunRow = int32_t(GroundItemList.size());
    GroundItemList.push_back(gun);
    CharacterItemType& c = Hero();
    c.Bow = -1;
    c.WeaponDrawn = false;
    Carry({{gunRow, 1, false, 0}, {Ammo, 5, false, 0}});
    UseCharacterItem(PlayerCharacter, 0, {.Force = true, .Holster = true});
    ASSERT_FALSE(c.WeaponDrawn);
    SaveAndLoadInANewRun();
    EXPECT_FALSE(Hero().WeaponDrawn);
    EXPECT_EQ(Hero().Bow, 0);
    EXPECT_EQ(Hero().HeldWeaponClass, WeaponClassRifle);
    EXPECT_EQ(Hero().WeaponIcon, 3);
    EXPECT_EQ(Hero().AmmoItem, Ammo);
    EXPECT_EQ(PlayerPose.Action, ActionStand);

    // Nothing in hand at the save; the run that loads it holds the rifle drawn.
    UseCharacterItem(PlayerCharacter, 0, {.Force = true});  // put away
    ASSERT_EQ(Hero().Bow, -1);
    const std::string file = (Dir / "none.sav").string();
    ASSERT_TRUE(SaveWorld(file, 1, -1));
    UseCharacterItem(PlayerCharacter, 0, {.Force = true});
    ASSERT_TRUE(Hero().WeaponDrawn);
    LoadWorld(file, 1, -1);
    EXPECT_FALSE(Hero().WeaponDrawn);
    EXPECT_EQ(Hero().Bow, -1);
    EXPECT_EQ(Hero().AmmoItem, -1);
    EXPECT_EQ(Hero().WeaponIcon, 0);
    EXPECT_EQ(Hero().WeaponDamage, 0);
}

// ---- Rifles ------------------------------------------------------------------------------------------

// A burst: every frame fires (no interval), the first shot of the attack traces at once and
// then every third; each shot flashes, shows a tracer and sounds once, forced.
TEST_F(ShotsTest, ARifleBurstTracesTheFirstShotAndThenEveryThird) {
    Hold(WeaponClassRifle);
    Hero().ShotCountdownStart = 3;
    Fire(7);
    EXPECT_EQ(PlayerPose.Action, ActionAttackWeapon + WeaponClassRifle);
    ASSERT_EQ(Shots->Shots().size(), 3u);  // shots 1, 4 and 7
    for (const TracedShotType& s : Shots->Shots()) {
        EXPECT_EQ(s.ShooterKind, ShooterCharacter);
        EXPECT_EQ(s.ShooterIndex, PlayerInstance);
        EXPECT_EQ(s.ClipSlot, 2);
        EXPECT_EQ(s.Damage, Damage);
        EXPECT_FALSE(s.NoDamage);
    }
    EXPECT_EQ(EffectCount(FXShot01), 7);
    EXPECT_EQ(EffectCount(FXLine01), 7);
    const std::vector<SoundCallType> plays = PlaysOf(ShotSound);
    ASSERT_EQ(plays.size(), 7u);
    EXPECT_FALSE(plays[0].Loop);
    EXPECT_TRUE(plays[0].Force);
    EXPECT_EQ(plays[0].Volume, 100);
    EXPECT_EQ(plays[0].Position, 0);
}

// The interval spaces the shots; the button up ends the attack and the next press starts a
// new burst that traces at once.
TEST_F(ShotsTest, TheIntervalSpacesShotsAndANewPressStartsANewBurst) {
    Hold(WeaponClassRifle);
    Hero().ShotCountdownStart = 3;
    Hero().ShotInterval = 1;  // a second: 30 frames
    Fire(10);
    EXPECT_EQ(EffectCount(FXShot01), 1);
    EXPECT_EQ(Shots->Shots().size(), 1u);
    Frames(1);  // released: back to the stand
    EXPECT_EQ(PlayerPose.Action, ActionStandWeapon + WeaponClassRifle);
    Fire(1);
    EXPECT_EQ(Shots->Shots().size(), 2u);
}

// The heavy rifle's shots are spaced by its interval as well: one flash in a third of a second.
TEST_F(ShotsTest, TheHeavyRiflesShotsAreSpacedByTheInterval) {
    Hold(WeaponClassHeavyRifle);
    Hero().ShotInterval = 1;
    Fire(10);
    EXPECT_EQ(EffectCount(FXShot01), 1);
}

// A shot's hit handlers may add characters, which moves CharacterList (here the shot's
// observer moves it, as an ADD_CHARACTER in a hit handler would): the firing after the trace
// keeps its count on the player's record where it now stands.
TEST_F(ShotsTest, AFiringKeepsItsCountWhenTheHitsHandlersMoveTheCharacters) {
    for (const uint8_t weaponClass : {WeaponClassRifle, WeaponClassHeavyRifle, WeaponClassSniper}) {
        SCOPED_TRACE(int(weaponClass));
        Hold(weaponClass);
        Hero().ShotTimer = 0;
        Hero().ShotInterval = 1;
        Hero().ShotCountdown = 0;
        Hero().ShotCountdownStart = 3;
        SetShotObserver([](const TracedShotType&) { CharacterList.reserve(CharacterList.capacity() + 1); });
        Fire(1);
        SetShotObserver(nullptr);
        EXPECT_NEAR(Hero().ShotTimer, 1, 0.05f) << "the interval was added";
        EXPECT_EQ(Hero().ShotCountdown, 3);
    }
}

// The sniper rifle fires as the rifle, from its own stand into its own attack.
TEST_F(ShotsTest, TheSniperRifleFiresAsTheRifle) {
    Hold(WeaponClassSniper);
    Hero().ShotCountdownStart = 2;
    Fire(3);
    EXPECT_EQ(PlayerPose.Action, ActionAttackWeapon + WeaponClassSniper);
    ASSERT_EQ(Shots->Shots().size(), 2u);  // shots 1 and 3
    EXPECT_EQ(Shots->Shots()[0].ClipSlot, 2);
    EXPECT_EQ(EffectCount(FXShot01), 3);
}

// What keeps the fire button from firing a rifle.
struct QuietCase {
    const char* What;
    std::function<void()> Set;
    bool ClickTaken;  // the button must be pressed again
};

class RifleQuietTest : public ShotsTest, public testing::WithParamInterface<QuietCase> {};

TEST_P(RifleQuietTest, NoShotIsFired) {
    Hold(WeaponClassRifle);
    GetParam().Set();
    Press(KeyMouseLeft);
    MouseButton = 1;
    TimeScale = 1;
    ShotStep();
    EXPECT_TRUE(Shots->Shots().empty());
    EXPECT_EQ(EffectCount(FXShot01), 0);
    EXPECT_TRUE(PlaysOf(ShotSound).empty());
    EXPECT_EQ(KeyDownTable[KeyMouseLeft], !GetParam().ClickTaken);
}

INSTANTIATE_TEST_SUITE_P(
    Rifle, RifleQuietTest,
    testing::Values(
        QuietCase{"the wobble view", [] { ViewMode = 1; }, false},
        QuietCase{"the free look", [] { CameraLookMode = 6; }, false},
        QuietCase{"no weapon drawn", [] { CharacterList[0].WeaponDrawn = false; }, false},
        QuietCase{"dead", [] { CharacterList[0].Health = 0; }, false},
        QuietCase{"in a jump", [] { PlayerPose.Action = ActionJump + WeaponClassRifle; }, false},
        QuietCase{"swimming", [] { PlayerPose.Action = ActionSwimStand; }, false},
        QuietCase{"on a ladder", [] { PlayerPose.Action = ActionLadderUp; }, false},
        QuietCase{"drawing", [] { PlayerPose.Action = ActionGetWeapon + WeaponClassRifle; }, false},
        QuietCase{"putting it away", [] { PlayerPose.Action = ActionPutWeapon + WeaponClassRifle; }, false},
        QuietCase{"the next shot not due", [] { CharacterList[0].ShotTimer = 0.5f; }, false},
        QuietCase{"no ammunition row",
                  [] {
                      CharacterList[0].AmmoItem = Ammo;
                      CharacterList[0].Inventory = {{Apple, 3, false, 0}};
                  },
                  true},
        QuietCase{"an empty ammunition row",
                  [] {
                      CharacterList[0].AmmoItem = Ammo;
                      CharacterList[0].Inventory = {{Ammo, 0, false, 0}};
                  },
                  true}),
    [](const testing::TestParamInfo<QuietCase>& info) {
        std::string name;
        for (const char* p = info.param.What; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// Swimming, or on a ladder, no weapon acts: a sword does not swing and the heavy rifle, which
// has no busy list of its own, does not fire.
TEST_F(ShotsTest, NoWeaponActsWhileSwimmingOrOnALadder) {
    const struct {
        const char* What;
        uint8_t WeaponClass, Action;
    } cases[] = {{"a sword, swimming", WeaponClassSwordShort, ActionSwimStand},
                 {"the heavy rifle, swimming", WeaponClassHeavyRifle, ActionSwimStand},
                 {"the heavy rifle on a ladder", WeaponClassHeavyRifle, ActionLadderUp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Hold(c.WeaponClass);
        PlayerPose.Action = c.Action;
        Press(KeyMouseLeft);
        MouseButton = 1;
        TimeScale = 1;
        ShotStep();
        EXPECT_EQ(PlayerPose.Action, c.Action);
        EXPECT_TRUE(Shots->Shots().empty());
        EXPECT_EQ(EffectCount(FXShot01), 0);
    }
}

// In the zoom view the traced shot starts at the eye along the view, and the flash shows
// 0.85 ahead of and 0.4 below the eye, the tracer up to 2 further on.
TEST_F(ShotsTest, InTheZoomViewTheShotStartsAtTheCamera) {
    ViewMode = 3;
    Hold(WeaponClassRifle);
    const Vector3Type eye = Vector3(1, 2, -4), view = VectorNormalize(Vector3(0.3f, -0.1f, 1));
    Camera.SetCameraPosition(eye);
    Camera.SetCameraDirection(view, {0, 1, 0});
    Fire(1);
    ASSERT_EQ(Shots->Shots().size(), 1u);
    ExpectNear(Shots->Shots()[0].Start, eye, 1e-5f);
    ExpectNear(Shots->Shots()[0].Direction, view, 1e-5f);
    const auto flashes = EffectsOf(FXShot01);
    const auto tracers = EffectsOf(FXLine01);
    ASSERT_EQ(flashes.size(), 1u);
    ASSERT_EQ(tracers.size(), 1u);
    const Vector3Type flash = VectorAdd(VectorAdd(eye, VectorScale(view, 0.85f)), Vector3(0, -0.4f, 0));
    ExpectNear(flashes[0]->Position, flash, 1e-4f);
    ExpectNear(flashes[0]->Direction, view, 1e-5f);
    const Vector3Type beyond = VectorSubtract(tracers[0]->Position, flash);
    EXPECT_LE(VectorLength(beyond), 2.0f);
    EXPECT_GT(VectorDot(beyond, view), 0.99f * VectorLength(beyond));
}

// The aim leans on the character's facing in the cameras at an object or following at an
// angle, elsewhere on the camera's direction; either way it is turned 0.05 about the
// vertical and jittered by at most 0.01 a component. Outside the zoom view the flash shows
// at the muzzle (here the rig has no barrel: the player's position).
TEST_F(ShotsTest, TheAimLeansOnTheFacingOnlyInTheFollowingCameras) {
    const Vector3Type facing = Vector3(1, 0, 0), view = Vector3(0, 0, 1), muzzle = Vector3(0, 0, 1);  // the muzzle's own direction
    const struct {
        uint8_t Mode;
        bool Facing;
    } cases[] = {{1, false}, {3, true}, {4, true}, {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        Shots->Clear();
        CameraPositionMode = c.Mode;
        Hold(WeaponClassRifle);
        PlayerPose.Forward = facing;
        LookAlong(view);
        Fire(1);
        ASSERT_EQ(Shots->Shots().size(), 1u);
        const Vector3Type v = c.Facing ? facing : view;
        const Vector3Type blend = Vector3(0.4f * muzzle.x + 0.6f * v.x, v.y, 0.4f * muzzle.z + 0.6f * v.z);
        const Vector3Type want = VectorRotateAxis(VectorNormalize(blend), Vector3(0, 1, 0), 0.05f);
        const Vector3Type got = Shots->Shots()[0].Direction;
        EXPECT_NEAR(VectorLength(got), 1, 1e-5f);
        EXPECT_GT(VectorDot(got, VectorNormalize(want)), std::cos(0.03f));
        ExpectNear(Shots->Shots()[0].Start, PlayerPose.Position, 1e-5f);
    }
}

// ---- Ammunition ---------------------------------------------------------------------------------------

// A rifle takes one unit a shot; the shot that takes the last unit still fires and the row
// goes; then the button must be pressed again.
TEST_F(ShotsTest, TheRifleTakesOneUnitAShotAndTheEmptyRowGoes) {
    Hold(WeaponClassRifle);
    Hero().AmmoItem = Ammo;
    Carry({{Apple, 1, false, 0}, {Ammo, 2, false, 0}});
    Fire(2);
    EXPECT_EQ(EffectCount(FXShot01), 2);
    ASSERT_EQ(Hero().Inventory.size(), 1u);
    EXPECT_EQ(Hero().Inventory[0].Item, Apple);
    FireFrame();
    EXPECT_EQ(EffectCount(FXShot01), 2);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
}

// A removed row holds the inventory panel within the shorter inventory: the scroll on the
// start of a five-slot row (never -1), the selection lowered to the new last row.
TEST_F(ShotsTest, ARemovedAmmunitionRowHoldsTheInventoryPanel) {
    const struct {
        int32_t Rows;  // carried rows; the ammunition is the last
        int32_t Scroll, Selected, WantScroll, WantSelected;
    } cases[] = {
        {1, 0, 0, 0, -1},     // the only row goes: an empty panel at its start
        {11, 10, 10, 5, 9},   // the third row of slots is gone: back to the second
        {12, 10, 3, 10, 3},   // the third row still holds an item
        {6, 5, 5, 0, 4},      // the selected ammunition row itself goes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rows);
        Hold(WeaponClassRifle);
        Hero().AmmoItem = Ammo;
        std::vector<InventoryItemType> rows(size_t(c.Rows - 1), InventoryItemType{Apple, 1, false, 0});
        rows.push_back({Ammo, 1, false, 0});
        Carry(rows);
        PlayerPanels.InventoryScroll = c.Scroll;
        PlayerPanels.InventorySelected = c.Selected;
        Fire(1);
        EXPECT_EQ(int32_t(Hero().Inventory.size()), c.Rows - 1);
        EXPECT_EQ(PlayerPanels.InventoryScroll, c.WantScroll);
        EXPECT_EQ(PlayerPanels.InventorySelected, c.WantSelected);
    }
}

// ---- Launcher and howitzer ----------------------------------------------------------------------------

// One shot a click: a unit taken, the attack, its sound once and EVENT_ATTACK for the
// player's first placement; the click and the arrows are taken, so the player stops.
TEST_F(ShotsTest, TheLauncherFiresOnceAClickAndRaisesTheAttack) {
    for (uint8_t cls : {WeaponClassLauncher, WeaponClassHowitzer}) {
        SCOPED_TRACE(int(cls));
        Events->Clear();
        Sounds->Clear();
        Hold(cls);
        Hero().AmmoItem = Ammo;
        Carry({{Ammo, 5, false, 0}});
        Press(KeyUp);
        Fire(1);
        EXPECT_EQ(PlayerPose.Action, ActionAttackWeapon + cls);
        EXPECT_EQ(AmmoCount(), 4);
        EXPECT_EQ(Events->Count(OwnerCharacter, CharacterEventAttack), 1);
        EXPECT_EQ(Events->Raised().back().TypeRow, PlayerCharacter);
        EXPECT_EQ(Events->Raised().back().OwnerIndex, 0);
        EXPECT_EQ(PlaysOf(ShotSound).size(), 1u);
        EXPECT_FALSE(KeyDownTable[KeyUp]);
        // The attack runs: further frames with the button down fire nothing.
        Fire(3);
        EXPECT_EQ(AmmoCount(), 4);
        EXPECT_EQ(Events->Count(OwnerCharacter, CharacterEventAttack), 1);
        EXPECT_TRUE(Shots->Shots().empty());
    }
}

// Without an ammunition type the launcher never fires; without a row of it neither. The
// click is taken all the same.
TEST_F(ShotsTest, ALauncherWithoutAmmunitionNeverFires) {
    const struct {
        const char* What;
        int32_t AmmoItem;
        std::vector<InventoryItemType> Rows;
    } cases[] = {
        {"no ammunition type", -1, {{Ammo, 5, false, 0}}},
        {"none carried", Ammo, {{Apple, 5, false, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Hold(WeaponClassLauncher);
        Hero().AmmoItem = c.AmmoItem;
        Carry(c.Rows);
        Press(KeyLeft);
        Fire(2);
        EXPECT_EQ(PlayerPose.Action, ActionStandWeapon + WeaponClassLauncher);
        EXPECT_EQ(Hero().Inventory[0].Count, 5);
        EXPECT_EQ(Events->Count(OwnerCharacter, CharacterEventAttack), 0);
        EXPECT_FALSE(KeyDownTable[KeyLeft]);
    }
}

// ---- Heavy rifle ------------------------------------------------------------------------------------

constexpr float SpinUpLength = 10, WindDownLength = 6, SpinLength = 5;

// A heavy rifle with its own model (spin-up, wind-down, firing loop), its item naming the
// same animations, and an effects bank whose spin-up sound is a stereo 16-bit wave of 1000
// frames (4000 bytes in blocks of 4) with an extra-bytes word of 22.
class HeavyRifleTest : public ShotsTest {
  protected:
    void SetUp() override {
        ShotsTest::SetUp();
        ModelFileType f;
        f.Parts = {RootRecord(), PartRecord("Barrel", "")};
        auto still = [](const char* name, float length) {
            return ModelFileSetType{name, length, 1, {{"Barrel", 1, {Key(0, {0, 0, 0}), Key(length, {0, 0, 0})}}}};
        };
        f.Animations = {still("FireIn", SpinUpLength), still("FireOut", WindDownLength),
                        still("FireLoop", SpinLength)};
        WriteModel("heavy.fmx", f);
        CharacterBowItemType gun;
        gun.Kind = WeaponClassHeavyRifle - FirstBowWeaponClass;
        gun.MeshRows = {Mesh.LoadMeshFile(ModelPath("heavy.fmx"), TextFileSeed, false)};
        GunModel = gun.MeshRows[0];
        gun.FireInAnimation = Mesh.FindAnimation(GunModel, "FireIn");
        gun.FireOutAnimation = Mesh.FindAnimation(GunModel, "FireOut");
        gun.FireLoopAnimation = Mesh.FindAnimation(GunModel, "FireLoop");
        Mesh.SetAnimationLoop(GunModel, gun.FireInAnimation, /*loop=*/false);
        Mesh.SetAnimationLoop(GunModel, gun.FireOutAnimation, /*loop=*/false);
        Mesh.SetAnimationLoop(GunModel, gun.FireLoopAnimation, /*loop=*/true);
        ItemItemType item;
        item.Name = "Minigun";
        item.Class = ItemClassWeapon;
        item.WeaponClass = WeaponClassHeavyRifle;
        item.FireInAnimation = gun.FireInAnimation;
        item.FireOutAnimation = gun.FireOutAnimation;
        item.FireLoopAnimation = gun.FireLoopAnimation;
        gun.Item = int32_t(GroundItemList.size());
        GroundItemList.push_back(item);
        CharacterBowList.push_back(gun);
        Gun = gun;
        Hero().Bow = 0;
        Hold(WeaponClassHeavyRifle);
        Rest();

        ResetSound();  // which drops every observer: the recorder comes again
        Sound.InitSound(SoundOutputMode::DeviceLess);
        Sounds.reset();  // the old recorder's end would drop the new one's observer
        Sounds = std::make_unique<SoundRecorder>();
        const std::vector<uint8_t> spinUp = BuildWaveImage(2, 22050, 16, ConstantSamples(1000, 2, 500), 22);
        const std::vector<uint8_t> plain = BuildWaveImage(1, 22050, 16, ConstantSamples(100, 1, 500));
        const std::string bank = (Dir / "FX.snd").string();
        ASSERT_TRUE(WriteFileBytes(bank, BuildSoundFile({{"SPIN", spinUp}, {"DOWN", plain}, {"SHOT", plain}})));
        Sound.LoadSoundBank(FXBank, bank);
        ASSERT_TRUE(Sound.Ready);
        ASSERT_EQ(Sound.GetSoundFormatWord(FXBank, SpinUpSound), 22);
    }
    void TearDown() override {
        ShotsTest::TearDown();
    }
    // The gun at rest: its spin-up at time 0.
    void Rest() {
        Hero().BowAnimation = CharacterBowList[0].FireInAnimation;
        Hero().BowAnimationTime = 0;
    }
    void SpunUp() {
        Hero().BowAnimation = Gun.FireLoopAnimation;
        Hero().BowAnimationTime = 0;
    }

    CharacterBowItemType Gun;
    int32_t GunModel = -1;
};

// Saved drawn, the heavy rifle loads drawn at rest with its ammunition, spins up and fires.
TEST_F(HeavyRifleTest, AGameSavedWithItDrawnLoadsAndFiresOnceSpunUp) {
    ItemItemType& item = GroundItemList[size_t(Gun.Item)];
    item.PartRow = 0;
    item.AmmoItem = Ammo;
    item.FireRate = 6000;
    Hero().Bow = -1;
    Hero().WeaponDrawn = false;
    Carry({{Gun.Item, 1, false, 0}, {Ammo, 500, false, 0}});
    UseCharacterItem(PlayerCharacter, 0, {.Force = true});
    ASSERT_TRUE(Hero().WeaponDrawn);
    SaveAndLoadInANewRun();
    EXPECT_TRUE(Hero().WeaponDrawn);
    EXPECT_EQ(Hero().HeldWeaponClass, WeaponClassHeavyRifle);
    EXPECT_EQ(Hero().BowAnimation, Gun.FireInAnimation);  // at rest
    EXPECT_EQ(Hero().AmmoItem, Ammo);
    Fire(40);
    EXPECT_EQ(PlayerPose.Action, ActionAttackWeapon + WeaponClassHeavyRifle);
    EXPECT_LT(AmmoCount(), 500);
}

// From rest the gun spins up with its sound from the start and fires nothing until its
// firing loop runs; then the spin sound loops and every frame fires, tracing with the
// heavy rifle's clip slot.
TEST_F(HeavyRifleTest, ItFiresOnlyOnceSpunUp) {
    Fire(1);
    EXPECT_EQ(PlayerPose.Action, ActionAttackWeapon + WeaponClassHeavyRifle);
    ASSERT_EQ(PlaysOf(SpinUpSound).size(), 1u);
    EXPECT_EQ(PlaysOf(SpinUpSound)[0].Position, 0);
    EXPECT_FALSE(PlaysOf(SpinUpSound)[0].Loop);
    Fire(8);  // nine frames of a spin-up ten long
    EXPECT_EQ(Hero().BowAnimation, Gun.FireInAnimation);
    EXPECT_EQ(EffectCount(FXShot01), 0);
    EXPECT_TRUE(Shots->Shots().empty());
    Fire(1);  // the spin-up ends: the loop starts and fires at once
    EXPECT_EQ(Hero().BowAnimation, Gun.FireLoopAnimation);
    ASSERT_EQ(PlaysOf(ShotSound).size(), 1u);
    EXPECT_TRUE(PlaysOf(ShotSound)[0].Loop);
    EXPECT_TRUE(PlaysOf(ShotSound)[0].Force);
    EXPECT_EQ(EffectCount(FXShot01), 1);
    Fire(3);
    EXPECT_EQ(EffectCount(FXShot01), 4);
    ASSERT_FALSE(Shots->Shots().empty());
    EXPECT_EQ(Shots->Shots()[0].ClipSlot, 4);
    EXPECT_EQ(PlaysOf(SpinUpSound).size(), 1u);  // started once
    EXPECT_EQ(PlaysOf(ShotSound).size(), 1u);    // the loop runs; no shot sound of its own
}

// A press during the wind-down resumes the spin-up where the spin stands: the wind-down
// 2.5 into its 6 (after this frame's step) leaves 7/12 of the spin, so the spin-up goes on
// at 7/12 of its length and its sound at 7/12 of its 4000 bytes on a whole block of 4 (the
// extra-bytes word of the format, 22, plays no part).
TEST_F(HeavyRifleTest, APressDuringTheWindDownResumesTheSpinUpPartWay) {
    Hero().BowAnimation = Gun.FireOutAnimation;
    Hero().BowAnimationTime = 1.5f;
    PlayerPose.Action = ActionStandWeapon + WeaponClassHeavyRifle;
    Fire(1);
    const float f = 1 - 2.5f / WindDownLength;
    EXPECT_EQ(Hero().BowAnimation, Gun.FireInAnimation);
    EXPECT_NEAR(Hero().BowAnimationTime, SpinUpLength * f, 1e-4f);
    ASSERT_EQ(Sounds->Calls(SoundCallKind::StopBank).size(), 1u);
    EXPECT_EQ(Sounds->Calls(SoundCallKind::StopBank)[0].Sound, WindDownSound);
    const std::vector<SoundCallType> plays = PlaysOf(SpinUpSound);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].Position, 2332);  // 583 of the 1000 blocks of 4 bytes
    EXPECT_EQ(plays[0].Position % 4, 0);
    EXPECT_TRUE(plays[0].Force);
    EXPECT_EQ(EffectCount(FXShot01), 0);
    // The rest of the spin-up is short: five more frames and the loop runs.
    Fire(4);
    EXPECT_EQ(Hero().BowAnimation, Gun.FireInAnimation);
    Fire(1);
    EXPECT_EQ(Hero().BowAnimation, Gun.FireLoopAnimation);
    EXPECT_EQ(PlaysOf(SpinUpSound).size(), 1u);
}

// Released, the gun winds down; pressed again at once, the spin-up resumes from nearly its
// end and the sound from nearly its end: the round trip through the animation step.
TEST_F(HeavyRifleTest, ReleaseAndPressAgainRoundTrip) {
    SpunUp();
    Fire(2);
    Frames(1);  // released: the attack ends
    Frames(1);  // the stand winds the gun down
    EXPECT_EQ(Hero().BowAnimation, Gun.FireOutAnimation);
    EXPECT_EQ(PlaysOf(WindDownSound).size(), 1u);
    Sounds->Clear();
    Fire(1);
    const std::vector<SoundCallType> plays = PlaysOf(SpinUpSound);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].Position, 2668);  // 1 - 2/6 of the spin left: 667 blocks
    EXPECT_NEAR(Hero().BowAnimationTime, SpinUpLength * (1 - 2 / WindDownLength), 1e-4f);
}

// The drain: 60 units a second while it fires, one more for the first shot; at TimeScale
// 2 a frame is twice as long.
TEST_F(HeavyRifleTest, ItDrainsSixtyUnitsASecondAtAnyTimeScale) {
    const struct {
        float TimeScale;
        int32_t Frames, Left;
    } cases[] = {
        {1, 30, 1000 - 1 - 60},  // a second
        {2, 15, 1000 - 1 - 60},  // a second in half the frames
        {1, 10, 1000 - 1 - 20},
        {2, 10, 1000 - 1 - 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.TimeScale << " x " << c.Frames);
        Shots->Clear();
        MapFXList.clear();
        SpunUp();
        Hero().FirstShot = true;
        Hero().AmmoSpent = 0;
        Hero().AmmoItem = Ammo;
        Carry({{Ammo, 1000, false, 0}});
        Fire(c.Frames, c.TimeScale);
        EXPECT_EQ(AmmoCount(), c.Left);
        EXPECT_EQ(EffectCount(FXShot01), c.Frames);
    }
}

// The frame that drains the last units does not fire, and the button must be pressed again;
// without a row the gun does not fire at all.
TEST_F(HeavyRifleTest, TheFrameThatDrainsTheLastUnitsDoesNotFire) {
    const struct {
        const char* What;
        int32_t Count;  // -1: no row
        int32_t Shots;
    } cases[] = {
        {"three: the first frame takes them all", 3, 0},
        {"five: two left after the first frame", 5, 1},
        {"none carried", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapFXList.clear();
        SpunUp();
        Hero().FirstShot = true;
        Hero().AmmoSpent = 0;
        Hero().AmmoItem = Ammo;
        if (c.Count >= 0)
            Carry({{Apple, 1, false, 0}, {Ammo, c.Count, false, 0}});
        else
            Carry({{Apple, 1, false, 0}});
        do {
            EndFrame();
            FireFrame();
        } while (AmmoCount() != -1 && EffectCount(FXShot01) < 3);
        EXPECT_EQ(EffectCount(FXShot01), c.Shots);
        EXPECT_EQ(AmmoCount(), -1);  // the row is gone
        EXPECT_EQ(Hero().Inventory.size(), 1u);
        EXPECT_EQ(MouseButton, 0);
        EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
    }
}

// Outside the zoom view the tracer of a heavy rifle lies beyond the flash along the
// character's facing, not along the aim.
TEST_F(HeavyRifleTest, ItsTracerFollowsTheFacing) {
    SpunUp();
    PlayerPose.Forward = Vector3(1, 0, 0);
    CameraPositionMode = 1;  // the facing stays as set
    LookAlong(Vector3(0, 0, 1));
    Fire(1);
    const auto flashes = EffectsOf(FXShot01);
    const auto tracers = EffectsOf(FXLine01);
    ASSERT_EQ(flashes.size(), 1u);
    ASSERT_EQ(tracers.size(), 1u);
    const Vector3Type beyond = VectorSubtract(tracers[0]->Position, flashes[0]->Position);
    EXPECT_NEAR(beyond.y, 0, 1e-5f);
    EXPECT_NEAR(beyond.z, 0, 1e-5f);
    EXPECT_GE(beyond.x, 0);
    EXPECT_LE(beyond.x, 2);
}

}  // namespace
