/*
 * Checks the script command table from three sides: its finished rows, the marks that steer
 * argument reading and conversations, and the building that fills it from families of handlers.
 * Most tests read the shared ScriptCommandTable, indexed by command code, and compare it with
 * words, masks and code sets written out by hand. The last test builds small tables of its own, so
 * it can provoke refusals without touching the shared one. Because codes are positions in the
 * table, adding or moving a command means updating the numbers and ranges here too.
 */
#include "script/ScriptCommands.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace {

TEST(ScriptCommandTable, HasOneRowPerCodeWithTheUtilitiesWords) {
    // Stops the test at a wrong size, before the loop indexes the table.
    ASSERT_EQ(ScriptCommandTable.size(), 277u);
    std::set<std::string> seen;
    for (int32_t code = 0; code < ScriptCommandCount; ++code) {
        const ScriptCommandInfo& row = ScriptCommandTable[size_t(code)];
        // Must stop the test on null, since the set below builds a std::string from the word.
        ASSERT_NE(row.Word, nullptr) << "code " << code;
        EXPECT_STREQ(row.Word, ScriptCommandNames[code]) << "code " << code;
        EXPECT_TRUE(seen.insert(row.Word).second) << "word used twice: " << row.Word;
        // The lookup must lead back to the same row, as scripts reach a command by its word.
        EXPECT_EQ(ScriptCommandCode(row.Word), code) << row.Word;
    }
    EXPECT_STREQ(ScriptCommandTable[0].Word, "NONE");
    EXPECT_EQ(ScriptCommandTable[0].Handler, nullptr);  // NONE never does anything
    EXPECT_STREQ(ScriptCommandTable[83].Word, "OBJECT_MOVE_SPEED");
}

// Argument n takes bit n - 1, so {2, 4} gives 2 + 8 = 10. Arguments count from 1 to 32; a 0 would
// make the shift negative, which is undefined.
uint32_t Mask(std::initializer_list<int32_t> args) {
    uint32_t mask = 0;
    for (int32_t n : args) mask |= 1u << (n - 1);
    return mask;
}

TEST(ScriptCommandTable, StrictArgumentsAreMarkedPerRow) {
    const struct {
        const char* Word;
        uint32_t Strict;
    } cases[] = {
        {"SET", Mask({2})},
        {"INC_G", Mask({2})},
        {"IF_ITEM", Mask({3})},
        {"IF_CHARACTER_NEAR", Mask({2, 3})},
        {"IF_WEAPON_IN_HAND", Mask({1})},
        {"OBJECT_USE_NEAR", Mask({2, 4})},
        {"OBJECT_CHANGE_NEAR_CHAR", Mask({5})},
        {"OBJECT_VISIBLE_OUTSIDE_FAR_OWNER", Mask({1, 2, 3, 4})},
        {"WAVE", Mask({2, 3, 4, 5})},
        {"VIEW", Mask({1, 2})},
        {"WAY_POINT_OBJECT_NEAR", Mask({2, 4})},
        {"IF", 0},
        {"RANDOM", 0},
        {"JUMP", 0},
        {"MUL", 0},
    };
    // An unknown word has code 0, so a misspelt case would be compared with NONE's row.
    for (const auto& c : cases)
        EXPECT_EQ(ScriptCommandTable[size_t(ScriptCommandCode(c.Word))].StrictArgs, c.Strict) << c.Word;
    int32_t marked = 0;
    // Adds one per row with a mark, however many of its arguments are strict.
    for (const ScriptCommandInfo& row : ScriptCommandTable) marked += row.StrictArgs != 0;
    EXPECT_EQ(marked, 87);  // the commands with strict arguments
}

// The conversation executor dispatches by these classes: the conversation commands are its
// own and nothing here, 84 commands do nothing there, five run while answers are collected.
TEST(ScriptCommandTable, ConversationClasses) {
    // One slot per TalkClass value, indexed by the enum; a sixth class would need a larger array.
    // The counts expected below add up to the table's 277 rows.
    int32_t counts[5] = {};
    std::set<int32_t> talkOnly, whileCollecting;
    for (int32_t code = 0; code < ScriptCommandCount; ++code) {
        const ScriptCommandInfo& row = ScriptCommandTable[size_t(code)];
        ++counts[int(row.Talk)];
        if (row.Talk == TalkClass::TalkOnly) talkOnly.insert(code);
        if (row.WhileCollecting) whileCollecting.insert(code);
        if (row.Talk == TalkClass::TalkOnly) {
            EXPECT_NE(row.Handler, nullptr) << row.Word;  // the conversation executor runs each
        }
    }
    EXPECT_EQ(counts[int(TalkClass::NotCommand)], 7);
    EXPECT_EQ(counts[int(TalkClass::TalkOnly)], 19);
    EXPECT_EQ(counts[int(TalkClass::TalkOwn)], 2);
    EXPECT_EQ(counts[int(TalkClass::Inert)], 84);
    EXPECT_EQ(counts[int(TalkClass::General)], 165);
    std::set<int32_t> wanted{208};
    for (int32_t code = 7; code <= 16; ++code) wanted.insert(code);
    for (int32_t code = 64; code <= 67; ++code) wanted.insert(code);
    for (int32_t code = 171; code <= 174; ++code) wanted.insert(code);
    EXPECT_EQ(talkOnly, wanted);
    EXPECT_EQ(whileCollecting, (std::set<int32_t>{ScriptCode("SAY"), ScriptCode("OUT"), ScriptCode("EXECUTE"),
                                                  ScriptCode("CANGET"), ScriptCode("CANUSE")}));
    // The inert commands by number: the vectors and owner commands up to 108, 110 to 139, the
    // character owner commands, IMPORT_MAP, and 249 to 276 (menus, sky, light, files, input).
    std::set<int32_t> inert{39, 40, 41, 71, 72, 77, 78, 97, 98, 103, 104, 108,
                            149, 150, 151, 153, 154, 157, 161, 162, 163, 164, 166, 170, 188, 224};
    for (int32_t code = 110; code <= 139; ++code) inert.insert(code);
    for (int32_t code = 249; code <= 276; ++code) inert.insert(code);
    // Guards the hand-written list itself: 26 single codes, 30 from 110 to 139 and 28 from 249 to
    // 276. A code entered twice would collapse in the set and show up here.
    ASSERT_EQ(inert.size(), 84u);
    for (int32_t code = 0; code < ScriptCommandCount; ++code)
        EXPECT_EQ(ScriptCommandTable[size_t(code)].Talk == TalkClass::Inert, inert.count(code) == 1)
            << ScriptCommandNames[code];
}

// The families built so far cover their codes: END and JUMP, the variables and the
// conditions, and the conversation's own commands.
TEST(ScriptCommandTable, TheFamiliesHandleTheirCodes) {
    std::set<int32_t> codes{ScriptCode("RANDOM"), ScriptCode("INPUT_G"), ScriptCode("EXECUTE")};
    // The ranges rely on the commands between the two names having consecutive codes.
    for (int32_t code = ScriptCode("SAY"); code <= ScriptCode("BARTER"); ++code) codes.insert(code);
    for (int32_t code = ScriptCode("ITEM_GIVE"); code <= ScriptCode("ITEM_TAKE_ALL"); ++code) codes.insert(code);
    for (int32_t code = ScriptCode("HELP_FIND_ITEM"); code <= ScriptCode("HELP_FIND_ANIMAL"); ++code)
        codes.insert(code);
    for (int32_t code = ScriptCode("END"); code <= ScriptCode("COMP_G"); ++code) codes.insert(code);
    for (int32_t code : codes)
        EXPECT_NE(ScriptCommandTable[size_t(code)].Handler, nullptr) << ScriptCommandNames[code];
}

void Handler(ScriptRun&) {}

TEST(ScriptCommandTable, ACodeClaimedTwiceOrOutsideTheTableIsRefused) {
    const ScriptCommandEntry first[] = {{ScriptCode("SET"), Handler}, {ScriptCode("FOG"), Handler}};
    const ScriptCommandEntry second[] = {{ScriptCode("FOG"), Handler}};
    const ScriptFamilyType both[] = {first, second};
    // Caught by hand because the message matters too: it must name the command and its code.
    try {
        BuildScriptCommandTable(both);
        ADD_FAILURE() << "a code claimed twice was taken";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "script command FOG (264) is handled by two families");
    }
    // Code 0 is NONE, which must stay without a handler; the other two lie just outside either
    // end.
    for (int32_t code : {0, -1, ScriptCommandCount}) {
        const ScriptCommandEntry outside[] = {{code, Handler}};
        const ScriptFamilyType family[] = {outside};
        EXPECT_THROW(BuildScriptCommandTable(family), std::logic_error) << code;
    }
    // The same family builds alone, so the refusal above came from the second claim on FOG. Its
    // entries give just a code and a handler, yet the rows also carry the talk class and strict
    // mask.
    const ScriptFamilyType one[] = {first};
    const auto table = BuildScriptCommandTable(one);
    EXPECT_EQ(table[size_t(ScriptCode("FOG"))].Handler, &Handler);
    EXPECT_EQ(table[size_t(ScriptCode("FOG"))].Talk, TalkClass::Inert);
    // Bit 1 alone, meaning argument 2.
    EXPECT_EQ(table[size_t(ScriptCode("SET"))].StrictArgs, 2u);

    // The engine's own families build without a clash.
    const auto families = GatherScriptFamilies();
    EXPECT_NO_THROW(BuildScriptCommandTable(families));
}

}  // namespace
