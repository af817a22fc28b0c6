// The interface commands: messages with their voices, the time of day and the clock, the GPS
// pointer, the script menu and its load, save and best-score lists, the five switches, the 2D
// menu of pictures, the mouse cursor and the mouse-look speed. They only set the state that
// the player controller, the game tick and the renderer act on.
#include <algorithm>
#include <string>

#include "audio/UnitVoices.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitSaveSlots.h"
#include "graphics/UnitMesh.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "render/UnitRender.h"
#include "render/UnitShadowPass.h"
#include "render/UnitText.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"

namespace {

// ---- Messages ----------------------------------------------------------------------------

constexpr uint8_t MessageColour = 1, DescriptionColour = 2;
constexpr size_t MaxMessageLength = 255;

// The voice is named after the script that runs the line; in a conversation after the
// partner's character type, as its spoken lines are.
std::string_view VoiceScriptName(const ScriptRun& run) {
    if (!run.InTalk) return run.ScriptName;
    const int32_t placed = OwnerRow(run, OwnerCharacter);
    if (placed < 0) return run.ScriptName;
    const int32_t character = MapCharacterList[size_t(placed)].Character;
    if (character < 0 || character >= static_cast<int32_t>(CharacterList.size())) return run.ScriptName;
    return CharacterList[size_t(character)].ScriptName;
}

// The line's words go to the message area and its numbered voice plays.
void ShowMessage(ScriptRun& run, uint8_t colour) {
    const std::string_view line = ArgTail(run, 1);
    AddMessageLine(std::string(SpokenText(line).substr(0, MaxMessageLength)), colour);
    PlayScriptVoice(VoiceScriptName(run), VoiceNumber(line), /*fallback=*/true);
}
void CmdMessage(ScriptRun& run) { ShowMessage(run, MessageColour); }
void CmdDesc(ScriptRun& run) { ShowMessage(run, DescriptionColour); }

// ---- Time --------------------------------------------------------------------------------

constexpr float NormalClockSpeed = 0.04f;

// Hours outside 0..24 give midnight. Every placed object's cast shadow is built again for
// the new light.
void CmdTime(ScriptRun& run) {
    float hours = ArgNumber(run, 1);
    if (hours < 0 || hours > 24) hours = 0;
    SetTimeOfDay(/*force=*/true, hours);
    UpdateSceneLight();
    for (size_t row = 0; row < MapObjectList.size(); ++row) {
        ReleaseObjectVolumes(static_cast<int32_t>(row));
        MapObjectList[row].ShadowVolumeSize = 0;
        MapObjectList[row].ShadowVolumeData.clear();
        UpdateObjectShadow(static_cast<int32_t>(row));
    }
}

// The switch is a whole number (0.5 is no number and reads 0); the speed any number.
void CmdTimeRun(ScriptRun& run) {
    const int32_t on = ArgInt(run, 1);
    const float speed = ArgNumber(run, 2);
    SystemSettings.TIMEFLOW = on > 0 && speed > 0;
    TimeRunSpeed = SystemSettings.TIMEFLOW ? speed * NormalClockSpeed : NormalClockSpeed;
}

// ---- GPS ---------------------------------------------------------------------------------

constexpr uint8_t GpsNothing = 0, GpsCharacter = 1, GpsAnimal = 2, GpsObject = 3, GpsItem = 4, GpsPoint = GpsPointKind;
constexpr float GpsClearedDistance = 100000.0f;

void ClearGps() {
    GpsPanel.Target = -1;
    GpsPanel.Shown = false;
    GpsPanel.Label.clear();
    GpsPanel.Distance = GpsClearedDistance;
}

// The placements of one catalogue row, for the search: how many, whether a row is a
// placement of the type, and where it stands.
struct GpsSearchType {
    int32_t Rows = 0;
    bool (*IsOfType)(int32_t row, int32_t type) = nullptr;
    Vector3Type (*PointOf)(int32_t row) = nullptr;
};
Vector3Type ObjectPoint(int32_t row) {
    const MapObjectItemType& o = MapObjectList[size_t(row)];
    return Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
}
Vector3Type ItemPoint(int32_t row) {
    const MapItemItemType& i = MapItemList[size_t(row)];
    return Vector3(i.Position.x, i.Position.y + i.HeightOffset, i.Position.z);
}
GpsSearchType GpsSearch(uint8_t kind) {
    switch (kind) {
    case GpsCharacter:
        return {static_cast<int32_t>(MapCharacterList.size()),
                [](int32_t row, int32_t type) { return MapCharacterList[size_t(row)].Character == type; },
                PlacedCharacterPosition};
    case GpsAnimal:
        return {static_cast<int32_t>(MapAnimalList.size()),
                [](int32_t row, int32_t type) { return MapAnimalList[size_t(row)].Animal == type; },
                [](int32_t row) { return MapAnimalList[size_t(row)].Pose.Position; }};
    case GpsObject:
        return {static_cast<int32_t>(MapObjectList.size()),
                [](int32_t row, int32_t type) { return MapObjectList[size_t(row)].ObjectType == type; },
                ObjectPoint};
    default:
        return {static_cast<int32_t>(MapItemList.size()),
                [](int32_t row, int32_t type) { return MapItemList[size_t(row)].Item == type; }, ItemPoint};
    }
}
int32_t GpsTypeByName(uint8_t kind, std::string_view name) {
    switch (kind) {
    case GpsCharacter: return FindCharacterByName(name);
    case GpsAnimal: return FindAnimalTypeByName(name);
    case GpsObject: return FindObjectTypeByName(name);
    default: return FindItemTypeByName(name);
    }
}
constexpr uint8_t OwnerKindOfGps(uint8_t kind) {
    return kind == GpsCharacter ? OwnerCharacter : kind == GpsAnimal ? OwnerAnimal : kind == GpsObject ? OwnerObject : OwnerItem;
}

void TakeGpsTarget(int32_t row, float distance, std::string_view label) {
    GpsPanel.Target = row;
    GpsPanel.Shown = true;
    GpsPanel.Distance = distance;
    GpsPanel.Label = std::string(label);
}

// Characters: the first placement of the type (with keep: the first no farther than the
// target kept). Animals, objects and items: the nearest qualifying placement, a tie keeping
// the earlier row. The owner's own row is passed over, except by a conversation, whose
// partner may point at itself.
void GpsFindRow(ScriptRun& run, uint8_t kind, bool keep) {
    const int32_t type = GpsTypeByName(kind, ArgUpper(run, 3));
    if (type < 0) return;
    const GpsSearchType search = GpsSearch(kind);
    const int32_t own = run.InTalk ? -1 : OwnerRow(run, OwnerKindOfGps(kind));
    int32_t best = -1;
    float bestDistance = 0;
    for (int32_t row = 0; row < search.Rows; ++row) {
        if (row == own || !search.IsOfType(row, type)) continue;
        const float d = VectorLength(VectorSubtract(run.OwnerPosition, search.PointOf(row)));
        if (keep && d > GpsPanel.Distance) continue;
        if (best < 0 || d < bestDistance) {
            best = row;
            bestDistance = d;
        }
        if (kind == GpsCharacter) break;
    }
    if (best >= 0) TakeGpsTarget(best, bestDistance, ArgTail(run, 4));
}

void CmdGps(ScriptRun& run) {
    const bool keep = ArgInt(run, 1) > 0;
    const uint8_t kind = static_cast<uint8_t>(ArgInt(run, 2) & 0xFF);
    GpsPanel.TargetKind = kind;
    if (!keep || kind == GpsNothing) ClearGps();
    if (kind >= GpsCharacter && kind <= GpsItem) {
        GpsFindRow(run, kind, keep);
    } else if (kind == GpsPoint) {
        const Vector3Type p = Vector3(ArgNumber(run, 3), ArgNumber(run, 4), ArgNumber(run, 5));
        const float d = VectorLength(VectorSubtract(run.OwnerPosition, p));
        if (keep && d > GpsPanel.Distance) return;
        GpsPanel.Position = p;
        GpsPanel.Shown = true;
        GpsPanel.Distance = d;
        GpsPanel.Label = std::string(ArgTail(run, 6));
    }
    SetGpsArrow();
}

// ---- The script menu ---------------------------------------------------------------------

constexpr uint8_t FreeLookMode = 6;  // the strategy view's free look

// A panel or a conversation holds the screen: the menu commands wait.
bool PanelOrTalkOpen() {
    return PlayerPanels.InventoryShown || PlayerPanels.StatisticsShown || PlayerPanels.QuestShown ||
           PlayerPanels.ExchangeShown || TalkState.Partner >= 0;
}
void ClosePanelsForMenu() {
    PlayerPanels.InventoryShown = PlayerPanels.StatisticsShown = PlayerPanels.QuestShown = false;
    ClearItemInHand();
    LastThumbnailSlot = -1;
}
// n = 0 toggles, n > 0 sets, n < 0 clears.
bool SwitchByCount(bool value, int32_t n) { return n == 0 ? !value : n > 0; }

void CmdMenu(ScriptRun& run) {
    if (PanelOrTalkOpen()) return;
    ScriptMenuShown = SwitchByCount(ScriptMenuShown, ArgInt(run, 1));
    const bool resetStates = !ArgEmpty(run, 2);
    if (ScriptMenuShown) {
        ClosePanelsForMenu();
        if (resetStates) ResetRenderStates();
        RunGlobalEvent(GlobalEventMenuOn);
    } else {
        ScriptMenuLoadList = ScriptMenuSaveList = ScriptMenuTopsList = false;
        RunGlobalEvent(GlobalEventMenuOff);
    }
    // The click that led here is used up.
    MouseButton = 0;
    MouseClickCount = 0;
    ClickConsumed = true;
}

// The three lists of the script menu: which switch allows each and which flag shows it.
struct MenuListType {
    bool* Allowed;
    bool* Shown;
};
const MenuListType MenuLists[3] = {
    {&LoadEnabled, &ScriptMenuLoadList},
    {&SaveEnabled, &ScriptMenuSaveList},
    {&TopsEnabled, &ScriptMenuTopsList},
};
constexpr int32_t MenuLoadList = 0, MenuSaveList = 1, MenuTopsList = 2;

// A new best score: the value of the global variable argument 2 names, else argument 2
// when it is wholly a number; the player types the name into the row it takes.
void EnterScriptScore(ScriptRun& run) {
    const ScriptDialogVarType* var = FindGlobalVarByName(ArgUpper(run, 2));
    const float score = var ? var->Value : ScriptNumber(ArgText(run, 2), /*strict=*/true);
    const int32_t row = EnterTopScore(score);
    if (row >= 0) SelectedSaveSlot = row;
}

void ShowMenuList(ScriptRun& run, int32_t list) {
    const MenuListType& l = MenuLists[list];
    if (!*l.Allowed || PanelOrTalkOpen()) return;
    if (!ScriptMenuShown && CameraLookMode == FreeLookMode) return;
    *l.Shown = SwitchByCount(*l.Shown, ArgInt(run, 1));
    for (int32_t other = 0; other < 3; ++other)
        if (other != list) *MenuLists[other].Shown = false;
    if (*l.Shown) {
        ScriptMenuShown = true;
        ClosePanelsForMenu();
        if (list == MenuTopsList) {
            SelectedSaveSlot = -1;
            EnterScriptScore(run);
        }
    }
    MouseButton = 0;
}
void CmdMenuLoad(ScriptRun& run) { ShowMenuList(run, MenuLoadList); }
void CmdMenuSave(ScriptRun& run) { ShowMenuList(run, MenuSaveList); }
void CmdMenuTops(ScriptRun& run) { ShowMenuList(run, MenuTopsList); }

// ---- The five switches -------------------------------------------------------------------

template <bool* Switch> void CmdSwitch(ScriptRun& run) { *Switch = ArgInt(run, 1) > 0; }

// ---- The 2D menu -------------------------------------------------------------------------

constexpr uint32_t Menu2DDefaultBack = 0xFF000000u;

// Set 0 always means the set shown.
int32_t ShownRelativeSet(int32_t set) { return Menu2DSet == 1 ? 1 - set : set; }

void CmdMenu2DClear(ScriptRun& run) {
    const int32_t n = ArgInt(run, 1);
    if (n < 0) {
        for (int32_t set = 0; set < 2; ++set) {
            Menu2DItems[set].clear();
            Mesh.ClearScreenQuads(set);
        }
    } else if (n <= 1) {
        const int32_t set = ShownRelativeSet(n);
        Menu2DItems[set].clear();
        Mesh.ClearScreenQuads(set);
    }
    Menu2DUpload[0] = Menu2DUpload[1] = true;
    Menu2DShown = false;
    Menu2DBackColor = Menu2DDefaultBack;
}

void CmdMenu2DBack(ScriptRun& run) {
    Menu2DShown = !ArgEmpty(run, 1);
    if (Menu2DShown) Menu2DBackColor = ArgColour(run, 1);
}

// Set, picture, left, top, right, bottom, x, y, colour, procedure, text x, text y,
// variable, text colour, text scale, alignment, number format, live, caret.
void CmdMenu2DAdd(ScriptRun& run) {
    int32_t set = ArgInt(run, 1);
    if (set < 0 || set > 1) return;
    const std::string picture(ArgUpper(run, 2));
    if (!picture.empty() && !IsPlainFileName(picture)) return;  // a picture stays in its folders
    set = ShownRelativeSet(set);
    ShowMenuItemType item;
    item.Picture = picture;
    item.Left = ArgNumber(run, 3);
    item.Top = ArgNumber(run, 4);
    item.Right = ArgNumberOrVar(run, 5);  // a variable can size the part shown (a bar)
    item.Bottom = ArgNumber(run, 6);
    item.X = ArgNumber(run, 7) + Menu2DOffsets[0];
    item.Y = ArgNumber(run, 8) + Menu2DOffsets[1];
    item.Color = ArgColour(run, 9);
    item.Procedure = std::string(ArgUpper(run, 10));
    const int32_t texture = Mesh.FindTexture("", item.Picture);
    Mesh.AddScreenQuad(
        set, texture,
        {.Source = {TruncToInt32(item.Left), TruncToInt32(item.Top), TruncToInt32(item.Right),
                    TruncToInt32(item.Bottom)},
         .X = item.X,
         .Y = item.Y,
         .Colour = item.Color});
    Menu2DUpload[0] = Menu2DUpload[1] = true;
    item.TextX = ArgNumber(run, 11) + Menu2DOffsets[0];
    item.TextY = ArgNumber(run, 12) + Menu2DOffsets[1];
    item.Variable = -1;
    if (!ArgEmpty(run, 13)) {
        const int32_t row = FindGlobalVar(ArgUpper(run, 13));
        if (row >= 0) {
            item.Variable = row;
            item.Number = GlobalVars[size_t(row)].Value;
            item.Text = GlobalVars[size_t(row)].Text;
        }
    }
    item.Colour = ArgColour(run, 14);
    item.Scale = ArgNumber(run, 15);
    item.Align = ArgEmpty(run, 16) ? uint8_t(1) : static_cast<uint8_t>(ArgInt(run, 16) & 0xFF);
    item.Format = ArgInt(run, 17);
    item.Live = ArgInt(run, 18) > 0;
    item.Caret = ArgInt(run, 19) > 0;
    Menu2DItems[set].push_back(std::move(item));
}

// A fade under way keeps the fraction it has done.
void CmdMenu2DFlip(ScriptRun& run) {
    if (ArgEmpty(run, 1)) {
        Menu2DSet = static_cast<uint8_t>(1 - Menu2DSet);
        return;
    }
    Menu2DFading = true;
    if (Menu2DFadeDuration == 0) Menu2DFadeDuration = 1.0f;
    const float done = Menu2DFadeTime / Menu2DFadeDuration;
    Menu2DFadeDuration = ArgNumber(run, 1);
    Menu2DFadeTime = done * Menu2DFadeDuration;
}

// The anchors of MENU2D_OFFSET: the share of the last pixel column and row added to x and
// y, in halves (0 none, 1 the middle, 2 the last).
struct AnchorType {
    uint8_t X, Y;
};
constexpr AnchorType Anchors[9] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}};
int32_t AnchorShift(uint8_t halves, int32_t size) {
    return halves == 0 ? 0 : halves == 1 ? size / 2 : size - 1;
}
// The number as written (fractions kept) plus the anchor's shift in whole pixels.
float AnchoredOffset(float value, uint8_t halves, int32_t size) { return value + float(AnchorShift(halves, size)); }
void CmdMenu2DOffset(ScriptRun& run) {
    const uint8_t anchor = static_cast<uint8_t>(ArgInt(run, 3) & 0xFF);
    const AnchorType a = anchor < 9 ? Anchors[anchor] : Anchors[0];
    Menu2DOffsets[0] = AnchoredOffset(ArgNumber(run, 1), a.X, ScreenWidth);
    Menu2DOffsets[1] = AnchoredOffset(ArgNumber(run, 2), a.Y, ScreenHeight);
}

// ---- Cursor and mouse --------------------------------------------------------------------

// The start-up cursor, the menu folder's "Cursor", is the one shown over 2D-menu entries.
void CmdCursor(ScriptRun& run) {
    const std::string name(ArgText(run, 1));
    if (!name.empty() && !IsPlainFileName(name)) return;
    CursorPicture = name.empty() ? CursorOverPicture : Mesh.FindTexture("Menu", name);
    CursorLocked = ArgInt(run, 2) > 0;
}

constexpr float MinMouseSpeed = 0.5f, MaxMouseSpeed = 2.0f;
void CmdMouseSpeed(ScriptRun& run) {
    MouseLookSpeed = std::clamp(ArgNumberOrVarElseOne(run, 1), MinMouseSpeed, MaxMouseSpeed);
    if (ArgNumberOrVar(run, 2) < 0) MouseLookSpeed = -MouseLookSpeed;  // the tilt is inverted
}

const ScriptCommandEntry InterfaceEntries[] = {
    {ScriptCode("MESSAGE"), CmdMessage},
    {ScriptCode("DESC"), CmdDesc},
    {ScriptCode("TIME"), CmdTime},
    {ScriptCode("TIMERUN"), CmdTimeRun},
    {ScriptCode("GPS"), CmdGps},
    {ScriptCode("MENU"), CmdMenu},
    {ScriptCode("MENU_LOAD"), CmdMenuLoad},
    {ScriptCode("MENU_SAVE"), CmdMenuSave},
    {ScriptCode("MENU_TOPS"), CmdMenuTops},
    {ScriptCode("FATIGUE"), CmdSwitch<&FatigueEnabled>},
    {ScriptCode("HUNGER"), CmdSwitch<&HungerEnabled>},
    {ScriptCode("LOAD_ENABLED"), CmdSwitch<&LoadEnabled>},
    {ScriptCode("SAVE_ENABLED"), CmdSwitch<&SaveEnabled>},
    {ScriptCode("TOPS_ENABLED"), CmdSwitch<&TopsEnabled>},
    {ScriptCode("MENU2D_CLEAR"), CmdMenu2DClear},
    {ScriptCode("MENU2D_BACK"), CmdMenu2DBack},
    {ScriptCode("MENU2D_ADD"), CmdMenu2DAdd},
    {ScriptCode("MENU2D_FLIP"), CmdMenu2DFlip},
    {ScriptCode("MENU2D_OFFSET"), CmdMenu2DOffset},
    {ScriptCode("CURSOR"), CmdCursor},
    {ScriptCode("MOUSE_SPEED"), CmdMouseSpeed},
};

}  // namespace

extern constinit const ScriptFamilyType InterfaceCommands = InterfaceEntries;
