#include "core/UnitHooks.h"

#include "base/UnitSettings.h"
#include "data/UnitStartup.h"
#include "game/UnitConversation.h"
#include "render/UnitScreens.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptLoader.h"
#include "world/UnitEventHooks.h"

void HandInUnitHooks() {
    CharacterEventRunner = RunCharacterEvent;
    ObjectEventRunner = RunObjectEvent;
    ItemEventRunner = RunItemEvent;
    GlobalEventRunner = RunGlobalEvent;
    StartupScriptLoader = LoadScripts;
    AnswerVoicePlayer = PlayAnswerVoice;
}
