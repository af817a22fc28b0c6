// The pre-compiler. Each line is cut into 17 slots (at every comma and "|", blanks around a
// token removed); the first 15 are looked at in order, so a talk word, WAVE, JUMP or IF that
// stands as an argument (the command an IF carries, a variable named like a command) is
// treated like one that opens the line.
//
// A load compiles every line it reads, so a slot is kept as its place in the line (no copy
// of its text) and a word's code is looked up only for a token that can be a command word.
#include "script/UnitCompile.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "audio/UnitSound.h"
#include "base/UnitUtils.h"
#include "script/ScriptRunState.h"

namespace {

constexpr int32_t SlotCount = 17;       // tokens a line is cut into
constexpr int32_t ScannedSlots = 15;    // of which these are looked at (an IF's command is 4 further on)
constexpr size_t MaxUpperToken = 255;

// A token: its place in the current line, and the code prefix put in front of it, if any.
struct SlotType {
    size_t Start = 0, Length = 0;
    int32_t Prefix = 0;  // the code whose "#NNN#" stands in front of the token (0 none)
    int32_t Code = -1;   // the word's code once looked up
    bool Empty() const { return Length == 0 && Prefix == 0; }
};
using SlotsType = std::array<SlotType, SlotCount>;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The tokenizer's cut: spaces skipped, the text up to the next "," or "|" trimmed; past the
// end of the line every slot is empty.
void CutSlots(std::string_view line, SlotsType& slots) {
    const size_t n = line.size();
    size_t p = 0;
    for (SlotType& slot : slots) {
        slot = SlotType{};
        if (p >= n) {
            slot.Start = n;
            p = n + 1;
            continue;
        }
        while (p + 1 < n && line[p] == ' ') ++p;
        size_t end = p;
        while (end < n && line[end] != ',' && line[end] != '|') ++end;
        size_t b = p, e = end;
        while (b < e && IsBlank(line[b])) ++b;
        while (e > b && IsBlank(line[e - 1])) --e;
        slot.Start = b;
        slot.Length = e - b;
        p = end + 1;
    }
}

void AppendCodePrefix(std::string& text, int32_t code) {
    const char prefix[CodePrefixLength] = {'#', char('0' + code / 100 % 10), char('0' + code / 10 % 10),
                                           char('0' + code % 10), '#'};
    text.append(prefix, CodePrefixLength);
}

void AppendTalkNumber(std::string& line, int32_t number) {
    char digits[12];
    size_t n = 0;
    for (int32_t v = number; v > 0 || n < 4; v /= 10) digits[n++] = char('0' + v % 10);
    line += ", ";
    while (n > 0) line += digits[--n];
}

// A token as written (with its code prefix), and its upper-cased form cut to 255.
std::string Written(const std::string& line, const SlotType& slot) {
    std::string text;
    if (slot.Prefix) AppendCodePrefix(text, slot.Prefix);
    text.append(line, slot.Start, slot.Length);
    return text;
}
std::string UpperToken(const std::string& line, const SlotType& slot) {
    std::string text = Written(line, slot).substr(0, MaxUpperToken);
    for (char& c : text) c = Upper(c);
    return text;
}

// The code of a slot's word: a code prefix, or a command word (letters, digits and "_",
// beginning with a letter); any other token is no command.
int32_t CodeOf(const std::string& line, SlotType& slot) {
    if (slot.Code >= 0) return slot.Code;
    slot.Code = 0;
    if (slot.Prefix) return slot.Code = slot.Prefix;
    if (slot.Length == 0) return 0;
    const std::string_view token = std::string_view(line).substr(slot.Start, slot.Length);
    if (token[0] == '#') return slot.Code = ScriptCommandCode(token);
    char upper[MaxUpperToken];
    const size_t n = std::min(token.size(), MaxUpperToken);
    for (size_t k = 0; k < n; ++k) {
        const char c = Upper(token[k]);
        const bool letter = c >= 'A' && c <= 'Z';
        if (!letter && (k == 0 || !((c >= '0' && c <= '9') || c == '_'))) return 0;
        upper[k] = c;
    }
    return slot.Code = ScriptCommandCode(std::string_view(upper, n));
}

// The first line of each "@" label, by the label's upper-cased first token: the JUMP targets.
// Built on the first JUMP of a pass; a label line keeps its first token through every
// rewrite, so the index stays right while the pass goes on.
class LabelIndexType {
  public:
    explicit LabelIndexType(const ScriptDataType& script) : Script(script) {}
    int32_t Find(const std::string& label) {
        if (!Built) Build();
        const auto found = Lines.find(label);
        return found == Lines.end() ? -1 : found->second;
    }

  private:
    void Build() {
        Built = true;
        SlotsType first;
        for (size_t i = 0; i < Script.size(); ++i) {
            const std::string& line = Script[i];
            size_t b = 0;
            while (b < line.size() && IsBlank(line[b])) ++b;
            if (b == line.size() || line[b] != '@') continue;
            CutSlots(line, first);
            Lines.emplace(UpperToken(line, first[0]), int32_t(i));  // the first line of a label wins
        }
    }
    const ScriptDataType& Script;
    std::unordered_map<std::string, int32_t> Lines;
    bool Built = false;
};

// The IF's command at slot `at` takes its code prefix, and the line is built again from its
// slots: each slot before the last non-empty one as written and followed by ", ", then the
// line from that slot on.
void PrefixIfCommand(std::string& line, size_t& cutEnd, SlotsType& slots, int32_t at, int32_t code) {
    slots[size_t(at)].Prefix = code;
    slots[size_t(at)].Code = code;
    int32_t last = 0;
    for (int32_t k = 0; k < SlotCount; ++k)
        if (!slots[size_t(k)].Empty()) last = k;
    std::string rebuilt;
    rebuilt.reserve(line.size() + 2 * SlotCount + CodePrefixLength + 16);
    for (int32_t k = 0; k <= last; ++k) {
        SlotType& slot = slots[size_t(k)];
        const size_t from = std::min(slot.Start, line.size());
        slot.Start = rebuilt.size();
        if (slot.Prefix) AppendCodePrefix(rebuilt, slot.Prefix);
        if (k < last) {
            rebuilt.append(line, from, slot.Length);
            rebuilt += ", ";
        } else {
            // The rest of the line as it was cut: what was appended since (a talk number) is
            // not carried into the rebuilt line.
            rebuilt.append(line, from, cutEnd > from ? cutEnd - from : 0);
        }
        slot.Length += slot.Prefix ? CodePrefixLength : 0;
        slot.Prefix = 0;  // it is part of the line now
    }
    for (int32_t k = last + 1; k < SlotCount; ++k) slots[size_t(k)].Start = rebuilt.size();
    line = std::move(rebuilt);
    cutEnd = line.size();
}

}  // namespace

bool IsTalkWord(int32_t code) {
    return (code >= CommandSay && code <= CommandInIfQuest) || code == CommandMessage || code == CommandDesc;
}

int32_t CompileScript(ScriptDataType& script, ScriptCompileMarkType& mark) {
    LabelIndexType labels(script);
    SlotsType slots;
    if (mark.Lines < 0) mark.Lines = 0;
    for (size_t i = size_t(mark.Lines); i < script.size(); ++i) {
        std::string& line = script[i];
        const int32_t lineNumber = mark.NextTalk;  // every talk word of the line appends this one
        // Only a line past the last number can fail; it is kept to be put back as it was.
        const std::string original = lineNumber > MaxTalkNumber ? line : std::string();
        int32_t counter = mark.NextTalk;
        CutSlots(line, slots);
        size_t cutEnd = line.size();  // the end of the slots' text: numbers are appended past it
        for (int32_t j = 0; j < ScannedSlots; ++j) {
            const int32_t code = CodeOf(line, slots[size_t(j)]);
            if (j == 0 && code > 0 && !line.empty() && line[0] != '#') {
                std::string prefixed;
                prefixed.reserve(line.size() + CodePrefixLength + 16);  // room for what is appended
                AppendCodePrefix(prefixed, code);
                prefixed += line;
                line = std::move(prefixed);
                slots[0].Prefix = code;  // in front of the line, and so of its first token
                for (int32_t k = 0; k < SlotCount; ++k) slots[size_t(k)].Start += CodePrefixLength;
                cutEnd += CodePrefixLength;
            }
            if (IsTalkWord(code)) {
                if (lineNumber > MaxTalkNumber) {
                    line = original;
                    return int32_t(i);
                }
                AppendTalkNumber(line, lineNumber);
                ++counter;
            } else if (code == CommandJump) {
                const SlotType& target = slots[size_t(j) + 1];
                if (target.Empty() || !slots[size_t(j) + 2].Empty()) continue;  // none, or resolved already
                const std::string label = UpperToken(line, target);
                if (label[0] == '@') {
                    const int32_t found = labels.Find(label);
                    if (found >= 0) line += ", " + std::to_string(found);
                }
                break;  // nothing after a JUMP is looked at
            } else if ((code == CommandIf || code == CommandIfG) && j + 4 < SlotCount) {
                SlotType& carried = slots[size_t(j) + 4];
                if (carried.Empty() || carried.Prefix || line[carried.Start] == '#') continue;
                const int32_t carriedCode = CodeOf(line, carried);
                if (carriedCode > 0) PrefixIfCommand(line, cutEnd, slots, j + 4, carriedCode);
            } else if (code == CommandWave) {
                const int32_t wave = Sound.FindWave(Written(line, slots[size_t(j) + 1]), /*exact=*/true);
                line += ", " + std::to_string(wave);
            }
        }
        mark.NextTalk = counter;
        mark.Lines = int32_t(i) + 1;
        LineSplitOf(script, i);  // split once, here, for every run of the line
    }
    return -1;
}
