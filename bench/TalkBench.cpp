// The conversation executor's stretch: a 2,000-line partner script whose question collects
// 50 answers (each with its reaction's JUMP, and lines between them that the collection
// passes over) up to its WAIT, run from the question, the answers measured on screen with
// the sample font; with the allocations the stretches make.
#include <benchmark/benchmark.h>

#include <string>

#include "base/UnitGlobal.h"
#include "platform/PlatformMemory.h"
#include "data/UnitFixedResources.h"
#include "render/UnitFont.h"
#include "script/UnitCompile.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "script/UnitTalk.h"
#include "tools/writers/FontWriter.h"

namespace {

// Times the conversation executor as it gathers a question's answers from a long script.
// PartnerScript writes the lines, the benchmark compiles them into a placed character, and a
// lambda rewinds TalkState to the question before every run. The tables, font and character must
// be ready before the first run.
constexpr int32_t AnswerCount = 50, ScriptLineCount = 2000;

ScriptDataType PartnerScript() {
    ScriptDataType lines{"OUT, Which of the fifty roads do you mean to take, traveller?"};
    for (int32_t i = 0; i < AnswerCount; ++i) {
        lines.push_back("IN, The road that runs past the mill and the old stone bridge, number " +
                        std::to_string(i) + ".");
        lines.push_back("JUMP, @ROAD" + std::to_string(i));
        for (int32_t k = 0; k < 34; ++k) lines.push_back(k % 2 ? "INC, STEPS" : "SET, SEEN, 1");
    }
    lines.push_back("WAIT");
    // The question, 50 answers of 36 lines each and the WAIT make 1 + 1,800 + 1 = 1,802 lines. The
    // remaining 198 hold exactly 66 roads of three lines, so the padding loop below adds nothing
    // unless the constants change. Every answer's JUMP has its label as long as at least 50 roads
    // fit.
    for (int32_t i = 0; lines.size() + 3 <= size_t(ScriptLineCount); ++i) {
        lines.push_back("@ROAD" + std::to_string(i));
        lines.push_back("SAY, A fine road.");
        lines.push_back("END");
    }
    while (lines.size() < size_t(ScriptLineCount)) lines.push_back("END");
    return lines;
}

void BM_TalkStretchCollectingAnswers(benchmark::State& state) {
    ResetWorldTables();
    ResetCatalogues();
    ResetScriptTables();
    ResetScriptRuns();
    ResetEvents();
    ResetTalk();
    ProgramMode = ProgramModeRunning;
    ScreenWidth = 1024;
    const PixelFontType font = BuildPixelFont();
    const std::vector<uint8_t> file = BuildFontFile(font.Glyphs);
    ParseFontGlyphs(file.data(), file.size(), "Font.dat");
    FontTexture = 0;

    CharacterItemType knight;
    knight.Name = knight.ScriptName = "Knight";
    ScriptDataType lines = PartnerScript();
    ScriptCompileMarkType mark;
    // Compiling comes before the move, since the lines belong to the knight afterwards.
    CompileScript(lines, mark);
    knight.Script = std::move(lines);
    knight.Vars = ScriptVarType{{"SEEN", 0, 0, ""}, {"STEPS", 0, 0, ""}};
    CharacterList.push_back(std::move(knight));
    CharacterInstanceType placed;
    placed.Character = 0;
    MapCharacterList.push_back(placed);

    // A run moves the talk on, so these fields are set back each time; otherwise the next run
    // would not begin at the question.
    const auto stretch = [] {
        TalkState.Partner = 0;
        TalkState.Line = 0;
        TalkState.VoiceState = 2;  // the question's voice already heard
        RunTalkScript();
    };
    // One run outside the loop keeps first-use allocations out of the count.
    stretch();  // warm
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = PlatformAllocationCount();
        stretch();
        allocations += PlatformAllocationCount() - before;
    }
    // Exactly 50 options must remain after many runs, so answers left over from an earlier run
    // would fail this check too. SkipWithError does not return, so the font is still reset below.
    if (TalkState.Options.size() != size_t(AnswerCount) || TalkState.Mode != 2 ||
        TalkState.Options[0].LineCount < 1)
        state.SkipWithError("the stretch did not collect its answers");
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["allocs/stretch"] = double(allocations) / double(state.iterations());
    ResetFont();
}
BENCHMARK(BM_TalkStretchCollectingAnswers)->Unit(benchmark::kMicrosecond);

}  // namespace
