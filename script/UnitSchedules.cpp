// Reading "Schedule.scr" and "Procedure.scr". Records are taken untrimmed: a script line
// keeps its leading blanks; a record beginning "//" is a comment; a script record beginning
// "+" continues the row's last line after one blank (it is dropped when the row has none).
// Lines before the first section and after an END are ignored.
#include "script/UnitSchedules.h"

#include <string>
#include <vector>

#include "base/UnitUtils.h"
#include "script/UnitScriptLoader_local.h"

const char* const ScheduleSectionNames[SectionFileWordCount] = {"NONE", "SCHEDULE", "VAR",
                                                                "TEXT", "SCRIPT",   "END"};
const char* const ProcedureSectionNames[SectionFileWordCount] = {"NONE", "PROCEDURE", "VAR",
                                                                 "TEXT", "SCRIPT",    "END"};

int32_t ScheduleSectionCode(std::string_view word) {
    return SectionCode(ScheduleSectionNames, SectionFileWordCount, word);
}
int32_t ProcedureSectionCode(std::string_view word) {
    return SectionCode(ProcedureSectionNames, SectionFileWordCount, word);
}

namespace {

constexpr int32_t WordOpen = 1, WordVar = 2, WordText = 3, WordScript = 4, WordEnd = 5;
enum class StateType : uint8_t { Outside, Numbers, Texts, Lines };

// One row as the file gives it.
struct SectionRowType {
    std::string Name;
    int32_t KeepRunning = 0;
    ScriptDataType Lines;
    ScriptVarType Vars;
    std::vector<int32_t> RecordOf;  // the record of each line
};

std::vector<SectionRowType> ReadSectionFile(const ScriptFileType& file, const char* const* words,
                                            bool schedules) {
    std::vector<SectionRowType> rows;
    StateType state = StateType::Outside;
    for (size_t r = 0; r < file.Records.size(); ++r) {
        const std::string& record = file.Records[r];
        const std::string token = SectionFileWord(record);
        if (token.empty()) continue;
        switch (SectionCode(words, SectionFileWordCount, token)) {
        case WordOpen: {
            SectionRowType& row = rows.emplace_back();
            row.Name = NextToken(/*upperCase=*/true);
            if (schedules) row.KeepRunning = LeadingTextToInt(NextToken());
            state = StateType::Outside;
            break;
        }
        case WordEnd:
            state = StateType::Outside;
            break;
        case WordVar:
            state = StateType::Numbers;
            break;
        case WordText:
            state = StateType::Texts;
            break;
        case WordScript:
            state = StateType::Lines;
            break;
        default: {
            if (rows.empty()) break;
            SectionRowType& row = rows.back();
            if (state == StateType::Numbers) {
                row.Vars.push_back({token, 0, LeadingTextToFloat(NextToken()), ""});
            } else if (state == StateType::Texts) {
                row.Vars.push_back({token, 1, 0, NextToken()});
            } else if (state == StateType::Lines) {
                if (record[0] != '+') {
                    row.Lines.push_back(record);
                    row.RecordOf.push_back(int32_t(r));
                } else if (!row.Lines.empty()) {
                    row.Lines.back() += " " + record.substr(1);
                }
            }
            break;
        }
        }
    }
    return rows;
}

// The map's rows (or the common ones) after the rows already there, each compiled.
template <class Row>
void LoadSectionFile(ScriptLoadType& load, const std::string& fileName, const char* const* words,
                     bool schedules, const std::vector<Row>& live, std::vector<Row>& built) {
    if (!load.Full) built = live;
    ScriptFileType file;
    if (!ReadScriptFile(load, fileName, file)) return;
    for (SectionRowType& read : ReadSectionFile(file, words, schedules)) {
        Row& row = built.emplace_back();
        row.Name = std::move(read.Name);
        if constexpr (requires { row.KeepRunning; }) row.KeepRunning = read.KeepRunning;
        *row.Script = std::move(read.Lines);
        *row.Vars = std::move(read.Vars);
        CompileLoadedLines(*row.Script, row.CompileMark, &file, 0, read.RecordOf, fileName);
    }
}

}  // namespace

void LoadSchedules(ScriptLoadType& load) {
    LoadSectionFile(load, "Schedule.scr", ScheduleSectionNames, /*schedules=*/true, ScheduleList,
                    load.Schedules);
}

void LoadProcedures(ScriptLoadType& load) {
    LoadSectionFile(load, "Procedure.scr", ProcedureSectionNames, /*schedules=*/false, ProcedureList,
                    load.Procedures);
}
