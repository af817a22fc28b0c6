/*
 * Builds a plain-text account of a run from two sources: the live game state, read when the text
 * is asked for, and a record gathered while the run goes on. Starting installs an event observer
 * and takes a baseline of action, panels and conversation. From then on the observer appends event
 * lines, and the per-frame call appends a change line for whatever differs from the baseline, then
 * renews it. Both go through one shared state, which a reset discards, so the text has to be made
 * before the reset.
 */
#include "game/UnitStateReport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitVoices.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitModel.h"
#include "script/UnitEvents.h"

namespace {

// All that one recording holds, so assigning a fresh value resets it. Record is a bare handle that
// such an assignment would lose, so it has to be closed first.
struct ReportState {
    bool Recording = false;
    // The changes and events, a line each in the order they happened, in a temporary file
    // rather than on the heap: a long automated run records thousands, and a soak reads the
    // program's heap from lap to lap as the game's own. Kept in Lines where no temporary file
    // can be had.
    std::FILE* Record = nullptr;
    std::string Lines;
    // Counts event lines only; change lines are left out of the total.
    int32_t Events = 0;
    uint8_t LastAction = 0;
    bool LastPanels[5] = {};
    TalkDataType LastTalk;  // the conversation as the last frame left it (partner, mode, voice state)
};
ReportState Report;

// Fixed notation with three decimals, so 1.23456 gives 1.235. The largest float needs 39 digits, a
// sign, a point, three decimals and the terminator, 45 bytes in all, which the buffer holds.
std::string Number(float v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", double(v));
    return text;
}
std::string Vec(const Vector3Type& v) { return Number(v.x) + " " + Number(v.y) + " " + Number(v.z); }
std::string ActionName(int32_t code) {
    return code >= 0 && code < ActionCount ? AnimationNames[size_t(code)][0] : std::string("?");
}
// Texts are quoted with their quotes and line breaks escaped, so one fact stays one line.
std::string Quoted(const std::string& s) {
    // A quote or backslash gets a backslash before it, while a line break is replaced by a space
    // and cannot be recovered from the report.
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c == '\n' ? ' ' : c;
    }
    return q + "\"";
}

// The same event number means different things for different owners, so OwnerKind picks the table
// first. Each bound guards the read of its own table and must not exceed that table's length.
const char* EventName(const RaisedEventType& e) {
    const int32_t n = e.Event;
    switch (e.OwnerKind) {
    case 0:
        return n >= 0 && n < 21 ? GlobalEventNames[n] : "?";
    case 1:
        return n >= 0 && n < 13 ? CharacterEventNames[n] : "?";
    case 3:
        return n >= 0 && n < 31 ? ObjectEventNames[n] : "?";
    case 4:
        return n >= 0 && n < 12 ? ItemEventNames[n] : "?";
    default:
        return "?";
    }
}
// Uses the same kind numbers as EventName, so a kind without a table, such as 2, is reported as
// "other" with the event name "?".
const char* OwnerName(uint8_t kind) {
    switch (kind) {
    case 0:
        return "global";
    case 1:
        return "character";
    case 3:
        return "object";
    case 4:
        return "item";
    default:
        return "other";
    }
}

// Changes and events both enter here, which is what keeps them interleaved in the order they
// happened.
void AddLine(const std::string& line) {
    if (Report.Record) {
        std::fputs(line.c_str(), Report.Record);
        std::fputc('\n', Report.Record);
    } else {
        Report.Lines += line;
        Report.Lines += '\n';
    }
}

// The lines recorded so far.
std::string RecordedLines() {
    if (!Report.Record) return Report.Lines;
    std::fflush(Report.Record);
    // The position is at the end after every write, so ftell gives the record's length; its
    // failure value of -1 becomes 0 and yields an empty text.
    std::string lines(size_t(std::max(std::ftell(Report.Record), 0L)), '\0');
    std::rewind(Report.Record);
    // Cuts the string to what was really read, so a short read leaves no trailing zero bytes in
    // the report.
    lines.resize(std::fread(lines.data(), 1, lines.size(), Report.Record));
    // A stream that has been read must be repositioned before it is written again. Going to the
    // end also keeps later lines appended and the next length right.
    std::fseek(Report.Record, 0, SEEK_END);
    return lines;
}

// Events of the start-up count as frame 0; those of a frame's update as that frame (the
// frame counter counts it when the update is done).
void RecordEvent(const RaisedEventType& e) {
    if (!Report.Recording) return;
    // While the update that follows frame 41 runs, the counter still says 41, so its events are
    // marked 42.
    const int32_t frame = WorldLoaded ? FrameCounter + 1 : 0;
    AddLine("event " + std::to_string(frame) + " " + OwnerName(e.OwnerKind) + " " + EventName(e) + " type " +
            std::to_string(e.TypeRow) + " owner " + std::to_string(e.OwnerIndex));
    ++Report.Events;
}

// The order here must match PanelNames, since both are indexed by the same number when lines are
// written.
void CurrentPanels(bool panels[5]) {
    panels[0] = PlayerPanels.InventoryShown;
    panels[1] = PlayerPanels.ExchangeShown;
    panels[2] = PlayerPanels.StatisticsShown;
    panels[3] = PlayerPanels.QuestShown;
    panels[4] = GpsPanel.Shown;
}
const char* const PanelNames[5] = {"inventory", "exchange", "statistics", "quests", "gps"};

// The conversation's partner, what it shows and its voice state, with the text on screen:
// the said line or the question, less its dialogue number.
std::string TalkFacts() {
    const TalkDataType& t = TalkState;
    // Stays empty without a partner or in any other mode, and the line then ends in an empty pair
    // of quotes.
    std::string_view shown;
    if (t.Partner >= 0 && t.Mode == 1 && !t.Options.empty()) shown = SpokenText(t.Options[0].Text);
    if (t.Partner >= 0 && t.Mode == 2) shown = SpokenText(t.Question.Text);
    return "talk " + std::to_string(t.Partner) + " mode " + std::to_string(t.Mode) + " voice " +
           std::to_string(t.VoiceState) + " options " + std::to_string(t.Partner >= 0 ? t.Options.size() : 0) + " " +
           Quoted(std::string(shown));
}

}  // namespace

void StartStateReport() {
    // Closes the record of an earlier recording and removes its observer before new ones are set.
    ResetStateReport();
    Report.Recording = true;
    // A temporary file is deleted when closed, so the reset has nothing else to clean up. It is
    // open for reading and writing, which RecordedLines relies on.
    Report.Record = std::tmpfile();
    Report.LastAction = PlayerPose.Action;
    // With the baseline taken now, a panel already open at the start gives no change line in the
    // first frame.
    CurrentPanels(Report.LastPanels);
    Report.LastTalk = TalkState;
    SetEventObserver(RecordEvent);
}

bool StateReportRecording() { return Report.Recording; }

// Compares the state at the call with that of the previous call, so a panel opened and closed
// between two calls leaves no trace.
void RecordStateReportFrame(int32_t frame) {
    if (!Report.Recording) return;
    if (PlayerPose.Action != Report.LastAction)
        AddLine("change " + std::to_string(frame) + " action " + std::to_string(Report.LastAction) + " " +
                ActionName(Report.LastAction) + " -> " + std::to_string(PlayerPose.Action) + " " +
                ActionName(PlayerPose.Action));
    Report.LastAction = PlayerPose.Action;
    bool panels[5];
    CurrentPanels(panels);
    for (int k = 0; k < 5; ++k)
        if (panels[k] != Report.LastPanels[k]) {
            AddLine("change " + std::to_string(frame) + " " + PanelNames[k] + (panels[k] ? " open" : " closed"));
            Report.LastPanels[k] = panels[k];
        }
    const TalkDataType& last = Report.LastTalk;
    // These four fields alone decide whether a line is written; a change in the options by itself
    // gives none.
    if (TalkState.Partner != last.Partner || TalkState.Mode != last.Mode || TalkState.VoiceState != last.VoiceState ||
        TalkState.Line != last.Line)
        AddLine("change " + std::to_string(frame) + " " + TalkFacts());
    Report.LastTalk = TalkState;
}

// Leaves the recording as it was, so it may be called while recording goes on. The player's row is
// checked first: without a valid one the name is empty and the health, weapon, standing-on and
// inventory lines are left out.
std::string StateReportText(int32_t frames) {
    std::string t = "frames " + std::to_string(frames) + "\n";
    const CharacterItemType* player = PlayerCharacter >= 0 && PlayerCharacter < int32_t(CharacterList.size())
                                          ? &CharacterList[size_t(PlayerCharacter)]
                                          : nullptr;
    t += "player " + std::to_string(PlayerCharacter) + " " + (player ? player->Name : std::string()) + "\n";
    t += "position " + Vec(PlayerPose.Position) + "\n";
    t += "forward " + Vec(PlayerPose.Forward) + "\n";
    t += "action " + std::to_string(PlayerPose.Action) + " " + ActionName(PlayerPose.Action) + "\n";
    t += "animation-time " + Number(PlayerPose.AnimationTime) + "\n";
    if (player) {
        t += "health " + Number(player->Health) + "\n";
        t += "weapon " + std::to_string(int(player->WeaponDrawn)) + " " + std::to_string(player->HeldWeaponClass) +
             "\n";
        t += "standing-on " + std::to_string(player->StandObject) + "\n";
    }
    t += "running " + std::to_string(int(PlayerMove.Running)) + "\n";
    t += "below-ground " + std::to_string(int(PlayerMove.BelowGround)) + "\n";
    // The kind tells which list the row belongs to: 1 MapCharacterList, 2 MapObjectList, 3
    // MapItemList. With kind 0 the row carries no meaning.
    t += "target " + std::to_string(PlayerPointer.UseTargetKind) + " " + std::to_string(UseTarget) + " " +
         Quoted(PlayerPointer.UseTargetName) + "\n";
    t += "conversation " + std::to_string(TalkState.Partner) + "\n";
    if (player) {
        t += "inventory";
        // A row whose item type does not exist still prints an empty name and its count, so the
        // inventory's order and length stay readable.
        for (const InventoryItemType& row : player->Inventory)
            t += " " + Quoted(row.Item >= 0 && row.Item < int32_t(GroundItemList.size())
                                  ? GroundItemList[size_t(row.Item)].Name
                                  : std::string()) +
                 " " + std::to_string(row.Count);
        t += "\n";
    }
    bool panels[5];
    CurrentPanels(panels);
    t += "panels";
    for (int k = 0; k < 5; ++k) t += std::string(" ") + PanelNames[k] + " " + std::to_string(int(panels[k]));
    t += " main-menu " + std::to_string(int(MainMenuShown)) + " script-menu " +
         std::to_string(int(ScriptMenuShown)) + "\n";
    Vector3Type e, d, u;
    e = Camera.GetCameraPosition();
    Camera.GetCameraDirection(d, u);
    t += "camera " + Vec(e) + " direction " + Vec(d) + "\n";
    t += TalkFacts() + "\n";
    for (size_t i = 0; i < MapCharacterList.size(); ++i) {  // every placed character's pose and behaviour
        const CharacterInstanceType& m = MapCharacterList[i];
        // A placed row without a valid character prints "-" with mode and health 0. Mode and
        // health come from the character's record, the pose from the placed row.
        const bool known = m.Character >= 0 && m.Character < int32_t(CharacterList.size());
        const CharacterItemType* c = known ? &CharacterList[size_t(m.Character)] : nullptr;
        t += "character " + std::to_string(i) + " " + (c ? c->Name : "-") + " action " +
             std::to_string(m.Pose.Action) + " time " + Number(m.Pose.AnimationTime) + " position " +
             Vec(m.Pose.Position) + " mode " + std::to_string(c ? c->ScriptedAction : 0) + " health " +
             Number(c ? c->Health : 0) + "\n";
    }
    for (const GroundQuestType& q : QuestList) {  // each quest's state and its entries' states
        t += "quest " + q.Name + " group " + std::to_string(q.Group) + " infos";
        for (const QuestInfoItemType& info : q.Infos) t += " " + info.Name + " " + std::to_string(info.Number);
        t += "\n";
    }
    for (size_t i = 0; i < MapAnimalList.size(); ++i)
        t += "animal " + std::to_string(i) + " type " + std::to_string(MapAnimalList[i].Animal) + " position " +
             Vec(MapAnimalList[i].Pose.Position) + " action " + std::to_string(MapAnimalList[i].Pose.Action) + "\n";
    // Each ambient definition's name, whether it plays and its level (0 full, 1 silent).
    t += "ambient underwater " + std::to_string(int(UnderwaterSoundPlaying));
    for (const GroundSoundItemType& s : GroundSoundList)
        t += " " + Quoted(s.Name) + " " + std::to_string(int(s.Playing)) + " " + Number(s.Attenuation);
    t += "\n";
    t += RecordedLines();
    t += "events " + std::to_string(Report.Events) + "\n";
    // The objects on ways and the nearest source of each sound of moving objects this frame.
    for (size_t row = 0; row < MapObjectList.size(); ++row) {
        const MapObjectItemType& o = MapObjectList[row];
        // A negative way index means the object follows no way.
        if (o.WayIndex < 0) continue;
        t += "mover " + std::to_string(row) + " way " + std::to_string(o.WayIndex) + " point " +
             std::to_string(o.WayPointIndex) + " speed " + Number(o.WaySpeed) + " position " + Vec(o.Position) + "\n";
    }
    for (const GroundSoundItemType& s : GroundSoundList)
        if (s.Placement == 1)
            t += "moving-sound " + s.Name + " attenuation " + Number(s.Attenuation) + " source " + Vec(s.SourcePoint) +
                 "\n";
    for (const ScriptDialogVarType& v : GlobalVars)
        t += "global " + v.Name + (v.Kind == 1 ? " text " + Quoted(v.Text) : " number " + Number(v.Value)) + "\n";
    return t;
}

bool WriteStateReport(const std::string& path, int32_t frames) {
    // Binary mode keeps line ends as a single newline on every platform, and an earlier report at
    // the path is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << StateReportText(frames);
    return bool(out);
}

void ResetStateReport() {
    // Only a running recording has set the observer, so a reset without one leaves the current
    // observer alone.
    if (Report.Recording) SetEventObserver(nullptr);
    if (Report.Record) std::fclose(Report.Record);
    Report = ReportState{};
}
