// The controller's interface phases: the mouse walk, camera-only frames, the panel and
// menu keys, the guide's arrival, the one open panel, and the picks of the 2D and 3D menus
// and of the strategy view. Clicks are hit-tested against what the renderer draws: the
// panels' grids from render/UnitPanelLayout.h, the quest log's lines from its drawing.
#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitRowWatch.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "game/UnitAmbient.h"
#include "game/UnitNarration.h"
#include "game/UnitPlayer_local.h"
#include "render/UnitHud.h"
#include "render/UnitPanelLayout.h"
#include "render/UnitQuestLog.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "world/UnitCameraControl.h"
#include "world/UnitEffects.h"
#include "world/UnitEventHooks.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"
#include "world/UnitInventoryUse.h"
#include "world/UnitPicking.h"

namespace {

constexpr float ScrollTrackSpan = float(ScrollBoxBottom - ScrollBoxTop);  // 427

bool ValidObject(int32_t row) { return row >= 0 && row < int32_t(MapObjectList.size()); }
bool ValidObjectType(int32_t row) { return row >= 0 && row < int32_t(GroundObjectList.size()); }

// Free for a panel key: the panels other than the key's own (nullptr: a key of none) closed,
// no script menu, no exchange, no conversation.
bool FreeFor(const bool* own) {
    for (const bool* panel : {&PlayerPanels.InventoryShown, &PlayerPanels.StatisticsShown, &PlayerPanels.QuestShown})
        if (panel != own && *panel) return false;
    return !ScriptMenuShown && !PlayerPanels.ExchangeShown && !ConversationRunning();
}

bool PlayerStanding() {
    return PlayerPose.Action <= ActionStandC ||
           ActionBetween(PlayerPose.Action, ActionStandWeapon, LastStandWeaponAction);
}

// A panel key's toggle: opening one of the three closes the other two and lets go of the
// item in hand; every toggle takes the click.
void TogglePanel(bool& panel) {
    panel = !panel;
    MouseButton = 0;
    if (!panel) return;
    for (bool* other :
         {&PlayerPanels.InventoryShown, &PlayerPanels.StatisticsShown, &PlayerPanels.QuestShown})
        if (other != &panel) *other = false;
    ClearItemInHand();
}

void CloseFourPanels() {
    PlayerPanels.InventoryShown = PlayerPanels.ExchangeShown = PlayerPanels.StatisticsShown =
        PlayerPanels.QuestShown = false;
    ClearItemInHand();
}

// The position along a scroll track from top to bottom, 0..1; -1 when the track has no
// length (nothing to scroll).
float TrackShare(float y, float top, float bottom) {
    if (bottom == top) return -1;
    return std::clamp((y - top) / (bottom - top), 0.0f, 1.0f);
}

// The scroll of a bar with `hidden` rows beyond the shown ones and `shown` rows in view:
// the thumb's track leaves half the thumb at each end.
int32_t DraggedScroll(int32_t hidden, float shown, int32_t y) {
    const float f = shown / (shown + float(hidden));
    const float top = float(ScrollBoxTop) + ScrollTrackSpan * 0.5f * f;
    const float bottom = float(ScrollBoxBottom) - ScrollTrackSpan * 0.5f * f;
    const float t = TrackShare(float(y), top, bottom);
    if (t < 0) return -1;
    return std::max(0, std::min(TruncFloat(float(hidden) * t), hidden));
}

// ---- The panels ---------------------------------------------------------------------------


void DragInventoryScroll(const CharacterItemType& player, int32_t y) {
    const int32_t rows = int32_t(player.Inventory.size());
    const int32_t hidden = std::max(0, (rows - 1) / PanelColumns - PanelRows + 1);
    const int32_t scroll = DraggedScroll(hidden, float(PanelRows), y);
    if (scroll >= 0) PlayerPanels.InventoryScroll = PanelColumns * scroll;
}

void RunInventoryPanel() {
    CharacterItemType* player = PlayerRecord();
    if (MouseButton == 1 && PlayerPanels.InventoryMode == 0) {
        const PanesPointType at = PanesPointOfScreen(MouseX, MouseY);  // the panes are drawn scaled
        if (InScrollBox(at.X, at.Y)) {
            if (player) DragInventoryScroll(*player, at.Y);
        } else {
            MouseButton = 0;
            const int32_t cell = GridCellAt(at.X, at.Y, PanelGridLeft, PanelGridTop, OwnSlotPitch);
            if (cell >= 0) PlayerPanels.InventorySelected = cell + PlayerPanels.InventoryScroll;
        }
    }
    if (!TakePress(KeySpace)) return;  // once a press, as in the exchange
    if (PlayerPanels.InventoryMode == 0) {
        UseCharacterItem(PlayerCharacter, PlayerPanels.InventorySelected);
        return;
    }
    // The item held ready goes back.
    if (player && PlayerPanels.InventoryShownItem >= 0 &&
        PlayerPanels.InventoryShownItem < int32_t(player->Inventory.size()))
        RunItemEvent(player->Inventory[size_t(PlayerPanels.InventoryShownItem)].Item, ItemEventUseBack,
                     /*ownerIndex=*/-1);
    ClearItemInHand();
}

// One unit of the partner's selected row moves to the player; nothing is paid. A partner
// who is the player's own character gives the unit to the first row of its item, which
// always exists, so no row is added to the inventory being read.
void TakeFromPartner() {
    CharacterItemType* partner = TradePartnerRecord();
    CharacterItemType* player = PlayerRecord();
    if (!partner || !player) return;
    if (PlayerPanels.ExchangeSelected < 0 ||
        PlayerPanels.ExchangeSelected >= int32_t(partner->Inventory.size()))
        return;
    const int32_t item = partner->Inventory[size_t(PlayerPanels.ExchangeSelected)].Item;
    auto own = std::find_if(player->Inventory.begin(), player->Inventory.end(),
                            [item](const InventoryItemType& row) { return row.Item == item; });
    if (own == player->Inventory.end()) {
        InventoryItemType row;
        row.Item = item;
        row.Count = 0;
        row.InUse = false;
        row.Flag = 1;
        player->Inventory.push_back(row);
        own = player->Inventory.end() - 1;
    }
    own->Count = AddSaturated(own->Count, 1);
    InventoryItemType& theirs = partner->Inventory[size_t(PlayerPanels.ExchangeSelected)];
    theirs.Count = SubtractSaturated(theirs.Count, 1);
    if (theirs.Count <= 0) EraseInventoryRow(partner->Inventory, PlayerPanels.ExchangeSelected);
}

void RunExchangePanel() {
    if (MouseButton == 1) {
        MouseButton = 0;
        const PanesPointType at = PanesPointOfScreen(MouseX, MouseY);  // the panes are drawn scaled
        const int32_t own = GridCellAt(at.X, at.Y, PanelGridLeft, PanelGridTop, OwnSlotPitch);
        const int32_t theirs = GridCellAt(at.X, at.Y, PartnerGridLeft(), PanelGridTop, PartnerSlotPitch);
        if (own >= 0) {
            PlayerPanels.InventorySelected = own + PlayerPanels.InventoryScroll;
            PlayerPanels.ExchangeSelected = -1;
        } else if (theirs >= 0) {
            PlayerPanels.ExchangeSelected = theirs + PlayerPanels.ExchangeScroll;
            PlayerPanels.InventorySelected = -1;
        }
    }
    // One unit a press of Space: holding it (the keyboard's auto-repeat marks it again
    // and again) takes no more.
    if (TakePress(KeySpace)) TakeFromPartner();
}

void RunStatisticsPanel() {
    if (MouseButton != 1) return;
    if (!InScrollBox(MouseX, MouseY)) {
        MouseButton = 0;
        return;
    }
    const CharacterItemType* player = PlayerRecord();
    if (!player) return;
    const int32_t hidden = StatisticsRowCount(*player) - StatisticsRowsVisible;
    const int32_t scroll = DraggedScroll(hidden, float(PanelRows), MouseY);
    if (scroll >= 0) PlayerPanels.StatisticsScroll = scroll;
}

// A click on the quest log: the scroll bar, or a line as drawn. A line with a command runs
// it, then closes the log; any other quest line folds or unfolds its quest.
void RunQuestPanel() {
    if (MouseButton != 1) return;
    const int32_t x0 = QuestPanelLeft(), y0 = QuestPanelTop();
    const int32_t x = MouseX, y = MouseY;
    const int32_t length = int32_t(QuestLogText.size());
    if (x >= x0 + QuestScrollLeft && x <= x0 + QuestScrollRight && y >= y0 + QuestScrollTop &&
        y <= y0 + QuestScrollBottom) {
        const int32_t hidden = length + 1 - QuestLogVisibleLines;
        PlayerPanels.QuestLogScroll = 0;
        if (hidden > 0) {
            const float f = float(QuestLogVisibleLines) / float(length);
            const float span = float(QuestScrollBottom - QuestScrollTop);
            const float t = TrackShare(float(y - y0), float(QuestScrollTop) + span * 0.5f * f,
                                       float(QuestScrollBottom) - span * 0.5f * f);
            if (t >= 0)
                PlayerPanels.QuestLogScroll = std::max(0, std::min(TruncFloat(float(hidden) * t), hidden));
        }
        return;
    }
    MouseButton = 0;
    ReleaseKey(KeyMouseLeft);
    const int32_t line = QuestLogLineAt(x, y);
    if (line < 0 || QuestLogText[size_t(line)].Quest < 0) return;
    const QuestTextLineType picked = QuestLogText[size_t(line)];
    if (picked.Quest >= int32_t(QuestList.size())) return;
    GroundQuestType& quest = QuestList[size_t(picked.Quest)];
    if (picked.Info >= 0 && picked.Info < int32_t(quest.Infos.size()) &&
        !quest.Infos[size_t(picked.Info)].Command.empty()) {
        const std::string command = quest.Infos[size_t(picked.Info)].Command;
        RunCommandLine(command, OwnerCharacter, PlayerInstance);  // with the log still open
        PlayerPanels.QuestShown = false;
    } else {
        quest.ListInfos = quest.ListInfos ? 0 : 1;
    }
    BuildQuestLog();
    if (int32_t(QuestLogText.size()) - QuestLogVisibleLines + 1 <= 0) PlayerPanels.QuestLogScroll = 0;
}

// ---- Picks ---------------------------------------------------------------------------------

void TakePanelClick() {
    MouseButton = 0;
    MouseClickCount = 0;
    ClickConsumed = true;
}

// The 2D menu shown: the entry under the cursor, and a click on an entry that names a
// procedure runs it. During the first 0.1 s of a cross-fade the incoming set answers;
// later in the fade nothing does.
void PickMenu2D() {
    if (Menu2DFadeTime >= 0.1f) return;
    const int32_t set = Menu2DFadeTime > 0 ? 1 - (Menu2DSet & 1) : (Menu2DSet & 1);
    bool hover = false;
    for (int32_t i = int32_t(Menu2DItems[set].size()) - 1; i >= 0; --i) {
        const ShowMenuItemType& item = Menu2DItems[set][size_t(i)];
        const float mx = float(MouseX), my = float(MouseY);
        if (mx < item.X || mx > item.X + (item.Right - item.Left) || my < item.Y ||
            my > item.Y + (item.Bottom - item.Top))
            continue;
        hover = true;
        if (MouseButton != 1 || item.Procedure.empty()) continue;
        const std::string name = item.Procedure;
        TakePanelClick();
        for (const GroundProcedureListType& p : ProcedureList) {
            if (p.Name != name) continue;
            RunScript("Procedure_" + p.Name, p.Script.Handle(), p.Vars.Handle(), "", 0, OwnerCharacter,
                      PlayerInstance);
            PlayerPointer.OverMenuEntry = 1;
            return;
        }
    }
    PlayerPointer.OverMenuEntry = hover ? 1 : 0;
    if (hover && MouseButton == 1) TakePanelClick();
}

// The 3D menu of a script menu: picks raise the menu events; a click stays for a shown
// slot list when no object (or none with a click handler) took it.
void PickMenu3D() {
    const bool listShown = ScriptMenuLoadList || ScriptMenuSaveList || ScriptMenuTopsList;
    auto clickRule = [listShown](bool handled) {
        if (!(listShown && !handled)) MouseButton = 0;
    };
    const bool click = MouseButton == 1;
    if (!SystemSettings.MENUMOUSEOVER && !click) return;
    const int32_t object = PickMenuObject();
    bool handled = false;
    if (ValidObject(object)) {
        const int32_t type = MapObjectList[size_t(object)].ObjectType;
        handled = ValidObjectType(type) && GroundObjectList[size_t(type)].EventLine[ObjectEventMenuClick] >= 0;
        RaisePlacedObjectEvent(object, click ? ObjectEventMenuClick : ObjectEventMenuOver);
    } else if (SystemSettings.MENUMOUSEOVER) {
        return;  // over nothing the hover mode does nothing, a click included
    }
    if (click) clickRule(handled);
}

// The strategy view: the three modifier keys go into the first three variables of the
// picked object's type.
void SetModifiers(int32_t object, bool shift, bool ctrl, bool alt) {
    if (!ValidObject(object)) return;
    const int32_t type = MapObjectList[size_t(object)].ObjectType;
    if (!ValidObjectType(type)) return;
    ScriptVarType& vars = *GroundObjectList[size_t(type)].Vars;
    const bool keys[3] = {shift, ctrl, alt};
    for (size_t k = 0; k < 3 && k < vars.size(); ++k) vars[k].Value = keys[k] ? 1.0f : 0.0f;
}

void ClickStrategyObject(int32_t object, bool shift, bool ctrl, bool alt) {
    SetModifiers(object, shift, ctrl, alt);
    RaisePlacedObjectEvent(object, MouseClickCount == 1 ? ObjectEventStrategyClick : ObjectEventStrategyDblClick);
}

void PickStrategy() {
    const bool shift = KeyHeld(KeyShift), ctrl = KeyHeld(KeyControl), alt = KeyHeld(KeyAlt);
    if (!SystemSettings.MENUSTRATEGYOVER) {
        if (MouseClickCount == 0) return;
        const int32_t object = PickStrategyObject();
        if (ValidObject(object)) ClickStrategyObject(object, shift, ctrl, alt);
        MouseButton = 0;
        MouseClickCount = 0;
        return;
    }
    const int32_t object = PickStrategyObject();
    if (!ValidObject(object)) {
        if (PlayerPointer.HoverObject != -1) {
            PlayerPointer.HoverObject = -1;
            RunGlobalEvent(GlobalEventStrategyNotOverObject);
        }
        return;
    }
    if (MouseClickCount != 0) {
        ClickStrategyObject(object, shift, ctrl, alt);
        MouseButton = 0;
        MouseClickCount = 0;
        return;
    }
    if (object == PlayerPointer.HoverObject && shift == PlayerPointer.HoverShift &&
        ctrl == PlayerPointer.HoverCtrl && alt == PlayerPointer.HoverAlt)
        return;
    SetModifiers(object, shift, ctrl, alt);
    PlayerPointer.HoverObject = object;
    PlayerPointer.HoverShift = shift;
    PlayerPointer.HoverCtrl = ctrl;
    PlayerPointer.HoverAlt = alt;
    RaisePlacedObjectEvent(object, ObjectEventStrategyOver);
}

// ---- The guide -----------------------------------------------------------------------------

bool GuideDue() {
    const SystemSettingsType& s = SystemSettings;
    if (!s.HELPENABLED) return false;
    // F1 calls the guide once a press: its auto-repeats would call it again and again.
    const bool asked = KeyHeld(KeyF1) && !KeyPressTaken[KeyF1];
    if (!asked && (HelpSuppressed || HelpCalled)) return false;
    return !PlayerPanels.InventoryShown && !PlayerPanels.StatisticsShown && !PlayerPanels.QuestShown && !ScriptMenuShown && HelpInstance >= 0 &&
           HelpInstance < int32_t(MapCharacterList.size()) && !ConversationRunning() && PlayerVehicle.MainObject < 0 &&
           PlayerCharacter == 0;
}

// The guide's arrival: it hovers in front of the player facing it, twenty-one smoke trails
// curl round it and "HelpBegin" sounds.
void CallGuide() {
    TakePress(KeyF1);
    CharacterInstanceType& guide = MapCharacterList[size_t(HelpInstance)];
    const int32_t character = HelpCharacter >= 0 ? HelpCharacter : guide.Character;
    if (character >= 0 && character < int32_t(CharacterList.size())) {
        CharacterList[size_t(character)].Visible = 1;
        CharacterList[size_t(character)].Enabled = 0;
    }
    Sound.StopMusic();
    HelpCalled = true;
    HelpGuiding = false;
    HelpTarget = Vector3Type{};

    PoseStateType& pose = guide.Pose;
    pose.Action = ActionTalk;
    pose.AnimationTime = 0;
    pose.Position = VectorAdd(PlayerPose.Position, PlayerPose.Forward);
    pose.Forward = VectorNegate(PlayerPose.Forward);
    HelpBaseHeight = PlayerPose.Position.y + 0.25f;
    HelpHeight = 12;
    pose.Position.y = HelpBaseHeight + HelpHeight;
    guide.CellX = GetCellX(pose.Position.x, pose.Position.z);
    guide.CellY = GetCellY(pose.Position.x, pose.Position.z);
    RebuildCharacterGrid();

    const Vector3Type up = VectorLength(pose.Up) > 0 ? pose.Up : Vector3(0, 1, 0);
    const Vector3Type base{pose.Position.x, PlayerPose.Position.y, pose.Position.z};
    for (int32_t k = 0; k <= 20; ++k) {
        const Vector3Type out = VectorRotateAxis(pose.Forward, up, 1.5f + 0.5f * float(k));
        SpawnFX(FXSmuga01, VectorAdd(base, VectorScale(out, 0.5f)), pose.Forward, up,
                {.Lift = float(k - 10)});
    }
    Sound.PlayBankSound(FXBank, FixedSounds.HelpBegin);
}

}  // namespace

// ---- The phases ----------------------------------------------------------------------------

void RunMouseWalk(const PlayerFrameType& f) {
    if (SystemSettings.WALKSPEEDMODE != 1) return;
    if (MouseX != CursorHomeX || MouseY != CursorHomeY) {
        const float dx = float(MouseX - CursorHomeX), dy = float(MouseY - CursorHomeY);
        PlayerMove.WalkImpulse =
            std::clamp(PlayerMove.WalkImpulse + f.Dt * std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        KeyDownTable[KeyUp] = true;
        SetMousePos(CursorHomeX, CursorHomeY);
    } else {
        PlayerMove.WalkImpulse = std::clamp(PlayerMove.WalkImpulse - f.Dt * 0.5f, 0.0f, 1.0f);
        KeyDownTable[KeyUp] = PlayerMove.WalkImpulse > 0;
    }
}

bool RunCameraOnlyFrame(const PlayerFrameType& f) {
    const CharacterItemType* player = PlayerRecord();
    const bool scripted = player && (player->ScriptedAction != 0 || player->Way != -1);
    const bool strategy = CameraPositionMode == 6;
    if (!strategy && !scripted) return false;
    // The look puts the cursor back at the centre unless the right button turns the view:
    // while a panel or menu holds the cursor it waits, or no click could reach a row away
    // from the centre.
    if (strategy && !CursorHeldByInterface()) UpdateMouseLook();
    FollowWithCamera(f);
    return !strategy;  // the strategy view still has panels, menus and picks
}

// A panel or menu key acts once a press. The keyboard's auto-repeat marks a held key again
// after it is taken (the script's key handlers see those repeats as the input rules give
// them), so a panel that toggled on each mark would flicker open and shut while its key is
// held. A key that finds its panel not free is left held for later, as before.
void RunPanelKeys() {
    const SystemSettingsType& s = SystemSettings;
    if (KeyHeld(KeyF3) && s.INVENTORYENABLED && !PlayerPanels.StatisticsShown && !PlayerPanels.QuestShown && !ScriptMenuShown &&
        !PlayerPanels.ExchangeShown && !ConversationRunning()) {
        if (TakePress(KeyF3) && PlayerStanding()) TogglePanel(PlayerPanels.InventoryShown);
    }
    if (PlayerPanels.ExchangeShown && MouseButton == 2) {
        // The panel takes the press: the button held on would jump once the panel is gone.
        PlayerPanels.ExchangeShown = false;
        MouseButton = 0;
        ReleaseKey(KeyMouseRight);
    }
    if (KeyHeld(KeyF4) && s.STATISTICENABLED && FreeFor(&PlayerPanels.StatisticsShown)) {
        if (TakePress(KeyF4)) TogglePanel(PlayerPanels.StatisticsShown);
    }
    if (KeyHeld(KeyF5) && s.QUESTENABLED && s.QUESTMODE == 1 && FreeFor(&PlayerPanels.QuestShown)) {
        if (TakePress(KeyF5)) {
            TogglePanel(PlayerPanels.QuestShown);
            BuildQuestLog();
        }
    }
    if (TakePress(KeyF5)) PlayQuestNarration();
    if (KeyHeld(KeyF6) && s.GPSKEY && FreeFor(nullptr)) {
        if (TakePress(KeyF6)) {
            GpsPanel.Shown = !GpsPanel.Shown;
            MouseButton = 0;
        }
    }
    if (KeyHeld(KeyF2) && s.MENUENABLED && !ConversationRunning() && CameraPositionMode == 0 &&
        CameraLookMode == 0 && PlayerVehicle.MainObject < 0) {
        if (TakePress(KeyF2)) {
            MainMenuShown = true;
            MainMenuPage = 0;
            SelectedSaveSlot = -1;
            MouseButton = 0;
        }
    }
    if (TakePress(KeyEscape)) {
        CloseFourPanels();
        if (s.MENUENABLED && MainMenuShown) {
            if (MainMenuPage != 0)
                MainMenuPage = 0;
            else if (GameInProgress)
                MainMenuShown = false;
            else
                MainMenuPage = 5;
        }
    }
}

void CallGuideWhenDue() {
    if (GuideDue()) CallGuide();
}

bool RunOpenPanel() {
    if (PlayerPanels.InventoryShown)
        RunInventoryPanel();
    else if (PlayerPanels.ExchangeShown)
        RunExchangePanel();
    else if (PlayerPanels.StatisticsShown)
        RunStatisticsPanel();
    else if (PlayerPanels.QuestShown)
        RunQuestPanel();
    else
        return false;
    UpdateAmbientSounds();
    return true;
}

bool RunPicksAndMenus() {
    PlayerPointer.OverMenuEntry = 0;
    if (CameraPositionMode == 6 || CameraLookMode == 6) PickMenu2D();
    if (ScriptMenuShown)
        PickMenu3D();
    else if (CameraPositionMode == 6 || (CameraPositionMode == 1 && CameraLookMode == 6))
        PickStrategy();
    UpdateAmbientSounds();
    return MainMenuShown || ScriptMenuShown || CameraPositionMode == 6;
}

