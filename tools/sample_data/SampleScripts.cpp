// The sample scripts: the plain text of tools/sample/Script/ (its "Game" subfolder holds the
// first map's own scripts) becomes the scrambled record files of Data/Script/, one record a
// line. Every spoken line (SAY, OUT, the answers, MESSAGE, DESC) gets a voice in Data/Sound/,
// named as the game names it: the script's name, "_" and the line's dialogue number, which
// the engine's own line rules and pre-compiler give (a map's file numbers on from its common
// one). A voice is a murmur of soft syllables, as many as the line's words need, so talk is
// heard and a longer line speaks longer.
#include "tools/sample_data/SampleWorld.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "audio/UnitVoices.h"
#include "base/UnitUtils.h"
#include "script/UnitCompile.h"
#include "script/UnitScriptLoader.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/RecordWriter.h"
#include "tools/writers/WaveWriter.h"

namespace {

// The murmur: 8-bit samples at 8 kHz keep a voice of a few seconds to a few kilobytes.
constexpr int32_t VoiceRate = 8000;
constexpr int32_t CharactersPerSyllable = 3, FewestSyllables = 2, MostSyllables = 40, SyllablesPerBreath = 6;
constexpr float SyllableSeconds = 0.12f;
constexpr float LowestPitch = 140, PitchSpan = 110;  // hertz: a speaking voice's band

// The files of the script folder whose lines are no type's: the global script keeps every
// record as a line; ways, schedules and procedures speak no lines.
bool IsGlobalScript(const fs::path& file) { return file.filename() == "Global.scr"; }
bool SpeaksNoLines(const fs::path& file) {
    const std::string name = file.filename().string();
    return name == "Way.scr" || name == "Schedule.scr" || name == "Procedure.scr" || name == "Quest.scr";
}

struct CompiledScriptType {
    ScriptDataType Lines;
    ScriptCompileMarkType Mark;
};

}  // namespace

std::vector<uint8_t> MurmurVoice(std::string_view text) {
    const int32_t syllables =
        std::clamp(int32_t(text.size()) / CharactersPerSyllable, FewestSyllables, MostSyllables);
    std::vector<float> notes;
    for (int32_t k = 0; k < syllables; ++k) {
        // Each syllable's pitch follows a letter of the text, so lines sound unlike each other.
        const auto letter =
            text.empty() ? 0u : uint32_t(uint8_t(text[size_t(k) * text.size() / size_t(syllables)]));
        notes.push_back(LowestPitch + float(letter * 37u % uint32_t(PitchSpan)));
        if (k % SyllablesPerBreath == SyllablesPerBreath - 1 && k + 1 < syllables) notes.push_back(0);
    }
    return BuildWaveImage(/*channels=*/1, VoiceRate, /*bits=*/8,
                          ToneSequence(VoiceRate, notes, SyllableSeconds));
}

namespace {

// Adds a voice for every line the pass numbered with a spoken word, from line `from`.
void AddVoices(const std::string& scriptName, const ScriptDataType& lines, size_t from, const fs::path& data,
               SampleFileList& files) {
    for (size_t i = from; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t comma = line.find(',');
        const int32_t code = ScriptCommandCode(UpperCase(Trim(line.substr(0, comma))));
        if (!IsTalkWord(code)) continue;
        if (line.size() < size_t(VoiceNumberLength)) continue;
        const std::string_view words = comma == std::string::npos
                                           ? std::string_view()
                                           : SpokenText(std::string_view(line).substr(comma + 1));
        files.push_back(
            {data / "Sound" / (scriptName + "_" + line.substr(line.size() - VoiceNumberLength) + ".wav"),
             MurmurVoice(Trim(words))});
    }
}

}  // namespace

bool AddSampleScripts(const fs::path& source, const fs::path& data, SampleFileList& files) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) return true;  // a world without scripts
    std::vector<fs::path> sources;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source, ec))
        if (entry.is_regular_file()) sources.push_back(entry.path());
    if (ec) {
        std::fprintf(stderr, "make_sample_data: cannot read the folder %s\n", source.c_str());
        return false;
    }
    // The common scripts first, so a map's file numbers its lines on from its common one.
    std::sort(sources.begin(), sources.end(), [&](const fs::path& a, const fs::path& b) {
        const bool aCommon = a.parent_path() == source, bCommon = b.parent_path() == source;
        return aCommon != bCommon ? aCommon : a < b;
    });
    std::map<std::string, CompiledScriptType> common;  // by file name
    for (const fs::path& file : sources) {
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(file.string(), bytes)) {
            std::fprintf(stderr, "make_sample_data: cannot read %s\n", file.c_str());
            return false;
        }
        const std::vector<std::string> records = SplitTextLines(bytes);
        files.push_back({data / "Script" / fs::relative(file, source), ScrambleRecords(records)});
        if (SpeaksNoLines(file)) continue;
        const bool isCommon = file.parent_path() == source;
        CompiledScriptType script = isCommon ? CompiledScriptType{} : common[file.filename().string()];
        const size_t from = script.Lines.size();
        if (IsGlobalScript(file)) {
            for (const std::string& record : records) script.Lines.push_back(Trim(record));
        } else {
            AppendTypeScriptLines(records, script.Lines);
        }
        if (CompileScript(script.Lines, script.Mark) >= 0) {
            std::fprintf(stderr, "make_sample_data: %s has too many talk lines\n", file.c_str());
            return false;
        }
        AddVoices(file.stem().string(), script.Lines, from, data, files);
        if (isCommon) common[file.filename().string()] = std::move(script);
    }
    return true;
}
