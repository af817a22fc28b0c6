// The header pass: the sections a type's script opens with. From line 0, the words ATTR,
// DATA, TEXT and ITEM open a section; a line whose first word is no command (a keyword, a
// variable, a label) belongs to the current section; ARRAY, LIST and every command end the
// pass, so the header ends at the first command line (a label met before it is taken as a
// line of the section: in DATA, "@EVENT_NEAR" becomes a variable of that name). An object's
// header also ends at its first label, and "LIGHT", a command word, is its ATTR keyword of
// that name while ATTR is open.
//
// The pass also reads lines that are compiled already (a second type sharing the lines, a
// map load over the common lines): the section is decided by the word's code, which a
// "#258#" prefix carries, and the keyword or name is the word after the prefix.
//
// The ATTR keywords are one table of rows, a setter per owner kind; numbers take the value of
// their leading well-formed part (0 when there is none, as for a missing value); a switch is
// set when its integer is above 0.
#include <cstdint>
#include <string>
#include <string_view>

#include "audio/UnitSound.h"
#include "base/UnitUtils.h"
#include "script/UnitCompile.h"
#include "script/UnitScriptLoader_local.h"

namespace {

// The values after an ATTR keyword, read in order from the tokenizer's line.
struct AttrValuesType {
    ObjectItemType* Object = nullptr;  // the object type being read (its models)
    std::vector<ScriptMeshEditType>* MeshEdits = nullptr;

    std::string Text() { return NextToken(); }
    float Float() { return LeadingTextToFloat(NextToken()); }
    int32_t Int() { return LeadingTextToInt(NextToken()); }
    bool Switch() { return Int() > 0; }
    bool NonZero() { return Int() != 0; }
    uint8_t Byte() { return static_cast<uint8_t>(Int()); }  // the low byte, as the record keeps it
};

using CharacterSetter = void (*)(CharacterItemType&, AttrValuesType&);
using AnimalSetter = void (*)(AnimalItemType&, AttrValuesType&);
using ObjectSetter = void (*)(ObjectItemType&, AttrValuesType&);
using ItemSetter = void (*)(ItemItemType&, AttrValuesType&);

struct AttrRowType {
    const char* Keyword;
    CharacterSetter Character;  // nullptr: the keyword means nothing to that kind
    AnimalSetter Animal;
    ObjectSetter Object;
    ItemSetter Item;
};

// The first GroundSoundList row of a moving source (placement 1) with the name; -1 none.
int32_t MovingSoundRow(const std::string& name) {
    const std::string wanted = UpperCase(Trim(name));
    for (size_t row = 0; row < GroundSoundList.size(); ++row)
        if (GroundSoundList[row].Placement == 1 && UpperCase(Trim(GroundSoundList[row].Name)) == wanted)
            return int32_t(row);
    return -1;
}

void CastShadow(ObjectItemType& t, AttrValuesType& v) {
    const int32_t level = v.Int();
    t.CastShadow = level >= 0 ? static_cast<uint8_t>(level) : 0;
    int32_t second = 1;
    t.CastShadowForcible = !(IsWholeInt(v.Text(), &second) && second == 0);  // only a clean 0 clears it
}

void BufferZ(ObjectItemType& t, AttrValuesType& v) {
    const uint8_t on = v.Int() >= 1 ? 1 : 0;
    for (int32_t model : t.Models)
        if (model >= 0) v.MeshEdits->push_back({/*LightMode=*/false, model, /*Part=*/-1, on});
}

void LightMode(ObjectItemType& t, AttrValuesType& v) {
    int32_t part = 0;
    if (IsWholeInt(v.Text(), &part) && !t.Models.empty() && t.Models[0] >= 0)
        v.MeshEdits->push_back({/*LightMode=*/true, t.Models[0], part, v.Byte()});
    t.PartLightModes = 4;  // in every case
}

void DescColor(ObjectItemType& t, AttrValuesType& v) {
    const uint32_t red = uint32_t(v.Int()), green = uint32_t(v.Int()), blue = uint32_t(v.Int());
    t.DescColor = 0xFF000000u + red * 65536u + green * 256u + blue;  // unclamped, as written
}

void DeepColor(ObjectItemType& t, AttrValuesType& v) {
    t.DeepTintOn = v.Switch();
    t.DeepTintDepth = v.Float();
    t.DeepTintColor = static_cast<uint32_t>(LeadingTextToInt64(v.Text()));  // the low 32 bits
}

void MoveSounds(ObjectItemType& t, AttrValuesType& v) {
    for (int32_t& sound : t.MoveSounds) sound = MovingSoundRow(v.Text());
}

// clang-format off
const AttrRowType AttrTable[] = {
    {"VISIBLE",
     [](CharacterItemType& c, AttrValuesType& v) { c.Visible = v.Int(); },
     [](AnimalItemType& a, AttrValuesType& v) { a.Visible = v.Int(); }, nullptr, nullptr},
    {"ENABLED",
     [](CharacterItemType& c, AttrValuesType& v) { c.Enabled = v.Int(); },
     [](AnimalItemType& a, AttrValuesType& v) { a.Enabled = v.Int(); }, nullptr, nullptr},
    {"CONTROLED", nullptr, [](AnimalItemType& a, AttrValuesType& v) { a.Controled = v.Int(); }, nullptr, nullptr},
    {"SHADOWSCALE", nullptr, [](AnimalItemType& a, AttrValuesType& v) { a.ShadowScale = v.Float(); }, nullptr,
     nullptr},
    {"DESCHEIGHT",
     [](CharacterItemType& c, AttrValuesType& v) { c.DescHeight = v.Float(); }, nullptr,
     [](ObjectItemType& t, AttrValuesType& v) { t.DescHeight = v.Float(); },
     [](ItemItemType& i, AttrValuesType& v) { i.DescHeight = v.Float(); }},
    {"SELECTIONDIST",
     [](CharacterItemType& c, AttrValuesType& v) { c.SelectionDist = v.Float(); }, nullptr,
     [](ObjectItemType& t, AttrValuesType& v) { t.SelectionDist = v.Float(); },
     [](ItemItemType& i, AttrValuesType& v) { i.SelectionDist = v.Float(); }},
    {"EVENTNEARDIST",
     [](CharacterItemType& c, AttrValuesType& v) { c.EventNearDist = v.Float(); }, nullptr,
     [](ObjectItemType& t, AttrValuesType& v) { t.EventNearDist = v.Float(); },
     [](ItemItemType& i, AttrValuesType& v) { i.EventNearDist = v.Float(); }},
    {"EVENTFARDIST",
     [](CharacterItemType& c, AttrValuesType& v) { c.EventFarDist = v.Float(); }, nullptr,
     [](ObjectItemType& t, AttrValuesType& v) { t.EventFarDist = v.Float(); },
     [](ItemItemType& i, AttrValuesType& v) { i.EventFarDist = v.Float(); }},
    {"DISTSCALEMODE",
     [](CharacterItemType& c, AttrValuesType& v) { c.DistScaleMode = v.Byte(); }, nullptr,
     [](ObjectItemType& t, AttrValuesType& v) { t.DistScaleMode = v.Byte(); },
     [](ItemItemType& i, AttrValuesType& v) { i.DistScaleMode = v.Byte(); }},
    {"CLIPDIST", [](CharacterItemType& c, AttrValuesType& v) { c.ClipDist = v.Float(); }, nullptr, nullptr, nullptr},
    {"JUMPFACTOR",
     [](CharacterItemType& c, AttrValuesType& v) { c.JumpFactor[0] = v.Float(); c.JumpFactor[1] = v.Float(); },
     nullptr, nullptr, nullptr},
    {"SCALE",
     [](CharacterItemType& c, AttrValuesType& v) { c.Scale = c.ScaleTarget = v.Float(); c.ScaleRate = 0; },
     nullptr, nullptr, nullptr},
    {"ANIMATIONFACTOR",
     [](CharacterItemType& c, AttrValuesType& v) {
         c.AnimationFactor = c.AnimationFactorTarget = v.Float();
         c.AnimationFactorRate = 0;
     },
     nullptr, nullptr, nullptr},
    {"MOVEFACTOR",
     [](CharacterItemType& c, AttrValuesType& v) {
         c.MoveFactor = c.MoveFactorTarget = v.Float();
         c.MoveFactorRate = 0;
     },
     nullptr, nullptr, nullptr},
    {"GRAVITYFACTOR",
     [](CharacterItemType& c, AttrValuesType& v) { c.GravityFactor = v.Float(); }, nullptr,
     [](ObjectItemType& t, AttrValuesType& v) { t.GravityFactor = v.Float(); }, nullptr},
    {"BLOWFACTOR", [](CharacterItemType& c, AttrValuesType& v) { c.BlowFactor = v.Float(); }, nullptr, nullptr,
     nullptr},
    {"WATERREFLECTION",
     [](CharacterItemType& c, AttrValuesType& v) { c.InReflection = v.Switch(); }, nullptr,
     [](ObjectItemType& t, AttrValuesType& v) { t.WaterReflection = v.Switch(); }, nullptr},
    {"HEALTHMAX",
     [](CharacterItemType& c, AttrValuesType& v) { c.HealthMax = c.Health = v.Float(); }, nullptr,
     [](ObjectItemType& t, AttrValuesType& v) { t.HealthMax = v.Float(); }, nullptr},
    {"HEALTHARMOR", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.HealthArmor = v.Float(); },
     nullptr},
    {"DESCSHOW", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.DescShow = v.NonZero(); }, nullptr},
    {"DESCCOLOR", nullptr, nullptr, DescColor, nullptr},
    {"LIGHT", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.LightingOn = v.Switch(); }, nullptr},
    {"WORK", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.Work = v.Switch(); }, nullptr},
    {"THROWFACTOR", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.ThrowFactor = v.Float(); },
     nullptr},
    {"COLLISION", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.Collision = v.Switch(); },
     nullptr},
    {"DIFFUSEALPHA", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.DiffuseAlpha = v.Switch(); },
     nullptr},
    {"SOUNDSTEP", nullptr, nullptr,
     [](ObjectItemType& t, AttrValuesType& v) { t.SoundStep = Sound.FindSound(FXBank, v.Text(), /*exact=*/true); },
     nullptr},
    {"CASTSHADOW", nullptr, nullptr, CastShadow, nullptr},
    {"DEEPLIMIT", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.DeepLimit = v.Float(); }, nullptr},
    {"VIEWHEIGHT", nullptr, nullptr,
     [](ObjectItemType& t, AttrValuesType& v) { t.InsideCameraDistance = v.Float(); }, nullptr},
    {"CLIPLAYER", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.ClipLayer = v.Int(); }, nullptr},
    {"BUFFERZ", nullptr, nullptr, BufferZ, nullptr},
    {"LIGHTMODE", nullptr, nullptr, LightMode, nullptr},
    {"STRATEGYMODE", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.StrategyMode = v.Switch(); },
     nullptr},
    {"ALWAYSVISIBLE", nullptr, nullptr,
     [](ObjectItemType& t, AttrValuesType& v) { t.AlwaysVisible = v.Switch(); }, nullptr},
    {"ALWAYSRENDER", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.AlwaysRender = v.Switch(); },
     nullptr},
    {"OVERBURN", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.Overburn = v.Switch(); }, nullptr},
    {"DEEPCOLOR", nullptr, nullptr, DeepColor, nullptr},
    {"MOVEMODE", nullptr, nullptr, [](ObjectItemType& t, AttrValuesType& v) { t.MoveMode = v.Byte(); }, nullptr},
    {"MOVESOUND", nullptr, nullptr, MoveSounds, nullptr},
    {"SELECTION2D", nullptr, nullptr, nullptr,
     [](ItemItemType& i, AttrValuesType& v) { i.Selection2D = v.Switch(); }},
};
// clang-format on

void ApplyAttr(const std::string& keyword, const HeaderTargetType& target) {
    for (const AttrRowType& row : AttrTable) {
        if (keyword != row.Keyword) continue;
        AttrValuesType values{target.Object, target.MeshEdits};
        if (target.Character && row.Character) row.Character(*target.Character, values);
        if (target.Animal && row.Animal) row.Animal(*target.Animal, values);
        if (target.Object && row.Object) row.Object(*target.Object, values);
        if (target.Item && row.Item) row.Item(*target.Item, values);
        return;  // a line matches one keyword only
    }
}

// "name, count, flag, equipped": a starting item of the first item type of that name.
void AddStartItem(CharacterItemType& c, const std::string& name) {
    ScriptItemType item;
    item.Count = LeadingTextToInt(NextToken());
    item.Flag = LeadingTextToInt(NextToken()) > 0 ? 1 : 0;
    item.Equipped = LeadingTextToInt(NextToken()) > 0 ? 1 : 0;
    for (size_t row = 0; row < GroundItemList.size(); ++row) {
        if (UpperCase(Trim(GroundItemList[row].Name)) != name) continue;
        item.Item = int32_t(row);
        c.StartItems.push_back(item);
        return;
    }
}

// The word of a token after a code prefix ("#258#LIGHT" reads "LIGHT").
std::string WordAfterPrefix(const std::string& token) {
    if (token.size() > CodePrefixLength && token[0] == '#' && token[CodePrefixLength - 1] == '#')
        return token.substr(CodePrefixLength);
    return token;
}

}  // namespace

void RunHeaderPass(const ScriptDataType& lines, const HeaderTargetType& target) {
    if (target.Character) target.Character->StartItems.clear();  // rebuilt from the whole header
    int32_t section = NoSection;
    for (const std::string& line : lines) {
        if (line.starts_with("//")) continue;
        if (target.Object && !line.empty() && line[0] == '@') return;
        SetTokenLine(line);
        const std::string token = NextToken(/*upperCase=*/true);
        if (token.empty()) continue;
        const int32_t code = ScriptCommandCode(token);
        if (code == CommandAttr || code == CommandData || code == CommandText || code == CommandItem) {
            section = code;
            continue;
        }
        const bool objectLight = code == CommandLight && target.Object && section == CommandAttr;
        if (code != 0 && !objectLight) return;
        const std::string word = WordAfterPrefix(token);
        switch (section) {
        case CommandAttr:
            ApplyAttr(word, target);
            break;
        case CommandData:
            if (target.Vars)
                AddScriptVar(*target.Vars, {word, 0, LeadingTextToFloat(NextToken()), ""},
                             target.NewNamesOnly);
            break;
        case CommandText:
            if (target.Vars) AddScriptVar(*target.Vars, {word, 1, 0, NextToken()}, target.NewNamesOnly);
            break;
        case CommandItem:
            if (target.Character) AddStartItem(*target.Character, word);
            break;
        default:
            break;
        }
    }
}
