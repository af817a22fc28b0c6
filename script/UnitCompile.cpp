// The pre-compiler. Each line is cut into 17 slots (at every comma and "|", blanks around a
// token removed); the first 15 are looked at in order, so a talk word, WAVE, JUMP or IF that
// stands as an argument (the command an IF carries, a variable named like a command) is
// treated like one that opens the line.
#include "script/UnitCompile.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

#include "audio/UnitSound.h"
#include "base/UnitUtils.h"

namespace {

constexpr int32_t SlotCount = 17;    // tokens a line is cut into
constexpr int32_t ScannedSlots = 15;  // of which these are looked at (an IF's command is 4 further on)
constexpr size_t CodePrefixLength = 5;  // "#" + three digits + "#"
constexpr size_t MaxUpperToken = 255;

struct SlotType {
    std::string Written;  // as written, trimmed
    std::string Upper;    // upper-cased and cut to 255
    size_t Start = 0;     // where the token begins in the current line
};
using SlotsType = std::array<SlotType, SlotCount>;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

void SetUpper(std::string& upper, std::string_view written) {
    upper.assign(written.substr(0, MaxUpperToken));
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

// The tokenizer's cut: spaces skipped, the text up to the next "," or "|" trimmed; past the
// end of the line every slot is empty.
void CutSlots(const std::string& line, SlotsType& slots) {
    const size_t n = line.size();
    size_t p = 0;
    for (SlotType& slot : slots) {
        if (p >= n) {
            slot.Written.clear();
            slot.Upper.clear();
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
        slot.Written.assign(line, b, e - b);
        SetUpper(slot.Upper, slot.Written);
        slot.Start = b;
        p = end + 1;
    }
}

std::string CodePrefix(int32_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "#%03d#", code);
    return text;
}

std::string TalkNumberText(int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", number);
    return text;
}

// The first line of each "@" label, by the label's upper-cased first token: the JUMP targets.
// Built on the first JUMP of a pass; a label line is never rewritten by the pass, so the
// index stays right while the pass goes on.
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
            Lines.emplace(first[0].Upper, int32_t(i));  // the first line of a label wins
        }
    }
    const ScriptDataType& Script;
    std::unordered_map<std::string, int32_t> Lines;
    bool Built = false;
};

// The IF's command at slot `at` takes its code prefix, and the line is built again from its
// slots: each slot before the last non-empty one as written and followed by ", ", then the
// line from that slot on.
void PrefixIfCommand(std::string& line, SlotsType& slots, int32_t at, int32_t code) {
    const std::string prefix = CodePrefix(code);
    slots[size_t(at)].Written.insert(0, prefix);
    slots[size_t(at)].Upper.insert(0, prefix);
    int32_t last = 0;
    for (int32_t k = 0; k < SlotCount; ++k)
        if (!slots[size_t(k)].Written.empty()) last = k;
    std::string rebuilt;
    rebuilt.reserve(line.size() + 2 * SlotCount + CodePrefixLength);
    for (int32_t k = 0; k < last; ++k) {
        slots[size_t(k)].Start = rebuilt.size();
        rebuilt += slots[size_t(k)].Written;
        rebuilt += ", ";
    }
    SlotType& tail = slots[size_t(last)];
    const size_t from = tail.Start < line.size() ? tail.Start : line.size();
    tail.Start = rebuilt.size();
    if (last == at) rebuilt += prefix;
    rebuilt.append(line, from, std::string::npos);
    for (int32_t k = last + 1; k < SlotCount; ++k) slots[size_t(k)].Start = rebuilt.size();
    line = std::move(rebuilt);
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
        std::string line = script[i];  // stored when done, so a line that fails stays as it was
        const int32_t lineNumber = mark.NextTalk;  // every talk word of the line appends this one
        int32_t counter = mark.NextTalk;
        CutSlots(line, slots);
        for (int32_t j = 0; j < ScannedSlots; ++j) {
            const int32_t code = ScriptCommandCode(slots[size_t(j)].Upper);
            if (j == 0 && code > 0 && !line.empty() && line[0] != '#') {
                const std::string prefix = CodePrefix(code);
                line.insert(0, prefix);
                slots[0].Written.insert(0, prefix);
                slots[0].Upper.insert(0, prefix);
                for (int32_t k = 1; k < SlotCount; ++k) slots[size_t(k)].Start += CodePrefixLength;
            }
            if (IsTalkWord(code)) {
                if (lineNumber > MaxTalkNumber) return int32_t(i);
                line += ", ";
                line += TalkNumberText(lineNumber);
                ++counter;
            } else if (code == CommandJump) {
                const SlotType& target = slots[size_t(j) + 1];
                if (target.Upper.empty() || !slots[size_t(j) + 2].Upper.empty()) continue;  // none, or resolved
                if (target.Upper[0] == '@') {
                    const int32_t found = labels.Find(target.Upper);
                    if (found >= 0) line += ", " + std::to_string(found);
                }
                break;  // nothing after a JUMP is looked at
            } else if ((code == CommandIf || code == CommandIfG) && j + 4 < SlotCount) {
                const SlotType& carried = slots[size_t(j) + 4];
                if (carried.Upper.empty() || carried.Upper[0] == '#') continue;
                const int32_t carriedCode = ScriptCommandCode(carried.Upper);
                if (carriedCode > 0) PrefixIfCommand(line, slots, j + 4, carriedCode);
            } else if (code == CommandWave) {
                line += ", " + std::to_string(Sound.FindWave(slots[size_t(j) + 1].Written, /*exact=*/true));
            }
        }
        script[i] = std::move(line);
        mark.NextTalk = counter;
        mark.Lines = int32_t(i) + 1;
    }
    return -1;
}
