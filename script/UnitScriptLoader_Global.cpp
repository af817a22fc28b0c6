// The global script "Global.scr": every record is a line (comments and empty lines too, so a
// line's number is its record's; "+" joins nothing here). While it is read, its declarations
// are taken: ATTR, DATA, TEXT, ARRAY, LIST and ITEM set the state, and every other line, a
// command or a label too, is declared by the state until the next such word, to the end of
// the file. The sample scripts close their declarations with ATTR, which declares nothing.
// After the file the handler lines of the global events and of the keys are found again
// over all the lines, the last label of a name winning.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitUtils.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptLoader.h"
#include "script/UnitScriptLoader_local.h"

namespace {

const std::string KeyLabelPrefix = "@EVENT_KEYPRESS.";

// "name, count n, first value, further values": n cells, each the first value unless its
// further value reads cleanly as a number ("name, count, first text, further texts": each
// the first text unless its further text is not empty).
void DeclareArray(ScriptLoadType& load, const ScriptFileType& file, size_t record, const std::string& name,
                  bool texts) {
    const int32_t count = LeadingTextToInt(NextToken());
    const size_t n = count > 0 ? size_t(count) : 0;  // a negative count declares an empty array
    std::string first = NextToken();
    load.ArrayBytes += int64_t(n) * ArrayCellBytes(texts, first.size());
    if (load.ArrayBytes > ScriptArrayByteLimit)
        FailScriptLine(file, record,
                       "the array " + name + " of " + std::to_string(count) + " cells takes the arrays past " +
                           std::to_string(ScriptArrayByteLimit) + " bytes");
    ScriptDialogArrayType array;
    array.Name = name;
    array.Kind = texts ? 1 : 0;
    if (texts) {
        array.Texts.assign(n, first);
        array.Values.assign(n, 0.0f);
        for (size_t j = 1; j < n; ++j) {
            std::string text = NextToken();
            if (!text.empty()) array.Texts[j] = std::move(text);
        }
    } else {
        array.Values.assign(n, LeadingTextToFloat(first));
        array.Texts.assign(n, std::string());
        for (size_t j = 1; j < n; ++j) {
            float value = 0;
            if (IsWholeFloat(NextToken(), &value)) array.Values[j] = value;
        }
    }
    load.Arrays.push_back(std::move(array));
}

// Reads one "Global.scr" onto the end of the global lines, declaring as it goes.
void ReadGlobalFile(ScriptLoadType& load, const ScriptFileType& file) {
    const size_t first = load.GlobalLines.size();
    int32_t section = NoSection;
    for (size_t r = 0; r < file.Records.size(); ++r) {
        const std::string token = SectionFileWord(load.GlobalLines.emplace_back(Trim(file.Records[r])));
        if (token.empty()) continue;
        const int32_t code = ScriptCommandCode(token);
        if (code >= CommandAttr && code <= CommandItem) {
            section = code;
            continue;
        }
        switch (section) {
        case CommandData:
            load.GlobalVarList.push_back({token, 0, LeadingTextToFloat(NextToken()), ""});
            break;
        case CommandText:
            load.GlobalVarList.push_back({token, 1, 0, NextToken()});
            break;
        case CommandArray:
        case CommandList:
            DeclareArray(load, file, r, token, /*texts=*/section == CommandList);
            break;
        default:
            break;  // ATTR and ITEM declare nothing here
        }
    }
    std::vector<int32_t> recordOf(load.GlobalLines.size() - first);
    for (size_t i = 0; i < recordOf.size(); ++i) recordOf[i] = int32_t(i);
    CompileLoadedLines(load.GlobalLines, load.GlobalMark, &file, first, recordOf, "Global.scr");
}

void FindKeyLabels(const ScriptDataType& lines, std::array<int32_t, 1000>& keys) {
    // Every key's name with its code, sorted, made at the first key label: a script has few
    // labels or none, and one sorted list is one allocation where a table of names was a
    // thousand. A name may stand for several keys.
    std::vector<std::pair<std::string_view, int32_t>> names;
    bool made = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string token = LabelToken(lines[i]);
        if (!token.starts_with(KeyLabelPrefix)) continue;
        if (!made) {
            names.reserve(size_t(KeyCodeCount));
            for (int32_t code = 0; code < KeyCodeCount && code < int32_t(keys.size()); ++code)
                if (!KeyNameTable[code].empty()) names.emplace_back(KeyNameTable[code], code);
            std::sort(names.begin(), names.end());
            made = true;
        }
        const std::string_view name = std::string_view(token).substr(KeyLabelPrefix.size());
        for (auto at = std::lower_bound(names.begin(), names.end(), std::pair(name, INT32_MIN));
             at != names.end() && at->first == name; ++at)
            keys[size_t(at->second)] = int32_t(i) + 1;
    }
}

}  // namespace

int64_t ScriptArrayByteLimit = DefaultScriptArrayByteLimit;

void ResetScriptLoader() { ScriptArrayByteLimit = DefaultScriptArrayByteLimit; }

int64_t ArrayCellBytes(bool texts, size_t firstTextLength) {
    return int64_t(sizeof(float) + sizeof(std::string)) +
           (texts && firstTextLength > 15 ? int64_t(firstTextLength) + 1 : 0);
}

void LoadGlobalScript(ScriptLoadType& load) {
    if (load.Full) {
        AddScriptParameters(load.GlobalVarList, /*newNamesOnly=*/false);
    } else {
        load.GlobalLines = GlobalScript;
        load.GlobalVarList = GlobalVars;
        load.Arrays = GlobalArrays;
        for (const ScriptDialogArrayType& a : load.Arrays)
            load.ArrayBytes += int64_t(a.Values.size()) *
                               ArrayCellBytes(a.Kind == 1, a.Texts.empty() ? 0 : a.Texts[0].size());
        load.GlobalMark = GlobalScriptMark;
        load.GlobalEvents = GlobalEventLine;
        load.KeyEvents = KeyPressEventLine;
    }
    ScriptFileType file;
    if (ReadScriptFile(load, "Global.scr", file)) {
        ReadGlobalFile(load, file);
        load.GlobalEvents = NoEventLines<GlobalEventCount>();
        FindEventLabels(load.GlobalLines, GlobalEventNames, GlobalEventCount, load.GlobalEvents.data());
        load.KeyEvents = NoEventLines<1000>();
        FindKeyLabels(load.GlobalLines, load.KeyEvents);
    }
    // The lines a file brought are compiled above; the rest were compiled by earlier loads.
    CompileLoadedLines(load.GlobalLines, load.GlobalMark, nullptr, load.GlobalLines.size(), {}, "Global.scr");
}
