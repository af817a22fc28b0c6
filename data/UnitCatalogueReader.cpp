/*
 * Loads a scrambled text file into memory channel 1, turns its records into trimmed lines, and
 * reads typed fields from a line one after another. Both loaders share ReadLoadedLines, and a
 * guard object frees the channel when they return or throw. A CatalogueLineType then walks one
 * line: NextField cuts out the text up to the next comma and moves Position, and the other Next
 * calls convert what it returns. Fields are views into the caller's line, so that text must
 * outlive them.
 */
#include "data/UnitCatalogueReader.h"

#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "platform/PlatformFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int CatalogueChannel = 1;  // the text files' memory channel

std::string CutText(std::string_view s) { return std::string(s.substr(0, MaxCatalogueText)); }

// Frees the channel's buffer however the read ends.
struct ChannelRelease {
    ~ChannelRelease() { MemFileClear(CatalogueChannel); }
};

std::vector<std::string> ReadLoadedLines(CatalogueComments comments) {
    std::vector<std::string> lines;
    SetChannelSeed(TextFileSeed, CatalogueChannel);
    while (!MemFileEof(CatalogueChannel)) {
        std::string record = ReadScrambledString(CatalogueChannel);
        const std::string_view line = TrimView(record);
        if (line.empty()) continue;
        if (comments == CatalogueComments::Skipped && line.starts_with("//")) continue;
        // Equal sizes mean that trimming took nothing off, so the record's own storage can be
        // moved into the list; otherwise only the trimmed part is copied. After the move, line
        // must not be used again.
        if (line.size() == record.size()) {
            lines.push_back(std::move(record));
        } else {
            lines.emplace_back(line);
        }
    }
    return lines;
}

}  // namespace

std::vector<std::string> ReadCatalogueLines(const std::string& path, CatalogueComments comments) {
    // Must stand before the load: its destructor then runs when the load throws, and on success
    // only after the lines are built.
    ChannelRelease release;
    MemFileLoad(ResolvePath(path), CatalogueChannel);
    return ReadLoadedLines(comments);
}

std::vector<std::string> CatalogueLinesFromBytes(const uint8_t* data, size_t size, const std::string& name,
                                                 CatalogueComments comments) {
    ChannelRelease release;
    MemFileLoadBytes(data, size, CatalogueChannel, name);
    return ReadLoadedLines(comments);
}

int32_t CatalogueTextToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    size_t at = i;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    size_t digits = std::string_view::npos;
    if (at < text.size() && text[at] == '$') {
        digits = at + 1;
    } else if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        digits = at + 2;
    }
    if (digits != std::string_view::npos && digits < text.size() && HexDigitValue(text[digits]) >= 0) {
        uint64_t value = 0;
        // Capping at every digit keeps the product inside 64 bits however long the digits run:
        // "$1FFFFFFFF" stops at 0xFFFFFFFF and so reads -1.
        for (size_t k = digits; k < text.size() && HexDigitValue(text[k]) >= 0; ++k)
            value = std::min<uint64_t>(value * 16 + uint64_t(HexDigitValue(text[k])), 0xFFFFFFFFu);
        // Negated as unsigned, where wrapping is defined: "-$10" turns 16 into 0xFFFFFFF0, which
        // is -16.
        const uint32_t bits = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        return static_cast<int32_t>(bits);
    }
    // "0x" without digits is the decimal 0 that starts it; "$" alone is no number.
    return LeadingTextToInt(text.substr(i));
}

float CatalogueTextToFloat(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    text.remove_prefix(i);
    // The well-formed part: [sign] digits [. digits] or [sign] . digits, optional exponent.
    size_t n = 0;
    bool negative = false;
    // The sign is taken off by hand because std::from_chars accepts no leading plus; it is put
    // back on the result.
    if (n < text.size() && (text[n] == '+' || text[n] == '-')) negative = text[n++] == '-';
    const size_t start = n;
    size_t mantissa = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n, ++mantissa;
    if (n < text.size() && text[n] == '.') {
        size_t j = n + 1, fraction = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++fraction;
        // A point counts only with a digit on at least one side: "5." and ".5" are numbers, while
        // a lone "." leaves mantissa at 0 and reads 0.
        if (mantissa + fraction > 0) {
            n = j;
            mantissa += fraction;
        }
    }
    if (mantissa == 0) return 0.0f;
    if (n < text.size() && (text[n] == 'e' || text[n] == 'E')) {
        // The exponent is taken only when it has digits, so "2e+" stops before the e and reads 2.
        size_t j = n + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t exponent = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (j > exponent) n = j;
    }
    float value = 0.0f;
    const auto result = std::from_chars(text.data() + start, text.data() + n, value);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0f;  // out of range reads 0
    return negative ? -value : value;
}

// The end of the field that starts at position: the next comma or the end of the line.
// Fields are short, so a plain scan beats a library search here.
static size_t FieldEnd(std::string_view text, size_t position) {
    while (position < text.size() && text[position] != ',') ++position;
    return position;
}

std::string_view CatalogueLineType::NextField() {
    if (Position >= Text.size()) {
        Position = Text.size();
        return {};
    }
    const size_t end = FieldEnd(Text, Position);
    const std::string_view field = TrimView(Text.substr(Position, end - Position));
    // Steps over the comma, or stops at the end. In "a,,b" Position runs 0, 2, 3, 4, so the empty
    // field in the middle still counts as a column.
    Position = end < Text.size() ? end + 1 : Text.size();
    return field;
}

std::string CatalogueLineType::NextText() { return CutText(NextField()); }
int32_t CatalogueLineType::NextInt() { return CatalogueTextToInt(NextField()); }
uint8_t CatalogueLineType::NextByte() { return static_cast<uint8_t>(NextInt()); }
float CatalogueLineType::NextFloat() { return CatalogueTextToFloat(NextField()); }
bool CatalogueLineType::NextFlagAbove0() { return NextInt() > 0; }
bool CatalogueLineType::NextFlagNonZero() { return NextInt() != 0; }

uint32_t CatalogueLineType::NextColour(bool opaque) {
    // Three separate statements, because the operands of one sum may be evaluated in any order,
    // which could swap the channels. The fields 255,128,0 give 16744448.
    const uint32_t red = static_cast<uint32_t>(NextInt());
    const uint32_t green = static_cast<uint32_t>(NextInt());
    const uint32_t blue = static_cast<uint32_t>(NextInt());
    return red * 65536u + green * 256u + blue + (opaque ? 0xFF000000u : 0u);
}

int32_t CatalogueLineType::NextCount() { return std::clamp(NextInt(), 0, MaxCatalogueGroups); }

// Only looks ahead and leaves Position alone, so a loop on it must take at least one field each
// round or it never ends.
bool CatalogueLineType::GroupsEnd() const {
    if (Position >= Text.size()) return true;
    return TrimView(Text.substr(Position, FieldEnd(Text, Position) - Position)).empty();
}

std::string CatalogueLineType::RestOfLine() const {
    if (Position >= Text.size()) return std::string();
    return CutText(TrimView(Text.substr(Position)));
}

bool SameCatalogueName(std::string_view a, std::string_view b) {
    a = TrimView(a);
    b = TrimView(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}
