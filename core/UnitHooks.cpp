#include "core/UnitHooks.h"

#include "audio/UnitSound.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitLoadError.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "core/UnitInput.h"
#include "data/UnitStartup.h"
#include "game/UnitConversation.h"
#include "render/UnitScreens.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptLoader.h"
#include "world/UnitEventHooks.h"

namespace {

// The settings name a wave list on their first read: a bad one is logged and the game goes
// on without it, as with any other sound bank.
void LoadSettingsWaveList(const std::string& path) {
    try {
        Sound.LoadWaveList(path);
    } catch (const LoadError& e) {
        WriteEngineLog(std::string("SystemInfo: ") + e.what());
    }
}

// One row per hand-in: its name, how to set it and whether it is set.
const struct {
    const char* Name;
    void (*HandIn)();
    bool (*IsSet)();
} UnitHookTable[] = {
    {"CharacterEventRunner", [] { CharacterEventRunner = RunCharacterEvent; },
     [] { return CharacterEventRunner != nullptr; }},
    {"ObjectEventRunner", [] { ObjectEventRunner = RunObjectEvent; },
     [] { return ObjectEventRunner != nullptr; }},
    {"ItemEventRunner", [] { ItemEventRunner = RunItemEvent; }, [] { return ItemEventRunner != nullptr; }},
    {"GlobalEventRunner", [] { GlobalEventRunner = RunGlobalEvent; },
     [] { return GlobalEventRunner != nullptr; }},
    {"StartupScriptLoader", [] { StartupScriptLoader = LoadScripts; },
     [] { return StartupScriptLoader != nullptr; }},
    {"AnswerVoicePlayer", [] { AnswerVoicePlayer = PlayAnswerVoice; },
     [] { return AnswerVoicePlayer != nullptr; }},
    {"WaveListLoader", [] { WaveListLoader = LoadSettingsWaveList; },
     [] { return WaveListLoader != nullptr; }},
    {"InputTapForgetter", [] { InputTapForgetter = ForgetPendingTaps; },
     [] { return InputTapForgetter != nullptr; }},
};

}  // namespace

void HandInUnitHooks() {
    for (const auto& row : UnitHookTable) row.HandIn();
}

std::vector<std::string> UnitHookNames() {
    std::vector<std::string> names;
    for (const auto& row : UnitHookTable) names.push_back(row.Name);
    return names;
}

std::vector<std::string> UnsetUnitHooks() {
    std::vector<std::string> names;
    for (const auto& row : UnitHookTable)
        if (!row.IsSet()) names.push_back(row.Name);
    return names;
}
