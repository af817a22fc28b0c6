// The reading forms of script arguments on the utilities' strict and leading conversions,
// with the hexadecimal integers and the colour words scripts also write.
#include "script/ScriptArgs.h"

#include <algorithm>
#include <limits>

#include "base/UnitUtils.h"
#include "script/ScriptCommands.h"

namespace {

// The integer at the start of a text: blanks, a sign, then hexadecimal digits after "$",
// "x", "X", "0x" or "0X", or decimal digits. Its magnitude stops at the 64-bit end.
struct IntegerReading {
    size_t End = 0;  // where the number ends in the text; 0: no number
    bool Negative = false, Hexadecimal = false;
    uint64_t Magnitude = 0;
};

// The start of a number: blanks and a sign, then (integers only) a hexadecimal mark "$",
// "x", "X", "0x" or "0X" that a hexadecimal digit follows. Where the digits begin.
struct NumberStartType {
    size_t Digits = 0;
    bool Negative = false, Hexadecimal = false;
};

NumberStartType ReadNumberStart(std::string_view text, bool integer) {
    NumberStartType r;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) r.Negative = text[i++] == '-';
    r.Digits = i;
    if (!integer) return r;
    const auto hexAfter = [&](size_t at) { return at < text.size() && HexDigitValue(text[at]) >= 0; };
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X') && hexAfter(i + 1)) {
        r.Digits = i + 1, r.Hexadecimal = true;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
               hexAfter(i + 2)) {
        r.Digits = i + 2, r.Hexadecimal = true;
    }
    return r;
}

IntegerReading ReadInteger(std::string_view text) {
    IntegerReading r;
    const NumberStartType start = ReadNumberStart(text, /*integer=*/true);
    r.Negative = start.Negative;
    const size_t digits = start.Digits;
    const int base = start.Hexadecimal ? 16 : 10;
    constexpr uint64_t Most = std::numeric_limits<uint64_t>::max();
    size_t k = digits;
    for (; k < text.size(); ++k) {
        const int d =
            base == 16 ? HexDigitValue(text[k]) : (text[k] >= '0' && text[k] <= '9' ? text[k] - '0' : -1);
        if (d < 0) break;
        r.Magnitude =
            r.Magnitude > (Most - uint64_t(d)) / uint64_t(base) ? Most : r.Magnitude * base + uint64_t(d);
    }
    if (k == digits) return IntegerReading{};
    r.End = k;
    r.Hexadecimal = base == 16;
    return r;
}

// A 32-bit integer: hexadecimal words up to $FFFFFFFF keep their bits ("$FFFFFFFF" is -1),
// decimals stop at the range's ends. fits: the value needed no stop.
int32_t ToInt32(const IntegerReading& r, bool& fits) {
    if (r.Hexadecimal) {
        fits = r.Magnitude <= 0xFFFFFFFFu;
        const uint32_t bits = static_cast<uint32_t>(std::min<uint64_t>(r.Magnitude, 0xFFFFFFFFu));
        return static_cast<int32_t>(r.Negative ? 0u - bits : bits);
    }
    const uint64_t limit = r.Negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX);
    fits = r.Magnitude <= limit;
    const int64_t value = static_cast<int64_t>(std::min(r.Magnitude, limit));
    return static_cast<int32_t>(r.Negative ? -value : value);
}

// The digits a reading cut short has read, taken together as one whole number: a decimal
// point among them is skipped, and neither the sign nor an exponent is applied ("-3x" 3,
// "0.25 w" 25, "2e3x" 2). The number reading takes digits with at most one decimal point;
// the integer reading decimal digits, or hexadecimal ones after "$", "x", "X", "0x" or "0X",
// and stops before a decimal digit that would carry the value past 214748364 * 10 or past the
// 32-bit range (a hexadecimal one past 32 bits): "2147483648" stops before its 8. whole: the
// reading took the text to its end.
struct CutShortType {
    double Digits = 0;
    bool Whole = false, Negative = false, Hexadecimal = false;
};

CutShortType ReadLeadingDigits(std::string_view text, bool integer) {
    CutShortType r;
    const NumberStartType start = ReadNumberStart(text, integer);
    r.Negative = start.Negative;
    r.Hexadecimal = start.Hexadecimal;
    size_t i = start.Digits;
    bool point = false;
    size_t digits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (!integer && c == '.' && !point) {
            point = true;
            continue;
        }
        const int d = r.Hexadecimal ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0) break;
        if (integer && (r.Hexadecimal ? r.Digits > double(0x0FFFFFFF)
                                      : r.Digits > 214748364.0 || r.Digits * 10 + d > double(INT32_MAX)))
            break;
        r.Digits = r.Digits * (r.Hexadecimal ? 16 : 10) + d;
        ++digits;
    }
    r.Whole = digits > 0 && i == text.size();
    return r;
}

const std::string_view NoText;

std::string_view SlotView(const std::string& line, uint32_t start, uint32_t end) {
    start = std::min<uint32_t>(start, static_cast<uint32_t>(line.size()));
    end = std::clamp<uint32_t>(end, start, static_cast<uint32_t>(line.size()));
    return std::string_view(line).substr(start, end - start);
}


}  // namespace

// Readings -------------------------------------------------------------------------------

bool IsScriptInteger(std::string_view text, int32_t* value) {
    const IntegerReading r = ReadInteger(text);
    if (r.End == 0 || r.End != text.size()) return false;
    bool fits = false;
    const int32_t v = ToInt32(r, fits);
    if (!fits) return false;
    if (value) *value = v;
    return true;
}

int32_t ScriptInteger(std::string_view text, bool strict) {
    int32_t value = 0;
    if (IsScriptInteger(text, &value)) return value;
    if (strict) return 0;
    // Not wholly an integer: the digits read before the reading stopped, which stay within
    // 32 bits ("2147483648" reads 214748364).
    const CutShortType r = ReadLeadingDigits(text, /*integer=*/true);
    if (r.Hexadecimal) return static_cast<int32_t>(static_cast<uint32_t>(r.Digits));
    return static_cast<int32_t>(r.Digits);
}

// A colour is read as an integer is, over 64 bits: one cut short by a character that does
// not fit keeps its digits without the sign.
uint32_t ScriptColour(std::string_view text) {
    const IntegerReading r = ReadInteger(text);
    const bool whole = r.End > 0 && r.End == text.size();
    const uint64_t word = r.Negative && whole ? 0 - r.Magnitude : r.Magnitude;
    return static_cast<uint32_t>(word);
}

bool IsScriptNumber(std::string_view text, float* value) { return IsWholeFloat(text, value); }

float ScriptNumber(std::string_view text, bool strict) {
    float value = 0;
    if (IsWholeFloat(text, &value)) return value;
    if (strict) return 0;
    const double digits = ReadLeadingDigits(text, /*integer=*/false).Digits;
    return digits < double(std::numeric_limits<float>::max()) ? static_cast<float>(digits) : 0.0f;
}

bool IsStrictArg(int32_t code, int32_t n) {
    if (code < 0 || code >= ScriptCommandCount || n < 1 || n > ScriptArgCount) return false;
    return (ScriptCommandTable[size_t(code)].StrictArgs >> (n - 1)) & 1u;
}

namespace {
template <class Number> bool CompareBy(std::string_view op, Number left, Number right) {
    if (op == "=") return left == right;
    if (op == ">") return left > right;
    if (op == "<") return left < right;
    if (op == ">=") return left >= right;
    if (op == "<=") return left <= right;
    if (op == "<>") return left != right;
    return false;
}
}  // namespace

bool ScriptCompare(std::string_view op, float left, float right) { return CompareBy(op, left, right); }
bool ScriptCompare(std::string_view op, double left, double right) { return CompareBy(op, left, right); }

// Forms ----------------------------------------------------------------------------------

std::string_view ArgUpper(const ScriptRun& run, int32_t n) {
    const ScriptArgSlotType* s = ArgSlot(run, n);
    if (!s) return NoText;
    return SlotView(run.Split->Upper, s->Start, s->Start + std::min<uint32_t>(s->End - s->Start, 255));
}

std::string_view ArgText(const ScriptRun& run, int32_t n) {
    const ScriptArgSlotType* s = ArgSlot(run, n);
    return s ? SlotView(run.Split->Text, s->Start, s->End) : NoText;
}

std::string_view ArgTail(const ScriptRun& run, int32_t n) {
    const ScriptArgSlotType* s = ArgSlot(run, n);
    if (!s) return NoText;
    const std::string& text = run.Split->Text;
    return TrimView(SlotView(text, s->TailStart, static_cast<uint32_t>(text.size())));
}

bool ArgEmpty(const ScriptRun& run, int32_t n) { return ArgText(run, n).empty(); }

float ArgNumber(const ScriptRun& run, int32_t n) {
    return ScriptNumber(ArgUpper(run, n), IsStrictArg(run.Code, n));
}

int32_t ArgInt(const ScriptRun& run, int32_t n) {
    return ScriptInteger(ArgUpper(run, n), IsStrictArg(run.Code, n));
}

float ArgNumberOrVar(ScriptRun& run, int32_t n) {
    const std::string_view text = ArgUpper(run, n);
    float value = 0;
    if (IsScriptNumber(text, &value)) return value;
    if (const ScriptDialogVarType* v = FindOwnerVar(run, text)) return v->Value;
    return ScriptNumber(text, /*strict=*/false);
}

float ArgNumberOrGlobalVar(const ScriptRun& run, int32_t n) {
    const std::string_view text = ArgUpper(run, n);
    float value = 0;
    if (IsScriptNumber(text, &value)) return value;
    if (const ScriptDialogVarType* v = FindGlobalVarByName(text)) return v->Value;
    return ScriptNumber(text, /*strict=*/false);
}

float ArgNumberOrVarElseOne(ScriptRun& run, int32_t n) {
    const std::string_view text = ArgUpper(run, n);
    float value = 0;
    if (IsScriptNumber(text, &value)) return value;
    if (const ScriptDialogVarType* v = FindOwnerVar(run, text)) return v->Value;
    return 1.0f;
}

int32_t ArgIndex(ScriptRun& run, int32_t n) {
    const std::string_view text = ArgUpper(run, n);
    int32_t value = 0;
    if (IsScriptInteger(text, &value)) return value;
    if (const ScriptDialogVarType* v = FindOwnerVar(run, text)) return RoundFloat(v->Value);
    return ScriptInteger(text, /*strict=*/false);
}

uint32_t ArgColour(const ScriptRun& run, int32_t n) { return ScriptColour(ArgUpper(run, n)); }

ScriptDialogVarType* ArgOwnerVar(ScriptRun& run, int32_t n) { return FindOwnerVar(run, ArgUpper(run, n)); }

ScriptDialogVarType* ArgGlobalVar(const ScriptRun& run, int32_t n) {
    return FindGlobalVarByName(ArgUpper(run, n));
}
