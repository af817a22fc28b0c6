// The sample village's people and story after start-up, in process: Odo the trader's talk and
// wares, the amulet's quest moved on by his news and by the pick-up, the marking line's
// command, the rifleman's fight and death and the schedules that put the amulet and the
// rifleman back, and the rod at the pond taken in hand.
#include <algorithm>
#include <string>
#include <vector>

#include "audio/UnitVoices.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Messages.h"
#include "core/UnitInput.h"
#include "core/UnitMenu.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitWorldFile.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "render/UnitCaptions.h"
#include "render/UnitHud.h"
#include "render/UnitText.h"
#include "game/UnitPlayer.h"
#include "game/UnitPlayer_local.h"
#include "game/UnitTargets.h"
#include "script/ScriptRunState.h"
#include "script/UnitTalk.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/InputEvents.h"
#include "tests/support/SampleTalkTestSupport.h"
#include "tools/sample_data/SampleVillage.h"
#include "tools/writers/ByteWriter.h"
#include "world/UnitGuide.h"
#include "world/UnitInventoryUse.h"
#include "world/UnitShots.h"
#include "world/UnitTerrain.h"
#include "world/UnitWeaponSlot.h"

namespace {

constexpr uint8_t WeaponClassRifleCode = 5;  // the bow list's third kind
constexpr int32_t RightHandSlot = 10;        // the rig's bone slot "HandR"
constexpr int32_t SavedGame = 1;             // SaveWorld's mode of a saved game
constexpr uint8_t ItemTarget = 3;            // the use target's kind of a lying item

class SampleVillageTest : public SampleTalkFixture {
  protected:
    void SetUp() override {
        SampleWorldGameTest::SetUp();
        // The guide stays away: it would be called down and talk at the start.
        HelpCalled = false;
        HelpSuppressed = true;
        ClearSampleOpening();
    }

    static int32_t ItemRow(const char* name) {
        return FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, name);
    }
    static int32_t Placement(const char* character) {
        const int32_t type = FindCatalogueRowByName(CharacterList, &CharacterItemType::Name, character);
        for (size_t i = 0; i < MapCharacterList.size(); ++i)
            if (MapCharacterList[i].Character == type) return int32_t(i);
        return -1;
    }
    static CharacterItemType& TypeOf(int32_t placement) {
        return CharacterList[size_t(MapCharacterList[size_t(placement)].Character)];
    }
    static CharacterItemType& Player() { return CharacterList[size_t(PlayerCharacter)]; }
    static int32_t Count(const CharacterItemType& c, int32_t item) {
        for (const InventoryItemType& row : c.Inventory)
            if (row.Item == item) return row.Count;
        return 0;
    }
    static int32_t InventoryRow(const CharacterItemType& c, int32_t item) {
        for (size_t i = 0; i < c.Inventory.size(); ++i)
            if (c.Inventory[i].Item == item) return int32_t(i);
        return -1;
    }
    static const GroundQuestType* Quest(const char* name) {
        for (const GroundQuestType& q : QuestList)
            if (q.Name == name) return &q;
        return nullptr;
    }
    // The state value of one of the amulet quest's entries; -1 when there is no such entry.
    static int32_t Info(const char* name) {
        const GroundQuestType* quest = Quest("Amulet");
        if (!quest) return -1;
        for (const QuestInfoItemType& info : quest->Infos)
            if (info.Name == name) return info.Number;
        return -1;
    }
    static float Global(const char* name) {
        for (const ScriptDialogVarType& v : GlobalVars)
            if (v.Name == name) return v.Value;
        return -1000;
    }
    // The started schedule of that name, nullptr when none is active.
    static ScheduleRunItemType* ActiveSchedule(const char* name) {
        for (ScheduleRunItemType& row : ActiveSchedules)
            if (row.Active && row.Schedule >= 0 && ScheduleList[size_t(row.Schedule)].Name == name)
                return &row;
        return nullptr;
    }
    // Lets a started schedule's time run out in the next frame.
    static void RunOut(const char* name) {
        ScheduleRunItemType* row = ActiveSchedule(name);
        ASSERT_NE(row, nullptr) << name;
        row->Countdown = 0.001f;
        Frames(1);
    }
    // The first placed item of the type, -1 none.
    static int32_t LyingItem(int32_t item) {
        for (size_t i = 0; i < MapItemList.size(); ++i)
            if (MapItemList[i].Item == item) return int32_t(i);
        return -1;
    }
    // The player stands at the point looking east (the player faces where the camera looks).
    static void StandAt(const Vector3Type& at) {
        PlayerPose.Position = at;
        PlayerPose.PreviousPosition = PlayerPose.Position;
        PlayerPose.Forward = Vector3(1, 0, 0);
        Camera.SetCameraDirection({1, 0, 0}, {0, 1, 0});
    }
    // The player steps up to a lying item from the west and clicks it.
    static void PickUp(int32_t mapRow) {
        const Vector3Type at = MapItemList[size_t(mapRow)].Position;
        StandAt(Vector3(at.x - 1.0f, at.y, at.z));
        KeyDownTable[KeyMouseLeft] = true;
        Frames(1);
    }
};

// Odo asks with two answers; the news sets the amulet's quest under way with its three
// entries, says two lines and hands over ten cartridges; asked again, he only reminds.
TEST_F(SampleVillageTest, TheTradersNewsMovesTheQuestOnAndHandsOverCartridges) {
    const int32_t odo = Placement("Trader");
    ASSERT_GE(odo, 0);
    const GroundQuestType* quest = Quest("Amulet");
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->Group, 0);  // not listed before the news
    const int32_t cartridges = ItemRow("Cartridges");
    const int32_t before = Count(Player(), cartridges);

    OpenConversation(odo);
    EXPECT_EQ(TalkState.Mode, 2);
    EXPECT_EQ(SpokenText(TalkState.Question.Text), "Welcome to my stall, traveller. What do you need?");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Show me your wares.", "Any news from the road?"}));
    Pick("Any news from the road?");
    EXPECT_EQ(quest->Group, 1);
    for (const char* entry : {"AmuletLost", "AmuletMark", "AmuletRifleman"})
        EXPECT_EQ(Info(entry), 1) << entry;
    EXPECT_EQ(Info("AmuletFound"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"My silver amulet lies lost out east."});
    TimeOut();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Mind the rifleman there. Take these cartridges."});
    TimeOut();
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_EQ(Count(Player(), cartridges), before + 10);

    OpenConversation(odo);
    Pick("Any news from the road?");
    EXPECT_EQ(Shown(),
              std::vector<std::string>{"My amulet still lies out east. Mind the rifleman on the road."});
    TimeOut();
    EXPECT_EQ(Count(Player(), cartridges), before + 10);  // the pouch comes once
}

// The wares open the exchange on Odo's cartridges and rifle; two cartridges and the rifle are
// taken one Space each, and the rifle in hand is the rifle class that fires those cartridges.
TEST_F(SampleVillageTest, TheTradersWaresGiveTwoCartridgesAndTheRifleThatFiresThem) {
    const int32_t odo = Placement("Trader");
    ASSERT_GE(odo, 0);
    const int32_t cartridges = ItemRow("Cartridges"), rifle = ItemRow("Rifle");
    ASSERT_TRUE(cartridges >= 0 && rifle >= 0);
    OpenConversation(odo);
    Pick("Show me your wares.");
    ASSERT_TRUE(PlayerPanels.ExchangeShown);
    ASSERT_EQ(TradePartnerRecord(), &TypeOf(odo));
    std::vector<std::string> wares;
    for (const InventoryItemType& row : TypeOf(odo).Inventory)
        wares.push_back(GroundItemList[size_t(row.Item)].Name);
    EXPECT_EQ(wares, (std::vector<std::string>{"Cartridges", "Rifle"}));

    const int32_t had = Count(Player(), cartridges);
    const struct { int32_t Item; } takes[] = {{cartridges}, {cartridges}, {rifle}};
    for (const auto& take : takes) {
        PlayerPanels.ExchangeSelected = InventoryRow(TypeOf(odo), take.Item);
        ASSERT_GE(PlayerPanels.ExchangeSelected, 0);
        KeyDownTable[KeySpace] = true;  // a new press each: one unit each
        KeyPressTaken[KeySpace] = false;
        Frames(1);
    }
    EXPECT_EQ(Count(Player(), cartridges), had + 2);
    EXPECT_EQ(Count(TypeOf(odo), cartridges), 38);
    EXPECT_EQ(Count(Player(), rifle), 1);
    EXPECT_EQ(InventoryRow(TypeOf(odo), rifle), -1);
    PlayerPanels.ExchangeShown = false;

    UseCharacterItem(PlayerCharacter, InventoryRow(Player(), rifle));
    const CharacterItemType& p = Player();
    EXPECT_TRUE(p.WeaponDrawn);
    EXPECT_EQ(p.HeldWeaponClass, WeaponClassRifleCode);
    EXPECT_EQ(p.AmmoItem, cartridges);
    EXPECT_GT(p.WeaponDamage, 0);
    EXPECT_GT(p.ShotInterval, 0);
    EXPECT_GE(p.WeaponSound3, 0);  // the report is in the effects bank
}

// The rifleman stands armed; his EVENT_NEAR sets him shooting at the player, who is wounded
// but not killed within five seconds ten paces off; his death sets RIFLEMANDEAD and the
// quest's entry, and his schedule stands him up whole again with the news forgotten.
TEST_F(SampleVillageTest, TheRiflemanShootsWhenNearAndHisDeathIsNewsUntilHeIsBack) {
    const int32_t rifleman = Placement("Rifleman");
    ASSERT_GE(rifleman, 0);
    CharacterItemType& r = TypeOf(rifleman);
    EXPECT_TRUE(r.WeaponDrawn);
    EXPECT_EQ(r.HeldWeaponClass, WeaponClassRifleCode);
    EXPECT_FLOAT_EQ(r.Health, 25);
    EXPECT_FLOAT_EQ(r.EventNearDist, 20);
    const Vector3Type post = MapCharacterList[size_t(rifleman)].Pose.Position;

    // Ten paces west of him with the rifle drawn, as the player fights him.
    RunCommandLine("ITEM_ADD, Rifle, 1", OwnerCharacter, PlayerInstance);
    RunCommandLine("ITEM_ADD, Cartridges, 20", OwnerCharacter, PlayerInstance);
    UseCharacterItem(PlayerCharacter, InventoryRow(Player(), ItemRow("Rifle")));
    ASSERT_TRUE(Player().WeaponDrawn);
    StandAt(Vector3(post.x - 10, post.y, post.z));
    Frames(1);
    RunCharacterEvent(MapCharacterList[size_t(rifleman)].Character, CharacterEventNear, rifleman);
    EXPECT_EQ(r.ScriptedAction, 1);
    EXPECT_EQ(r.AiTarget, PlayerInstance);
    static int32_t traced;
    traced = 0;
    SetShotObserver([](const TracedShotType& shot) { traced += shot.ShooterIndex == Placement("Rifleman"); });
    Frames(150);
    SetShotObserver(nullptr);
    EXPECT_GE(traced, 3);  // he fires, about once a second
    const float health = Player().Health;
    EXPECT_LT(health, 100);  // hit
    EXPECT_GT(health, 50);   // and far from killed in five seconds

    // Four paces off, the fire button held, the player brings him down within ten seconds.
    StandAt(Vector3(post.x - 4, post.y, post.z));
    int32_t frames = 0;
    for (; frames < 300 && r.Health > 0 && Player().Health > 0; ++frames) {
        Camera.SetCameraDirection({1, 0, 0}, {0, 1, 0});
        KeyDownTable[KeyMouseLeft] = true;
        Frames(1);
    }
    EXPECT_LE(r.Health, 0) << frames << " frames";
    EXPECT_GT(Player().Health, 0);
    EXPECT_EQ(r.ScriptedAction, 0);
    EXPECT_FLOAT_EQ(Global("RIFLEMANDEAD"), 1);
    EXPECT_EQ(Info("RiflemanDown"), 1);
    ASSERT_NE(ActiveSchedule("RIFLEMANBACK"), nullptr);
    EXPECT_EQ(ActiveSchedule("RIFLEMANBACK")->OwnerIndex, rifleman);

    // He lies dead, and a corpse is no one to talk to: the rifle put away, the player
    // stepping up to him finds no target and sees no label over him.
    Frames(60);
    EXPECT_EQ(MapCharacterList[size_t(rifleman)].Pose.Action, ActionDead);
    KeyDownTable[8] = true;  // Backspace puts the weapon away
    for (int32_t i = 0; i < 40 && Player().WeaponDrawn; ++i) Frames(1);
    ASSERT_FALSE(Player().WeaponDrawn);
    StandAt(Vector3(post.x - 1.5f, post.y, post.z));
    Frames(2);
    EXPECT_EQ(PlayerPointer.UseTargetKind, 0);
    EXPECT_EQ(PlayerPointer.UseTargetName, "");

    RunOut("RIFLEMANBACK");
    EXPECT_TRUE(r.Enabled) << "back on his feet, he can be spoken to again";
    EXPECT_FLOAT_EQ(r.Health, 25);
    EXPECT_FLOAT_EQ(Global("RIFLEMANDEAD"), 0);
    EXPECT_NE(MapCharacterList[size_t(rifleman)].Pose.Action, ActionDead);
    EXPECT_EQ(ActiveSchedule("RIFLEMANBACK"), nullptr);
}

// The amulet picked up moves the quest on and starts its schedule, which lays it again where
// it lay; brought to Odo it ends the quest for twenty coins.
TEST_F(SampleVillageTest, TheAmuletPickedUpMovesTheQuestOnAndComesBackWhenItsTimeRunsOut) {
    const int32_t amulet = ItemRow("Amulet");
    const int32_t lying = LyingItem(amulet);
    ASSERT_GE(lying, 0);
    const Vector3Type spot = MapItemList[size_t(lying)].Position;
    EXPECT_FLOAT_EQ(spot.x, 60);
    EXPECT_FLOAT_EQ(spot.z, 4);

    PickUp(lying);
    EXPECT_EQ(Count(Player(), amulet), 1);
    EXPECT_EQ(LyingItem(amulet), -1);
    EXPECT_EQ(Quest("Amulet")->Group, 1);
    EXPECT_EQ(Info("AmuletFound"), 1);
    RunOut("AMULETBACK");
    const int32_t again = LyingItem(amulet);
    ASSERT_GE(again, 0);
    EXPECT_FLOAT_EQ(MapItemList[size_t(again)].Position.x, 60);
    EXPECT_FLOAT_EQ(MapItemList[size_t(again)].Position.z, 4);

    const int32_t money = Money;
    OpenConversation(Placement("Trader"));
    Pick("Any news from the road?");
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "My amulet! Thank you, friend. Here are twenty coins for your trouble."});
    EXPECT_EQ(Quest("Amulet")->Group, 2);
    EXPECT_EQ(Info("AmuletBack"), 1);
    EXPECT_EQ(Count(Player(), amulet), 0);
    EXPECT_EQ(Money, money + 20);
    TimeOut();
}

// The quest's state leads Odo's news, whichever comes first: the amulet brought back before
// any news closes the errand for good; the news asked afterwards only thanks the player (or
// tells the road is safe), and neither reopens the quest, hands out the pouch of cartridges
// nor pays again, even for a second amulet found where the first lay.
TEST_F(SampleVillageTest, TheAmuletBroughtBackBeforeTheNewsKeepsTheErrandClosed) {
    const int32_t amulet = ItemRow("Amulet"), cartridges = ItemRow("Cartridges");
    PickUp(LyingItem(amulet));
    ASSERT_EQ(Count(Player(), amulet), 1);
    OpenConversation(Placement("Trader"));
    Pick("Any news from the road?");
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "My amulet! Thank you, friend. Here are twenty coins for your trouble."});
    TimeOut();
    ASSERT_EQ(Quest("Amulet")->Group, 2);
    const int32_t money = Money, pouch = Count(Player(), cartridges);

    const struct {
        const char* Why;
        bool RiflemanDead;
        bool SecondAmulet;
        const char* Said;
    } asks[] = {
        {"news after the amulet", false, false, "Thank you again for my amulet. Mind the rifleman on the road east."},
        {"a second amulet is a keepsake", false, true,
         "Thank you again for my amulet. Mind the rifleman on the road east."},
        {"the rifleman dead", true, false, "They say the rifleman is dead. The road east is safe again."},
    };
    for (const auto& ask : asks) {
        SCOPED_TRACE(ask.Why);
        RunCommandLine(ask.RiflemanDead ? "SET_G, RIFLEMANDEAD, 1" : "SET_G, RIFLEMANDEAD, 0", OwnerGlobal, -1);
        if (ask.SecondAmulet) RunCommandLine("ITEM_ADD, Amulet, 1", OwnerCharacter, PlayerInstance);
        const int32_t held = Count(Player(), amulet);
        OpenConversation(Placement("Trader"));
        Pick("Any news from the road?");
        EXPECT_EQ(Shown(), std::vector<std::string>{ask.Said});
        TimeOut();
        EXPECT_EQ(TalkState.Partner, -1);
        EXPECT_EQ(Quest("Amulet")->Group, 2);
        EXPECT_EQ(Info("AmuletBack"), 1);
        EXPECT_EQ(Count(Player(), cartridges), pouch);
        EXPECT_EQ(Money, money);
        EXPECT_EQ(Count(Player(), amulet), held);  // a keepsake stays with the player
    }
}

// The player's character falls: the rig lies down in its "Dead" motion and stays so, the keys
// move nothing, the player is told and offered the load list; a click on a saved game loads
// it (alive again). The game's end is the menu's (F2): Esc keeps closing panels after a fall.
TEST_F(SampleVillageTest, ThePlayersFallIsToldAndOffersTheLoadListOrTheEnd) {
    SaveWorld(SaveSlotPath(0), SavedGame, 0);  // a game saved alive, in the first slot
    const Vector3Type at = PlayerPose.Position;

    RunCommandLine("MAIN_CHARACTER_PARAM_SUB, HEALTH, 1000", OwnerGlobal, -1);
    EXPECT_EQ(PlayerPose.Action, ActionDead);
    const int32_t set = Model.GetModelAnimationSet(PlayerRig(), ActionDead);
    ASSERT_GE(set, 0);
    EXPECT_EQ(Mesh.ModelLibrary[size_t(Model.ModelInfo[size_t(PlayerRig())].SkeletonRow)].Animations[size_t(set)].Name,
              "Dead");
    EXPECT_EQ(Model.GetAnimationFallback(PlayerRig(), ActionDead), 0);
    // The news and the way on, on a 2D menu's lines (which stay, as message lines do not).
    std::vector<std::string> told;
    for (const ShowMenuItemType& item : Menu2DItems[Menu2DSet & 1])
        if (item.Variable >= 0) told.push_back(GlobalVars[size_t(item.Variable)].Text);
    EXPECT_EQ(told, (std::vector<std::string>{"You have fallen.", "Click a saved game to load it or press F2."}));
    EXPECT_FALSE(ScriptMenuShown);  // the fall plays first: a menu holds the pose

    KeyDownTable[38] = true;
    Frames(30);
    EXPECT_FALSE(ScriptMenuShown);
    Frames(30);
    KeyDownTable[38] = false;
    EXPECT_TRUE(ScriptMenuShown);
    EXPECT_TRUE(ScriptMenuLoadList);
    EXPECT_EQ(PlayerPose.Action, ActionDead);
    EXPECT_TRUE(Model.ModelAnimationEnded(PlayerRig(), PlayerPose));
    EXPECT_NEAR(PlayerPose.Position.x, at.x, 0.01f);
    EXPECT_NEAR(PlayerPose.Position.z, at.z, 0.01f);

    // A click on the first slot's row.
    const ListPosType& list = SystemSettings.SAVELISTPOS;
    MouseX = list.Values[0] + 40;
    MouseY = list.Values[2] + list.Values[3] / 2;
    MouseButton = 1;
    Frames(1);
    EXPECT_FALSE(ScriptMenuShown);
    EXPECT_GT(Player().Health, 0);
    EXPECT_NE(PlayerPose.Action, ActionDead);

    RunCommandLine("MAIN_CHARACTER_PARAM_SUB, HEALTH, 1000", OwnerGlobal, -1);
    PlayerPanels.InventoryShown = true;
    PressKey(KeyEscape);
    Frames(1);
    LetGoKey(KeyEscape);
    EXPECT_FALSE(PlayerPanels.InventoryShown);
    EXPECT_FALSE(GameEnded);
}

// No handler of the sample's takes Esc: pressed as a person does, it closes each panel, and
// on the menu goes back a page, then closes it.
TEST_F(SampleVillageTest, EscClosesThePanelsAndTheMenu) {
    GameInProgress = true;
    const struct {
        const char* Name;
        bool* Shown;
    } panels[] = {{"inventory", &PlayerPanels.InventoryShown}, {"statistics", &PlayerPanels.StatisticsShown}, {"quest log", &PlayerPanels.QuestShown}};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.Name);
        *p.Shown = true;
        PressKey(KeyEscape);
        Frames(1);
        LetGoKey(KeyEscape);
        EXPECT_FALSE(*p.Shown);
    }
    MainMenuShown = true;
    MainMenuPage = 3;
    for (const int32_t page : {0, -1}) {
        PressKey(KeyEscape);
        Frames(1);
        LetGoKey(KeyEscape);
        Frames(1);
        if (page < 0)
            EXPECT_FALSE(MainMenuShown);
        else
            EXPECT_EQ(MainMenuPage, page);
    }
    EXPECT_FALSE(GameEnded);
}

// F1 pressed as a person does, once the guide has spoken and gone: it comes down in front
// of the player, every time (the sample's global script takes no F1 of its own, which would
// take the key before the guide saw it).
TEST_F(SampleVillageTest, F1CallsTheGuideDownEveryTime) {
    ASSERT_GE(HelpInstance, 0);
    const PoseStateType& guide = MapCharacterList[size_t(HelpInstance)].Pose;
    for (int32_t call = 1; call <= 12; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        HelpCalled = false;
        Frames(2);
        ASSERT_FALSE(HelpCalled) << "not by itself";
        PressKey(KeyF1);
        Frames(1);
        LetGoKey(KeyF1);
        EXPECT_TRUE(HelpCalled);
        EXPECT_EQ(guide.Action, ActionTalk);
        EXPECT_NEAR(guide.Position.x, PlayerPose.Position.x + PlayerPose.Forward.x, 1e-3f);
        EXPECT_NEAR(guide.Position.z, PlayerPose.Position.z + PlayerPose.Forward.z, 1e-3f);
    }
    // It comes down to stand before the player.
    Frames(120);
    EXPECT_NEAR(guide.Position.y, PlayerPose.Position.y + 0.25f, 0.01f);
}

// The built-in menu's new game loads the new game the sample maker saved: after a trip away
// with the trader's pouch, the quest under way and a wound, the player stands at the camp
// again with the starting pack, whole, the errand not begun, and the new game's handler has
// run once more.
TEST_F(SampleVillageTest, NewGamePutsThePlayerBackAtTheCampWithTheStartingPack) {
    const Vector3Type camp = PlayerPose.Position;
    std::vector<std::pair<int32_t, int32_t>> pack;
    for (const InventoryItemType& row : Player().Inventory) pack.emplace_back(row.Item, row.Count);
    ASSERT_FALSE(pack.empty());
    const size_t walls = MapObjectList.size();

    OpenConversation(Placement("Trader"));
    Pick("Any news from the road?");
    TimeOut();
    TimeOut();
    ASSERT_EQ(Quest("Amulet")->Group, 1);
    StandAt(Vector3(camp.x + 40, GetGroundHeight(camp.x + 40, camp.z + 5), camp.z + 5));
    RunCommandLine("MAIN_CHARACTER_PARAM_SUB, HEALTH, 30", OwnerGlobal, -1);
    Frames(2);

    MainMenuShown = true;
    MainMenuPage = 0;
    MouseY = ScreenHeight / 2 - 64 + 16;  // the first row
    MouseButton = 1;
    Frames(1);
    EXPECT_FALSE(MainMenuShown);
    EXPECT_NEAR(PlayerPose.Position.x, camp.x, 0.01f);
    EXPECT_NEAR(PlayerPose.Position.z, camp.z, 0.01f);
    std::vector<std::pair<int32_t, int32_t>> now;
    for (const InventoryItemType& row : Player().Inventory) now.emplace_back(row.Item, row.Count);
    EXPECT_EQ(now, pack);
    EXPECT_FLOAT_EQ(Player().Health, Player().HealthMax);
    EXPECT_EQ(Quest("Amulet")->Group, 0);
    EXPECT_FLOAT_EQ(Global("VISITS"), 2);  // the first map's new-game handler
    EXPECT_EQ(MapObjectList.size(), walls);  // its wall once, not twice
}

// The quest file's hint entry carries its command; run as a click on it runs it, it says
// where the amulet lies, as a message whose voice is there to play.
TEST_F(SampleVillageTest, TheHintEntrysCommandSaysWhereTheAmuletLies) {
    const GroundQuestType* quest = Quest("Amulet");
    ASSERT_NE(quest, nullptr);
    const auto hint = std::find_if(quest->Infos.begin(), quest->Infos.end(),
                                   [](const QuestInfoItemType& i) { return i.Name == "AmuletMark"; });
    ASSERT_NE(hint, quest->Infos.end());
    EXPECT_EQ(hint->Text, "Where to look: click here.");
    EXPECT_EQ(hint->Command,
              "MESSAGE, The amulet lies in the grass east of Odo's house, where the road begins., 0001");
    const int32_t commanded = int32_t(std::count_if(quest->Infos.begin(), quest->Infos.end(),
                                                    [](const QuestInfoItemType& i) { return !i.Command.empty(); }));
    EXPECT_EQ(commanded, 1);

    RunCommandLine(hint->Command, OwnerCharacter, PlayerInstance);
    ASSERT_GT(MessageLineCount, 0);
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text,
              "The amulet lies in the grass east of Odo's house, where the road begins.");
    EXPECT_TRUE(PlatformFileExists(SoundFolder + "Command_0001.wav"));
}

// The rod lies on the pond's bank, on its dry top a few steps from the water (not out on the
// grass of the village); picked up and used, it is in the player's hand for the fishing
// controller.
TEST_F(SampleVillageTest, TheRodOnThePondsBankIsPickedUpAndTakenInHand) {
    const int32_t rod = ItemRow("Fishing rod");
    const int32_t lying = LyingItem(rod);
    ASSERT_GE(lying, 0);
    const Vector3Type at = MapItemList[size_t(lying)].Position;
    EXPECT_GT(GetGroundHeight(at.x, at.z), WaterLevel + 0.5f);
    float water = 0;  // the walk north to the water's edge
    while (water < 20 && GetGroundHeight(at.x, at.z + water) > WaterLevel) water += 0.25f;
    EXPECT_LE(water, 7.0f);
    PickUp(lying);
    ASSERT_EQ(Count(Player(), rod), 1);
    UseCharacterItem(PlayerCharacter, InventoryRow(Player(), rod));
    EXPECT_TRUE(PlayerFishing.RodEquipped);
    EXPECT_GE(Player().FishingRod, 0);
    EXPECT_GT(CharacterFishingRodList[size_t(Player().FishingRod)].RodStrength, 0);
    // The rig has the bone the rod (and a drawn sword) hangs from, in the right hand.
    ASSERT_GE(Model.BoneSlotParts[size_t(FishingRodSlot)], 0);
    for (size_t row = 0; row < Model.ModelInfo.size(); ++row) {
        if (Model.ModelInfo[row].Name != "Legs01") continue;
        const Vector3Type hand = Model.GetBonePosition(int32_t(row), RightHandSlot, 1);
        const Vector3Type rod = Model.GetBonePosition(int32_t(row), FishingRodSlot, 1);
        EXPECT_LT(VectorLength(VectorSubtract(rod, hand)), 0.1f);
    }
}

// A trout of the pond reeled in to the rim lands in the inventory as the food item "Trout",
// with its message; a second catch adds to the same row.
TEST_F(SampleVillageTest, AReeledInTroutLandsInTheInventoryAsFood) {
    const int32_t trout = ItemRow("Trout");
    ASSERT_GE(trout, 0);
    EXPECT_EQ(GroundItemList[size_t(trout)].Class, ItemClassFood);
    const int32_t fishType = FindCatalogueRowByName(GroundAnimalList, &AnimalItemType::Name, "Trout");
    ASSERT_GE(fishType, 0);
    EXPECT_EQ(GroundAnimalList[size_t(fishType)].CatchItem, trout);

    RunCommandLine("ITEM_ADD, Fishing rod, 1", OwnerCharacter, PlayerInstance);
    UseCharacterItem(PlayerCharacter, InventoryRow(Player(), ItemRow("Fishing rod")));
    ASSERT_TRUE(PlayerFishing.RodEquipped);
    StandAt(Vector3(72, GetGroundHeight(72, 40), 40));
    for (int32_t caught = 1; caught <= 2; ++caught) {
        int32_t fish = -1;
        for (size_t i = 0; i < MapAnimalList.size() && fish < 0; ++i)
            if (MapAnimalList[i].Animal == fishType && MapAnimalList[i].Visible) fish = int32_t(i);
        ASSERT_GE(fish, 0);
        // Hooked and reeled in to two units off.
        PlayerFishing.Active = true;
        PlayerFishing.State = 3;
        PlayerFishing.HookedAnimal = fish;
        PlayerFishing.Bait.Position = VectorAdd(PlayerPose.Position, Vector3(0, -0.5f, 2));
        MapAnimalList[size_t(fish)].Pose.Position = PlayerFishing.Bait.Position;
        Frames(1);
        EXPECT_FALSE(PlayerFishing.Active);
        EXPECT_EQ(Count(Player(), trout), caught);
        EXPECT_FALSE(MapAnimalList[size_t(fish)].Visible);
        EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Przedmiot: Trout + 1");
    }
}

// Home loads the quick save once a press, however long it is held: the handler runs again
// for every repeat of a held key, and each load clears what is held, so without the sample's
// wait a second's hold loaded the game some twenty-five times. After the wait a new press
// loads again.
TEST_F(SampleVillageTest, HomeHeldLoadsTheQuickSaveOnceAPress) {
    const int32_t insert = FindKeyName("INSERT"), home = FindKeyName("HOME");
    ASSERT_GE(insert, 0);
    ASSERT_GE(home, 0);
    EventRecorder events;
    const auto loads = [&] { return events.Count(OwnerGlobal, GlobalEventGameLoaded); };
    Money = 12;
    PressKey(insert);
    LetGoKey(insert);
    Frames(1);
    ASSERT_EQ(events.Count(OwnerGlobal, GlobalEventGameSaved), 1);
    int32_t expected = loads();

    const struct {
        const char* Name;
        int Repeats;  // key-downs the keyboard repeats while Home is held, one a frame
        int WaitFrames;  // frames after the release before the next press
    } presses[] = {{"a tap", 0, 100}, {"held a second", 30, 100}, {"held two seconds", 60, 100}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.Name);
        Money = 3;
        PressKey(home);
        Frames(1);
        for (int i = 0; i < press.Repeats; ++i) {
            PressKey(home);
            Frames(1);
        }
        LetGoKey(home);
        EXPECT_EQ(loads(), ++expected);
        EXPECT_EQ(Money, 12);
        Frames(press.WaitFrames);
    }
}

// A QUICK save that cannot be loaded (cut short, as by a full disk) is refused by Home once a
// press, however long Home is held, and its two message lines come once: the wait after
// Home's load holds after a refused load too, which raises no event of its own. Once the wait
// is over, Home tries again. The game stays as it was.
TEST_F(SampleVillageTest, HomeHeldOverADamagedQuickSaveIsRefusedOnceAPress) {
    const int32_t insert = FindKeyName("INSERT"), home = FindKeyName("HOME");
    ASSERT_GE(insert, 0);
    ASSERT_GE(home, 0);
    Money = 12;
    PressKey(insert);
    LetGoKey(insert);
    Frames(1);
    const std::string quick = SaveFileToRead("QUICK.sav");
    std::vector<uint8_t> whole;
    ASSERT_TRUE(ReadFileBytes(quick, whole));
    ASSERT_TRUE(WriteFileBytes(quick, std::vector<uint8_t>(whole.begin(), whole.end() - 4000)));
    Money = 3;
    // A frame, and the refusals since the last (the key's handler runs as the key goes down),
    // told by the message line that names the file.
    int32_t refusals = 0;
    ClearMessages();
    const auto frame = [&] {
        Frames(1);
        for (const MessageLineType& line : MessageList)
            if (line.Text.rfind(Utf8ToCp1250("Nie można wczytać pliku"), 0) == 0) ++refusals;
        ClearMessages();
    };
    const struct {
        const char* Name;
        int Repeats;  // key-downs the keyboard repeats while Home is held, one a frame
    } presses[] = {{"a tap", 0}, {"held a second", 30}, {"held two seconds", 60}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.Name);
        refusals = 0;
        PressKey(home);
        frame();
        for (int i = 0; i < press.Repeats; ++i) {
            PressKey(home);
            frame();
        }
        LetGoKey(home);
        EXPECT_EQ(refusals, 1);
        // A new press at once, still within the wait.
        PressKey(home);
        frame();
        LetGoKey(home);
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(Money, 3);
        for (int i = 0; i < 100; ++i) frame();  // the wait runs out
    }
}

// A person walks up to a lying item watching it, and its label must show while it is still in
// sight before him: from two steps and more on the ground, whichever way he comes. The rod's
// label once showed only with the rod under the player's feet, hidden behind him.
TEST_F(SampleVillageTest, ALyingItemsLabelShowsFromTwoStepsAwayOnTheGround) {
    for (const char* name : {"Apple", "Amulet", "Fishing rod"}) {
        SCOPED_TRACE(name);
        const int32_t lying = LyingItem(ItemRow(name));
        ASSERT_GE(lying, 0);
        const Vector3Type at = MapItemList[size_t(lying)].Position;
        for (int heading = 0; heading < 8; ++heading)
            for (const float away : {2.0f, 2.4f}) {
                SCOPED_TRACE(testing::Message() << "heading " << heading * 45 << ", " << away << " away");
                const float angle = float(heading) * 3.14159265f / 4;
                const Vector3Type toward = Vector3(std::cos(angle), 0, std::sin(angle));
                const float x = at.x - toward.x * away, z = at.z - toward.z * away;
                PlayerPose.Position = Vector3(x, GetGroundHeight(x, z), z);
                PlayerPose.Forward = toward;
                UpdatePlayerTargets();
                EXPECT_EQ(PlayerPointer.UseTargetKind, ItemTarget);
                EXPECT_EQ(UseTarget, lying);
            }
    }
}

}  // namespace
