// The sample scripts: the plain text of tools/sample/Script/ (its "Game" subfolder holds the
// first map's own scripts) becomes the scrambled record files of Data/Script/, one record a
// line. Every spoken line (SAY, OUT, the answers, MESSAGE, DESC) gets a silent voice in
// Data/Sound/, named as the game names it: the script's name, "_" and the line's dialogue
// number, which the engine's own line rules and pre-compiler give (a map's file numbers on
// from its common one).
#include "tools/sample_data/SampleWorld.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "base/UnitUtils.h"
#include "script/UnitCompile.h"
#include "script/UnitScriptLoader.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"
#include "tools/writers/WaveWriter.h"

namespace {

constexpr int32_t VoiceRate = 22050, VoiceFrames = 2205;  // a tenth of a second of silence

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

// Adds a silent voice for every line the pass numbered with a spoken word, from line `from`.
void AddVoices(const std::string& scriptName, const ScriptDataType& lines, size_t from, const fs::path& data,
               SampleFileList& files) {
    const std::vector<uint8_t> silence =
        BuildWaveImage(/*channels=*/1, VoiceRate, /*bits=*/16, ConstantSamples(VoiceFrames, 1, 0));
    for (size_t i = from; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int32_t code = ScriptCommandCode(UpperCase(Trim(line.substr(0, line.find(',')))));
        if (!IsTalkWord(code)) continue;
        if (line.size() < 4) continue;
        files.push_back(
            {data / "Sound" / (scriptName + "_" + line.substr(line.size() - 4) + ".wav"), silence});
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
