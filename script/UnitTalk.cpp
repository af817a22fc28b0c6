// The conversation executor's loop, its binding to the partner and the conversation's ends.
#include "script/UnitTalk.h"

#include <climits>
#include <exception>
#include <memory>
#include <string>

#include "audio/UnitSound.h"
#include "audio/UnitVoices.h"
#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "script/ScriptLineLimit.h"
#include "render/UnitText.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitScriptRun.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"
#include "world/UnitInventoryUse.h"

namespace {

uint32_t TalkRunSerial = 0;  // raised by every stretch: an older run then sees it was handed over
int32_t TalkDepth = 0;       // stretches nested in one another (a conversation starting another)
int64_t TalkPasses = 0;      // passes of the loop since the outermost of them began
WrapTextType MeasuredLines;  // the wrapped lines of the last answer measured; reused

constexpr int32_t CommandWait = ScriptCode("WAIT");

void LogTalk(const ScriptRun& run, std::string_view what) {
    if (!LoggingEnabled) return;
    WriteEngineLog("conversation " + run.ScriptName + " line " + std::to_string(run.Line) + ": " +
                   std::string(what));
}

bool PartnerRowValid(int32_t partner) {
    if (partner < 0 || partner >= static_cast<int32_t>(MapCharacterList.size())) return false;
    const int32_t character = MapCharacterList[size_t(partner)].Character;
    return character >= 0 && character < static_cast<int32_t>(CharacterList.size());
}

// The answer words and WAIT act while answers are collected, and differently otherwise.
bool GathersAnswers(int32_t code) { return (code >= CommandIn && code <= CommandInIfQuest) || code == CommandWait; }

// Whether a line of this command runs now, by its conversation class.
bool RunsInTalk(const ScriptCommandInfo& command, int32_t code, bool collecting) {
    if (command.Talk == TalkClass::NotCommand || command.Talk == TalkClass::Inert) return false;
    return !collecting || command.WhileCollecting || GathersAnswers(code);
}

// The music's playing volume again after a conversation.
void RestoreMusicVolume() { Sound.SetMusicVolume(MusicShare(MusicLevel, MusicVolume)); }

bool TalkTablesReplaced(const ScriptRun& run) {
    return ScriptGeneration != run.ScriptGenerationAtStart || MapGeneration != run.MapGenerationAtStart;
}

// The guide's END: when the guide may still start conversations and the player's first
// inventory row holds an item shown large (the guide's gift, a map), the inventory opens
// with that item held ready; then the guide takes its leave.
void EndGuideConversation() {
    if (!HelpSuppressed && PlayerCharacter >= 0 && PlayerCharacter < static_cast<int32_t>(CharacterList.size())) {
        const std::vector<InventoryItemType>& inventory = CharacterList[size_t(PlayerCharacter)].Inventory;
        const int32_t item = inventory.empty() ? -1 : inventory[0].Item;
        if (item >= 0 && item < static_cast<int32_t>(GroundItemList.size()) &&
            GroundItemList[size_t(item)].Class == ItemClassShownLarge) {
            PlayerPanels.InventoryShown = true;
            PlayerPanels.StatisticsShown = PlayerPanels.QuestShown = false;
            ScriptMenuShown = ScriptMenuLoadList = ScriptMenuSaveList = ScriptMenuTopsList = false;
            PlayerPanels.InventoryMode = 1;  // the item held ready for use
            PlayerPanels.InventoryShownItem = 0;
            ReturnCursorHome();
            MouseButton = 0;
        }
    }
    DismissGuide();
}

// When a run reaches the end of its lines (or its partner has no script): answers being
// collected are shown as WAIT would show them, the resume line past the end with them (an
// answer's reaction that meets an IN then ends the conversation, where a resume line left
// by an earlier question led back to it, for ever); otherwise the conversation ends as END
// ends it, so that it never stays open with nothing left to resume it.
void RunOutOfLines(ScriptRun& run) {
    if (run.Collecting) {
        const int32_t next = run.Line == INT_MAX ? INT_MAX : run.Line + 1;
        TalkState.ResumeLine = next;
        TalkState.Line = next;
        return;
    }
    EndConversation();
}

// Binds a run to the partner: its script, variables and script name are the partner
// type's, the owner is the partner placement.
void BindToPartner(ScriptRun& run, int32_t partner) {
    const CharacterItemType& type = CharacterList[size_t(MapCharacterList[size_t(partner)].Character)];
    run.InTalk = true;
    run.ScriptName = type.ScriptName;
    run.Lines = type.Script.Handle();
    run.Vars = type.Vars.Handle() ? type.Vars.Handle() : std::make_shared<ScriptVarType>();
    run.Label = "conversation";
    run.Line = TalkState.Line;
    run.Depth = TalkDepth;
    run.OwnerKind = OwnerCharacter;
    run.OwnerIndex = partner;
    run.OwnerPosition = MapCharacterList[size_t(partner)].Pose.Position;
    run.OwnerCellX = GetCellX(run.OwnerPosition.x, run.OwnerPosition.z);
    run.OwnerCellY = GetCellY(run.OwnerPosition.x, run.OwnerPosition.z);
    run.ScriptGenerationAtStart = ScriptGeneration;
    run.MapGenerationAtStart = MapGeneration;
}

class TalkDepthType {
  public:
    TalkDepthType() { ++TalkDepth; }
    ~TalkDepthType() { --TalkDepth; }
    TalkDepthType(const TalkDepthType&) = delete;
    TalkDepthType& operator=(const TalkDepthType&) = delete;
};

}  // namespace

bool ConversationHandedOver(const ScriptRun& run) {
    return TalkRunSerial != run.TalkSerial || TalkState.Partner != run.OwnerIndex;
}

void RunTalkScript() {
    const int32_t partner = TalkState.Partner;
    if (partner < 0) return;
    const uint32_t serial = ++TalkRunSerial;
    if (!PartnerRowValid(partner)) {
        AbandonConversation();
        return;
    }
    if (TalkDepth >= MaxScriptRunDepth) {
        WriteEngineLog("conversations nested 64 deep; the conversation ends");
        EndConversation();
        return;
    }
    if (TalkDepth == 0) TalkPasses = 0;
    const TalkDepthType depth;

    ScriptRun run;
    BindToPartner(run, partner);
    run.TalkSerial = serial;
    TalkState.DisplayTime = 0;
    while (!run.Stop) {
        if (TalkRunSerial != serial) return;  // a nested conversation has TalkState now
        if (TalkTablesReplaced(run) || !PartnerRowValid(partner)) {
            AbandonConversation();
            return;
        }
        if (TalkState.Partner != partner) return;  // closed by the last command
        if (++TalkPasses > ScriptLinesLimit) {
            LogTalk(run, "more than a million lines without stopping; the conversation ends");
            EndConversation();
            return;
        }
        run.OwnerPosition = MapCharacterList[size_t(partner)].Pose.Position;
        ReadRunCamera(run);
        if (run.Advance) {
            if (!run.Lines || run.Line < 0 || run.Line >= static_cast<int32_t>(run.Lines->size())) {
                RunOutOfLines(run);
                return;
            }
            SplitRunLine(run);
        }
        run.Code = ScriptCommandCode(run.Word);
        run.Advance = true;
        TalkState.Line = run.Line;
        const ScriptCommandInfo& command = ScriptCommandTable[size_t(run.Code)];
        if (command.Handler && RunsInTalk(command, run.Code, run.Collecting)) {
            try {
                command.Handler(run);
            } catch (const std::exception& e) {
                LogTalk(run, std::string("error: ") + e.what());
                run.Advance = true;
            } catch (...) {
                LogTalk(run, "error");
                run.Advance = true;
            }
            if (TalkRunSerial != serial) return;
            // A general command that would end a general run (drawing a weapon, placing the
            // main character) steps on here: stopping would leave the line to run again on
            // every frame, or the conversation with nothing to resume it.
            if (command.Talk == TalkClass::General) run.Stop = false;
        }
        if (run.Advance && TalkState.Partner == partner) ++run.Line;
    }
    if (TalkRunSerial == serial && TalkState.Partner == partner) TalkState.Line = run.Line;
}

void OpenConversation(int32_t partner) {
    if (partner < 0 || partner >= static_cast<int32_t>(MapCharacterList.size())) return;
    TalkState.Partner = partner;
    TalkState.Line = 0;
    TalkState.VoiceState = 0;
    Sound.SetMusicVolume(ConversationMusicVolume());
    RunTalkScript();
}

int32_t ConversationMusicVolume() { return RoundHalfEven(double(MusicLevel) * 0.5 * double(MusicVolume)) / 100; }

void CloseConversation() {
    TalkState.Partner = -1;
    TalkState.Mode = 0;
    TalkState.Options.clear();
    TalkState.VoiceState = 0;
    ReturnCursorHome();
}

void AbandonConversation() {
    CloseConversation();
    RestoreMusicVolume();
}

void EndConversation() {
    const int32_t partner = TalkState.Partner;
    if (partner >= 0 && partner == HelpInstance) EndGuideConversation();
    if (partner >= 0 && partner < static_cast<int32_t>(MapCharacterList.size())) {
        PoseStateType& pose = MapCharacterList[size_t(partner)].Pose;
        pose.Action = ActionStand;
        pose.AnimationTime = 0;
    }
    CloseConversation();
    RestoreMusicVolume();
    GameInProgress = true;
}

void DismissGuide() {
    HelpCalled = false;
    HelpSuppressed = true;
    if (HelpCharacter < 0 || HelpCharacter >= static_cast<int32_t>(CharacterList.size())) return;
    CharacterItemType& guide = CharacterList[size_t(HelpCharacter)];
    guide.Visible = 1;
    guide.Enabled = 0;
}

void AddTalkAnswer(ScriptRun& run, std::string_view text) {
    TalkItemType answer;
    answer.Text.assign(text);
    answer.NextLine = run.Line == INT_MAX ? INT_MAX : run.Line + 1;
    const std::string_view shown = SpokenText(text);
    answer.LineCount = shown.empty() ? 0
                                     : WrapTextInto(shown, ScreenWidth - TalkTextMargin, /*scale=*/1.0f,
                                                    MeasuredLines);
    TalkState.Options.push_back(std::move(answer));
    run.Collecting = true;
}

void ResetTalk() {
    TalkDepth = 0;
    TalkPasses = 0;
    MeasuredLines.clear();
}
