// The sample world after start-up with a conversation driven as the player controller
// drives it: what the screen shows of it, a said line's time running out, an answer picked.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "audio/UnitVoices.h"
#include "script/UnitTalk.h"
#include "tests/support/StartupTestSupport.h"

class SampleTalkFixture : public SampleWorldGameTest {
  protected:
    // The screen's view of the conversation: the said line or the answers.
    static std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (const TalkItemType& option : TalkState.Options) shown.emplace_back(SpokenText(option.Text));
        return shown;
    }
    // As the player controller goes on: a said line's time runs out, an answer is picked.
    static void TimeOut() {
        TalkState.DisplayTime = 0;
        RunTalkScript();
    }
    static void Pick(const std::string& answer) {
        const std::vector<std::string> shown = Shown();
        const auto at = std::find(shown.begin(), shown.end(), answer);
        ASSERT_NE(at, shown.end()) << answer;
        TalkState.Line = TalkState.Options[size_t(at - shown.begin())].NextLine;
        TalkState.VoiceState = 3;
        RunTalkScript();
    }
};
