// The command table, built once at program start from the language's data below and the
// families' lists.
#include "script/ScriptCommands.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace {

// Arguments read strictly (0 unless wholly a number), by command; every other numeric
// argument reads its leading value. VIEW's conditional third argument, MENU_TOPS's second
// and OBJECT_POS_CHAR_OWNER's camera test are their handlers' own.
struct StrictRowType {
    // The command's row in the table. The builder indexes with it directly, without the range
    // check that handler entries get, so it has to be a code the table holds.
    int32_t Code;
    // Argument numbers count from 1, as ArgNumber and ArgInt count them, and must stay within 1 to
    // 32 because each becomes a bit position. The list only views its numbers. They last as long
    // as the program here because the rows are namespace-scope constants; a row built inside a
    // function and kept would view numbers that are gone.
    std::initializer_list<int32_t> Args;
};
// The marks reach a reading only through IsStrictArg, which ArgNumber and ArgInt call with the
// run's current code. With argument 2 of SET marked, "12abc" read by ArgInt gives 0, where an
// unmarked argument gives 12. ArgNumberOrVar, ArgNumberOrGlobalVar and ArgIndex pass strict as
// false themselves, so a row here does not change what they return. The order of the rows has no
// effect, since each one only sets bits.
const StrictRowType StrictArguments[] = {
    {ScriptCode("SET"), {2}},
    {ScriptCode("INC"), {2}},
    {ScriptCode("DEC"), {2}},
    {ScriptCode("SET_G"), {2}},
    {ScriptCode("INC_G"), {2}},
    {ScriptCode("DEC_G"), {2}},
    {ScriptCode("IF_OBJECT_VISIBLE"), {2}},
    {ScriptCode("IF_OBJECT_ENABLED"), {2}},
    {ScriptCode("IF_CHARACTER_VISIBLE"), {2}},
    {ScriptCode("IF_CHARACTER_ENABLED"), {2}},
    {ScriptCode("IF_QUEST"), {2}},
    {ScriptCode("IF_SAVE"), {2}},
    {ScriptCode("IF_MONEY"), {2}},
    {ScriptCode("IF_ITEM"), {3}},
    {ScriptCode("IF_INFO"), {3}},
    {ScriptCode("IF_CHARACTER_NEAR"), {2, 3}},
    {ScriptCode("IF_OBJECT_NEAR"), {2, 3}},
    {ScriptCode("IF_ITEM_NEAR"), {2, 3}},
    {ScriptCode("IF_WEAPON_IN_HAND"), {1}},
    {ScriptCode("MONEY_ADD"), {1}},
    {ScriptCode("MONEY_SUB"), {1}},
    {ScriptCode("POINTS_ADD"), {1}},
    {ScriptCode("CANGET"), {1}},
    {ScriptCode("CANUSE"), {1}},
    {ScriptCode("ITEM_ADD"), {2}},
    {ScriptCode("ITEM_SUB"), {2}},
    {ScriptCode("ITEM_VISIBLE"), {2}},
    {ScriptCode("ITEM_ENABLED"), {2}},
    {ScriptCode("ITEM_RESTORE"), {2}},
    {ScriptCode("OBJECT_VISIBLE"), {2}},
    {ScriptCode("OBJECT_ENABLED"), {2}},
    {ScriptCode("OBJECT_VISIBLE_NEAR"), {2}},
    {ScriptCode("OBJECT_ENABLED_NEAR"), {2}},
    {ScriptCode("OBJECT_CHANGE_OWNER"), {2}},
    {ScriptCode("OBJECT_POS_MAIN"), {2}},
    {ScriptCode("OBJECT_LINK_OBJ_NEAR_OWNER"), {2}},
    {ScriptCode("OBJECT_CHANGE_MESH"), {3}},
    {ScriptCode("OBJECT_CHANGE"), {3}},
    {ScriptCode("OBJECT_SHOW_HEALTH_OWNER"), {3}},
    {ScriptCode("OBJECT_LINK_OBJ_NEAR"), {3}},
    {ScriptCode("OBJECT_CHANGE_NEAR"), {4}},
    {ScriptCode("OBJECT_CHANGE_NEAR_CHAR"), {5}},
    {ScriptCode("OBJECT_USE_NEAR"), {2, 4}},
    {ScriptCode("OBJECT_LIGHT"), {2, 3}},
    {ScriptCode("OBJECT_USE_INSIDE_NEAR_OWNER"), {2, 3}},
    {ScriptCode("OBJECT_LINK_FREE_NEAR"), {2, 3}},
    {ScriptCode("OBJECT_LIGHT_OWNER"), {1, 2}},
    {ScriptCode("OBJECT_USE_OWNER"), {1}},
    {ScriptCode("OBJECT_VISIBLE_OWNER"), {1}},
    {ScriptCode("OBJECT_ENABLED_OWNER"), {1}},
    {ScriptCode("OBJECT_VISIBLE_OUTSIDE_FAR_OWNER"), {1, 2, 3, 4}},
    {ScriptCode("OBJECT_VISIBLE_INSIDE_NEAR_OWNER"), {1, 2, 3, 4}},
    {ScriptCode("CHARACTER_VISIBLE"), {2}},
    {ScriptCode("CHARACTER_ENABLED"), {2}},
    {ScriptCode("MAIN_CHARACTER_POS_OBJ_NEAR"), {2}},
    {ScriptCode("CHARACTER_VISIBLE_NEAR"), {2, 3}},
    {ScriptCode("CHARACTER_ENABLED_NEAR"), {2, 3}},
    {ScriptCode("CHARACTER_VISIBLE_OWNER"), {1}},
    {ScriptCode("CHARACTER_ENABLED_OWNER"), {1}},
    {ScriptCode("CHARACTER_SHOW_HEALTH"), {4}},
    {ScriptCode("CHARACTER_SHOW_HEALTH_OWNER"), {3}},
    {ScriptCode("CHARACTER_LINK_OBJ_NEAR"), {3}},
    {ScriptCode("ANIMAL_VISIBLE_NEAR"), {3}},
    {ScriptCode("SOUND"), {2, 3, 4}},
    {ScriptCode("WAVE"), {2, 3, 4, 5}},
    {ScriptCode("SOUND_3D"), {2}},
    {ScriptCode("MUSIC"), {2}},
    {ScriptCode("CAMERA"), {1, 2, 3, 4}},
    {ScriptCode("CAMERA_COLLISION"), {1}},
    {ScriptCode("MASK"), {1}},
    {ScriptCode("MIRROR"), {1}},
    {ScriptCode("GROUND"), {1}},
    {ScriptCode("TIMERUN"), {1}},
    {ScriptCode("MENU"), {1}},
    {ScriptCode("MENU_LOAD"), {1}},
    {ScriptCode("MENU_SAVE"), {1}},
    {ScriptCode("FATIGUE"), {1}},
    {ScriptCode("HUNGER"), {1}},
    {ScriptCode("LOAD_ENABLED"), {1}},
    {ScriptCode("SAVE_ENABLED"), {1}},
    {ScriptCode("TOPS_ENABLED"), {1}},
    {ScriptCode("SUNFLARE"), {1, 2}},
    {ScriptCode("GPS"), {1, 2}},
    {ScriptCode("MENU_TOPS"), {1}},
    {ScriptCode("VIEW"), {1, 2}},
    {ScriptCode("SHADOW_VOL"), {3}},
    {ScriptCode("WAY_POINT_OBJECT_NEAR"), {2, 4}},
};

// The conversation commands, which only the conversation executor runs.
const int32_t TalkOnlyCommands[] = {
    ScriptCode("SAY"),
    ScriptCode("OUT"),
    ScriptCode("IN"),
    ScriptCode("IN_IF"),
    ScriptCode("IN_IF_G"),
    ScriptCode("IN_IF_ITEM"),
    ScriptCode("IN_IF_MONEY"),
    ScriptCode("IN_IF_QUEST"),
    ScriptCode("WAIT"),
    ScriptCode("BARTER"),
    ScriptCode("ITEM_GIVE"),
    ScriptCode("ITEM_GIVE_ALL"),
    ScriptCode("ITEM_TAKE"),
    ScriptCode("ITEM_TAKE_ALL"),
    ScriptCode("HELP_FIND_ITEM"),
    ScriptCode("HELP_FIND_OBJECT"),
    ScriptCode("HELP_FIND_CHARACTER"),
    ScriptCode("HELP_FIND_ANIMAL"),
    ScriptCode("EXECUTE"),
};
// The general commands that have a body of the conversation executor's own there.
const int32_t TalkOwnCommands[] = {ScriptCode("END"), ScriptCode("JUMP")};
// The commands that do nothing in a conversation: the owner commands (a conversation's owner
// is its partner, not an object), the vectors, and the menus, sky, light, files and input
// that belong to the game around it.
const int32_t TalkInertCommands[] = {
    ScriptCode("VECTOR_NORMALIZE"),
    ScriptCode("VECTOR_CROSS"),
    ScriptCode("VECTOR_MAGNITUDE"),
    ScriptCode("ITEM_SCHEDULE_OWNER"),
    ScriptCode("ITEM_PROCEDURE_OWNER"),
    ScriptCode("OBJECT_BOX"),
    ScriptCode("OBJECT_ID_OWNER"),
    ScriptCode("OBJECT_GET_POS"),
    ScriptCode("OBJECT_GET_POS_OWNER"),
    ScriptCode("OBJECT_POS_OBJ_OWNER"),
    ScriptCode("OBJECT_POS_CHAR_OWNER"),
    ScriptCode("OBJECT_LIGHT_OWNER"),
    ScriptCode("OBJECT_CHANGE_OWNER"),
    ScriptCode("OBJECT_SET_ANIMATION_OWNER"),
    ScriptCode("OBJECT_USE_OWNER"),
    ScriptCode("OBJECT_SCHEDULE_OWNER"),
    ScriptCode("OBJECT_PROCEDURE_OWNER"),
    ScriptCode("OBJECT_FX_OWNER"),
    ScriptCode("OBJECT_BLOW_OWNER"),
    ScriptCode("OBJECT_BLOW_OBJ_OWNER"),
    ScriptCode("OBJECT_BLOW_CHAR_OWNER"),
    ScriptCode("OBJECT_THROW_OBJ_OWNER"),
    ScriptCode("OBJECT_THROW_MAIN_OWNER"),
    ScriptCode("OBJECT_MOVE_SPEED_OWNER"),
    ScriptCode("OBJECT_MOVE_STOP_OWNER"),
    ScriptCode("OBJECT_SWITCH_WAY_OWNER"),
    ScriptCode("OBJECT_CHANGE_SPEED_OWNER"),
    ScriptCode("OBJECT_GET_SPEED_OWNER"),
    ScriptCode("OBJECT_SET_SPEED_OWNER"),
    ScriptCode("OBJECT_VISIBLE_OWNER"),
    ScriptCode("OBJECT_ENABLED_OWNER"),
    ScriptCode("OBJECT_VISIBLE_OUTSIDE_FAR_OWNER"),
    ScriptCode("OBJECT_VISIBLE_INSIDE_NEAR_OWNER"),
    ScriptCode("OBJECT_USE_INSIDE_NEAR_OWNER"),
    ScriptCode("OBJECT_COUNT_INSIDE_NEAR_OWNER"),
    ScriptCode("OBJECT_SHOW_HEALTH_OWNER"),
    ScriptCode("OBJECT_LINK_OBJ_NEAR_OWNER"),
    ScriptCode("OBJECT_LINK_FREE_OWNER"),
    ScriptCode("OBJECT_LINK_OBJ_NEAR"),
    ScriptCode("OBJECT_LINK_FREE_NEAR"),
    ScriptCode("OBJECT_SHADOW_SOURCE_OBJ_OWNER"),
    ScriptCode("OBJECT_ROTATE_OWNER"),
    ScriptCode("CHARACTER_VISIBLE_OWNER"),
    ScriptCode("CHARACTER_ENABLED_OWNER"),
    ScriptCode("CHARACTER_THROW_OBJ_OWNER"),
    ScriptCode("CHARACTER_SCHEDULE_OWNER"),
    ScriptCode("CHARACTER_AI_OWNER"),
    ScriptCode("CHARACTER_RESET_OWNER"),
    ScriptCode("CHARACTER_PARAM_SET_OWNER"),
    ScriptCode("CHARACTER_PARAM_ADD_OWNER"),
    ScriptCode("CHARACTER_PARAM_SUB_OWNER"),
    ScriptCode("CHARACTER_POS_OBJ_OWNER"),
    ScriptCode("CHARACTER_SHOW_HEALTH_OWNER"),
    ScriptCode("CHARACTER_TEST_COLLISION_OWNER"),
    ScriptCode("MAIN_CHARACTER_POS_OBJ_OWNER"),
    ScriptCode("IMPORT_MAP"),
    ScriptCode("MENU2D_CLEAR"),
    ScriptCode("MENU2D_BACK"),
    ScriptCode("MENU2D_ADD"),
    ScriptCode("MENU2D_FLIP"),
    ScriptCode("MENU2D_OFFSET"),
    ScriptCode("CURSOR"),
    ScriptCode("SKY_BACK"),
    ScriptCode("SKY"),
    ScriptCode("FLOOR"),
    ScriptCode("LIGHT"),
    ScriptCode("LIGHT_GAMMA"),
    ScriptCode("SHADOW_VOLDIST"),
    ScriptCode("SHADOW_VOLCOLOR"),
    ScriptCode("WEATHER"),
    ScriptCode("WEATHER_MIN_DIST"),
    ScriptCode("FOG"),
    ScriptCode("STRATEGYBORDER"),
    ScriptCode("FILE_EXISTS"),
    ScriptCode("FILE_SIZE"),
    ScriptCode("FILE_REWRITE"),
    ScriptCode("FILE_RESET"),
    ScriptCode("FILE_WRITE"),
    ScriptCode("FILE_WRITE_G"),
    ScriptCode("FILE_READ"),
    ScriptCode("FILE_READ_G"),
    ScriptCode("FILE_CLOSE"),
    ScriptCode("INPUT_G"),
    ScriptCode("MOUSE_SPEED"),
};
// The commands a conversation runs while it collects answers.
const int32_t WhileCollectingCommands[] = {ScriptCode("SAY"), ScriptCode("OUT"), ScriptCode("EXECUTE"),
                                           ScriptCode("CANGET"), ScriptCode("CANUSE")};
// The builder marks every code up to this one, so the test holds only while the declaration words
// keep the lowest codes in one unbroken run. A command numbered among them would be marked
// NotCommand too, and a declaration word numbered after ITEM would be missed unless this constant
// moves with it.
constexpr int32_t LastDeclarationWord = ScriptCode("ITEM");  // codes 1 to 6: ATTR .. ITEM

}  // namespace

// Fills the rows in layers: the word and declaration mark first, then strict bits and conversation
// classes from the lists above, then the families' handlers. The result depends only on those
// lists and the families passed in, and Table is not touched, so a call with other families yields
// a separate table. A bad entry throws std::logic_error, and no partly filled table is returned.
std::array<ScriptCommandInfo, ScriptCommandCount>
BuildScriptCommandTable(std::span<const ScriptFamilyType> families) {
    // The empty braces matter: handlers must start out null for the double-claim test below, and
    // the strict bits are added with |=, so they need a defined starting value.
    std::array<ScriptCommandInfo, ScriptCommandCount> table{};
    for (int32_t code = 0; code < ScriptCommandCount; ++code) {
        // The code is both the row number and the index of the word, so the names must stand in
        // code order.
        table[size_t(code)].Word = ScriptCommandNames[code];
        // The test has no lower bound, so row 0, which no family entry may claim, is marked along
        // with codes 1 to 6. Code 7 is the first to keep the default class.
        if (code <= LastDeclarationWord) table[size_t(code)].Talk = TalkClass::NotCommand;
    }
    // Argument n becomes bit n - 1, the same bit IsStrictArg shifts down to test. OBJECT_USE_NEAR
    // with arguments 2 and 4 gets 2 + 8 = 10, and VIEW with 1 and 2 gets 1 + 2 = 3. Two rows for
    // one command would merge, because bits are only added.
    for (const StrictRowType& row : StrictArguments)
        for (int32_t n : row.Args) table[size_t(row.Code)].StrictArgs |= 1u << (n - 1);
    // These three loops assign the class outright, so a word placed in two of the lists would
    // silently take the later one: Inert over TalkOwn over TalkOnly. A command in none of them
    // keeps the class its row started with.
    for (int32_t code : TalkOnlyCommands) table[size_t(code)].Talk = TalkClass::TalkOnly;
    for (int32_t code : TalkOwnCommands) table[size_t(code)].Talk = TalkClass::TalkOwn;
    for (int32_t code : TalkInertCommands) table[size_t(code)].Talk = TalkClass::Inert;
    // This flag is separate from the class and does not replace it: SAY, OUT and EXECUTE stay
    // TalkOnly, while CANGET and CANUSE keep the default class.
    for (int32_t code : WhileCollectingCommands) table[size_t(code)].WhileCollecting = true;

    // Only Handler is written from here on, so a command's strict bits and conversation class hold
    // whether or not a family handles it. A command that no family lists is left with a null
    // Handler.
    for (const ScriptFamilyType& family : families)
        for (const ScriptCommandEntry& entry : family) {
            // Code 0 is refused along with negative codes, so valid entries run from 1 to
            // ScriptCommandCount - 1. The check must come before the row is taken, since the code
            // is used as an index.
            if (entry.Code <= 0 || entry.Code >= ScriptCommandCount)
                throw std::logic_error("script command code " + std::to_string(entry.Code) +
                                       " is outside the table");
            ScriptCommandInfo& row = table[size_t(entry.Code)];
            // A non-null Handler means the row is already claimed. Throwing keeps the outcome
            // independent of the order of the families, where overwriting would let the last one
            // win. A code repeated within a single family's list is refused as well.
            if (row.Handler)
                throw std::logic_error(std::string("script command ") + row.Word + " (" +
                                       std::to_string(entry.Code) + ") is handled by two families");
            row.Handler = entry.Handler;
        }
    return table;
}

// A new family needs its own line here; without one, nothing fails to build and its commands
// simply keep null handlers. The family's definition must have external linkage, which a
// namespace-scope const lacks unless it is declared extern. Order among the lines does not affect
// a valid table, as no two families may share a code.
std::vector<ScriptFamilyType> GatherScriptFamilies() {
    std::vector<ScriptFamilyType> families;
    // One line per family; the family's file defines its list under this name.
    // clang-format off
    { extern const ScriptFamilyType FlowCommands; families.push_back(FlowCommands); }
    { extern const ScriptFamilyType VariableCommands; families.push_back(VariableCommands); }
    { extern const ScriptFamilyType ConditionCommands; families.push_back(ConditionCommands); }
    { extern const ScriptFamilyType InventoryCommands; families.push_back(InventoryCommands); }
    { extern const ScriptFamilyType FileCommands; families.push_back(FileCommands); }
    { extern const ScriptFamilyType ObjectCreateCommands; families.push_back(ObjectCreateCommands); }
    { extern const ScriptFamilyType ObjectStateCommands; families.push_back(ObjectStateCommands); }
    { extern const ScriptFamilyType ObjectAnimationCommands; families.push_back(ObjectAnimationCommands); }
    { extern const ScriptFamilyType ObjectEffectCommands; families.push_back(ObjectEffectCommands); }
    { extern const ScriptFamilyType ObjectWayCommands; families.push_back(ObjectWayCommands); }
    { extern const ScriptFamilyType ObjectPlaceCommands; families.push_back(ObjectPlaceCommands); }
    { extern const ScriptFamilyType ObjectLinkCommands; families.push_back(ObjectLinkCommands); }
    { extern const ScriptFamilyType CharacterCommands; families.push_back(CharacterCommands); }
    { extern const ScriptFamilyType CharacterParamCommands; families.push_back(CharacterParamCommands); }
    { extern const ScriptFamilyType MainCharacterCommands; families.push_back(MainCharacterCommands); }
    { extern const ScriptFamilyType AnimalCommands; families.push_back(AnimalCommands); }
    { extern const ScriptFamilyType TalkCommands; families.push_back(TalkCommands); }
    { extern const ScriptFamilyType TalkItemCommands; families.push_back(TalkItemCommands); }
    { extern const ScriptFamilyType SoundCommands; families.push_back(SoundCommands); }
    { extern const ScriptFamilyType PresentationCommands; families.push_back(PresentationCommands); }
    { extern const ScriptFamilyType CameraCommands; families.push_back(CameraCommands); }
    { extern const ScriptFamilyType InterfaceCommands; families.push_back(InterfaceCommands); }
    { extern const ScriptFamilyType GameFlowCommands; families.push_back(GameFlowCommands); }
    // clang-format on
    return families;
}

namespace {
// Built before main, so an exception from the builder ends the program at startup. The family
// lists live in other files, whose dynamic initialisation has no fixed order relative to this one;
// they must therefore be constant-initialised, or they could still be empty when gathered. For the
// same reason, start-up code in another file cannot count on finding this table filled. It is not
// const because SwapScriptCommandHandler writes to it.
std::array<ScriptCommandInfo, ScriptCommandCount> Table = [] {
    const std::vector<ScriptFamilyType> families = GatherScriptFamilies();
    return BuildScriptCommandTable(families);
}();
}  // namespace

// A read-only reference to the same array, not a copy, so a swapped handler is seen by every later
// read through it.
const std::array<ScriptCommandInfo, ScriptCommandCount>& ScriptCommandTable = Table;

// Returns the handler that was in place, so a caller can put it back with a second call. A null
// result means either a code outside the table or a row that had no handler. Unlike the builder,
// this replaces a claimed row without complaint and accepts null, which leaves the command without
// a handler.
ScriptCommandHandler SwapScriptCommandHandler(int32_t code, ScriptCommandHandler handler) {
    if (code < 0 || code >= ScriptCommandCount) return nullptr;
    const ScriptCommandHandler old = Table[size_t(code)].Handler;
    // The strict bits and conversation class stay with the row, so a replacement runs under the
    // old command's marks: one put in for SET still has argument 2 read strictly by ArgNumber.
    Table[size_t(code)].Handler = handler;
    return old;
}
