// Shared services: the log, the line tokenizer every text reader uses, ASCII
// upper-casing and search, number conversions with their exact edge behaviour, script
// command codes, angles and the message-pumping wait.
//
// Upper-casing changes only a..z; the accented letters of code page 1250 stay as they are.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ScriptCommandNames.h"

// Log ("Engine.log" in the script folder). Off: nothing turns it on in the game, so no
// file is ever touched; tests and tools may switch it on.
extern bool LoggingEnabled;
void ClearEngineLog();
void WriteEngineLog(std::string_view text);

// Tokenizer: one current line for the whole program (not re-entrant).
void SetTokenLine(std::string_view text);
std::string NextToken(bool upperCase = false, bool pipe = false);
std::string RestOfLine(bool upperCase = false);
std::string TakeRestOfLine(bool upperCase = false);
void SplitKeyValue(std::string_view text, std::string& left, std::string& right);
// The tokenizer's rules on a cursor of the caller's own, for a caller that splits a line
// while other code may be using the shared line (the script executor). The field is a view
// into the cursor's line, trimmed, as written; the shared tokenizer runs on this.
struct TokenCursorType {
    std::string_view Line;
    size_t Position = 0;  // the next character to look at
};
std::string_view NextTokenView(TokenCursorType& cursor, bool pipe);

// The list's value at an index, or `none` outside the list: for indices read from files.
template <typename T> T ValueAtOr(const std::vector<T>& list, int32_t index, T none) {
    return index >= 0 && index < int32_t(list.size()) ? list[size_t(index)] : none;
}

std::string Trim(std::string_view text);  // drops codes 0..32 at both ends
std::string_view TrimView(std::string_view text);
std::string UpperCase(std::string_view text);
std::string UpperCaseShortString(std::string_view text);                // cut to 255, upper-cased
int32_t PosNoCase(std::string_view needle, std::string_view haystack);  // 1-based, -1 if absent

// Strict conversions (scripts): 0 unless the whole text is the number.
int32_t TextToInt(std::string_view text);
float TextToFloat(std::string_view text);
bool IsWholeInt(std::string_view text, int32_t* value = nullptr);
bool IsWholeFloat(std::string_view text, float* value = nullptr);
// Leading-part conversions (settings, catalogues, models): the value of the longest
// well-formed number at the start of the text after blanks; 0 when there is none.
int32_t LeadingTextToInt(std::string_view text);
int64_t LeadingTextToInt64(std::string_view text);  // the same over 64 bits (saturating)
int HexDigitValue(char c);  // 0..15, -1 when c is no hexadecimal digit
float LeadingTextToFloat(std::string_view text);

// Toward zero after rounding to 5 decimals. Inline for the common case, a value in range
// whose fraction is below .99999 (plain truncation); the rest goes to TruncFloatEdge.
int32_t TruncFloatEdge(float x);
inline int32_t TruncFloat(float x) {
    const double a = std::fabs(double(x));
    if (a < 2147483647.0 && a - std::floor(a) < 0.99999) return static_cast<int32_t>(double(x));
    return TruncFloatEdge(x);
}
int32_t RoundFloat(float x);  // TruncFloat(x + 0.5)
// The plain "round": to the nearest integer, halves to the even one (12.5 gives 12, 13.5
// gives 14), whatever the rounding mode; saturates at the int32 range, NaN gives 0.
int32_t RoundHalfEven(double x);
// A whole-number result kept in the int32 range: script amounts added up stop at the range's
// ends rather than wrap (a purse of 2147483647 pieces given one more stays full, it does not
// turn into a debt).
inline int32_t SaturateInt32(int64_t x) {
    return static_cast<int32_t>(x < INT32_MIN ? INT32_MIN : x > INT32_MAX ? INT32_MAX : x);
}
inline int32_t AddSaturated(int32_t a, int32_t b) { return SaturateInt32(int64_t(a) + b); }
inline int32_t SubtractSaturated(int32_t a, int32_t b) { return SaturateInt32(int64_t(a) - b); }
// A number's whole part toward zero, as a plain conversion takes it, but a number beyond the
// int32 range stops at its end and NaN gives 0 (a plain conversion of those is undefined).
inline int32_t TruncToInt32(double x) {
    return x != x ? 0 : x >= 2147483647.0 ? INT32_MAX : x <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(x);
}
int32_t FloatBits(float x);

// A plain file name stays in the folder it is looked up in: not empty, no "/" or "\\", no
// drive (":") and no "..". Names that scripts and saved games give are checked with it.
bool IsPlainFileName(std::string_view name);

// The codes the script loader and the pre-compiler act on: the six declaration words, the
// talk and message words, and the words a line is rewritten for.
constexpr int32_t CommandAttr = ScriptCode("ATTR"), CommandData = ScriptCode("DATA"), CommandText = ScriptCode("TEXT"),
                  CommandArray = ScriptCode("ARRAY"), CommandList = ScriptCode("LIST"), CommandItem = ScriptCode("ITEM");
constexpr int32_t CommandSay = ScriptCode("SAY"), CommandOut = ScriptCode("OUT"), CommandIn = ScriptCode("IN"),
                  CommandInIfQuest = ScriptCode("IN_IF_QUEST");  // IN .. IN_IF_QUEST
constexpr int32_t CommandJump = ScriptCode("JUMP"), CommandIf = ScriptCode("IF"), CommandIfG = ScriptCode("IF_G"),
                  CommandWave = ScriptCode("WAVE"), CommandMessage = ScriptCode("MESSAGE"),
                  CommandDesc = ScriptCode("DESC"), CommandLight = ScriptCode("LIGHT");

// The code of a command word: a word beginning with "#" gives the number its next one to
// three characters write when they are all decimal digits (a pre-compiled line's prefix),
// any other word its row in ScriptCommandNames (exact, after a cut to 255 characters);
// 0 (NONE) for anything else, and for a number outside the table.
int32_t ScriptCommandCode(std::string_view word);

float DirectionAngle(float a, float b);  // degrees, -90..270
void SinCosDegrees(float angle, float& sine, float& cosine);

void WaitWithMessages(uint32_t milliseconds);
bool IsVistaOrLater();  // the system gives windows of their own: true here

void ResetUtils();  // tokenizer state back to an empty line
