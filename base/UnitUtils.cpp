#include "base/UnitUtils.h"

#include "base/UnitGlobal_Folders.h"
#include "platform/PlatformTime.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <unordered_map>

bool LoggingEnabled = false;

static std::string EngineLogPath() { return ScriptFolder + "Engine.log"; }

void ClearEngineLog() {
    if (!LoggingEnabled) return;
    std::ofstream(EngineLogPath(), std::ios::trunc);
}

void WriteEngineLog(std::string_view text) {
    if (!LoggingEnabled) return;
    std::ofstream out(EngineLogPath(), std::ios::app);
    out << text << '\n';
}

// Tokenizer ---------------------------------------------------------------

static std::string TokenLine;
static size_t TokenPos = 0;  // 0-based here; the next character to look at

void SetTokenLine(std::string_view text) {
    TokenLine.assign(text);
    TokenPos = 0;
}

static std::string Finish(std::string_view token, bool upperCase) {
    std::string t = Trim(token);
    if (upperCase) return UpperCaseShortString(t);
    return t;
}

std::string_view NextTokenView(TokenCursorType& cursor, bool pipe) {
    const std::string_view line = cursor.Line;
    const size_t len = line.size();
    if (cursor.Position >= len) return line.substr(len);
    // Spaces are skipped only while a character follows them.
    while (cursor.Position + 1 < len && line[cursor.Position] == ' ') ++cursor.Position;
    size_t end = cursor.Position;
    while (end < len && line[end] != ',' && !(pipe && line[end] == '|')) ++end;
    const std::string_view token = line.substr(cursor.Position, end - cursor.Position);
    cursor.Position = end < len ? end + 1 : len;
    return TrimView(token);
}

std::string NextToken(bool upperCase, bool pipe) {
    TokenCursorType cursor{TokenLine, TokenPos};
    const std::string_view token = NextTokenView(cursor, pipe);
    TokenPos = cursor.Position;
    return Finish(token, upperCase);
}

std::string RestOfLine(bool upperCase) {
    if (TokenPos >= TokenLine.size()) return std::string();
    return Finish(std::string_view(TokenLine).substr(TokenPos), upperCase);
}

std::string TakeRestOfLine(bool upperCase) {
    std::string rest = RestOfLine(upperCase);
    TokenPos = TokenLine.size();
    return rest;
}

void SplitKeyValue(std::string_view text, std::string& left, std::string& right) {
    const size_t sep = text.find_first_of(":.");
    if (sep == std::string_view::npos) {
        left = Trim(text);
        right.clear();
        return;
    }
    left = Trim(text.substr(0, sep));
    std::string r;
    for (char c : text.substr(sep + 1))
        if (c != ':' && c != '.') r.push_back(c);
    right = Trim(r);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string_view TrimView(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return text.substr(b, e - b);
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string UpperCaseShortString(std::string_view text) { return UpperCase(text.substr(0, 255)); }

int32_t PosNoCase(std::string_view needle, std::string_view haystack) {
    const std::string n = UpperCaseShortString(needle), h = UpperCaseShortString(haystack);
    if (n.empty()) return 1;
    const size_t at = h.find(n);
    return at == std::string::npos ? -1 : static_cast<int32_t>(at) + 1;
}

// Numbers -------------------------------------------------------------------

namespace {

// Length of the well-formed decimal integer at the start of s ([sign] digits), 0 if none.
size_t IntPrefix(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i == digits ? 0 : i;
}

// Length of the well-formed decimal number at the start of s: [sign] digits [. digits]
// or [sign] . digits, with an optional exponent; 0 if none.
size_t FloatPrefix(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t mantissa = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mantissa;
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1, frac = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++frac;
        if (mantissa + frac > 0) {
            i = j;
            mantissa += frac;
        }
    }
    if (mantissa == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const size_t expDigits = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        if (j > expDigits) i = j;
    }
    return i;
}

bool ParseInt(std::string_view s, int32_t& value) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.size() > 1 && s[0] == '-' && s[1] == '+') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A well-formed number (FloatPrefix); one beyond the float range reads as 0.
float ParseFloat(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    float v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && std::isfinite(v) ? v : 0.0f;
}

std::string_view SkipBlanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

}  // namespace

bool IsWholeInt(std::string_view text, int32_t* value) {
    text = SkipBlanks(text);
    int32_t v = 0;
    if (text.empty() || IntPrefix(text) != text.size() || !ParseInt(text, v)) return false;
    if (value) *value = v;
    return true;
}

bool IsWholeFloat(std::string_view text, float* value) {
    text = SkipBlanks(text);
    if (text.empty() || FloatPrefix(text) != text.size()) return false;
    if (value) *value = ParseFloat(text);
    return true;
}

int32_t TextToInt(std::string_view text) {
    int32_t v = 0;
    return IsWholeInt(text, &v) ? v : 0;
}

float TextToFloat(std::string_view text) {
    float v = 0;
    return IsWholeFloat(text, &v) ? v : 0.0f;
}

int32_t LeadingTextToInt(std::string_view text) {
    text = SkipBlanks(text);
    const size_t n = IntPrefix(text);
    if (n == 0) return 0;
    int32_t v = 0;
    if (ParseInt(text.substr(0, n), v)) return v;
    return text[0] == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

int64_t LeadingTextToInt64(std::string_view text) {
    text = SkipBlanks(text);
    const size_t n = IntPrefix(text);
    if (n == 0) return 0;
    std::string_view digits = text.substr(0, n);
    if (digits[0] == '+') digits.remove_prefix(1);
    int64_t v = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) return v;
    return text[0] == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

float LeadingTextToFloat(std::string_view text) {
    text = SkipBlanks(text);
    const size_t n = FloatPrefix(text);
    return n == 0 ? 0.0f : ParseFloat(text.substr(0, n));
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int32_t TruncFloatEdge(float x) {
    if (!std::isfinite(x)) return 0;
    const double d = x;
    if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    const double a = std::fabs(d);
    // Only a fraction of .999995 or more can round up to the next integer when written
    // with five decimals; everything else is plain truncation.
    if (a - std::floor(a) < 0.99999) return static_cast<int32_t>(d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5f", d);
    long long whole = 0;
    if (std::sscanf(buf, "%lld", &whole) != 1) return static_cast<int32_t>(d);
    if (whole > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (whole < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

int32_t RoundFloat(float x) { return TruncFloat(x + 0.5f); }

int32_t RoundHalfEven(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    // Worked out by hand so the caller's rounding mode cannot change it.
    const double below = std::floor(x), fraction = x - below;
    double r = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) r += 1;
    return static_cast<int32_t>(r);
}

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

int32_t FloatBits(float x) {
    int32_t bits;
    std::memcpy(&bits, &x, 4);
    return bits;
}


// The code of a command word, from a hash index of the names made on first use: the
// pre-compiler asks for the code of every token of every script line it reads, and the
// executor for every line it runs, labels and comments too.
static int32_t CommandNameCode(std::string_view word) {
    static const std::unordered_map<std::string_view, int32_t> codes = [] {
        std::unordered_map<std::string_view, int32_t> index;
        for (int32_t code = ScriptCommandCount - 1; code >= 0; --code)  // the first row of a name wins
            index[ScriptCommandNames[code]] = code;
        return index;
    }();
    const auto found = codes.find(word);
    return found == codes.end() ? 0 : found->second;
}

int32_t ScriptCommandCode(std::string_view word) {
    if (word.empty()) return 0;
    if (word[0] == '#') {
        // Pre-compiled lines carry their code as "#" and three digits. The three characters
        // after "#" are read as TextToInt reads a number ("+12" and " 12" are 12); a number
        // outside the table names no command, so no word indexes past it.
        int32_t code = 0;
        if (!IsWholeInt(word.substr(1, 3), &code)) return 0;
        return code >= 0 && code < ScriptCommandCount ? code : 0;
    }
    return CommandNameCode(word.substr(0, 255));
}

float DirectionAngle(float a, float b) {
    if (b == 0) return 0;
    float angle = static_cast<float>(std::atan(a / b) * 180.0 / M_PI);
    if (b < 0) angle += 180.0f;
    return angle;
}

void SinCosDegrees(float angle, float& sine, float& cosine) {
    const double r = angle * M_PI / 180.0;
    sine = static_cast<float>(std::sin(r));
    cosine = static_cast<float>(std::cos(r));
}

void WaitWithMessages(uint32_t milliseconds) {
    const uint32_t start = PlatformTicks();
    for (;;) {
        PlatformProcessMessages();
        const uint32_t now = PlatformTicks();
        const uint32_t diff = now >= start ? now - start : start - now;
        if (diff >= milliseconds) break;
        PlatformSleep(1);
    }
}

// The test asked whether the system is new enough for the window of a modern desktop
// (before it, the window belonged to a hidden window of the program's). Every system this
// runs on is.
bool IsVistaOrLater() { return true; }

void ResetUtils() {
    TokenLine.clear();
    TokenPos = 0;
}
