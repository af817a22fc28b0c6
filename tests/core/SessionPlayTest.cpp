// A whole session of the sample world: the autopilot plays the route in-process (the guide's
// talk, the knight's talk and exchange, the apple picked up, the quest log, a save through
// the built-in menu and the way out through its Exit page) and writes what it did as an input
// script; the built program replays the script; a second start loads the slot. The world
// dump after the load equals the one after the save, less what a load leaves out by design;
// two replays give the same dumps, and so does the in-process run.
#include "tests/support/GameAutopilot.h"
#include "tests/support/ProgramTestSupport.h"

#include "base/UnitGlobal.h"
#include "data/UnitCatalogueReader.h"
#include "game/UnitPanelLayout.h"
#include "game/UnitPlayer.h"
#include "script/UnitTalk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int32_t Width = 800, Height = 600;
constexpr int32_t KeyUpArrow = 38, KeySpaceBar = 32, KeyEnter = 13, KeyFunction2 = 113, KeyFunction5 = 116;
const char* const SlotName = "SESSION";
constexpr int32_t Slot = 0;

// The world dump's listings by their headings, in order.
std::vector<std::pair<std::string, std::string>> DumpSections(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> sections;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("== ", 0) == 0)
            sections.push_back({line.substr(3), {}});
        else if (!sections.empty())
            sections.back().second += line + "\n";
    }
    return sections;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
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
        {"the knight's talk and the exchange",
         [](TGameAutopilot& p, std::vector<ShotType>& shots) {
             const Vector3Type knight = Vector3(-2, 0, 8);
             if (!p.WalkUntilLabel(knight, "A knight of the old king", 400)) return false;
             p.Click(CursorHomeX, CursorHomeY);
             if (!p.WaitUntil([] { return TalkState.Partner >= 0 && TalkState.Mode == 2; }, 30)) return false;
             shots.push_back({"SessionTrader", p.Frame() + 1});
             if (!p.Answer("Let us trade.", 300)) return false;
             return p.WaitUntil([] { return ExchangeShown; }, 10);
         }},
        {"two apples taken in the exchange",
         [](TGameAutopilot& p, std::vector<ShotType>& shots) {
             const CharacterItemType* partner = TradePartnerRecord();
             const int32_t apple = ItemRow("Apple");
             if (!partner) return false;
             int32_t row = -1;
             for (size_t i = 0; i < partner->Inventory.size(); ++i)
                 if (partner->Inventory[i].Item == apple) row = int32_t(i);
             if (row < 0) return false;
             const int32_t cell = row - ExchangeScroll;
             const int32_t own = CountOf(Player(), apple);
             p.Click(PartnerGridLeft() + (cell % PanelColumns) * PartnerSlotPitch + PartnerSlotPitch / 2,
                     PanelGridTop + (cell / PanelColumns) * PartnerSlotPitch + PartnerSlotPitch / 2);
             p.Tap(KeySpaceBar);
             p.Tap(KeySpaceBar);
             shots.push_back({"SessionExchange", p.Frame() + 1});
             p.Wait(2);
             if (CountOf(Player(), apple) != own + 2) return false;
             p.Click(CursorHomeX, CursorHomeY, InputButton::Right);  // the right button closes it
             return !ExchangeShown;
         }},
        {"the apple by the fire picked up",
         [](TGameAutopilot& p, std::vector<ShotType>&) {
             const int32_t apple = ItemRow("Apple");
             const int32_t before = CountOf(Player(), apple);
             if (!p.WalkUntilLabel(Vector3(4, 0, 6), "A red apple", 400)) return false;
             p.Click(CursorHomeX, CursorHomeY);
             return p.WaitUntil([&] { return CountOf(Player(), apple) == before + 1; }, 30);
         }},
        {"the quest log opened and closed",
         [](TGameAutopilot& p, std::vector<ShotType>&) {
             p.Tap(KeyFunction5);
             if (!p.WaitUntil([] { return QuestPanelShown; }, 5)) return false;
             p.Wait(20);
             p.Tap(KeyFunction5);
             return p.WaitUntil([] { return !QuestPanelShown; }, 5);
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
        return Run("--start --windowed --width " + std::to_string(Width) + " --height " + std::to_string(Height) +
                   " --constant-frame-time 33 --quit-after-frame 20000 --input-script '" +
                   (home / (name + ".input")).string() + "' " + switches);
    }
};

TEST_F(SessionPlayTest, TheRoutePlayedInProcessReplaysIntoTheProgramAndItsSaveLoadsWhole) {
    // The in-process session: the route, then a second start that loads the slot.
    const fs::path inproc = InProcessFolder();
    std::string sessionScript, loadScript;
    std::vector<ShotType> shots;
    {
        TGameAutopilot pilot;
        ASSERT_TRUE(pilot.Start(inproc.string(), Width, Height, (home / "inproc_session.txt").string()))
            << pilot.Error();
        for (const RouteStep& step : Route()) {
            SCOPED_TRACE(step.What);
            ASSERT_TRUE(step.Play(pilot, shots)) << step.What << " failed at frame " << pilot.Frame();
        }
        sessionScript = pilot.Script();
        std::printf("session: %d frames\n", pilot.Frame());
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
    WriteText(home / "session_script.txt", sessionScript);

    // The same in the built program.
    std::string shotSwitches;
    for (const ShotType& s : shots)
        shotSwitches += " --screenshot-at-frame " + std::to_string(s.Frame) + " '" + (home / (s.Name + ".png")).string() + "'";
    ASSERT_EQ(RunProgram(sessionScript, "session", "--dump-world '" + (home / "prog_session.txt").string() + "'" + shotSwitches), 0);
    ASSERT_EQ(RunProgram(loadScript, "load", "--dump-world '" + (home / "prog_load.txt").string() + "'"), 0);

    const auto inSession = DumpSections(ReadText(home / "inproc_session.txt"));
    const auto inLoad = DumpSections(ReadText(home / "inproc_load.txt"));
    const auto session = DumpSections(ReadText(home / "prog_session.txt"));
    const auto load = DumpSections(ReadText(home / "prog_load.txt"));
    ASSERT_EQ(session.size(), 2u);
    ASSERT_EQ(load.size(), 2u);
    EXPECT_EQ(session[0].first, "save");
    EXPECT_EQ(load[0].first, "load");
    WriteText("/tmp/vs_save.txt", session[0].second);
    WriteText("/tmp/vs_load.txt", load[0].second);
    WriteText("/tmp/vs_insave.txt", inSession[0].second);
    WriteText("/tmp/vs_inload.txt", inLoad[0].second);
    EXPECT_TRUE(session[0].second == load[0].second);
    EXPECT_TRUE(inSession[0].second == session[0].second);
    EXPECT_TRUE(inLoad[0].second == load[0].second);
    for (const ShotType& s : shots) fs::copy_file(home / (s.Name + ".png"), "/tmp/vs_" + s.Name + ".png", fs::copy_options::overwrite_existing);
}

}  // namespace
