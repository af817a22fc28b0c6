// The conversation commands: the partner's said lines, its questions and the answers the
// player may pick, the wait for the pick, the exchange, handing the rest of the script to
// the general executor, and the guide's finding commands. Only the conversation executor
// runs them (script/UnitTalk.h); the general executor passes them over.
//
// While answers are collected (between OUT and WAIT) only SAY, OUT, EXECUTE and the answer
// words act; the executor passes the rest over.
#include <climits>
#include <cmath>

#include "audio/UnitVoices.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueReader.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitScriptRun.h"
#include "script/UnitTalk.h"
#include "world/UnitGuide.h"

namespace {

int32_t LineBefore(int32_t line) { return line == INT_MIN ? INT_MIN : line - 1; }

// SAY, text: the partner says a line, which stays on screen for a time by its length; the
// run stops after it.
void CmdSay(ScriptRun& run) {
    const std::string_view text = ArgTail(run, 1);
    TalkState.Mode = 1;
    TalkState.Options.clear();
    AddTalkAnswer(run, text);
    TalkState.DisplayTime = float(text.size() / 16 + 2);
    run.Stop = true;
    PlayScriptVoice(run.ScriptName, VoiceNumber(text), /*fallback=*/false);
}

// OUT, text: the question; the answers after it are collected. Its voice plays only when
// none has played in this exchange yet; a missing voice then counts as playing until the
// player skips it, so the answers are not offered before the question is heard.
void CmdOut(ScriptRun& run) {
    const std::string_view text = ArgTail(run, 1);
    TalkState.Mode = 2;
    TalkState.Question = TalkItemType{std::string(text), run.Line == INT_MAX ? INT_MAX : run.Line + 1, 1};
    TalkState.Options.clear();
    run.Collecting = true;
    if (TalkState.VoiceState != 0) return;
    PlayScriptVoice(run.ScriptName, VoiceNumber(text), /*fallback=*/true);
    TalkState.VoiceState = 1;
}

// Outside the collection an answer line sends the conversation on to the line after the
// answer list's WAIT: it was reached by the reaction to a picked answer.
void ResumeAfterAnswers(ScriptRun& run) { run.Line = LineBefore(TalkState.ResumeLine); }

// The answer words: while collecting, an answer when the test holds (its text from the
// argument given); otherwise the conversation resumes after the answers.
void Answer(ScriptRun& run, bool holds, int32_t textArg) {
    if (!run.Collecting) {
        ResumeAfterAnswers(run);
        return;
    }
    if (holds) AddTalkAnswer(run, ArgTail(run, textArg));
}

// The tests read whole numbers (TextToInt: "2.5" and "x" are 0), unlike IF's numbers, and
// compare them as they are: a count or a sum above 2^24 is not rounded to a float's step.
int32_t WholeArg(const ScriptRun& run, int32_t n) { return TextToInt(ArgText(run, n)); }
bool WholeTestHolds(std::string_view op, double left, int32_t right) {
    return ScriptCompare(op, left, double(right));
}
bool VarTestHolds(const ScriptRun& run, const ScriptDialogVarType* v) {
    return v && WholeTestHolds(ArgUpper(run, 2), v->Value, WholeArg(run, 3));
}

void CmdIn(ScriptRun& run) { Answer(run, /*holds=*/true, 1); }
void CmdInIf(ScriptRun& run) {
    Answer(run, run.Collecting && VarTestHolds(run, ArgOwnerVar(run, 1)), 4);
}
void CmdInIfG(ScriptRun& run) {
    Answer(run, run.Collecting && VarTestHolds(run, ArgGlobalVar(run, 1)), 4);
}
void CmdInIfItem(ScriptRun& run) {
    const bool holds =
        run.Collecting && WholeTestHolds(ArgUpper(run, 2), PlayerItemCount(ArgUpper(run, 1)), WholeArg(run, 3));
    Answer(run, holds, 4);
}
void CmdInIfMoney(ScriptRun& run) {
    Answer(run, run.Collecting && WholeTestHolds(ArgUpper(run, 1), Money, WholeArg(run, 2)), 3);
}
// IN_IF_QUEST, quest, state, info, info state, text: the quest's state, and with an info
// name also an entry of that name in that state (states compare as bytes).
bool QuestTestHolds(const ScriptRun& run) {
    const int32_t quest = FindQuestByName(ArgUpper(run, 1));
    if (quest < 0 || QuestList[size_t(quest)].Group != uint8_t(WholeArg(run, 2))) return false;
    if (ArgEmpty(run, 3)) return true;
    const std::string_view info = ArgUpper(run, 3);
    const uint8_t state = uint8_t(WholeArg(run, 4));
    for (const QuestInfoItemType& entry : QuestList[size_t(quest)].Infos)
        if (entry.Number == state && SameCatalogueName(entry.Name, info)) return true;
    return false;
}
void CmdInIfQuest(ScriptRun& run) { Answer(run, run.Collecting && QuestTestHolds(run), 5); }

// WAIT closes the answer list: the run stops, and the conversation resumes after it once an
// answer's reaction reaches an answer line.
void CmdWait(ScriptRun& run) {
    if (!run.Collecting) return;
    TalkState.ResumeLine = run.Line == INT_MAX ? INT_MAX : run.Line + 1;
    run.Stop = true;
}

// BARTER: the conversation gives way to the exchange with the partner.
void CmdBarter(ScriptRun& run) {
    PlayerPanels.TradePartner = run.OwnerIndex;
    CloseConversation();
    PlayerPanels.ExchangeShown = true;
    PlayerPanels.InventoryShown = PlayerPanels.StatisticsShown = PlayerPanels.QuestShown = false;
    ScriptMenuShown = ScriptMenuLoadList = ScriptMenuSaveList = ScriptMenuTopsList = false;
    PlayerPanels.ExchangeSelected = -1;
}

// EXECUTE: the lines after it run as a general script of the partner (with the partner's
// variables), and the conversation ends, unless that run has started another one.
void CmdExecute(ScriptRun& run) {
    RunScript(run.ScriptName, run.Lines, run.Vars, "", run.Line, OwnerCharacter, run.OwnerIndex);
    if (ConversationHandedOver(run)) return;
    TalkState.Partner = -1;
    TalkState.Line = 0;
    TalkState.VoiceState = 0;
    // The executor's usual step past the line, which it takes no more once the partner is gone.
    ++TalkState.Line;
}

// The guide's finding commands: the placed thing of the named type nearest to the player
// becomes the guide's target, and the guide takes its leave (whether or not one was found).
// In any other conversation they do nothing.
enum class HelpFindKind { Item, Object, Character, Animal };

struct HelpTargetFound {
    int32_t Row = -1;
    Vector3Type Position;
};

// The nearest of the rows for which `position` gives a point (those of the type), the
// earlier row on equal distances.
template <class Rows, class PositionOf>
HelpTargetFound Nearest(const Rows& rows, PositionOf position) {
    HelpTargetFound found;
    float best = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        Vector3Type p;
        if (!position(rows[i], p)) continue;
        const float d = VectorLength(VectorSubtract(p, PlayerPose.Position));
        if (found.Row >= 0 && !(d < best)) continue;
        found = {static_cast<int32_t>(i), p};
        best = d;
    }
    return found;
}

// The target of a kind: its row and the point the guide flies to (3 above the thing, above
// its height offset for items and objects).
HelpTargetFound FindHelpTarget(HelpFindKind kind, std::string_view name) {
    HelpTargetFound found;
    switch (kind) {
    case HelpFindKind::Item: {
        const int32_t type = FindItemTypeByName(name);
        if (type < 0) return {};
        found = Nearest(MapItemList, [&](const MapItemItemType& r, Vector3Type& p) {
            p = r.Position;
            return r.Item == type;
        });
        if (found.Row >= 0) found.Position.y += MapItemList[size_t(found.Row)].HeightOffset;
        break;
    }
    case HelpFindKind::Object: {
        const int32_t type = FindObjectTypeByName(name);
        if (type < 0) return {};
        found = Nearest(MapObjectList, [&](const MapObjectItemType& r, Vector3Type& p) {
            p = r.Position;
            return r.ObjectType == type;
        });
        if (found.Row >= 0) found.Position.y += MapObjectList[size_t(found.Row)].HeightOffset;
        break;
    }
    case HelpFindKind::Character: {
        const int32_t type = FindCharacterByName(name);
        if (type < 0) return {};
        found = Nearest(MapCharacterList, [&](const CharacterInstanceType& r, Vector3Type& p) {
            p = r.Pose.Position;
            return r.Character == type;
        });
        break;
    }
    case HelpFindKind::Animal: {
        const int32_t type = FindAnimalTypeByName(name);
        if (type < 0) return {};
        found = Nearest(MapAnimalList, [&](const MapAnimalItemType& r, Vector3Type& p) {
            p = r.Pose.Position;
            return r.Animal == type;
        });
        break;
    }
    }
    if (found.Row >= 0) found.Position.y += 3.0f;
    return found;
}

void HelpFind(ScriptRun& run, HelpFindKind kind) {
    if (HelpInstance < 0 || TalkState.Partner != HelpInstance) return;
    const HelpTargetFound found = FindHelpTarget(kind, ArgUpper(run, 1));
    if (found.Row >= 0) {
        HelpTarget = found.Position;
        HelpBaseHeight = found.Position.y;
        HelpGuiding = true;
        HelpTargetIsItem = kind == HelpFindKind::Item;
        HelpTargetRow = found.Row;
    }
    DismissGuide();
    CloseConversation();
}
void CmdHelpFindItem(ScriptRun& run) { HelpFind(run, HelpFindKind::Item); }
void CmdHelpFindObject(ScriptRun& run) { HelpFind(run, HelpFindKind::Object); }
void CmdHelpFindCharacter(ScriptRun& run) { HelpFind(run, HelpFindKind::Character); }
void CmdHelpFindAnimal(ScriptRun& run) { HelpFind(run, HelpFindKind::Animal); }

const ScriptCommandEntry TalkEntries[] = {
    {ScriptCode("SAY"), CmdSay},
    {ScriptCode("OUT"), CmdOut},
    {ScriptCode("IN"), CmdIn},
    {ScriptCode("IN_IF"), CmdInIf},
    {ScriptCode("IN_IF_G"), CmdInIfG},
    {ScriptCode("IN_IF_ITEM"), CmdInIfItem},
    {ScriptCode("IN_IF_MONEY"), CmdInIfMoney},
    {ScriptCode("IN_IF_QUEST"), CmdInIfQuest},
    {ScriptCode("WAIT"), CmdWait},
    {ScriptCode("BARTER"), CmdBarter},
    {ScriptCode("EXECUTE"), CmdExecute},
    {ScriptCode("HELP_FIND_ITEM"), CmdHelpFindItem},
    {ScriptCode("HELP_FIND_OBJECT"), CmdHelpFindObject},
    {ScriptCode("HELP_FIND_CHARACTER"), CmdHelpFindCharacter},
    {ScriptCode("HELP_FIND_ANIMAL"), CmdHelpFindAnimal},
};

}  // namespace

extern constinit const ScriptFamilyType TalkCommands = TalkEntries;
