// The reading forms of script arguments, in one place. Every command reads each of its
// arguments in one of these forms, by argument number (1 to 32, counted after the command
// word); an argument past the line, or past 32, is an empty text.
//
// Numbers: a plain number or integer that fills the whole argument is its value; one cut
// short by a character that does not fit is the digits read up to there as one whole
// number, its decimal point skipped and its sign and exponent not applied ("12abc" 12, "-3x"
// 3, "0.25 w" 25, "2e3x" 2, "" 0); a strict one is 0 unless the whole argument is the
// number. Which arguments are strict is data of the command table (each row's strict mark),
// so ArgNumber and ArgInt read the current command's argument as its row says; ScriptNumber
// and ScriptInteger read a text in the form the caller chooses.
// Integers are decimal or hexadecimal after "$", "x", "X", "0x" or "0X"; a plain decimal one
// stops before a digit that would carry it past 214748364 * 10 or past the 32-bit range (cut
// short there: "2147483648" reads 214748364, "-2147483649" too, without its sign). Numbers
// that leave the float range read as 0.
//
// Rounding: a command that rounds a number to the nearest integer rounds halves to even
// (RoundHalfEven, base/UnitUtils.h); RoundFloat (halves up, five decimals) is the index form's.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/UnitUtils.h"
#include "script/ScriptRunState.h"

// Text forms (views into the run's copy of the line, valid until the next line is split).
std::string_view ArgUpper(const ScriptRun& run, int32_t n);  // the argument: trimmed, upper-cased, cut to 255
std::string_view ArgText(const ScriptRun& run, int32_t n);   // as written, trimmed
std::string_view ArgTail(const ScriptRun& run, int32_t n);   // from it to the end of the line, trimmed
bool ArgEmpty(const ScriptRun& run, int32_t n);

// Number forms, strict where the command's row marks the argument.
float ArgNumber(const ScriptRun& run, int32_t n);
int32_t ArgInt(const ScriptRun& run, int32_t n);
// A number when the argument is wholly one, else the Value of the owner (global) variable
// of that name, else the argument's leading value.
float ArgNumberOrVar(ScriptRun& run, int32_t n);
float ArgNumberOrGlobalVar(const ScriptRun& run, int32_t n);
// A number when the argument is wholly one, else the Value of the owner variable of that
// name, else 1 (an empty argument too).
float ArgNumberOrVarElseOne(ScriptRun& run, int32_t n);
// An integer when the argument is wholly one, else the Value of the owner variable of that
// name rounded by RoundFloat, else the argument's leading value.
int32_t ArgIndex(ScriptRun& run, int32_t n);
// A colour: an integer with a 64-bit range (decimal, or hexadecimal after "$", "x" or
// "0x"), of which the low 32 bits are the ARGB word.
uint32_t ArgColour(const ScriptRun& run, int32_t n);
// The owner (global) variable the argument names; nullptr when there is none.
ScriptDialogVarType* ArgOwnerVar(ScriptRun& run, int32_t n);
ScriptDialogVarType* ArgGlobalVar(const ScriptRun& run, int32_t n);

// The readings behind the forms, for any text.
float ScriptNumber(std::string_view text, bool strict);
int32_t ScriptInteger(std::string_view text, bool strict);
uint32_t ScriptColour(std::string_view text);
bool IsScriptNumber(std::string_view text, float* value = nullptr);     // wholly a number
bool IsScriptInteger(std::string_view text, int32_t* value = nullptr);  // wholly an integer
bool IsStrictArg(int32_t code, int32_t n);                              // the table's strict mark

// The comparison operators of the conditions: "=", ">", "<", ">=", "<=", "<>", on 32-bit
// floats; any other operator never holds.
bool ScriptCompare(std::string_view op, float left, float right);
// The same operators on doubles, which hold every 32-bit integer and float exactly: for
// whole counts and sums that a float would round.
bool ScriptCompare(std::string_view op, double left, double right);
