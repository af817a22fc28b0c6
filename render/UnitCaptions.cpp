/*
 * Turns UTF-8 text into single-byte code page 1250 strings and keeps the interface's fixed
 * captions in that form. The first call of Captions runs every literal through Utf8ToCp1250 and
 * stores the results in one static table; later calls return the same table without converting
 * again. Utf8ToCp1250 also works by itself on other text and keeps no state. The captions are
 * found by position, so the order of the literals is part of their meaning.
 */
#include "render/UnitCaptions.h"

namespace {

// One pair of a Unicode code point and its byte. The table is searched from start to end for every
// character above ASCII, so its order is free, but a character missing from it comes out as "?".
struct CodePageLetter {
    char32_t Code;
    uint8_t Byte;
};
// The code page's letters above ASCII that the captions and the font use.
constexpr CodePageLetter Cp1250Letters[] = {
    {U'ą', 0xB9}, {U'ć', 0xE6}, {U'ę', 0xEA}, {U'ł', 0xB3}, {U'ń', 0xF1}, {U'ó', 0xF3}, {U'ś', 0x9C},
    {U'ź', 0x9F}, {U'ż', 0xBF}, {U'Ą', 0xA5}, {U'Ć', 0xC6}, {U'Ę', 0xCA}, {U'Ł', 0xA3}, {U'Ń', 0xD1},
    {U'Ó', 0xD3}, {U'Ś', 0x8C}, {U'Ź', 0x8F}, {U'Ż', 0xAF}, {U'ä', 0xE4}, {U'ö', 0xF6}, {U'ü', 0xFC},
    {U'é', 0xE9}, {U'á', 0xE1}, {U'í', 0xED}, {U'ú', 0xFA}, {U'č', 0xE8}, {U'š', 0x9A}, {U'ž', 0x9E},
    {U'Č', 0xC8}, {U'Š', 0x8A}, {U'Ž', 0x8E}, {U'ß', 0xDF}, {U'°', 0xB0}, {U'§', 0xA7},
};

}  // namespace

// Gives one byte per character, so the result is never longer than the input and the reserve is
// enough. "Słabo" takes 6 bytes in UTF-8 and comes out as 5, with 0xB3 for the second letter. Bad
// input does not stop the conversion.
std::string Utf8ToCp1250(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = uint8_t(text[i]);
        if (lead < 0x80) {
            out.push_back(char(lead));
            ++i;
            continue;
        }
        // The lead byte tells the length of the sequence. A continuation byte standing where a
        // lead is due gets length 1, which the validity test below refuses.
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // Removes the length marker and keeps the payload bits. For "ł", stored as 0xC5 0x82, the
        // lead leaves 5, and the loop makes it 5 * 64 + 2 = 322, which is U+0142.
        char32_t code = lead & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
        // A sequence cut off by the end of the text is refused here, before the loop could read
        // past the last byte.
        bool valid = length > 1 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const uint8_t next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        // Stays "?" both for a broken sequence and for a sound one whose character is not in the
        // table.
        char byte = '?';
        if (valid)
            for (const CodePageLetter& letter : Cp1250Letters)
                if (letter.Code == code) byte = char(letter.Byte);
        out.push_back(byte);
        // A sound sequence is skipped whole, so an unknown three-byte character leaves a single
        // "?". After a broken one only the lead is skipped, and reading resumes at the next byte:
        // 0xC5 followed by "a" gives "?a".
        i += valid ? length : 1;
    }
    return out;
}

// The local static is initialised once, even if several threads make the first call together, and
// the returned reference stays valid until the program ends.
const CaptionTablesType& Captions() {
    static const CaptionTablesType tables = [] {
        CaptionTablesType t;
        // This array and those below are sized by their counts. If a count grows, a text must be
        // added with it: an entry left out is a null pointer, and the loops at the end would build
        // a string view from it. Too many texts do not compile.
        const char* attributes[AttributeCount] = {"Fitness",    "Agility", "Condition",   "Charisma",
                                                  "Perception", "Reflex",  "Intelligence"};
        const char* weaponSkills[WeaponSkillCount] = {"Short sword",
                                                      "Long sword 2 handed",
                                                      "Long sword 1 handed",
                                                      "Dagger",
                                                      "Bow",
                                                      "Crossbow",
                                                      "Blunt",
                                                      "Axe",
                                                      "Spear",
                                                      "Fist fight",
                                                      "Shield",
                                                      "Light armor",
                                                      "Heavy armor",
                                                      "Rifle",
                                                      "Heavy gun",
                                                      "Missile Luncher",
                                                      "Granade Luncher",
                                                      "Spyglass"};
        // Polish for none, weak, good and outstanding, indexed by level from 0 to 3.
        const char* levels[4] = {"Brak", "Słabo", "Dobrze", "Wybitnie"};
        // A skill's index is its place in this list, so a new one put in the middle would shift
        // the caption of every skill after it.
        const char* skills[SkillCount] = {"Jazda konna",
                                          "Tropienie",
                                          "Ukrywanie przedmiotów",
                                          "Skradanie się",
                                          "Ciesielstwo",
                                          "Kowalstwo",
                                          "Wyrób mieczy",
                                          "Handel relikwiami",
                                          "Garncarstwo",
                                          "Wyrób zbroi",
                                          "Zakładanie sideł",
                                          "Leczenie",
                                          "Zielarstwo",
                                          "Kuśnierstwo",
                                          "Smolarstwo",
                                          "Złotnictwo",
                                          "Bartnictwo",
                                          "Drwalstwo",
                                          "Wikliniarstwo",
                                          "Bednarstwo",
                                          "Szewstwo",
                                          "Krawiectwo",
                                          "Rybactwo",
                                          "Otwieranie zamków",
                                          "Kradzież kieszonkowa",
                                          "Wyrób łuków",
                                          "Akrobatyka",
                                          "Śmiertelne ciosy",
                                          "Alchemia",
                                          "Oprawianie zwierząt",
                                          "Gotowanie",
                                          "Śpiewanie",
                                          "Żąglerka",
                                          "Pływanie",
                                          "Wspinaczka",
                                          "Sokolnictwo",
                                          "Tresura psów",
                                          "Gorzelnictwo",
                                          "Targowanie się",
                                          "Piekarz",
                                          "Modlenie się",
                                          "Rzucanie uroków",
                                          "Sekretne ciosy",
                                          "Strzelectwo",
                                          "Nierycerskie triki",
                                          "Zbieranie grzybów",
                                          "Trucicielstwo",
                                          "Czytanie",
                                          "Pisanie",
                                          "Żebractwo",
                                          "Ogłuszanie",
                                          "Rozbrajanie",
                                          "Bieganie",
                                          "Zmysł kierunku",
                                          "Powożenie",
                                          "Czujny sen",
                                          "Mocna głowa",
                                          "Zalecanie się",
                                          "Upadanie",
                                          "Powroźnictwo",
                                          "Barwiarstwo"};
        // Current tasks, completed tasks, failed tasks, general information, known places and
        // info. Groups count from 1, so group 1 is at index 0.
        const char* groups[6] = {"Aktualne zadania",  "Wykonane zadania", "Popsute zadania",
                                 "Informacje ogólne", "Znane miejsca",    "Info"};
        // The index is the menu row: new game is row 1, save row 2, load row 3 and exit row 5, so
        // no row may be taken out without moving those after it.
        const char* menu[6] = {"", "Nowa gra", "Zapis gry", "Odczyt gry", "", "Wyjście"};
        // Utf8ToCp1250 returns strings that own their bytes, so the table does not depend on the
        // local pointer arrays once this function has returned.
        for (int32_t i = 0; i < AttributeCount; ++i) t.Attributes[i] = Utf8ToCp1250(attributes[i]);
        for (int32_t i = 0; i < WeaponSkillCount; ++i) t.WeaponSkills[i] = Utf8ToCp1250(weaponSkills[i]);
        for (int32_t i = 0; i < 4; ++i) t.SkillLevels[i] = Utf8ToCp1250(levels[i]);
        for (int32_t i = 0; i < SkillCount; ++i) t.Skills[i] = Utf8ToCp1250(skills[i]);
        for (int32_t i = 0; i < 6; ++i) t.QuestGroups[i] = Utf8ToCp1250(groups[i]);
        for (int32_t i = 0; i < 6; ++i) t.MainMenu[i] = Utf8ToCp1250(menu[i]);
        return t;
    }();
    return tables;
}
