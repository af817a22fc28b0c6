// Variables and arithmetic: setting, copying and combining the owner variables (the run's
// Vars) and the global ones, the global arrays, three-variable vectors, random numbers and
// the player's typing into a global variable. No command creates a variable: a name that
// is not there makes the command do nothing.
#include <cmath>

#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRandom.h"
#include "base/UnitUtils.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"

namespace {

using VarType = ScriptDialogVarType;

// Each command has an owner form and a global ("_G") form that differ only in the list
// they look their variables up in.
enum class ListType { Owner, Global };
VarType* Var(ScriptRun& run, int32_t n, ListType list) {
    return list == ListType::Owner ? ArgOwnerVar(run, n) : ArgGlobalVar(run, n);
}

// TRANS and TRANS_G: Value and Text; the target keeps its Kind.
void Transfer(VarType* target, const VarType* source) {
    if (!target || !source) return;
    target->Value = source->Value;
    target->Text = source->Text;
}

// SET: a number variable takes argument 2 as a number, a text variable its upper-cased
// text, any other kind nothing.
void Set(ScriptRun& run, ListType list) {
    VarType* v = Var(run, 1, list);
    if (!v) return;
    if (v->Kind == 0)
        v->Value = ArgNumber(run, 2);
    else if (v->Kind == 1)
        v->Text = ArgUpper(run, 2);
}

// INC and DEC change Value whatever the Kind; no amount is 1. A conversation reads the
// amount as a whole number only ("1.5" adds 0).
void Step(ScriptRun& run, ListType list, float sign) {
    VarType* v = Var(run, 1, list);
    if (!v) return;
    float amount = 1.0f;
    if (!ArgEmpty(run, 2)) amount = run.InTalk ? float(TextToInt(ArgText(run, 2))) : ArgNumber(run, 2);
    v->Value += sign * amount;
}

// COPY, ADD, SUB and DIV (and MUL in a conversation) take two variables of one list. A
// zero divisor leaves the target as it was rather than making it infinite or not a number.
enum class OperationType { Copy, Add, Subtract, Multiply, Divide };
void Combine(ScriptRun& run, ListType list, OperationType operation) {
    VarType* target = Var(run, 1, list);
    const VarType* operand = Var(run, 2, list);
    if (!target || !operand) return;
    switch (operation) {
    case OperationType::Copy:
        target->Value = operand->Value;
        break;
    case OperationType::Add:
        target->Value += operand->Value;
        break;
    case OperationType::Subtract:
        target->Value -= operand->Value;
        break;
    case OperationType::Multiply:
        target->Value *= operand->Value;
        break;
    case OperationType::Divide:
        if (operand->Value != 0) target->Value /= operand->Value;
        break;
    }
}

void CmdTrans(ScriptRun& run) { Transfer(ArgOwnerVar(run, 1), ArgGlobalVar(run, 2)); }
void CmdTransG(ScriptRun& run) { Transfer(ArgGlobalVar(run, 1), ArgOwnerVar(run, 2)); }
void CmdSet(ScriptRun& run) { Set(run, ListType::Owner); }
void CmdSetG(ScriptRun& run) { Set(run, ListType::Global); }
void CmdInc(ScriptRun& run) { Step(run, ListType::Owner, 1); }
void CmdDec(ScriptRun& run) { Step(run, ListType::Owner, -1); }
void CmdIncG(ScriptRun& run) { Step(run, ListType::Global, 1); }
void CmdDecG(ScriptRun& run) { Step(run, ListType::Global, -1); }
void CmdCopy(ScriptRun& run) { Combine(run, ListType::Owner, OperationType::Copy); }
void CmdCopyG(ScriptRun& run) { Combine(run, ListType::Global, OperationType::Copy); }
void CmdAdd(ScriptRun& run) { Combine(run, ListType::Owner, OperationType::Add); }
void CmdAddG(ScriptRun& run) { Combine(run, ListType::Global, OperationType::Add); }
void CmdSub(ScriptRun& run) { Combine(run, ListType::Owner, OperationType::Subtract); }
void CmdSubG(ScriptRun& run) { Combine(run, ListType::Global, OperationType::Subtract); }
void CmdDiv(ScriptRun& run) { Combine(run, ListType::Owner, OperationType::Divide); }
void CmdDivG(ScriptRun& run) { Combine(run, ListType::Global, OperationType::Divide); }
// MUL also takes a number: a number when argument 2 is wholly one, else a variable of its
// list. In a conversation the factor is always a variable of the list, as for ADD ("2" is
// the variable named 2), and a missing one changes nothing.
void CmdMul(ScriptRun& run) {
    if (run.InTalk) {
        Combine(run, ListType::Owner, OperationType::Multiply);
        return;
    }
    if (VarType* target = ArgOwnerVar(run, 1)) target->Value *= ArgNumberOrVar(run, 2);
}
void CmdMulG(ScriptRun& run) {
    if (run.InTalk) {
        Combine(run, ListType::Global, OperationType::Multiply);
        return;
    }
    if (VarType* target = ArgGlobalVar(run, 1)) target->Value *= ArgNumberOrGlobalVar(run, 2);
}

// The cell of a global array that PEEK_G and POKE_G name (arguments 2 and 3); nullptr when
// there is no such array or the index is outside it. The index names an owner variable
// when it is not an integer, also for these global arrays.
struct ArrayCellType {
    ScriptDialogArrayType* Array = nullptr;
    size_t Index = 0;
};
ArrayCellType ArrayCell(ScriptRun& run) {
    ScriptDialogArrayType* array = FindGlobalArray(ArgUpper(run, 2));
    if (!array) return {};
    const int32_t index = ArgIndex(run, 3);
    if (index < 0 || size_t(index) >= array->Values.size() || size_t(index) >= array->Texts.size()) return {};
    return {array, size_t(index)};
}

void CmdPeekG(ScriptRun& run) {
    VarType* target = ArgOwnerVar(run, 1);
    const ArrayCellType cell = ArrayCell(run);
    if (!target || !cell.Array) return;
    target->Value = cell.Array->Values[cell.Index];
    target->Text = cell.Array->Texts[cell.Index];
}

// POKE_G's value: a number written as one keeps its text upper-cased; an owner variable
// gives its Value and Text unchanged; any other word stores its leading value and itself.
void CmdPokeG(ScriptRun& run) {
    const ArrayCellType cell = ArrayCell(run);
    if (!cell.Array) return;
    const std::string_view text = ArgUpper(run, 1);
    float value = 0;
    const VarType* source = IsScriptNumber(text, &value) ? nullptr : FindOwnerVar(run, text);
    if (source) {
        cell.Array->Values[cell.Index] = source->Value;
        cell.Array->Texts[cell.Index] = source->Text;
    } else {
        cell.Array->Values[cell.Index] = IsScriptNumber(text) ? value : ScriptNumber(text, /*strict=*/false);
        cell.Array->Texts[cell.Index] = text;
    }
}

// Three owner variables from argument `first` on; false when one of them is missing.
bool VectorVars(ScriptRun& run, int32_t first, VarType* (&v)[3]) {
    for (int32_t i = 0; i < 3; ++i)
        if (!(v[i] = ArgOwnerVar(run, first + i))) return false;
    return true;
}

void CmdVectorNormalize(ScriptRun& run) {
    VarType* v[3];
    if (!VectorVars(run, 1, v)) return;
    const Vector3Type n = VectorNormalize(Vector3(v[0]->Value, v[1]->Value, v[2]->Value));
    v[0]->Value = n.x, v[1]->Value = n.y, v[2]->Value = n.z;
}

void CmdVectorCross(ScriptRun& run) {
    VarType *a[3], *b[3];
    if (!VectorVars(run, 1, a) || !VectorVars(run, 4, b)) return;
    const Vector3Type c = VectorCross(Vector3(a[0]->Value, a[1]->Value, a[2]->Value),
                                      Vector3(b[0]->Value, b[1]->Value, b[2]->Value));
    a[0]->Value = c.x, a[1]->Value = c.y, a[2]->Value = c.z;
}

void CmdVectorMagnitude(ScriptRun& run) {
    VarType* target = ArgOwnerVar(run, 1);
    if (!target) return;
    target->Value =
        VectorLength(Vector3(ArgNumberOrVar(run, 2), ArgNumberOrVar(run, 3), ArgNumberOrVar(run, 4)));
}

// low + r x (high - low) with r in [0, 1) from the game's one random source, so a seeded
// game repeats its draws.
void CmdRandom(ScriptRun& run) {
    VarType* target = ArgOwnerVar(run, 1);
    if (!target) return;
    const float low = ArgNumber(run, 2), high = ArgNumber(run, 3);
    target->Value = low + FrameRandom() * (high - low);
}

// Starts the player's typing into a global variable's Text, which the tick's text entry
// carries out; a name that is no global variable ends any typing under way.
void CmdInputG(ScriptRun& run) {
    InputVariable = FindGlobalVar(ArgUpper(run, 1));
    if (InputVariable >= 0) InputMaxLength = ArgInt(run, 2);
}

const ScriptCommandEntry VariableEntries[] = {
    {ScriptCode("TRANS"), CmdTrans},
    {ScriptCode("TRANS_G"), CmdTransG},
    {ScriptCode("SET"), CmdSet},
    {ScriptCode("INC"), CmdInc},
    {ScriptCode("DEC"), CmdDec},
    {ScriptCode("SET_G"), CmdSetG},
    {ScriptCode("INC_G"), CmdIncG},
    {ScriptCode("DEC_G"), CmdDecG},
    {ScriptCode("COPY"), CmdCopy},
    {ScriptCode("COPY_G"), CmdCopyG},
    {ScriptCode("PEEK_G"), CmdPeekG},
    {ScriptCode("POKE_G"), CmdPokeG},
    {ScriptCode("ADD"), CmdAdd},
    {ScriptCode("ADD_G"), CmdAddG},
    {ScriptCode("SUB"), CmdSub},
    {ScriptCode("SUB_G"), CmdSubG},
    {ScriptCode("MUL"), CmdMul},
    {ScriptCode("MUL_G"), CmdMulG},
    {ScriptCode("DIV"), CmdDiv},
    {ScriptCode("DIV_G"), CmdDivG},
    {ScriptCode("VECTOR_NORMALIZE"), CmdVectorNormalize},
    {ScriptCode("VECTOR_CROSS"), CmdVectorCross},
    {ScriptCode("VECTOR_MAGNITUDE"), CmdVectorMagnitude},
    {ScriptCode("RANDOM"), CmdRandom},
    {ScriptCode("INPUT_G"), CmdInputG},
};

}  // namespace

extern constinit const ScriptFamilyType VariableCommands = VariableEntries;
