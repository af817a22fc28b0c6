// A whole session of the sample village: the autopilot plays the route in-process (the guide's
// talk, the walk to the trader, his news, two cartridges and the rifle from his wares, the
// fight until the rifleman's death, the amulet picked up, the wagon driven north and got out
// of, the ladder onto the flat roof and down off its edge, a cast at the pond reeled in, the quest
// log, a save through the built-in menu and the way out through its Exit page) and writes
// what it did as an input script; the built program replays the script; a second start
// loads the slot. The world dump after the load equals the one after the save, less what a
// load leaves out by design; two replays give the same dumps, and so does the in-process run.
// Under the sanitizers the in-process route and load alone are played and compared.
#include "tests/support/GameAutopilot.h"
#include "tests/support/LiveStateDiff.h"
#include "tests/support/ProgramTestSupport.h"
#include "tests/support/WriteFile.h"
#include "tools/sample_data/SampleVillage.h"

#include "base/UnitActions.h"
#include "base/UnitGlobal.h"
#include "data/UnitCatalogueReader.h"
#include "game/UnitPlayer.h"
#include "game/UnitVehicle.h"
#include "render/UnitInterface.h"
#include "render/UnitPanelLayout.h"
#include "script/UnitTalk.h"
#include "world/UnitTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
#define QM_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_UNDER_SANITIZER 1
#endif
#endif
#ifndef QM_UNDER_SANITIZER
#define QM_UNDER_SANITIZER 0
#endif

namespace {

constexpr int32_t Width = 800, Height = 600;
constexpr int32_t KeyUpArrow = 38, KeyDownArrow = 40, KeySpaceBar = 32, KeyEnter = 13, KeyFunction2 = 113, KeyFunction5 = 116;
const char* const SlotName = "SESSION";
constexpr int32_t Slot = 0;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
// What a load does not bring back, by design: each row names the state, where the world
// dump lists it (its section and the field's place there, counted from 0; no section: the
// dump does not list it, a saved game does not keep it) and why. A difference between the
// listing after a save and the one after its load anywhere else is a fault.
struct LeftOutRow {
    const char* What;
    const char* Section;
    int32_t Field;
    const char* Why;
};
const LeftOutRow LeftOut[] = {
    {"the narration cursor", "", -1, "the run keeps it across loads; no saved game holds it"},
    {"the carry-over stores (variables, quests, characters)", "", -1,
     "they live for the whole run, so a script can carry them from map to map; SAVE and LOAD leave them"},
    {"the inventory panel", "player", 21, "a load closes it"},
    {"the statistics panel", "player", 23, "a load closes it"},
    {"the quest log", "player", 24, "a load closes it"},
    {"the message lines", "", -1, "a load clears them"},
    {"the sounds playing and the ambient sounds' playing marks", "", -1, "a load stops every sound"},
};

bool LeftOutField(const std::string& section, int32_t field) {
    for (const LeftOutRow& row : LeftOut)
        if (section == row.Section && field == row.Field) return true;
    return false;
}

// The listing's lines that differ, section by section, less the rows left out by design.
std::vector<std::string> LoadDifferences(const std::string& saved, const std::string& loaded) {
    std::vector<std::string> differences;
    std::istringstream a(saved), b(loaded);
    std::string section, la, lb;
    int32_t field = 0;
    while (true) {
        const bool moreA = bool(std::getline(a, la)), moreB = bool(std::getline(b, lb));
        if (!moreA || !moreB) {
            if (moreA || moreB) differences.push_back("the listings differ in length in [" + section + "]");
            break;
        }
        if (la.size() > 2 && la.front() == '[' && la.back() == ']') {
            section = la.substr(1, la.size() - 2);
            field = 0;
            if (la != lb) {
                differences.push_back("section [" + section + "] against " + lb);
                break;
            }
            continue;
        }
        if (la != lb && !LeftOutField(section, field))
            differences.push_back("[" + section + "] field " + std::to_string(field) + ": " + la + " saved, " + lb +
                                  " loaded");
        ++field;
    }
    return differences;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size() && i < 40; ++i) text += lines[i] + "\n";
    return text;
}

int32_t ItemRow(const std::string& name) {
    return FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, name);
}
int32_t CountOf(const CharacterItemType* c, int32_t item) {
    if (!c) return 0;
    for (const InventoryItemType& row : c->Inventory)
        if (row.Item == item) return row.Count;
    return 0;
}
const CharacterItemType* Player() {
    return PlayerCharacter >= 0 && PlayerCharacter < int32_t(CharacterList.size())
               ? &CharacterList[size_t(PlayerCharacter)]
               : nullptr;
}

// A moment of the route to keep as a screenshot: its golden image's name and frame.
struct ShotType {
    std::string Name;
    int32_t Frame = 0;
};

const Vector3Type LadderAt = Vector3(LadderFootX, 0, LadderFootZ), WagonAt = Vector3(52, 0, 28);
constexpr float WagonSeatAhead = 0.55f;  // the seat, ahead of the wagon's middle
const Vector3Type TraderAt = Vector3(44, 0, 16), AmuletAt = Vector3(60, 0, 4), RiflemanAt = Vector3(84, 0, 0),
                  RodAt = Vector3(FishingRodX, 0, FishingRodZ);
constexpr int32_t KeyTwo = 50, KeyBackspaceKey = 8, KeyFunction3 = 114, KeyFunction7 = 118;
constexpr uint8_t SightView = 3;  // ViewMode of the rifle's sight

float GlobalValue(const std::string& name) {
    for (const ScriptDialogVarType& v : GlobalVars)
        if (v.Name == name) return v.Value;
    return -1;
}
// The first placed character of that catalogue name, -1 none.
int32_t PlacedCharacter(const std::string& name) {
    for (size_t i = 0; i < MapCharacterList.size(); ++i) {
        const int32_t c = MapCharacterList[i].Character;
        if (c >= 0 && c < int32_t(CharacterList.size()) && CharacterList[size_t(c)].Name == name) return int32_t(i);
    }
    return -1;
}
// The exchange panel open: the partner's row of the item clicked, then Space for each unit.
bool TakeFromPartner(TGameAutopilot& p, int32_t item, int32_t units) {
    const CharacterItemType* partner = TradePartnerRecord();
    if (!partner) return false;
    int32_t row = -1;
    for (size_t i = 0; i < partner->Inventory.size(); ++i)
        if (partner->Inventory[i].Item == item) row = int32_t(i);
    const int32_t cell = row - PlayerPanels.ExchangeScroll;
    if (row < 0 || cell < 0 || cell >= PanelVisibleSlots) return false;
    p.ClickGridCell(cell, /*partnerGrid=*/true);
    for (int32_t k = 0; k < units; ++k) p.Tap(KeySpaceBar);
    return true;
}
// The inventory opened with F3, the item's row clicked and used with Space, the inventory shut.
bool UseFromInventory(TGameAutopilot& p, int32_t item) {
    const CharacterItemType* player = Player();
    if (!player) return false;
    int32_t row = -1;
    for (size_t i = 0; i < player->Inventory.size(); ++i)
        if (player->Inventory[i].Item == item) row = int32_t(i);
    if (row < 0) return false;
    p.Tap(KeyFunction3);
    if (!p.WaitUntil([] { return PlayerPanels.InventoryShown; }, 5)) return false;
    const int32_t cell = row - PlayerPanels.InventoryScroll;
    if (cell < 0 || cell >= PanelVisibleSlots) return false;
    p.ClickGridCell(cell, /*partnerGrid=*/false);
    p.Tap(KeySpaceBar);
    p.Wait(2);
    const bool used = Player()->Inventory[size_t(row)].InUse;
    p.Tap(KeyFunction3);
    return used && p.WaitUntil([] { return !PlayerPanels.InventoryShown; }, 5);
}

float DistanceToBait() {
    return VectorLength(VectorSubtract(PlayerFishing.Bait.Position, PlayerPose.Position));
}

// One step of the route: what a player does, played by the autopilot; false when the game
// did not answer as the step expects.
struct RouteStep {
    const char* What;
    std::function<bool(TGameAutopilot&, std::vector<ShotType>&)> Play;
};

// The route through the sample world, step by step, as a player plays it.
const std::vector<RouteStep>& Route() {
    static const std::vector<RouteStep> steps = {
        {"the guide's talk",
         [](TGameAutopilot& p, std::vector<ShotType>& shots) {
             shots.push_back({"SessionStart", 40});
             return p.Answer("Something to eat.", 300) && p.WaitConversationEnd(300);
         }},
        {"the walk to the trader and his news",
         [](TGameAutopilot& p, std::vector<ShotType>& shots) {
             // Up to his stall from the west, as he faces.
             if (!p.WalkTo(Vector3(TraderAt.x - 5, 0, TraderAt.z), 1.5f, 900)) return false;
             if (!p.WalkUntilLabel(TraderAt, "Odo the trader", 120)) return false;
             p.Click(CursorHomeX, CursorHomeY);
             if (!p.WaitUntil([] { return TalkState.Partner >= 0 && TalkState.Mode == 2; }, 30)) return false;
             shots.push_back({"SessionTrader", p.Frame() + 1});
             const int32_t cartridges = CountOf(Player(), ItemRow("Cartridges"));
             if (!p.Answer("Any news from the road?", 300) || !p.WaitConversationEnd(900)) return false;
             return CountOf(Player(), ItemRow("Cartridges")) == cartridges + 10;
         }},
        {"two cartridges and the rifle taken in the exchange",
         [](TGameAutopilot& p, std::vector<ShotType>& shots) {
             if (!p.WaitUntil([] { return PlayerPointer.UseTargetName == "Odo the trader"; }, 30))
                 return false;
             p.Click(CursorHomeX, CursorHomeY);
             if (!p.Answer("Show me your wares.", 300) ||
                 !p.WaitUntil([] { return PlayerPanels.ExchangeShown; }, 10))
                 return false;
             const int32_t cartridges = ItemRow("Cartridges"), rifle = ItemRow("Rifle");
             const int32_t own = CountOf(Player(), cartridges);
             if (!TakeFromPartner(p, cartridges, 2)) return false;
             shots.push_back({"SessionExchange", p.Frame() + 1});
             if (!TakeFromPartner(p, rifle, 1)) return false;
             p.Wait(2);
             if (CountOf(Player(), cartridges) != own + 2 || CountOf(Player(), rifle) != 1) return false;
             p.Click(CursorHomeX, CursorHomeY, InputButton::Right);  // the right button closes it
             return !PlayerPanels.ExchangeShown;
         }},
        {"the rifle in hand",
         [](TGameAutopilot& p, std::vector<ShotType>&) {
             if (!UseFromInventory(p, ItemRow("Rifle"))) return false;
             p.Tap(KeyTwo);  // the ranged weapon drawn
             return p.WaitUntil([] { return Player() && Player()->WeaponDrawn; }, 40);
         }},
        {"the fight with the rifleman",
         [](TGameAutopilot& p, std::vector<ShotType>& shots) {
             // Over the open ground toward him, until he has seen the player; then, as "How to
             // play" says, F7 for the sight, its cross put on him and the shots fired through
             // it; when he has fallen, F7 until the normal view is back (each press narrows the
             // sight, the fourth gives the view back).
             if (!p.WalkTo(Vector3(RiflemanAt.x - 17, 0, RiflemanAt.z + 2), 1.0f, 900)) return false;
             const int32_t rifleman = PlacedCharacter("Rifleman");
             if (rifleman < 0) return false;
             p.Tap(KeyFunction7);
             if (!p.WaitUntil([] { return ViewMode == SightView; }, 10)) return false;
             shots.push_back({"SessionFight", p.Frame() + 20});
             const bool won = p.FireAt(
                 [rifleman] { return VectorAdd(MapCharacterList[size_t(rifleman)].Pose.Position, Vector3(0, 1.0f, 0)); },
                 [] { return GlobalValue("RIFLEMANDEAD") == 1; }, 900);
             for (int32_t press = 0; press < 3 && ViewMode == SightView; ++press) {
                 p.Tap(KeyFunction7);
                 p.Wait(2);
             }
             return won && ViewMode != SightView;
         }},
        {"the amulet picked up",
         [](TGameAutopilot& p, std::vector<ShotType>&) {
             p.Tap(KeyBackspaceKey);  // the rifle put away: nothing is picked up with a gun drawn
             if (!p.WaitUntil([] { return Player() && !Player()->WeaponDrawn; }, 40)) return false;
             const int32_t amulet = ItemRow("Amulet");
             if (!p.WalkUntilLabel(AmuletAt, "Amulet", 600)) return false;
             p.Click(CursorHomeX, CursorHomeY);
             return p.WaitUntil([&] { return CountOf(Player(), amulet) == 1; }, 30);
         }},
        {"the wagon driven north, got out of and walked on from",
         [](TGameAutopilot& p, std::vector<ShotType>&) {
             // Up to the seat from the west, past the wagon's tail.
             if (!p.WalkTo(Vector3(WagonAt.x - 3, 0, WagonAt.z + WagonSeatAhead), 1.0f, 900)) return false;
             if (!p.WalkUntilLabel(Vector3(WagonAt.x, 0, WagonAt.z + WagonSeatAhead), "A farm wagon", 120))
                 return false;
             p.Click(CursorHomeX, CursorHomeY);
             if (!p.WaitUntil([] { return DrivenVehicle() >= 0; }, 10)) return false;
             const int32_t wagon = DrivenVehicle();
             const auto wagonZ = [wagon] { return MapObjectList[size_t(wagon)].Position.z; };
             // Up drives it north some way, Down brakes it to a stop.
             p.Press(KeyUpArrow);
             const bool driven = p.WaitUntil([&] { return wagonZ() > WagonAt.z + 12; }, 600);
             p.Release(KeyUpArrow);
             p.Press(KeyDownArrow);
             const bool stopped = p.WaitUntil([] { return PlayerVehicle.Speed <= 0; }, 200);
             p.Release(KeyDownArrow);
             if (!driven || !stopped) return false;
             p.Click(CursorHomeX, CursorHomeY, InputButton::Right);  // out
             if (!p.WaitUntil([] { return DrivenVehicle() < 0; }, 10)) return false;
             // On the ground beside it, and on foot again: back south past its tail.
             if (std::fabs(PlayerPose.Position.y -
                           GetGroundHeight(PlayerPose.Position.x, PlayerPose.Position.z)) > 0.1f)
                 return false;
             return p.WalkTo(Vector3(PlayerPose.Position.x, 0, WagonAt.z + 4), 1.0f, 300);
         }},
        {"the ladder climbed onto the flat roof",
         [](TGameAutopilot& p, std::vector<ShotType>& shots) {
             // From a few steps west, straight at the ladder's foot: Up there climbs it, and
             // walking on at its top steps onto the roof.
             if (!p.WalkTo(Vector3(LadderAt.x - 6, 0, LadderAt.z), 0.5f, 900)) return false;
             const float ground = PlayerPose.Position.y;
             const bool up = p.WalkToward(
                 LadderAt,
                 [&] { return PlayerPose.Position.y > ground + 4 && Player() && Player()->OnLadder == 0; },
                 400);
             shots.push_back({"SessionRoof", p.Frame() + 5});
             p.Wait(10);
             return up;
         }},
        {"down off the roof's edge",
         [](TGameAutopilot& p, std::vector<ShotType>&) {
             // A ladder is climbed up only: turned round on the roof, the player walks west off
             // its edge beside the ladder's top, falls to the ground and, the landing having let
             // go of the arrow, walks on.
             const Vector3Type west = Vector3(LadderAt.x - 6, 0, LadderAt.z);
             const float roof = PlayerPose.Position.y;
             if (!p.TurnToward(west, 2, 90)) return false;
             if (!p.WalkToward(
                     west, [&] { return PlayerPose.Position.y < roof - 4; }, 400))
                 return false;
             if (!p.WaitUntil(
                     [] { return !ActionBetween(PlayerPose.Action, ActionJump, LastJumpLandAction); }, 90))
                 return false;
             return p.WalkTo(Vector3(LadderAt.x - 3, 0, LadderAt.z), 0.5f, 300) && Player() &&
                    Player()->OnLadder == 0;
         }},
        {"a cast at the pond, reeled in",
         [](TGameAutopilot& p, std::vector<ShotType>& shots) {
             const int32_t rod = ItemRow("Fishing rod");
             // Round the flat-roofed house's west side to the rim.
             for (const Vector3Type& at : {Vector3(63, 0, 20), Vector3(63, 0, 33), Vector3(RodAt.x, 0, RodAt.z - 4)})
                 if (!p.WalkTo(at, 1.0f, 600)) return false;
             if (!p.WalkUntilLabel(RodAt, "Fishing rod", 200)) return false;
             p.Click(CursorHomeX, CursorHomeY);
             if (!p.WaitUntil([&] { return CountOf(Player(), rod) == 1; }, 30)) return false;
             if (!UseFromInventory(p, rod) || !PlayerFishing.RodEquipped) return false;
             if (!p.TurnToward(Vector3(RodAt.x, 0, RodAt.z + 20), 2, 60)) return false;
             p.Click(CursorHomeX, CursorHomeY);  // the cast
             if (!p.WaitUntil([] { return PlayerFishing.State == 2; }, 120)) return false;
             shots.push_back({"SessionPond", p.Frame() + 30});
             p.Wait(40);
             // Reeled a while (each click pulls the bait nearer), then the line taken in
             // with the right button.
             const float far = DistanceToBait();
             p.KeepClicking(
                 InputButton::Left, [] { return !PlayerFishing.Active; }, 150);
             if (PlayerFishing.Active && !(DistanceToBait() < far - 0.5f)) return false;
             if (PlayerFishing.Active) p.Click(CursorHomeX, CursorHomeY, InputButton::Right);
             return p.WaitUntil([] { return !PlayerFishing.Active; }, 10);
         }},
        {"the quest log opened and closed",
         [](TGameAutopilot& p, std::vector<ShotType>&) {
             p.Tap(KeyFunction5);
             if (!p.WaitUntil([] { return PlayerPanels.QuestShown; }, 5)) return false;
             p.Wait(20);
             p.Tap(KeyFunction5);
             return p.WaitUntil([] { return !PlayerPanels.QuestShown; }, 5);
         }},
        {"saved through the built-in menu",
         [](TGameAutopilot& p, std::vector<ShotType>&) {
             p.Tap(KeyFunction2);
             if (!p.WaitUntil([] { return MainMenuShown && MainMenuPage == 0; }, 5)) return false;
             p.ClickMainMenuRow(2);
             if (!p.WaitUntil([] { return MainMenuPage == 2; }, 5)) return false;
             p.ClickSlotRow(Slot);
             if (!p.WaitUntil([] { return SelectedSaveSlot == Slot; }, 5)) return false;
             p.Type(SlotName);
             p.Tap(KeyEnter);
             return p.WaitUntil([] { return !MainMenuShown && SaveSlots[size_t(Slot + 1)].Used; }, 5);
         }},
        {"quit through the Exit page",
         [](TGameAutopilot& p, std::vector<ShotType>&) {
             p.Wait(10);
             p.Tap(KeyFunction2);
             if (!p.WaitUntil([] { return MainMenuShown; }, 5)) return false;
             p.ClickMainMenuRow(5);
             if (!p.WaitUntil([] { return MainMenuPage == 5; }, 5)) return false;
             p.ClickExitConfirmation();
             return p.Ended();
         }},
    };
    return steps;
}

class SessionPlayTest : public ProgramTest {
  protected:
    // A run's listings: the session saves once and ends; the second start loads once and ends.
    static void ExpectMoments(const std::vector<std::pair<std::string, std::string>>& run, const char* first) {
        ASSERT_EQ(run.size(), 4u);
        EXPECT_EQ(run[0].first, first);
        EXPECT_EQ(run[1].first, std::string(first) + " live");
        EXPECT_EQ(run[2].first, "exit");
        EXPECT_EQ(run[3].first, "exit live");
    }

    // A program folder of its own for the in-process runs, with a copy of the sample world.
    fs::path InProcessFolder() {
        const fs::path folder = home / "inproc";
        if (!fs::exists(folder / "Data")) {
            fs::create_directories(folder);
            fs::copy(home / "prog" / "Data", folder / "Data", fs::copy_options::recursive);
        }
        return folder;
    }
    int RunProgram(const std::string& script, const std::string& name, const std::string& switches) {
        WriteText(home / (name + ".input"), script);
        // The script ends with the way out through the Exit page: the frame limit only stops
        // a run that missed it.
        return Run("--start --windowed --width " + std::to_string(Width) + " --height " + std::to_string(Height) +
                       " --constant-frame-time 33 --quit-after-frame 20000 --input-script '" +
                       (home / (name + ".input")).string() + "' " + switches,
                   /*seconds=*/900);
    }
};

TEST_F(SessionPlayTest, TheRoutePlayedInProcessReplaysIntoTheProgramAndItsSaveLoadsWhole) {
    // The in-process session: the route, then a second start that loads the slot.
    const fs::path inproc = InProcessFolder();
    std::string sessionScript, loadScript;
    int32_t sessionFrames = 0;
    std::vector<ShotType> shots;
    {
        TGameAutopilot pilot;
        ASSERT_TRUE(pilot.Start(inproc.string(), Width, Height, (home / "inproc_session.txt").string()))
            << pilot.Error();
        for (const RouteStep& step : Route()) {
            SCOPED_TRACE(step.What);
            ASSERT_TRUE(step.Play(pilot, shots))
                << step.What << " failed at frame " << pilot.Frame() << ", the player at "
                << PlayerPose.Position.x << " " << PlayerPose.Position.z;
        }
        sessionScript = pilot.Script();
        sessionFrames = pilot.Frame();
    }
    {
        TGameAutopilot pilot;
        ASSERT_TRUE(pilot.Start(inproc.string(), Width, Height, (home / "inproc_load.txt").string()))
            << pilot.Error();
        pilot.Wait(5);
        pilot.Tap(KeyFunction2);
        pilot.ClickMainMenuRow(3);
        pilot.ClickSlotRow(Slot);
        ASSERT_TRUE(pilot.WaitUntil([] { return !MainMenuShown; }, 5));
        pilot.Wait(5);
        pilot.Tap(KeyFunction2);
        pilot.ClickMainMenuRow(5);
        pilot.ClickExitConfirmation();
        ASSERT_TRUE(pilot.Ended());
        loadScript = pilot.Script();
    }
    const auto inSession = DumpSections(ReadText(home / "inproc_session.txt"));
    const auto inLoad = DumpSections(ReadText(home / "inproc_load.txt"));
    // The session saves once and ends; the second start loads once and ends. Each moment
    // lists the saved game's fields, then the live state.
    ASSERT_NO_FATAL_FAILURE(ExpectMoments(inSession, "save"));
    ASSERT_NO_FATAL_FAILURE(ExpectMoments(inLoad, "load"));
#if QM_UNDER_SANITIZER
    // Under the sanitizers the route is played in-process only: the engine's code is all
    // there, and the built program, many times slower there, plays the soak's route under
    // them. The load brings back what the save listed, as below.
    const std::vector<std::string> inDifferences = LoadDifferences(inSession[0].second, inLoad[0].second);
    EXPECT_TRUE(inDifferences.empty()) << Joined(inDifferences);
    const std::vector<std::string> inLive = LiveDifferences(inSession[1].second, inLoad[1].second);
    EXPECT_TRUE(inLive.empty()) << Joined(inLive);
    (void)sessionFrames;
#else
    // The same in the built program: the session with its screenshots, the load, and the
    // session once more (without the screenshots).
    std::string shotSwitches;
    for (const ShotType& shot : shots)
        shotSwitches += " --screenshot-at-frame " + std::to_string(shot.Frame) + " '" +
                        (home / (shot.Name + ".png")).string() + "'";
    ASSERT_EQ(RunProgram(sessionScript, "session",
                         "--dump-world '" + (home / "session1.txt").string() + "' --state-report '" +
                             (home / "state.txt").string() + "'" + shotSwitches),
              0);
    // It ended through the Exit page, on the frame the in-process run did.
    EXPECT_EQ(ReportLine(ReadReport(home / "state.txt"), "frames "), "frames " + std::to_string(sessionFrames));
    ASSERT_EQ(RunProgram(loadScript, "load", "--dump-world '" + (home / "load.txt").string() + "'"), 0);
    for (const auto& saved : fs::directory_iterator(UserFolder() / "Save")) fs::remove(saved.path());
    ASSERT_EQ(RunProgram(sessionScript, "session", "--dump-world '" + (home / "session2.txt").string() + "'"), 0);

    const auto session = DumpSections(ReadText(home / "session1.txt"));
    const auto load = DumpSections(ReadText(home / "load.txt"));
    ASSERT_NO_FATAL_FAILURE(ExpectMoments(session, "save"));
    ASSERT_NO_FATAL_FAILURE(ExpectMoments(load, "load"));
    // The load brings back what the save listed, less what it leaves out by design, and
    // the player sees what he saw at the save.
    const std::vector<std::string> differences = LoadDifferences(session[0].second, load[0].second);
    EXPECT_TRUE(differences.empty()) << Joined(differences);
    const std::vector<std::string> live = LiveDifferences(session[1].second, load[1].second);
    EXPECT_TRUE(live.empty()) << Joined(live);
    // The in-process run is the program's run: the same listings at every moment.
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(inSession[k].second == session[k].second) << "in-process " << session[k].first;
        EXPECT_TRUE(inLoad[k].second == load[k].second) << "in-process " << load[k].first;
    }
    const auto again = DumpSections(ReadText(home / "session2.txt"));
    ASSERT_EQ(again.size(), session.size());
    for (size_t k = 0; k < again.size(); ++k)
        EXPECT_TRUE(again[k].second == session[k].second) << "second replay " << again[k].first;

    // What the player saw, against the golden images.
    std::vector<std::string> names;
    for (const ShotType& shot : shots) names.push_back(shot.Name);
    ExpectScreenshotsMatchGoldens(names);
#endif
}

// The in-process run stands for the program's only if each start in a test process begins
// where the program begins, whatever the process ran before: here the guide talks and the
// faces blink (their timers, drawn from the faces' own random numbers, are saved with the
// characters), and a second start must list at its end what the first listed.
TEST_F(SessionPlayTest, ASecondInProcessStartPlaysTheSameFramesAsTheFirst) {
    const fs::path inproc = InProcessFolder();
    std::vector<std::vector<std::pair<std::string, std::string>>> runs;
    for (int run = 0; run < 2; ++run) {
        const fs::path dump = home / ("start" + std::to_string(run) + ".txt");
        {
            TGameAutopilot pilot;
            ASSERT_TRUE(pilot.Start(inproc.string(), Width, Height, dump.string())) << pilot.Error();
            pilot.Wait(240);
        }
        runs.push_back(DumpSections(ReadText(dump)));
        ASSERT_EQ(runs.back().size(), 2u);
    }
    for (size_t k = 0; k < 2; ++k) {
        const std::string &first = runs[0][k].second, &second = runs[1][k].second;
        const size_t at = size_t(std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first -
                                 first.begin());
        const size_t from = first.rfind('\n', at) == std::string::npos ? 0 : first.rfind('\n', at) + 1;
        const auto line = [from](const std::string& text) { return text.substr(from, text.find('\n', from) - from); };
        EXPECT_TRUE(first == second) << runs[0][k].first << " listings part at \"" << line(first) << "\" against \""
                                     << line(second) << "\"";
    }
}

}  // namespace
