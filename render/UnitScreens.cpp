#include "render/UnitScreens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/UnitSound.h"
#include "audio/UnitVoices.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitHandIn.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "render/UnitPanelLayout.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawDevice.h"
#include "render/UnitCaptions.h"
#include "render/UnitColours.h"
#include "render/UnitInterface.h"
#include "render/UnitScreens_local.h"
#include "render/UnitText.h"

AnswerVoicePlayerType AnswerVoicePlayer = nullptr;

// ---- Shared by the screens ------------------------------------------------------------------

void ApplyOverlayStates() {
    if (D3DDevice) ApplyDeviceStates(*D3DDevice, OverlayStates);
}

void SetDepthWrites(bool on) {
    if (D3DDevice) D3DDevice->SetRenderState(RenderStateId::ZWriteEnable, on ? 1 : 0);
}

bool ConversationRuns() { return TalkState.Partner != -1; }
bool PanesOpen() {
    return PlayerPanels.InventoryShown || PlayerPanels.ExchangeShown || PlayerPanels.StatisticsShown;
}
bool MenuOverPanes() { return MainMenuShown || GameEnded; }
bool AnyMenuOrPaneOpen() {
    return MainMenuShown || PanesOpen() || PlayerPanels.QuestShown || ScriptMenuShown || ConversationRuns();
}

std::string NumberText(double value, int32_t decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", int(std::clamp(decimals, 0, 6)), value);
    return text;
}

std::string DateTimeText(double date) {
    // Days since 1899-12-30 to a civil date (days from 1970-01-01 are 25569 less).
    const double whole = std::floor(date);
    int64_t z = int64_t(whole) - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const int64_t seconds = std::clamp<int64_t>(int64_t(std::llround((date - whole) * 86400.0)), 0, 86399);
    char text[160];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", (long long)year,
                  (long long)month, (long long)day, (long long)(seconds / 3600),
                  (long long)(seconds % 3600 / 60), (long long)(seconds % 60));
    return text;
}

namespace {

constexpr uint32_t Yellow = 0xFFFFFF00u, HalfWhite = 0x80FFFFFFu;

const CharacterItemType* CharacterAt(int32_t row) {
    return row >= 0 && row < int32_t(CharacterList.size()) ? &CharacterList[size_t(row)] : nullptr;
}
const ItemItemType* ItemAt(int32_t row) {
    return row >= 0 && row < int32_t(GroundItemList.size()) ? &GroundItemList[size_t(row)] : nullptr;
}

void Sprite(int32_t row, float x, float y, uint32_t colour = White, const ScreenRectType* source = nullptr) {
    if (row > 0) Mesh.DrawSprite(row, source, x, y, colour);
}
void SpritePart(int32_t row, int32_t left, int32_t top, int32_t right, int32_t bottom, float x, float y,
                uint32_t colour) {
    const ScreenRectType source = Rect(left, top, right, bottom);
    Sprite(row, x, y, colour, &source);
}
void Text(int32_t x, int32_t y, std::string_view text, uint8_t align, uint32_t colour, float scale,
          int32_t width = 512, uint8_t styleA = 0) {
    WriteText(x, y, text,
              {.Align = align, .Colour = colour, .Scale = scale, .StyleA = styleA, .Width = width});
}

}  // namespace

void DrawTalkScreen() {
    if (!ConversationRuns()) return;
    const int32_t w = ScreenWidth;
    // The question is written on the top panel and the answers on the bottom one, each while
    // its voice state lasts; a said line is written where the answers go, so it takes the
    // bottom panel whatever the voice (after an answer the voice state goes back to the
    // question's, which would leave the top panel empty and the line on the bare scene).
    if (TalkState.Mode == 1) {
        Mesh.DrawPanel(DialogPanels[1]);
    } else {
        if (TalkState.VoiceState == 1) Mesh.DrawPanel(DialogPanels[0]);
        if (TalkState.VoiceState == 2) Mesh.DrawPanel(DialogPanels[1]);
    }
    const int32_t width = w - 56;  // options are measured at this width too
    static_assert(DialogPanelHeight == TalkPanelHeight, "the answers lie in the bottom dialogue panel");
    const int32_t bottom = TalkOptionsTop();
    if (TalkState.Mode == 1) {
        if (!TalkState.Options.empty())
            Text(24, bottom, SpokenText(TalkState.Options[0].Text), 0, Yellow, 1.0f, width, /*styleA=*/1);
        return;
    }
    if (TalkState.Mode != 2) return;
    if (TalkState.VoiceState == 1) {
        Text(24, 24, SpokenText(TalkState.Question.Text), 0, White, 1.0f, width, /*styleA=*/1);
        return;
    }
    if (TalkState.VoiceState != 2) return;
    // The answer under the cursor is lit; a right click on it plays its voice (a left click
    // chooses it, in the player controller, by the same rows).
    const int32_t hovered = TalkOptionAt(MouseY);
    int64_t y = bottom;
    for (size_t i = 0; i < TalkState.Options.size(); ++i) {
        const TalkItemType& option = TalkState.Options[i];
        const bool lit = int32_t(i) == hovered;
        Text(24, int32_t(std::min<int64_t>(y, INT32_MAX)), SpokenText(option.Text), 0, lit ? Yellow : White, 1.0f,
             width, /*styleA=*/1);
        if (lit && KeyDownTable[KeyMouseRight]) {
            KeyDownTable[KeyMouseRight] = false;
            if (!AnswerVoicePlayer) UnsetHandInCalled("AnswerVoicePlayer");
            AnswerVoicePlayer(option);
        }
        y += int64_t(TalkRowHeight) * TalkOptionRows(option.LineCount);
    }
}

void DrawUseLabel() {
    const CharacterItemType* player = CharacterAt(PlayerCharacter);
    if (PlayerPointer.UseTargetKind == 0 || !player || !player->Enabled || player->ScriptMoveMode != 0) return;
    // Every screen that covers the scene hides it, the built-in menu and the end picture
    // too: its text is drawn with the panels' texts, over every picture of the frame.
    if (ConversationRuns() || PanesOpen() || PlayerPanels.QuestShown || ScriptMenuShown || MainMenuShown || GameEnded)
        return;
    const int32_t w = ScreenWidth, h = ScreenHeight;
    float sx = 0, sy = 0;
    Camera.WorldToScreen(sx, sy, PlayerPointer.UseTargetPoint.x, PlayerPointer.UseTargetPoint.y,
                         PlayerPointer.UseTargetPoint.z);
    const int32_t x = std::clamp(TruncFloat((sx + 1) * 0.5f * float(w)), 0, std::max(0, w - 1));
    const int32_t y = std::clamp(h - TruncFloat((sy + 1) * 0.5f * float(h)) - 32, 0, std::max(0, h - 1));
    Text(x, y, PlayerPointer.UseTargetName, /*align=*/1, SystemSettings.DESCCOLOR, 1.0f);
}

// ---- Inventory and exchange -------------------------------------------------------------------

namespace {

struct PoseRow {
    Vector3Type Direction, Up;
};
PoseRow PictureOrientation(int32_t pose, bool partnerPane) {
    if (partnerPane && (pose == 3 || pose == 4)) pose = 0;
    switch (pose) {
    case 1:
        return {Vector3(-1, 0, 0), Vector3(0, 1, 0)};
    case 2:
        return {Vector3(-1, 0, 0), Vector3(0, 0, -1)};
    case 3:
        return {Vector3(0, 1, 0), Vector3(0, 0, -1)};
    case 4:
        return {Vector3(0, 0, 1), Vector3(0, 1, 0)};
    default:
        return {Vector3(0, 0, -1), Vector3(0, 1, 0)};
    }
}

}  // namespace

float PreviewFactor(int32_t item, bool partnerPane) {
    const ItemItemType* type = ItemAt(item);
    if (!type) return 1;
    const uint8_t weapon = type->WeaponClass;
    if (type->Class == ItemClassWeapon && (weapon < 3 || (!partnerPane && weapon >= 5 && weapon <= 9)))
        return 2;
    if (type->Class == ItemClassFishingRod) return 2;
    if (!partnerPane && type->Class == 11) return 1.5f;
    return 1;
}

float DrawItemPicture(int32_t item, float scale, float x, float y, float z, bool partnerPane, bool centred) {
    const ItemItemType* type = ItemAt(item);
    if (!type || type->ItemModels.empty()) return 0;
    const int32_t model = type->ItemModels[0];
    if (model < 0 || model >= int32_t(Mesh.ModelLibrary.size()) || Mesh.GetPartCount(model) < 1) return 0;
    float b[6];
    Mesh.GetMeshBounds(model, /*transformed=*/false, b);
    float extent = std::max({b[1] - b[0], b[3] - b[2], b[5] - b[4]});
    if (!(extent > 0)) extent = 1;  // a model without size would scale by infinity
    const float s = scale / extent;
    const PoseRow pose = PictureOrientation(type->InventoryPose, partnerPane);
    Mesh.SetPartOrientation(model, 0, pose.Direction, pose.Up);
    if (Mesh.GetPartCount(model) > 1) {
        Mesh.SetPartPosition(model, 1, 0, 0, 0);
        Mesh.SetPartOrientation(model, 1, Vector3(0, 0, 1), Vector3(0, 1, 0));
    }
    Mesh.ScaleMesh(model, Vector3(s, s, s));
    // A part's scale shrinks its own geometry only: the places of the parts hung from part 1
    // (a rifle's barrel from its stock) shrink with the picture while it is drawn, or they
    // would stand off the shrunken model by their full-size offsets.
    std::vector<MeshType>& parts = Mesh.ModelLibrary[size_t(model)].Parts.Parts;
    std::vector<Vector3Type> places(parts.size());
    for (size_t k = 2; k < parts.size(); ++k) {
        places[k] = parts[k].Position;
        if (parts[k].Parent >= 1) parts[k].Position = VectorScale(places[k], s);
    }
    if (centred) {
        // The middle of the bounds, turned and scaled as the model is drawn, goes to (x, y):
        // the picture stands on its point in every pose (the unturned middle only serves the
        // pose that looks along -z).
        Mesh.SetPartPosition(model, 0, 0, 0, 0);
        const Vector3Type middle =
            VectorTransformCoord(Vector3((b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2),
                                 Mesh.PartWorldMatrix(model, Mesh.GetPartCount(model) > 1 ? 1 : 0));
        x -= middle.x;
        y -= middle.y;
    }
    Mesh.SetPartPosition(model, 0, x, y, z);
    SetDepthWrites(true);
    Mesh.DrawMesh(model);
    SetDepthWrites(false);
    for (size_t k = 2; k < parts.size(); ++k) parts[k].Position = places[k];
    return s;
}

ScreenRectType ItemPreviewBox(int32_t item, bool partnerPane) {
    const int32_t w = PanesWidth(), h = PanesHeight();
    // The text lines start at the middle; the own pane's name is centred on it.
    int32_t textLeft = w / 2;
    const ItemItemType* type = ItemAt(item);
    if (type && !partnerPane)
        textLeft = std::max(0, textLeft - RoundHalfEven(float(TextPixelWidth(type->Name) / 2)));
    // The box starts below the weight bar, the lowest thing the upper pane writes.
    const int32_t top = std::max(h - BottomPaneHeight, OwnPaneContentBottom) + PreviewMargin;
    const PanesPointType from = ScreenPointOfPanes(float(PreviewMargin), float(top)),
                         to = ScreenPointOfPanes(float(std::max(PreviewMargin, textLeft - PreviewMargin)),
                                                 float(std::max(top, h - PreviewMargin)));
    return Rect(from.X, from.Y, to.X, to.Y);
}

namespace {

// A pane's text, placed in pane pixels: drawn at the panes' scale, as its pictures are.
void PaneText(int32_t x, int32_t y, std::string_view text, uint8_t align, uint32_t colour, float scale) {
    const float s = PanesScale();
    const PanesPointType at = ScreenPointOfPanes(float(x), float(y));
    Text(at.X, at.Y, text, align, colour, scale * s, RoundHalfEven(512.0f * s));
}

// The text lines of an item: the name, then (when asked) value, weight and the class's lines.
void ItemTextLines(int32_t item, int32_t y, bool partnerPane, bool details) {
    const ItemItemType* type = ItemAt(item);
    if (!type) return;
    const int32_t x = PanesWidth() / 2;
    if (partnerPane)
        PaneText(x, y, type->Name, 0, White, 1.0f);
    else
        PaneText(x, y, type->Name, 1, Yellow, 1.0f);
    if (!details) return;
    static const std::string value = Utf8ToCp1250("Wartość: "), strength = Utf8ToCp1250("Wymagana siła: "),
                             agility = Utf8ToCp1250("Wymagana zręczność: "),
                             rod = Utf8ToCp1250("Klasa wędki: "), damage = Utf8ToCp1250("Obrażenia: "),
                             food = Utf8ToCp1250("Wartość odżywcza: ");
    std::vector<std::string> lines = {value + NumberText(type->Value),
                                      "Waga: " + NumberText(type->Weight, 2)};
    switch (type->Class) {
    case ItemClassFood:
        lines.push_back(food + NumberText(type->Param1));
        break;
    case ItemClassWeapon:
        lines.push_back(strength + NumberText(type->Param1));
        lines.push_back(agility + NumberText(type->Param2));
        lines.push_back((partnerPane ? damage : std::string("Klasa broni: ")) + NumberText(type->Param5));
        break;
    case ItemClassArmor:
        lines.push_back(strength + NumberText(type->Param1));
        lines.push_back("Klasa pancerza: " + NumberText(type->Param4));
        break;
    case ItemClassShield:
        lines.push_back(strength + NumberText(type->Param1));
        lines.push_back("Klasa tarczy: " + NumberText(type->Param3));
        break;
    case ItemClassFishingRod:
        lines.push_back(agility + NumberText(type->Param1));
        lines.push_back(rod + NumberText(type->Param3));
        break;
    default:
        break;
    }
    for (size_t i = 0; i < lines.size(); ++i) PaneText(x, y + 32 * int32_t(i + 1), lines[i], 0, Grey, 1.0f);
}

constexpr int32_t Columns = PanelColumns, VisibleSlots = PanelVisibleSlots, CellPitch = OwnSlotPitch,
                  GridOrigin = PanelGridLeft;
constexpr float PictureDepth = 10, GridPictureScale = 0.12f, PreviewScale = 0.4f;

// An item's picture centred on a screen pixel: part 0 on that pixel's line of sight, so the
// picture stands where the panes lay it out (grid cells the controller hit-tests,
// render/UnitPanelLayout.h, and the preview's box) at any screen size; fixed item-camera
// coordinates would only meet the pixels at one size. The scale is the model's largest
// extent in item-camera units, made smaller when that would be wider than maxPixels on the
// screen. Needs the item camera set (DrawInventoryScreen).
void DrawPictureAtPixel(int32_t item, float scale, float x, float y, float maxPixels, bool partnerPane) {
    const MatrixType p = Camera.ProjectionMatrix();
    const float w = float(std::max(ScreenWidth, 1)), h = float(std::max(ScreenHeight, 1));
    if (p.m[0][0] == 0 || p.m[1][1] == 0) return;  // no projection: no line of sight
    const float pixelsPerUnit = p.m[1][1] * h / 2 / PictureDepth;
    if (maxPixels > 0 && scale * pixelsPerUnit > maxPixels) scale = maxPixels / pixelsPerUnit;
    const float sx = 2 * x / w - 1, sy = 1 - 2 * y / h;
    DrawItemPicture(item, scale, sx * PictureDepth / p.m[0][0], sy * PictureDepth / p.m[1][1], PictureDepth,
                    partnerPane, /*centred=*/true);
}

// In the middle of a grid's cell, given in pane pixels.
void DrawGridPicture(int32_t item, float scale, int32_t cellLeft, int32_t cellTop, int32_t pitch,
                     bool partnerPane) {
    const float s = PanesScale();
    DrawPictureAtPixel(item, scale, (float(cellLeft) + float(pitch) / 2) * s, (float(cellTop) + float(pitch) / 2) * s,
                       /*maxPixels=*/0, partnerPane);
}

// The selected item's large picture, in the middle of its box and no larger than it; a box
// squeezed to nothing by a long name on a narrow screen shows no picture.
void DrawPreview(int32_t item, float scale, bool partnerPane) {
    const ScreenRectType box = ItemPreviewBox(item, partnerPane);
    const int32_t side = std::min(box.Right - box.Left, box.Bottom - box.Top);
    if (side <= 0) return;
    DrawPictureAtPixel(item, scale, float(box.Left + box.Right) / 2, float(box.Top + box.Bottom) / 2, float(side),
                       partnerPane);
}

// The purse as a whole number (a float would lose the units above 2^24), or the variable
// COLLECTMONEY names, without decimals.
std::string MoneyText() {
    const int32_t var = CollectVarIndex(SystemSettings.COLLECTMONEY);
    if (var >= 0 && var < int32_t(GlobalVars.size())) return NumberText(GlobalVars[size_t(var)].Value);
    return std::to_string(Money);
}

// The player's pane in pane pixels: its pictures through the sprite's scaling, its texts and
// item pictures placed by the panes' scale.
void DrawOwnPane(const std::vector<InventoryItemType>& inventory) {
    const int32_t h = PanesHeight();
    const MenuTexturesType& m = MenuTextures;
    Sprite(m.InventoryUp, 0, 0);
    const int32_t lastSlot = int32_t(inventory.size()) - 1;
    const int32_t first = PlayerPanels.InventoryScroll;
    const int32_t last = std::min(first + VisibleSlots - 1, lastSlot);
    const int32_t rf = first / Columns, rl = std::max(last / Columns, rf);
    const int32_t rt = std::max(lastSlot, 0) / Columns;
    if (m.Bar > 0) {
        SpritePart(m.Bar, 0, 28, 31, 485, 455, 28, Grey);
        if (rt >= 1) {
            const int32_t top = 28 + RoundHalfEven(float(rf) / float(rt) * 457);
            const int32_t bottom = 28 + RoundHalfEven(float(rl) / float(rt) * 457);
            SpritePart(m.Bar, 0, top, 31, bottom, 455, float(top), White);
        }
    } else if ((rl - rf) * Columns < rt) {
        const int32_t top = 34 + RoundHalfEven(float(rf) / float(rt) * 427);
        const int32_t bottom = 34 + RoundHalfEven(float(rl) / float(rt) * 427);
        SpritePart(m.InventoryUp, 455, top, 486, bottom, 455, float(top), Grey);
    }
    const CharacterItemType* player = CharacterAt(PlayerCharacter);
    if (SystemSettings.INVENTORYINFO && player) {
        // The weight's share of the maximum, held to the bar; over a maximum of 0 any weight
        // carried is past it and fills the bar.
        const float weight = player->ItemWeight, maximum = player->ItemWeightMax;
        const float f = maximum != 0 ? std::clamp(weight / maximum, 0.0f, 1.0f) : weight > 0 ? 1.0f : 0.0f;
        SpritePart(m.InventoryUp, 23, 474, 23 + RoundHalfEven(f * 427), OwnPaneContentBottom, 23, 474, 0xFF0000FFu);
        PaneText(256, 470, NumberText(player->ItemWeight) + " : " + NumberText(player->ItemWeightMax), 1, White,
                 0.8f);
        PaneText(112, 32, MoneyText(), 2, White, 1.0f);
    }
    if (PlayerPanels.ExchangeShown) Sprite(m.InventoryUp, float(PartnerPaneLeft()), 0);
    Sprite(m.InventoryDown, 0, float(h - BottomPaneTop));
    for (int32_t slot = std::max(first, 0); slot <= last; ++slot) {
        const InventoryItemType& entry = inventory[size_t(slot)];
        const ItemItemType* type = ItemAt(entry.Item);
        const int32_t k = slot - first, c = k % Columns, r = k / Columns;
        const int32_t cellX = GridOrigin + CellPitch * c, cellY = GridOrigin + CellPitch * r;
        if (type)
            DrawGridPicture(entry.Item, GridPictureScale * type->InventoryScale, cellX, cellY, CellPitch,
                            /*partnerPane=*/false);
        if (entry.InUse) Sprite(m.InventoryUse, float(cellX + 4), float(cellY + 3));
        PaneText(cellX + 72, cellY + 59, std::to_string(entry.Count), 2, White, 0.6f);
        if (slot != PlayerPanels.InventorySelected) continue;
        SpritePart(m.Title, cellX, cellY, cellX + 79, cellY + 77, float(cellX), float(cellY), HalfWhite);
        if (type)
            DrawPreview(entry.Item, PreviewScale * type->InventoryScale * PreviewFactor(entry.Item, false),
                        /*partnerPane=*/false);
        ItemTextLines(entry.Item, h - OwnTextTop, /*partnerPane=*/false, SystemSettings.INVENTORYINFO);
    }
}

// The partner's goods: the pictures in the partner's part of the 3D grid, the selection and
// the counts in its screen grid (render/UnitPanelLayout.h), where the controller takes clicks.
void DrawPartnerPane() {
    const CharacterItemType* partner = TradePartnerRecord();
    if (!partner) return;
    const int32_t h = PanesHeight();
    const std::vector<InventoryItemType>& goods = partner->Inventory;
    const int32_t first = std::max(PlayerPanels.ExchangeScroll, 0);
    const int32_t last = std::min(first + VisibleSlots - 1, int32_t(goods.size()) - 1);
    for (int32_t slot = first; slot <= last; ++slot) {
        const InventoryItemType& entry = goods[size_t(slot)];
        const int32_t k = slot - first, c = k % Columns, r = k / Columns;
        const int32_t cellX = PartnerGridLeft() + PartnerSlotPitch * c, cellY = PanelGridTop + PartnerSlotPitch * r;
        DrawGridPicture(entry.Item, GridPictureScale, cellX, cellY, PartnerSlotPitch, /*partnerPane=*/true);
        if (slot == PlayerPanels.ExchangeSelected) {
            // The selection covers the one cell, as the own pane's does (3 and 5 pixels short of the pitch).
            const int32_t sourceX = GridOrigin + PartnerSlotPitch * c;
            SpritePart(MenuTextures.Title, sourceX, cellY, sourceX + PartnerSlotPitch - 3,
                       cellY + PartnerSlotPitch - 5, float(cellX), float(cellY), HalfWhite);
            DrawPreview(entry.Item, PreviewScale * PreviewFactor(entry.Item, true), /*partnerPane=*/true);
            ItemTextLines(entry.Item, h - PartnerTextTop, /*partnerPane=*/true, /*details=*/true);
        }
        PaneText(cellX + 61, cellY + 48, std::to_string(entry.Count), 2, White, 0.6f);
    }
}

}  // namespace

void DrawInventoryScreen() {
    if (!PlayerPanels.InventoryShown && !PlayerPanels.ExchangeShown) return;
    if (MenuOverPanes()) return;
    const int32_t w = std::max(ScreenWidth, 1), h = ScreenHeight;
    // The pictures are seen through camera 0 turned to the item grid; the eye comes back after.
    const bool hasEye = !Camera.CameraList.empty();
    const CameraItemType eye = hasEye ? Camera.CameraList[0] : CameraItemType{};
    const float eyeFov = Camera.FieldOfView;
    ProjectionScaleX = 1.0f;
    Camera.SetCameraIndex(0);
    Camera.SetCameraPosition({0, 0, 0});
    Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
    Camera.SetCameraFov(ItemCameraFov, float(h) / float(w));
    SetDepthWrites(false);
    if (D3DDevice) D3DDevice->SetRenderState(RenderStateId::AlphaRef, 0);
    const CharacterItemType* player = CharacterAt(PlayerCharacter);
    static const std::vector<InventoryItemType> none;
    const std::vector<InventoryItemType>& inventory = player ? player->Inventory : none;
    if (PlayerPanels.InventoryMode == 0) {
        // The panes' pictures are placed in pane pixels: the sprite draws them scaled.
        TDrawSprite* sprite = DeviceSprite();
        const DrawMatrixType saved = sprite ? sprite->GetTransform() : DrawIdentityMatrix();
        if (sprite) {
            DrawMatrixType scaling = DrawIdentityMatrix();
            scaling.m[0][0] = scaling.m[1][1] = PanesScale();
            sprite->SetTransform(scaling);
        }
        DrawOwnPane(inventory);
        if (PlayerPanels.ExchangeShown) DrawPartnerPane();
        if (sprite) sprite->SetTransform(saved);
    } else if (PlayerPanels.InventoryMode == 1 && PlayerPanels.InventoryShownItem >= 0 &&
               PlayerPanels.InventoryShownItem < int32_t(inventory.size())) {
        DrawItemPicture(inventory[size_t(PlayerPanels.InventoryShownItem)].Item, 1.2f, 0, 0, 4,
                        /*partnerPane=*/false,
                        /*centred=*/false);
    }
    ProjectionScaleX = DefaultProjectionScaleX;
    if (hasEye) {
        Camera.SetCameraPosition(eye.Position);
        Camera.SetCameraDirection(eye.Direction, eye.Up);
    }
    Camera.SetCameraFov(eyeFov, float(h) / float(w));
}

// ---- Character sheet -----------------------------------------------------------------------------

namespace {

// Walks the sheet's rows: each row takes the next index, and only rows in the scrolled
// window of seven are drawn, each 64 pixels below the last drawn.
struct SheetCursor {
    int32_t Scroll = 0, Index = 0, Y = 28;
    bool Next() {  // true when the row at the current index is drawn (then at Y)
        const bool shown = Index >= Scroll && Index <= Scroll + 6;
        ++Index;
        return shown;
    }
};

void SheetHeader(SheetCursor& at, const char* caption, int32_t page) {
    if (!at.Next()) return;
    const int32_t y = at.Y;
    SpritePart(MenuTextures.Title, 30, y + 1, 451, y + 62, 30, float(y + 1), HalfWhite);
    Sprite(IconTextures[IconFirstPage + page], 64, float(y));
    Sprite(MenuTextures.Line, 0, float(y + 62));
    Text(256, y + 16, caption, 1, White, 1.0f);
    at.Y += 64;
}

void SheetIconRow(SheetCursor& at, int32_t icon, std::string_view caption, const std::string& value) {
    if (!at.Next()) return;
    const int32_t y = at.Y;
    Sprite(icon, 208, float(y));
    Sprite(MenuTextures.Line, 0, float(y + 62));
    Text(64, y + 16, caption, 0, White, 0.8f);
    Text(410, y + 16, value, 2, White, 0.8f);
    at.Y += 64;
}

void SheetPlainRow(SheetCursor& at, std::string_view caption, const std::string& value) {
    if (!at.Next()) return;
    Text(64, at.Y, caption, 0, White, 0.8f);
    Text(410, at.Y, value, 2, White, 0.8f);
    at.Y += 64;
}

std::string CurrentAndMax(float value, float maximum) {
    return NumberText(value) + " (" + NumberText(maximum) + ")";
}

}  // namespace

void DrawCharacterSheet() {
    if (!PlayerPanels.StatisticsShown || MenuOverPanes()) return;
    ApplyOverlayStates();
    const MenuTexturesType& m = MenuTextures;
    Sprite(m.Statistic, 0, 0);
    const CharacterItemType* player = CharacterAt(PlayerCharacter);
    SheetCursor at;
    at.Scroll = PlayerPanels.StatisticsScroll;
    if (player) {
        const CharacterItemType& p = *player;
        const CaptionTablesType& c = Captions();
        SheetHeader(at, "Parameters", 0);
        SheetIconRow(at, IconTextures[IconFatigue], "Fatigue", NumberText(p.Fatigue));
        SheetIconRow(at, IconTextures[IconHunger], "Thirst", NumberText(p.Hunger));
        SheetIconRow(at, IconTextures[IconHealth], "Health", NumberText(p.Health));
        static const std::string experience = Utf8ToCp1250("Punkty doświadczenia"),
                                 next = Utf8ToCp1250("Następny poziom"),
                                 weight = Utf8ToCp1250("Waga przedmiotów");
        if (p.NextLevel >= 1) SheetPlainRow(at, "Poziom", std::to_string(p.Level));
        if (p.Experience >= 1) SheetPlainRow(at, experience, std::to_string(p.Experience));
        if (p.NextLevel >= 1) SheetPlainRow(at, next, std::to_string(p.NextLevel));
        if (p.ItemWeightMax > 0)
            SheetPlainRow(at, weight, NumberText(p.ItemWeight) + " : " + NumberText(p.ItemWeightMax));
        SheetHeader(at, "Statistics", 1);
        for (int32_t i = 0; i < AttributeCount; ++i)
            if (p.Attributes[size_t(i)] > 0)
                SheetIconRow(at, IconTextures[IconFirstAttribute + i], c.Attributes[i],
                             CurrentAndMax(p.Attributes[size_t(i)], p.AttributesMax[size_t(i)]));
        SheetHeader(at, "Skills", 2);
        for (int32_t i = 0; i < WeaponSkillCount; ++i)
            if (p.WeaponSkills[size_t(i)] > 0)
                SheetIconRow(at, IconTextures[IconFirstWeaponSkill + i], c.WeaponSkills[i],
                             CurrentAndMax(p.WeaponSkills[size_t(i)], p.WeaponSkillsMax[size_t(i)]));
        SheetHeader(at, "Perks", 3);
        for (int32_t i = 0; i < SkillCount; ++i) {
            const int32_t level = p.Skills[size_t(i)];
            if (level < 1) continue;
            SheetPlainRow(at, c.Skills[i], c.SkillLevels[std::min(level, 3)]);
        }
    }
    const int32_t s = PlayerPanels.StatisticsScroll;
    const int32_t t = std::max(at.Index, s + 7);
    const int32_t top = 28 + RoundHalfEven(float(s) / float(t - 1) * 457);
    const int32_t bottom = 28 + RoundHalfEven(float(s + 6) / float(t - 1) * 457);
    if (m.Bar > 0) {
        SpritePart(m.Bar, 0, 28, 31, 485, 455, 28, Grey);
        SpritePart(m.Bar, 0, top, 31, bottom, 455, float(top), White);
    } else {
        SpritePart(m.Statistic, 455, top, 486, bottom, 455, float(top), Grey);
    }
}
