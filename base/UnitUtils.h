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

std::string Trim(std::string_view text);  // drops codes 0..32 at both ends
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
int32_t FloatBits(float x);

constexpr int ScriptCommandCount = 277;
extern const char* const ScriptCommandNames[ScriptCommandCount];
// The codes the script loader and the pre-compiler act on (rows of ScriptCommandNames): the
// six declaration words, the talk and message words, and the words a line is rewritten for.
constexpr int32_t CommandAttr = 1, CommandData = 2, CommandText = 3, CommandArray = 4, CommandList = 5,
                  CommandItem = 6;
constexpr int32_t CommandSay = 7, CommandOut = 8, CommandIn = 9, CommandInIfQuest = 14;  // IN .. IN_IF_QUEST
constexpr int32_t CommandJump = 18, CommandIf = 42, CommandIfG = 43, CommandWave = 177, CommandMessage = 209,
                  CommandDesc = 210, CommandLight = 258;
int32_t ScriptCommandCode(std::string_view word);

float DirectionAngle(float a, float b);  // degrees, -90..270
void SinCosDegrees(float angle, float& sine, float& cosine);

void WaitWithMessages(uint32_t milliseconds);
bool IsVistaOrLater();

void ResetUtils();  // tokenizer state back to an empty line
