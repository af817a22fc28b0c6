// The fuzz targets' script text: any bytes cut into lines at "\n", at most `most` of them.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/UnitGlobal_Script.h"

inline ScriptDataType FuzzScriptLines(std::string_view text, size_t most) {
    ScriptDataType lines;
    size_t start = 0;
    while (start <= text.size() && lines.size() < most) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
