// The pre-compiler: rewrites script lines in place right after the loader has read them, so
// that the executors find in each line what they would otherwise search for at run time:
//
//   "#" + the command's code in three digits + "#" in front of a line whose first word is a
//   command ("#007#SAY, Hello"), and in front of the command an IF or IF_G line carries;
//   ", " + the line index of a JUMP's "@" label; ", " + the wave-list row of a WAVE's name;
//   ", " + a four-digit dialogue number on every talk and message line, from which the voice
//   recording is named (the script's name + "_" + the number).
//
// Lines are never added, removed or reordered, so the handler lines the loader found stay
// valid. A pass compiles only the lines after the block's compile mark and numbers their
// talk words on from it: lines that a map load appends, or that a second type sharing the
// block brings, are compiled once, and no line gets a second number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/UnitGlobal_Script.h"

constexpr int32_t MaxTalkNumber = 9999;  // the executors read four digits
constexpr size_t CodePrefixLength = 5;   // "#" + three digits + "#"

// Compiles script's lines from mark.Lines to the end and moves the mark past them. Returns
// -1, or the index of the first line that would need a dialogue number above 9999; the mark
// then stands at that line, the lines before it compiled.
int32_t CompileScript(ScriptDataType& script, ScriptCompileMarkType& mark);

// SAY, OUT, the IN family, MESSAGE and DESC: the words that take a dialogue number.
bool IsTalkWord(int32_t code);
