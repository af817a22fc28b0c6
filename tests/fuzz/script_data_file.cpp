// Fuzzes the reading of script data files: the first byte picks the kinds of the variables
// read (bit i: entry i is a text), the rest is the file. Every read must give an entry that
// lies within the file, or a LoadError that leaves the variable as it was.
#include "base/ByteReader.h"
#include "base/UnitLoadError.h"
#include "script/CmdFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t kinds = data[0];
    ByteReader reader(data + 1, size - 1, "FUZZ");
    for (int32_t i = 0; !reader.AtEnd(); ++i) {
        ScriptDialogVarType var{"V", uint8_t((kinds >> (i % 8)) & 1), 7.0f, "KEPT"};
        const size_t before = reader.Position();
        try {
            ReadScriptDataEntry(reader, var);
        } catch (const LoadError&) {
            if (var.Value != 7.0f || var.Text != "KEPT") __builtin_trap();
            break;
        }
        if (reader.Position() <= before || reader.Position() > size - 1) __builtin_trap();
        if (var.Kind == 1 && var.Text.size() > size) __builtin_trap();
    }
    return 0;
}
