// The data file commands. A file opened for writing is held in memory with its position;
// every write goes straight to the disk (the whole file, replaced atomically), so what a
// script wrote survives a run that ends early. A file opened for reading is read from the
// disk entry by entry, never held whole: a file of any size a script wrote can be read back.
#include "script/CmdFiles.h"

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"
#include "data/UnitBinaryFile.h"
#include "platform/PlatformFiles.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"

namespace {

struct ScriptDataFileType {
    bool Open = false;
    bool Writable = false;
    std::string Path;
    std::vector<uint8_t> Bytes;  // a file opened for writing: its contents
    size_t Position = 0;
};
ScriptDataFileType DataFile;

// The data file of the name argument in the save folder; empty when the name would leave it.
std::string DataFilePath(const ScriptRun& run, int32_t n) {
    const std::string_view name = ArgUpper(run, n);
    if (UserSaveFolder.empty() || !IsPlainFileName(name)) return {};
    return UserSaveFolder + std::string(name);
}

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("data file: " + what); }

ScriptDataFileType& OpenFile(const char* command) {
    if (!DataFile.Open) Fail(std::string(command) + " while no data file is open");
    return DataFile;
}

void WriteEntry(const ScriptDialogVarType& var) {
    ScriptDataFileType& file = OpenFile("a write");
    if (!file.Writable) Fail("a write to " + file.Path + ", which was opened for reading");
    ByteFileWriter entry;
    if (var.Kind == 0)
        entry.F32(var.Value);
    else if (var.Kind == 1)
        entry.Str32(var.Text);
    else
        return;
    std::vector<uint8_t> bytes = file.Bytes;
    const std::vector<uint8_t>& add = entry.Bytes();
    if (bytes.size() < file.Position + add.size()) bytes.resize(file.Position + add.size());
    std::copy(add.begin(), add.end(), bytes.begin() + std::ptrdiff_t(file.Position));
    std::string reason;
    if (!WriteFileAtomically(file.Path, bytes, &reason)) Fail("cannot write " + file.Path + ": " + reason);
    file.Bytes = std::move(bytes);
    file.Position += add.size();
}

// The bytes of the entry at the position of a file opened for reading: a number's four, a
// text's length and its bytes. A length that runs past the file's end is not read: the
// entry then ends at the length, and reading it fails before anything is allocated.
std::vector<uint8_t> EntryOnDisk(const ScriptDataFileType& file, uint8_t kind) {
    const int64_t at = int64_t(file.Position);
    std::vector<uint8_t> head;
    const PlatformFileRead read = PlatformReadFile(file.Path, head, 4, at);
    if (!read.Ok()) throw LoadError(file.Path, at, read.Error);
    if (kind != 1 || head.size() < 4) return head;
    const int32_t length = ByteReader(std::span<const uint8_t>(head), file.Path, at).I32();
    if (length <= 0 || int64_t(length) > read.FileSize - at - 4) return head;
    return LoadFilePart(file.Path, at, 4 + int64_t(length));
}

void ReadEntry(ScriptDialogVarType& var) {
    ScriptDataFileType& file = OpenFile("a read");
    if (file.Writable) {
        ByteReader reader(file.Bytes, file.Path);
        reader.Seek(file.Position);
        ReadScriptDataEntry(reader, var);
        file.Position = reader.Position();
        return;
    }
    if (var.Kind != 0 && var.Kind != 1) return;  // reads nothing
    const std::vector<uint8_t> entry = EntryOnDisk(file, var.Kind);
    ByteReader reader(std::span<const uint8_t>(entry), file.Path, int64_t(file.Position));
    ReadScriptDataEntry(reader, var);
    file.Position += reader.Position();
}

void CmdFileExists(ScriptRun& run) {
    ScriptDialogVarType* var = ArgOwnerVar(run, 1);
    if (!var) return;
    const std::string path = DataFilePath(run, 2);
    var->Value = !path.empty() && PlatformFileExists(path) ? 1.0f : 0.0f;
}

// The size through a read of no bytes: the open data file is not touched. No file of that
// name is a size of 0; a file that is there but cannot be opened is an input error.
void CmdFileSize(ScriptRun& run) {
    ScriptDialogVarType* var = ArgOwnerVar(run, 1);
    if (!var) return;
    const std::string path = DataFilePath(run, 2);
    std::vector<uint8_t> none;
    const PlatformFileRead read = path.empty() ? PlatformFileRead{} : PlatformReadFile(path, none, 0);
    if (!read.Ok() && !read.Missing && !read.NotAFile) throw LoadError(read.Path, 0, read.Error);
    var->Value = read.Ok() && read.FileSize > 0 ? float(read.FileSize) : 0.0f;
}

// Opening while a file is open closes the earlier one first.
void CmdFileRewrite(ScriptRun& run) {
    const std::string path = DataFilePath(run, 1);
    if (path.empty()) return;
    CloseScriptDataFile();
    const std::string resolved = ResolvePath(path);
    std::string reason;
    if (!WriteFileAtomically(resolved, {}, &reason)) Fail("cannot make " + path + ": " + reason);
    DataFile = {true, true, resolved, {}, 0};
}

// The file must be there; nothing of it is read until a FILE_READ.
void CmdFileReset(ScriptRun& run) {
    const std::string path = DataFilePath(run, 1);
    if (path.empty()) return;
    CloseScriptDataFile();
    std::vector<uint8_t> none;
    const PlatformFileRead read = PlatformReadFile(path, none, 0);
    if (!read.Ok()) throw LoadError(path, 0, read.Error);
    DataFile = {true, false, read.Path, {}, 0};
}

void CmdFileWrite(ScriptRun& run) {
    if (const ScriptDialogVarType* var = ArgOwnerVar(run, 1)) WriteEntry(*var);
}
void CmdFileWriteG(ScriptRun& run) {
    if (const ScriptDialogVarType* var = ArgGlobalVar(run, 1)) WriteEntry(*var);
}
void CmdFileRead(ScriptRun& run) {
    if (ScriptDialogVarType* var = ArgOwnerVar(run, 1)) ReadEntry(*var);
}
void CmdFileReadG(ScriptRun& run) {
    if (ScriptDialogVarType* var = ArgGlobalVar(run, 1)) ReadEntry(*var);
}
void CmdFileClose(ScriptRun&) {
    OpenFile("FILE_CLOSE");
    CloseScriptDataFile();
}

const ScriptCommandEntry FileEntries[] = {
    {ScriptCode("FILE_EXISTS"), CmdFileExists}, {ScriptCode("FILE_SIZE"), CmdFileSize},
    {ScriptCode("FILE_REWRITE"), CmdFileRewrite}, {ScriptCode("FILE_RESET"), CmdFileReset},
    {ScriptCode("FILE_WRITE"), CmdFileWrite},   {ScriptCode("FILE_WRITE_G"), CmdFileWriteG},
    {ScriptCode("FILE_READ"), CmdFileRead},     {ScriptCode("FILE_READ_G"), CmdFileReadG},
    {ScriptCode("FILE_CLOSE"), CmdFileClose},
};

}  // namespace

void ReadScriptDataEntry(ByteReader& reader, ScriptDialogVarType& var) {
    if (var.Kind == 0) {
        var.Value = reader.F32();
    } else if (var.Kind == 1) {
        const int32_t length = reader.I32();
        var.Text = length > 0 ? reader.Text(size_t(length)) : std::string();
    }
}

void CloseScriptDataFile() { DataFile = {}; }

extern constinit const ScriptFamilyType FileCommands = FileEntries;
