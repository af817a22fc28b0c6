// The state report of an automated run: the player's state at the end, and the run's
// changes and events with their frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "game/UnitPlayer.h"
#include "game/UnitStateReport.h"
#include "platform/PlatformMemory.h"
#include "script/UnitEvents.h"

namespace {

class StateReportTest : public ::testing::Test {};

TEST_F(StateReportTest, TheRunsCourseAndItsEnd) {
    CharacterList.emplace_back();
    CharacterList[0].Name = "Hero";
    PlayerCharacter = 0;
    GlobalVars = {{"SCORE", 0, 12.5f, ""}, {"NAME", 1, 0, "Jan \"Kos\""}};
    StartStateReport();
    EXPECT_TRUE(StateReportRecording());
    RunGlobalEvent(GlobalEventNew);  // during start-up: frame 0
    WorldLoaded = true;
    FrameCounter = 0;
    PlayerPose.Action = 8;
    PlayerPanels.InventoryShown = true;
    RecordStateReportFrame(1);
    FrameCounter = 1;
    RunGlobalEvent(GlobalEventHighGround);  // during frame 2's update
    PlayerPanels.InventoryShown = false;
    RecordStateReportFrame(2);
    PlayerPose.Position = Vector3(1, 2, 3);
    GroundSoundList.resize(2);
    GroundSoundList[0].Name = "Wind";
    GroundSoundList[0].Playing = 1;
    GroundSoundList[0].Attenuation = 0.25f;
    GroundSoundList[1].Name = "Bell";
    const std::string text = StateReportText(2);
    for (const char* line :
         {"frames 2\n", "player 0 Hero\n", "position 1.000 2.000 3.000\n", "action 8 RunF\n",
          "event 0 global EVENT_NEW type -1 owner -1\n", "change 1 action 0 Stand -> 8 RunF\n",
          "change 1 inventory open\n", "event 2 global EVENT_HIGHGROUND type -1 owner -1\n",
          "change 2 inventory closed\n", "events 2\n", "global SCORE number 12.500\n",
          "global NAME text \"Jan \\\"Kos\\\"\"\n", "panels inventory 0 exchange 0",
          "ambient underwater 0 \"Wind\" 1 0.250 \"Bell\" 0 1.000\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The order is the run's.
    EXPECT_LT(text.find("change 1 inventory open"), text.find("event 2 global EVENT_HIGHGROUND"));
    ResetStateReport();
    EXPECT_FALSE(StateReportRecording());
}

// Each placed character's behaviour mode and health, and each quest's state with its
// entries', in list order.
TEST_F(StateReportTest, CharactersBehaviourAndQuestStates) {
    CharacterList.resize(2);
    CharacterList[1].Name = "Rifleman";
    CharacterList[1].ScriptedAction = 1;
    CharacterList[1].Health = 17.5f;
    CharacterInstanceType placed;
    placed.Character = 1;
    placed.Pose.Position = Vector3(84, 1, 0);
    MapCharacterList.push_back(placed);
    placed.Character = 7;  // a row whose type is gone
    MapCharacterList.push_back(placed);
    GroundQuestType quest;
    quest.Name = "Amulet";
    quest.Group = 2;
    quest.Infos = {{"Lost", 1, "", ""}, {"Back", 0, "", ""}};
    GroundQuestType empty;
    empty.Name = "Empty";
    empty.Group = 0;
    QuestList = {quest, empty};
    const std::string text = StateReportText(1);
    for (const char* line :
         {"character 0 Rifleman action 0 time 0.000 position 84.000 1.000 0.000 mode 1 health 17.500\n",
          "character 1 - action 0 time 0.000 position 84.000 1.000 0.000 mode 0 health 0.000\n",
          "quest Amulet group 2 infos Lost 1 Back 0\n", "quest Empty group 0 infos\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// A long run records thousands of changes and events; the record takes nothing from the
// program's heap, which the soak reads from lap to lap as the game's own.
TEST_F(StateReportTest, ALongRecordTakesNothingFromTheProgramsHeap) {
    StartStateReport();
    WorldLoaded = true;
    const int32_t events = 20000;  // some 1.3 MB of lines
    const int64_t before = PlatformMemoryUse().ProgramHeap;
    for (int32_t frame = 1; frame <= events; ++frame) {
        FrameCounter = frame - 1;
        RunGlobalEvent(GlobalEventHighGround);
        PlayerPanels.InventoryShown = frame % 2 == 1;
        RecordStateReportFrame(frame);
    }
    EXPECT_LT(PlatformMemoryUse().ProgramHeap - before, 64 << 10);
    const std::string text = StateReportText(events);
    EXPECT_NE(text.find("events 20000\n"), std::string::npos);
    for (const char* line : {"event 1 global EVENT_HIGHGROUND type -1 owner -1\nchange 1 inventory open\n",
                             "event 20000 global EVENT_HIGHGROUND type -1 owner -1\nchange 20000 inventory closed\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // More lines after the text was made go on after the others.
    FrameCounter = events;
    RunGlobalEvent(GlobalEventNew);
    EXPECT_NE(StateReportText(events).find("inventory closed\nevent 20001 global EVENT_NEW"), std::string::npos);
}

TEST_F(StateReportTest, NotRecordingKeepsNothing) {
    RunGlobalEvent(GlobalEventNew);
    RecordStateReportFrame(1);
    EXPECT_NE(StateReportText(0).find("events 0\n"), std::string::npos);
    EXPECT_FALSE(WriteStateReport("/no/such/folder/state.txt", 0));
}

}  // namespace
