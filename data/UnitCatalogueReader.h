// The catalogue reader: the line rules that every catalogue file ("...List.dat") and the
// quest file follow, shared by the ground, object, item, sound, sky, character and animal
// catalogues.
//
// A catalogue is a scrambled record file (one text line a record) read whole through
// memory channel 1 from the seed TextFileSeed. Each line is trimmed of every code of 32
// or less at both ends; empty lines are dropped; the catalogues that know comments drop a
// line whose first two characters are "//" (in the others such a line is an entry like
// any other). The whole file is read and checked before a single line is handed out, so
// a damaged or missing file throws LoadError and the caller's list keeps what it held.
//
// A line's fields are the texts between commas, trimmed; there is no quoting. A field
// past the end of the line reads as an empty text, extra fields are ignored. Numbers take
// the value of their leading well-formed part (0 when there is none): decimals, or
// hexadecimal written with "$" or "0x". Groups of columns repeat either up to the first
// empty field where a group would start, or a counted number of times.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

enum class CatalogueComments : uint8_t {
    Kept,     // a line beginning "//" is an entry (most catalogues)
    Skipped,  // a line beginning "//" is a comment (objects, armour)
};

constexpr int32_t MaxCatalogueText = 255;     // longest text field
constexpr int32_t MaxCatalogueGroups = 4096;  // a counted group list is cut to this many groups

// Reads the catalogue file at path (DataFolder + name, matched without regard to letter
// case) through channel 1 and returns its lines, trimmed, without empty lines (and
// comments where the catalogue skips them). Throws LoadError when the file is missing, unreadable or damaged;
// channel 1's buffer is freed either way.
std::vector<std::string> ReadCatalogueLines(const std::string& path, CatalogueComments comments);
// The same on records already in memory (tests, fuzzing); name is used in errors.
std::vector<std::string> CatalogueLinesFromBytes(const uint8_t* data, size_t size, const std::string& name,
                                                 CatalogueComments comments);

// Catalogue numbers: the leading well-formed decimal, "$hex" or "0xhex" integer after
// blanks, 0 when there is none. Decimals beyond 32 bits saturate; hexadecimal digits are
// a 32-bit pattern ("$FFFFFFFF" is -1) and saturate at all bits set; a sign may precede
// either form.
int32_t CatalogueTextToInt(std::string_view text);
// The leading well-formed decimal fraction, 0 when there is none.
float CatalogueTextToFloat(std::string_view text);

// The reading position in one catalogue line. Every Next... call takes one field (or
// three for a colour) and moves past it; past the end of the line they read empty or 0.
struct CatalogueLineType {
    explicit CatalogueLineType(std::string_view text) : Text(text) {}

    std::string_view NextField();  // trimmed, uncut
    std::string NextText();        // trimmed, cut to 255 characters, case kept
    int32_t NextInt();
    uint8_t NextByte();                // the low 8 bits of an integer field: 300 reads 44
    float NextFloat();                 // a decimal fraction, stored as a 32-bit float
    bool NextFlagAbove0();             // an integer field, set when above 0
    bool NextFlagNonZero();            // an integer field, set when not 0
    uint32_t NextColour(bool opaque);  // red, green, blue: r x 65536 + g x 256 + b, 32-bit,
                                       // unclamped; opaque adds 0xFF000000
    // A group count: negative reads 0, above 4096 reads 4096. Groups that the line does
    // not hold are read as empty fields, as every missing field is.
    int32_t NextCount();
    bool GroupsEnd() const;          // the next field is empty or the line has ended
    std::string RestOfLine() const;  // from the position, trimmed, cut to 255; does not move

    std::string_view Text;
    size_t Position = 0;  // index of the next field's first character
};

// True when two names are equal once trimmed and upper-cased (a..z only).
bool SameCatalogueName(std::string_view a, std::string_view b);

// First-match lookups in a list (a vector or a fixed array of rows): the first row, in list order, whose
// field equals the wanted value; -1 when none. Later rows with the same id or name are never found.
template <class Rows, class Row, class Id>
int32_t FindCatalogueRowById(const Rows& rows, Id Row::*field, int32_t id) {
    for (size_t i = 0; i < std::size(rows); ++i)
        if (static_cast<int32_t>(rows[i].*field) == id) return static_cast<int32_t>(i);
    return -1;
}
template <class Rows, class Row>
int32_t FindCatalogueRowByName(const Rows& rows, std::string Row::*field, std::string_view name) {
    for (size_t i = 0; i < std::size(rows); ++i)
        if (SameCatalogueName(rows[i].*field, name)) return static_cast<int32_t>(i);
    return -1;
}
