// The script loader: the order of work, the type scripts, the label passes and the commit.
//
// Order: characters, animals, objects, items (the rows of each catalogue in order), the global
// script, the ways, the schedules, the procedures. What a full and a map load do with each
// table:
//
//   table              full load                             map load
//   type lines         emptied, the file's lines read        the map file's lines appended
//   type variables     emptied, then declared (objects:      names not there yet added (objects:
//                      PARAMETER0..7 first)                  every load; the others: with a file)
//   handler lines      emptied, found over the lines         found again over all the lines
//   StartItems         emptied, the header's ITEM rows       rebuilt from the whole header
//   Inventory          untouched                             every StartItems row once; an
//                                                            equipped one put into use
//   global script      emptied, PARAMETER0..7, the file      the map file appended, its
//                                                            declarations added
//   ways               the file's, then reversed copies      the forward ways kept, the map's
//                                                            added, the reversed block rebuilt
//   schedules, procs   the file's                            the map file's appended
//
// Every block is compiled from its compile mark on, so a pass compiles only lines it has not
// compiled before. Nothing is written to the live tables until the end (CommitLoad).
#include "script/UnitScriptLoader.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

#include "audio/UnitSound.h"
#include "base/ByteReader.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "base/UnitRowWatch.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "script/UnitCompile.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptLoader_local.h"
#include "world/UnitInventoryUse.h"

namespace {

constexpr int ScriptChannel = 1;  // the text files' memory channel
constexpr size_t MaxToken = 255;

// Frees the channel's buffer however the read ends.
struct ChannelRelease {
    ~ChannelRelease() { MemFileClear(ScriptChannel); }
};

// The reason a LoadError gives, without the "file at offset: " it starts with.
std::string ReasonOf(const LoadError& error) {
    const std::string text = error.what();
    const std::string lead = LoadError(error.File(), error.Offset(), "").what();
    return text.starts_with(lead) ? text.substr(lead.size()) : text;
}

std::string ScriptFileName(const std::string& scriptName) { return scriptName + ".scr"; }

// ---- Type scripts -------------------------------------------------------------------------

// Where a type's lines of this load came from, for the errors of its compile.
struct TypeFileType {
    ScriptFileType File;
    size_t FirstLine = 0;           // the first line the file added
    std::vector<int32_t> RecordOf;  // record index of each added line
};

// Reads the type's file onto the end of its lines; false when it has none. A type without a
// script name looks for ".scr" like any other name.
bool AppendTypeFile(const ScriptLoadType& load, const std::string& scriptName, ScriptDataType& lines,
                    TypeFileType& read) {
    if (!scriptName.empty() && !IsPlainScriptName(scriptName)) return false;
    if (!ReadScriptFile(load, ScriptFileName(scriptName), read.File)) return false;
    read.FirstLine = lines.size();
    AppendTypeScriptLines(std::move(read.File.Records), lines, &read.RecordOf);
    return true;
}

void CompileType(ScriptDataType& lines, ScriptCompileMarkType& mark, const TypeFileType* read,
                 const std::string& scriptName) {
    static const std::vector<int32_t> none;
    CompileLoadedLines(lines, mark, read ? &read->File : nullptr, read ? read->FirstLine : lines.size(),
                       read ? read->RecordOf : none, ScriptFileName(scriptName));
}

void EmptyScript(ScriptLinesStore& script, ScriptVarsStore& vars, ScriptCompileMarkType& mark) {
    script = ScriptDataType{};
    vars = ScriptVarType{};
    mark = ScriptCompileMarkType{};
}

// A character's, animal's or item's own file: its lines appended, its handlers found again
// over all its lines (events: nullptr for an animal, which has none), its header read and
// its new lines compiled. False when the type has no file in the folder.
template <class Row>
bool ReadTypeScript(const ScriptLoadType& load, Row& type, HeaderTargetType target, int32_t* events,
                    const char* const* eventNames, int32_t eventCount) {
    TypeFileType read;
    if (!AppendTypeFile(load, type.ScriptName, *type.Script, read)) return false;
    if (events) {
        std::fill(events, events + eventCount, -1);
        FindEventLabels(*type.Script, eventNames, eventCount, events);
    }
    target.Vars = &*type.Vars;
    target.NewNamesOnly = !load.Full;
    RunHeaderPass(*type.Script, target);
    CompileType(*type.Script, type.CompileMark, &read, type.ScriptName);
    return true;
}

void LoadCharacterScripts(ScriptLoadType& load) {
    for (size_t row = 0; row < load.Characters.size(); ++row) {
        CharacterItemType& c = load.Characters[row];
        if (load.Full) {
            EmptyScript(c.Script, c.Vars, c.CompileMark);
            c.EventLine = NoEventLines<CharacterEventCount>();
            c.StartItems.clear();
        }
        // Only an "ENABLED" line of 0 keeps a scripted character off.
        const int32_t enabled = c.Enabled;
        c.Enabled = 1;
        HeaderTargetType target;
        target.Character = &c;
        if (!ReadTypeScript(load, c, target, c.EventLine.data(), CharacterEventNames, CharacterEventCount))
            c.Enabled = enabled;
        if (load.Full) continue;
        // A map load hands out the starting items once; equipped ones go into use after the commit.
        for (const ScriptItemType& item : c.StartItems) {
            c.Inventory.push_back(InventoryItemType{item.Item, item.Count, /*InUse=*/false, item.Flag});
            if (item.Equipped) load.ItemUses.push_back({int32_t(row), int32_t(c.Inventory.size()) - 1});
        }
    }
}

void LoadAnimalScripts(ScriptLoadType& load) {
    for (AnimalItemType& a : load.Animals) {
        if (load.Full) EmptyScript(a.Script, a.Vars, a.CompileMark);
        HeaderTargetType target;
        target.Animal = &a;
        ReadTypeScript(load, a, target, /*events=*/nullptr, nullptr, 0);
    }
}

void ClearPartLines(ObjectItemType& t) {
    for (std::vector<int32_t>* lines : {&t.OverPartLine, &t.UnderPartLine, &t.StepPartLine,
                                        &t.OverOutPartLine, &t.UnderOutPartLine, &t.StepOutPartLine})
        std::fill(lines->begin(), lines->end(), -1);
}

void LoadObjectScripts(ScriptLoadType& load) {
    // The first row of each script name: the owner of the lines that later rows share.
    std::unordered_map<std::string, size_t> owners;
    for (size_t row = 0; row < load.Objects.size(); ++row) {
        ObjectItemType& t = load.Objects[row];
        if (load.Full) {
            EmptyScript(t.Script, t.Vars, t.CompileMark);
            t.EventLine = NoEventLines<ObjectEventCount>();
            ClearPartLines(t);
        }
        const auto owner = owners.find(t.ScriptName);
        HeaderTargetType target;
        target.Object = &t;
        target.NewNamesOnly = !load.Full;
        target.MeshEdits = &load.MeshEdits;
        if (owner != owners.end()) {
            // One block, two owners: this type reads no file; its variables are a copy of
            // the owner's, its handlers the owner's, its part handlers its own model's.
            const ObjectItemType& o = load.Objects[owner->second];
            t.Script.Share(o.Script);
            t.CompileMark = o.CompileMark;
            for (const ScriptDialogVarType& var : *o.Vars)
                AddScriptVar(*t.Vars, var, /*newNamesOnly=*/!load.Full);
            t.EventLine = o.EventLine;
            ClearPartLines(t);
            FindPartLabels(*t.Script, t);
            RunHeaderPass(*t.Script, target);  // its ATTR lines only: Vars stays unset
            continue;
        }
        owners.emplace(t.ScriptName, row);
        TypeFileType read;
        const bool present = AppendTypeFile(load, t.ScriptName, *t.Script, read);
        if (load.Full || present) {
            t.EventLine = NoEventLines<ObjectEventCount>();
            ClearPartLines(t);
            FindEventLabels(*t.Script, ObjectEventNames, ObjectEventCount, t.EventLine.data());
            FindPartLabels(*t.Script, t);
        }
        AddScriptParameters(*t.Vars, /*newNamesOnly=*/!load.Full);
        target.Vars = &*t.Vars;
        RunHeaderPass(*t.Script, target);
        CompileType(*t.Script, t.CompileMark, present ? &read : nullptr, t.ScriptName);
    }
}

void LoadItemScripts(ScriptLoadType& load) {
    for (ItemItemType& item : load.Items) {
        if (load.Full) {
            EmptyScript(item.Script, item.Vars, item.CompileMark);
            item.EventLine = NoEventLines<ItemEventCount>();
        }
        HeaderTargetType target;
        target.Item = &item;
        ReadTypeScript(load, item, target, item.EventLine.data(), ItemEventNames, ItemEventCount);
    }
}

// The rows a load builds on: copies of the live rows. A full load empties every line and
// variable block, so it copies the rows without their blocks' contents; the live rows keep
// their very blocks (which running scripts may hold) however the copy ends.
template <class Row> std::vector<Row> AsideRows(std::vector<Row>& live, bool full) {
    if (!full) return live;
    struct HeldBlocksType {
        std::vector<Row>& Live;
        std::vector<std::pair<ScriptLinesStore, ScriptVarsStore>> Blocks;
        ~HeldBlocksType() {
            for (size_t i = 0; i < Blocks.size(); ++i) {
                Live[i].Script = std::move(Blocks[i].first);
                Live[i].Vars = std::move(Blocks[i].second);
            }
        }
    } held{live, {}};
    held.Blocks.reserve(live.size());
    for (Row& row : live) held.Blocks.emplace_back(std::move(row.Script), std::move(row.Vars));
    return live;
}

// ---- Commit -------------------------------------------------------------------------------

template <class Row> void PutRows(std::vector<Row>& live, std::vector<Row>& built) {
    // Row by row, so the tables keep their storage (and every reference into them).
    for (size_t i = 0; i < live.size() && i < built.size(); ++i) live[i] = std::move(built[i]);
}

void CommitLoad(ScriptLoadType& load) {
    PutRows(CharacterList, load.Characters);
    PutRows(GroundAnimalList, load.Animals);
    PutRows(GroundObjectList, load.Objects);
    PutRows(GroundItemList, load.Items);
    // The global script and variables are refilled in place: runs hold them by handle.
    GlobalScript = std::move(load.GlobalLines);
    GlobalVars = std::move(load.GlobalVarList);
    GlobalScriptMark = load.GlobalMark;
    GlobalArrays = std::move(load.Arrays);
    GlobalEventLine = load.GlobalEvents;
    KeyPressEventLine = load.KeyEvents;
    WayList = std::move(load.Ways);
    ForwardWayHigh = load.ForwardWays;
    ScheduleList = std::move(load.Schedules);
    ProcedureList = std::move(load.Procedures);
    for (const ScriptMeshEditType& edit : load.MeshEdits) {
        if (edit.LightMode)
            Mesh.SetPartLightMode(edit.Model, edit.Part, edit.Value);
        else
            Mesh.SetPartZWrite(edit.Model, /*part=*/-1, edit.Value != 0);
    }
    ++ScriptGeneration;
    // An item's use handler may change any table; UseCharacterItem checks its rows again. It
    // may take inventory rows out: the rows still to be used are watched, each used where it
    // then stands and none once it is gone. One that loads another world ends the uses: the
    // rows would name that world's inventories.
    std::vector<int32_t> rows;
    for (const ScriptItemUseType& use : load.ItemUses) rows.push_back(use.InventoryRow);
    std::deque<InventoryRowWatch> watches;
    for (size_t i = 0; i < rows.size(); ++i) watches.emplace_back(load.ItemUses[i].Character, rows[i]);
    const uint32_t world = MapGeneration;
    for (size_t i = 0; i < rows.size() && MapGeneration == world; ++i)
        if (rows[i] >= 0)
            UseCharacterItem(load.ItemUses[i].Character, rows[i], {.Force = true, .Mode = UseTakeOnly});
}

}  // namespace

// ---- Shared pieces ----------------------------------------------------------------------------

int32_t SectionCode(const char* const* names, int32_t count, std::string_view word) {
    for (int32_t code = 0; code < count; ++code)
        if (word == names[code]) return code;
    return 0;
}

bool IsPlainScriptName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

bool ReadScriptFile(const ScriptLoadType& load, const std::string& name, ScriptFileType& file) {
    if (!load.Readable) return false;
    // One look at the disk finds the file absent (nothing there, or no regular file) or reads
    // it whole: a test for the file, a look for its spelling and the read each looked again.
    std::vector<uint8_t> bytes;
    if (!LoadWholeFileIfThere(load.Folder + name, INT32_MAX, bytes, file.Path)) return false;
    file.Records.clear();
    file.Offsets.clear();
    ChannelRelease release;
    MemFileLoadBytes(bytes.data(), bytes.size(), ScriptChannel, file.Path);
    SetChannelSeed(TextFileSeed, ScriptChannel);
    while (!MemFileEof(ScriptChannel)) {
        const int32_t at = MemChannels[ScriptChannel].Position;
        try {
            file.Records.push_back(ReadScrambledString(ScriptChannel));
        } catch (const LoadError& e) {
            throw LoadError(file.Path, at,
                            "line " + std::to_string(file.Records.size() + 1) + ": " + ReasonOf(e));
        }
        file.Offsets.push_back(at);
    }
    return true;
}

void FailScriptLine(const ScriptFileType& file, size_t record, const std::string& what) {
    const int64_t offset = record < file.Offsets.size() ? file.Offsets[record] : 0;
    throw LoadError(file.Path, offset, "line " + std::to_string(record + 1) + ": " + what);
}

void CompileLoadedLines(ScriptDataType& lines, ScriptCompileMarkType& mark, const ScriptFileType* file,
                        size_t firstLine, const std::vector<int32_t>& recordOfLine,
                        const std::string& scriptName) {
    const int32_t bad = CompileScript(lines, mark);
    if (bad < 0) return;
    static const std::string what = "more than " + std::to_string(MaxTalkNumber) + " talk and message lines";
    const size_t at = size_t(bad);
    if (file && at >= firstLine && at - firstLine < recordOfLine.size())
        FailScriptLine(*file, size_t(recordOfLine[at - firstLine]), what);
    throw LoadError(scriptName, 0, "script line " + std::to_string(at + 1) + ": " + what);
}

std::string LabelToken(const std::string& line) {
    size_t b = 0;
    while (b < line.size() && static_cast<unsigned char>(line[b]) <= 32) ++b;
    if (b == line.size() || line[b] != '@') return {};
    SetTokenLine(line);
    return NextToken(/*upperCase=*/true);
}

void FindEventLabels(const ScriptDataType& lines, const char* const* names, int32_t count, int32_t* table) {
    std::unordered_map<std::string, int32_t> events;
    for (int32_t e = count - 1; e >= 1; --e) events["@" + std::string(names[e])] = e;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string token = LabelToken(lines[i]);
        if (token.empty()) continue;
        const auto found = events.find(token);
        if (found != events.end()) table[found->second] = int32_t(i) + 1;
    }
}

void FindPartLabels(const ScriptDataType& lines, ObjectItemType& type) {
    const int32_t model = type.Models.empty() ? -1 : type.Models[0];
    const int32_t parts = std::max(Mesh.GetPartCount(model), 0);
    if (parts == 0) return;
    struct {
        const char* Prefix;
        std::vector<int32_t>* Lines;
    } const tables[] = {{"@EVENT_OVER.", &type.OverPartLine},   {"@EVENT_OVEROUT.", &type.OverOutPartLine},
                        {"@EVENT_UNDER.", &type.UnderPartLine}, {"@EVENT_UNDEROUT.", &type.UnderOutPartLine},
                        {"@EVENT_STEP.", &type.StepPartLine},   {"@EVENT_STEPOUT.", &type.StepOutPartLine}};
    // Every label this model answers to, with the table entries it sets (parts may share a name).
    std::unordered_map<std::string, std::vector<int32_t*>> labels;
    for (int32_t part = 0; part < parts; ++part) {
        const std::string name = UpperCase(Mesh.GetPartName(model, part));
        for (const auto& table : tables)
            if (size_t(part) < table.Lines->size())
                labels[(table.Prefix + name).substr(0, MaxToken)].push_back(&(*table.Lines)[size_t(part)]);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string token = LabelToken(lines[i]);
        if (token.empty()) continue;
        const auto found = labels.find(token);
        if (found == labels.end()) continue;
        for (int32_t* entry : found->second) *entry = int32_t(i) + 1;
    }
}

void AddScriptParameters(ScriptVarType& vars, bool newNamesOnly) {
    for (int32_t k = 0; k < ScriptParameterCount; ++k)
        AddScriptVar(vars, {"PARAMETER" + std::to_string(k), 0, 0, ""}, newNamesOnly);
}

std::string SectionFileWord(const std::string& record) {
    if (record.starts_with("//")) return {};
    SetTokenLine(record);
    return NextToken(/*upperCase=*/true);
}

void AddScriptVar(ScriptVarType& vars, ScriptDialogVarType var, bool newNamesOnly) {
    if (newNamesOnly)
        for (const ScriptDialogVarType& v : vars)
            if (v.Name == var.Name) return;
    vars.push_back(std::move(var));
}

void AppendTypeScriptLines(std::vector<std::string> records, ScriptDataType& lines,
                           std::vector<int32_t>* recordOfLine) {
    lines.reserve(lines.size() + records.size());
    bool stored = false;  // a line of this file is stored: "+" has something to continue
    for (size_t r = 0; r < records.size(); ++r) {
        std::string& line = records[r];
        size_t b = 0, e = line.size();
        while (b < e && static_cast<unsigned char>(line[b]) <= 32) ++b;
        while (e > b && static_cast<unsigned char>(line[e - 1]) <= 32) --e;
        if (e == b || std::string_view(line).substr(b, e - b).starts_with("//")) continue;
        if (line[b] == '+') {
            if (stored) lines.back().append(" ").append(line, b + 1, e - b - 1);
            continue;
        }
        line.resize(e);  // trimmed in place
        line.erase(0, b);
        lines.push_back(std::move(line));
        if (recordOfLine) recordOfLine->push_back(int32_t(r));
        stored = true;
    }
}

// ---- The load -----------------------------------------------------------------------------

void LoadScripts(const std::string& folder) {
    ScriptLoadType load;
    const std::string sub = Trim(folder);
    load.Full = sub.empty();
    load.Readable = load.Full || IsPlainScriptName(sub);
    load.Folder = load.Full ? ScriptFolder : ScriptFolder + sub + "/";
    load.Characters = AsideRows(CharacterList, load.Full);
    load.Animals = AsideRows(GroundAnimalList, load.Full);
    load.Objects = AsideRows(GroundObjectList, load.Full);
    load.Items = AsideRows(GroundItemList, load.Full);

    LoadCharacterScripts(load);
    LoadAnimalScripts(load);
    LoadObjectScripts(load);
    LoadItemScripts(load);
    LoadGlobalScript(load);
    LoadWays(load);
    LoadSchedules(load);
    LoadProcedures(load);
    CommitLoad(load);
}
