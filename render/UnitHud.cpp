/*
 * Draws the flat layer over the 3D scene from global state: the player's bars, the built-in menu,
 * the GPS arrow, the schedule counter, the script lists, the 2D menus, the cursor and the movie
 * bars. Each Draw method first tests whether it applies and returns without drawing when it does
 * not, so the conditions for showing something stand at the top of its method. The built-in menu
 * and the script lists share SelectedSaveSlot for the row being named and LastThumbnailSlot for
 * the last preview. The GPS model must be chosen with SetGpsArrow before DrawGuideArrow can show
 * it, and ResetHud clears that choice with the rest of the state kept here.
 */
#include "render/UnitHud.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Saves.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "render/UnitCaptions.h"
#include "render/UnitColours.h"
#include "render/UnitFrameState.h"
#include "render/UnitInterface.h"
#include "render/UnitScreens_local.h"
#include "render/UnitText.h"
#include "world/UnitCameraControl.h"
#include "world/UnitWorldClocks.h"

// Chooses the list TargetBarIndex points into: 1 for CharacterList, 2 for MapObjectList. Any other
// value draws no bar.
uint8_t TargetBarKind = 0;
int32_t TargetBarIndex = -1;
// 0 lets the loss grow downwards from the top of the picture; any other value lets it grow from
// the right edge to the left.
uint8_t TargetBarStyle = 0;
TextureId TargetBarBack = 0, TargetBarFill = 0;
// Row in Mesh.ModelLibrary. With -1 the arrow is left out, but DrawGuideArrow still writes the
// label.
int32_t GpsArrowModel = -1;
// Keeps ShowThumbnail from storing the same picture again each frame. Set it to -1 to force a new
// copy after a slot's picture has changed.
int32_t LastThumbnailSlot = -1;
// Two sets so that one can fade out while the other fades in; the lowest bit of Menu2DSet tells
// which one is current.
std::vector<ShowMenuItemType> Menu2DItems[2];
// Handed to Mesh.DrawScreenQuads for each set. A fade leaves it true, so that the first frame
// after the fade passes true once more, with full alpha.
bool Menu2DUpload[2] = {false, false};

namespace {

// White at alpha 0x40, that is 64 of 255 or about a quarter, for rows that cannot be used now.
constexpr uint32_t Dimmed = 0x40FFFFFFu;

// Gives nullptr for a row outside the list, so callers can pass -1 for "nobody". The pointer goes
// into the vector and must not be kept across a change of CharacterList.
const CharacterItemType* CharacterAt(int32_t row) {
    return row >= 0 && row < int32_t(CharacterList.size()) ? &CharacterList[size_t(row)] : nullptr;
}
// Row 0 and negative rows mean "no picture" and are skipped, so menu textures that were not set
// need no test at the call.
void Sprite(int32_t row, float x, float y, uint32_t colour = White, const ScreenRectType* source = nullptr) {
    if (row > 0) Mesh.DrawSprite(row, source, x, y, colour);
}
// The position is that of the cut-out part, not of the whole picture: a caller that cuts from the
// middle has to move x by the cut's left edge, as NeedBar does.
void SpritePart(int32_t row, int32_t left, int32_t top, int32_t right, int32_t bottom, float x, float y,
                uint32_t colour = White) {
    const ScreenRectType source = Rect(left, top, right, bottom);
    Sprite(row, x, y, colour, &source);
}
// Takes a texture handle, where Sprite takes a texture row; the two numbers must not be mixed.
void Picture(TextureId picture, float x, float y, const ScreenRectType* source = nullptr) {
    if (picture > 0) Mesh.DrawSpriteTexture(picture, source, x, y, White);
}
void Text(int32_t x, int32_t y, std::string_view text, uint8_t align, uint32_t colour, float scale,
          int32_t width = 512, uint8_t styleA = 0) {
    WriteText(x, y, text,
              {.Align = align, .Colour = colour, .Scale = scale, .StyleA = styleA, .Width = width});
}

}  // namespace

// ---- HUD --------------------------------------------------------------------------------------

namespace {

// Builds one bar, 128 pixels wide, from two pictures that meet at the fill point: the left part of
// full and the remaining right part of empty.
void NeedBar(int32_t icon, int32_t full, int32_t empty, float value, float maximum, int32_t y) {
    const int32_t w = ScreenWidth;
    // A low value blinks: its icon shows only in the bright half of the cycle. The test takes
    // the maximum as it is (against a maximum of 0 only a value below 0 blinks); only the bar's width
    // stands in 100 for it. (Compared as 10 v >= 3 m: 0.3 has no exact float, and 30 % must
    // not blink.)
    if (FastCycle > 0.5f || 10.0f * value >= 3.0f * maximum) Sprite(icon, float(w - 168), float(y));
    const float scaleMax = maximum > 0 ? maximum : 100.0f;
    // The clamp holds a value above its maximum, or below 0, inside the picture. With 30 of 100
    // the product is 38.4, so fill is 38: full covers columns 0 to 38 and empty covers 38 to 128,
    // starting at w - 106.
    const int32_t fill = std::clamp(RoundHalfEven(value * 128.0f / scaleMax), 0, 128);
    SpritePart(full, 0, 0, fill, 16, float(w - 144), float(y));
    SpritePart(empty, fill, 0, 128, 16, float(w - 144 + fill), float(y));
}

// Shows the health of the chosen character or map object in the lower left corner. The index is
// tested on each draw, because the lists may have become shorter since it was set.
void TargetBar() {
    if ((TargetBarKind != 1 && TargetBarKind != 2) || TargetBarIndex < 0) return;
    float health = 0, maximum = 100;
    if (TargetBarKind == 1) {
        const CharacterItemType* c = CharacterAt(TargetBarIndex);
        if (!c) return;
        health = c->Health, maximum = c->HealthMax;
    } else {
        if (TargetBarIndex >= int32_t(MapObjectList.size())) return;
        const MapObjectItemType& o = MapObjectList[size_t(TargetBarIndex)];
        health = o.Health;
        // The maximum belongs to the object's type, not to the object; a type outside the
        // catalogue counts as 100.
        maximum = o.ObjectType >= 0 && o.ObjectType < int32_t(GroundObjectList.size())
                      ? GroundObjectList[size_t(o.ObjectType)].HealthMax
                      : 100.0f;
    }
    // Guards the division below against a maximum of 0.
    if (maximum <= 0) maximum = 100;
    const int32_t h = ScreenHeight;
    // Pixels still healthy: 25 of 100 gives 32. Style 0 then draws the top 96 rows of the fill
    // picture over the back, and the other style draws its columns 32 to 128.
    const int32_t kept = std::clamp(RoundHalfEven(128.0f * health / maximum), 0, 128);
    Picture(TargetBarBack, 0, float(h - 128));
    // The fill covers the share that was lost.
    if (TargetBarStyle == 0) {
        const ScreenRectType lost = Rect(0, 0, 128, 128 - kept);
        Picture(TargetBarFill, 0, float(h - 128), &lost);
    } else {
        const ScreenRectType lost = Rect(kept, 0, 128, 128);
        // Drawn at x = kept, so the cut part lands on the same columns of the back picture.
        Picture(TargetBarFill, float(kept), float(h - 128), &lost);
    }
}

}  // namespace

// Draws the player's display while the game runs and no conversation, panel or script menu takes
// its place.
void DrawHud() {
    const CharacterItemType* player = CharacterAt(PlayerCharacter);
    if (ProgramMode != ProgramModeRunning || !player || !player->Enabled) return;
    if (ConversationRuns() || PlayerPanels.InventoryShown || PlayerPanels.ExchangeShown ||
        PlayerPanels.QuestShown || ScriptMenuShown)
        return;
    // Not turned on again here; DrawGuideArrow turns depth writing on itself before it draws its
    // model.
    SetDepthWrites(false);
    const int32_t w = ScreenWidth, h = ScreenHeight;
    const MenuTexturesType& m = MenuTextures;
    CollectVarType& collect = SystemSettings.COLLECTDATA;
    // A row of collectables: Values[0] is their number, Values[1] and Values[2] are the position
    // of the first, and the others follow 64 pixels apart.
    if (CollectPicture > 0) {
        const int32_t var = CollectVarIndex(collect);
        const float have =
            var >= 0 && var < int32_t(GlobalVars.size()) ? GlobalVars[size_t(var)].Value : 0.0f;
        for (int32_t d = 0; d < collect.Values[0]; ++d) {
            // Only whole steps count: with a variable at 2.5 and four places, two show as
            // collected, since 3 <= 2.5 fails. Without a valid variable, all places show the back
            // picture.
            const bool got = var >= 0 && float(d + 1) <= have;
            Picture(got ? CollectPicture : CollectBackPicture, float(collect.Values[1] + 64 * d),
                    float(collect.Values[2]));
        }
    }
    NeedBar(m.FatigueI, m.FatigueA, m.FatigueB, player->Fatigue, player->FatigueMax, h - 80);
    NeedBar(m.HungerI, m.HungerA, m.HungerB, player->Hunger, player->HungerMax, h - 56);
    NeedBar(m.HealthI, m.HealthA, m.HealthB, player->Health, player->HealthMax, h - 32);
    // A drawn weapon shows in white. One that is not drawn shows only when the player has a bow,
    // and then in grey.
    if (player->WeaponIcon >= 1) {
        if (player->WeaponDrawn)
            SpritePart(player->WeaponIcon, 0, 0, 128, 64, float(w - 144), float(h - 152), White);
        else if (player->Bow >= 0)
            SpritePart(player->WeaponIcon, 0, 0, 128, 64, float(w - 144), float(h - 152), Grey);
    }
    if (player->AmmoItem >= 0) {
        int32_t count = 0;
        // Stops at the first slot with the ammunition, so the number is that slot's count and not
        // a sum over slots; it stays 0 when no slot holds the item.
        for (const InventoryItemType& slot : player->Inventory)
            if (slot.Item == player->AmmoItem) {
                count = slot.Count;
                break;
            }
        Text(w - 16, h - 168, std::to_string(count), 2, player->WeaponDrawn ? 0xFFE15E07u : 0xFF702F04u,
             1.0f);
    }
    SpritePart(PlayerMove.Running ? m.Run : m.Walk, 0, 0, 128, 64, float(w - 272), float(h - 76));
    TargetBar();
}

// ---- Built-in menu ------------------------------------------------------------------------------

namespace {

// Tests the height only, so a menu row reacts across the whole screen width. The lower bound is
// exclusive: rows 32 pixels apart never light up together.
bool Hovered(int32_t rowY) { return MouseY >= rowY && MouseY < rowY + 32; }

// Copies a slot's thumbnail into "SCREENSHOT" when the pointed-at slot changed.
void ShowThumbnail(int32_t slot) {
    if (slot == LastThumbnailSlot) return;
    const SaveSlotType* s = GetSaveSlot(slot);
    if (!s) return;
    // Noted before the size test, so a slot without a whole picture is not tried again each frame.
    LastThumbnailSlot = slot;
    // A slot without a whole picture (never saved, or a short one) leaves the last one shown.
    if (s->Thumbnail.size() >= size_t(ThumbnailSize) * ThumbnailSize)
        Mesh.StoreScreenshot(s->Thumbnail.data());
}

// A slot whose file is there but cannot be loaded says so ("nieczytelny": unreadable).
std::string UnreadableSlotLine(const SaveSlotType& s) {
    return s.Description.empty() ? std::string("Zapis nieczytelny") : s.Description + " - nieczytelny";
}

// The unreadable case goes first, because such a slot may have no description and would otherwise
// read as empty ("Brak": none).
std::string SlotLine(const SaveSlotType& s) {
    if (s.Unreadable) return UnreadableSlotLine(s);
    return s.Description.empty() ? std::string("Brak") : s.Description + " " + DateTimeText(s.Date);
}

// An unreadable slot counts too, so it lights up under the mouse instead of looking empty.
bool SlotToLoad(const SaveSlotType& s) { return s.Used || s.Unreadable; }

// True while a row's name is being typed. Any value outside the slot range means that no row is
// being named.
bool Naming() { return SelectedSaveSlot >= 0 && SelectedSaveSlot <= LastSaveSlot; }

void MenuText(int32_t y, std::string_view text, uint32_t colour) {
    Text(ScreenWidth / 2, y, text, /*align=*/1, colour, 1.0f);
}

}  // namespace

// Draws the built-in menu page, or the end picture, which wins when both apply. The 256 pixel
// offsets centre a 512 by 512 picture.
void DrawMainMenu() {
    if (!MainMenuShown && !GameEnded) return;
    const int32_t w = ScreenWidth, h = ScreenHeight;
    const float cornerX = float(w / 2 - 256), cornerY = float(h / 2 - 256);
    if (GameEnded) {
        Picture(EndPicture, cornerX, cornerY);
        return;
    }
    Sprite(MenuTextures.Menu, cornerX, cornerY);
    const CaptionTablesType& c = Captions();
    switch (MainMenuPage) {
    case 0:
        // Five rows around the middle of the screen: on a 768-high screen they start at 320, 352,
        // 384, 416 and 448.
        for (int32_t k = 1; k <= 5; ++k) {
            const int32_t y = h / 2 - 64 + 32 * (k - 1);
            if (k == 2 && !GameInProgress)  // nothing to save yet
                MenuText(y, c.MainMenu[k], Dimmed);
            else
                MenuText(y, c.MainMenu[k], Hovered(y) ? Red : White);
        }
        break;
    case 2:
    case 3:
        // Pages 2 (save) and 3 (load) share their layout, and the page number also picks the title
        // among the main menu captions.
        MenuText(h / 2 - 192, c.MainMenu[MainMenuPage], White);
        for (int32_t i = 0; i <= LastSaveSlot; ++i) {
            const SaveSlotType& s = *GetSaveSlot(i);
            const int32_t y = h / 2 - 128 + 32 * i;
            // While a name is typed, the other rows ignore the mouse and the preview stays with
            // the named slot.
            if (MainMenuPage == 2 && Naming()) {
                if (i == SelectedSaveSlot) {
                    MenuText(y, s.Description + "_", Red);
                    ShowThumbnail(i);
                } else {
                    MenuText(y, SlotLine(s), White);
                }
            } else if (MainMenuPage == 2) {
                const bool hover = Hovered(y);
                MenuText(y, SlotLine(s), hover ? Red : White);
                if (hover) ShowThumbnail(i);
            } else {
                // An empty slot has nothing to load, so it does not react to the mouse here,
                // though it does on the save page.
                const bool hover = SlotToLoad(s) && Hovered(y);
                // Hover is tested first: an unreadable slot is dimmed at rest but turns red when
                // pointed at. Its thumbnail is not shown.
                MenuText(y, SlotLine(s), hover ? Red : s.Description.empty() || s.Unreadable ? Dimmed : White);
                if (hover && !s.Unreadable) ShowThumbnail(i);
            }
        }
        break;
    // A yes/no question: the fifth caption is its title, with "Tak" (yes) and "Nie" (no) below it.
    case 5:
        MenuText(h / 2 - 64, c.MainMenu[5], White);
        MenuText(h / 2, "Tak", Hovered(h / 2) ? Red : White);
        MenuText(h / 2 + 32, "Nie", Hovered(h / 2 + 32) ? Red : White);
        break;
    default:
        break;
    }
}

// ---- GPS arrow and schedule counter -----------------------------------------------------------

namespace {

// The GPS label sits this far above the screen's bottom edge, under the arrow, whatever the
// screen's height (752 on a 768-high screen).
constexpr int32_t GpsLabelRise = 16;

// The end picture covers the scene as the built-in menu does: what points into the world
// (the GPS arrow, the schedule's counter) would stand over it.
bool OverlaysHidden() { return AnyMenuOrPaneOpen() || GameEnded || MovieBarsShown == 1; }

// The point the GPS shows, false when its target is gone (or dead).
bool GpsTargetPoint(Vector3Type& point) {
    // TargetKind decides which list this row belongs to, so both must be set together.
    const int32_t row = GpsPanel.Target;
    switch (GpsPanel.TargetKind) {
    case 1: {
        if (row < 0 || row >= int32_t(MapCharacterList.size())) return false;
        const CharacterItemType* c = CharacterAt(MapCharacterList[size_t(row)].Character);
        // Only a character that is found and dead ends the display; a map entry without a
        // character row still gives its position.
        if (c && (c->Health <= 0 || c->AliveState <= 0)) return false;
        point = MapCharacterList[size_t(row)].Pose.Position;
        return true;
    }
    case 2:
        if (row < 0 || row >= int32_t(MapAnimalList.size())) return false;
        point = MapAnimalList[size_t(row)].Pose.Position;
        return true;
    case 3:
        if (row < 0 || row >= int32_t(MapObjectList.size())) return false;
        point = MapObjectList[size_t(row)].Position;
        return true;
    case 4:
        if (row < 0 || row >= int32_t(MapItemList.size())) return false;
        point = MapItemList[size_t(row)].Position;
        return true;
    // A fixed point needs no row, so Target is not looked at.
    case 5:
        point = GpsPanel.Position;
        return true;
    default:
        return false;
    }
}

}  // namespace

// Draws the arrow as a small 3D model through a camera of its own, then puts the view back and
// writes the label. Once the target is gone, neither arrow nor label appears.
void DrawGuideArrow() {
    if (OverlaysHidden() || !GpsPanel.Shown) return;
    Vector3Type target;
    if (!GpsTargetPoint(target)) return;
    // At least 1, because the width divides in the aspect ratio below.
    const int32_t w = std::max(ScreenWidth, 1), h = ScreenHeight;
    Vector3Type d = VectorSubtract(target, PlayerPose.Position);
    // Height is dropped from both the target and the view direction, so the arrow shows the
    // bearing alone and does not tilt when the target is higher or the player looks up.
    d.y = 0;
    d = VectorNormalize(d);
    CameraItemType eye;
    // A copy, taken before the camera is changed; the restoring calls below depend on it.
    if (!Camera.CameraList.empty()) eye = Camera.CameraList[0];
    Vector3Type f = eye.Direction;
    f.y = 0;
    f = VectorNormalize(f);
    MatrixType look = MatrixIdentity(), inverse = MatrixIdentity();
    // With the eye at the origin the matrix is a pure rotation, so its inverse turns the bearing
    // without moving it.
    MatrixLookAt(Vector3(0, 0, 0), f, Vector3(0, 1, 0), look);
    MatrixInvertAffine(look, inverse);
    const Vector3Type relative = VectorTransformCoord(d, inverse);
    if (GpsArrowModel >= 0 && GpsArrowModel < int32_t(Mesh.ModelLibrary.size())) {
        SetDepthWrites(true);
        Camera.SetCameraIndex(0);
        // Looks down at 45 degrees and meets the height 0 at (0, 0, 10), about 10 units away,
        // wherever the player's camera is.
        Camera.SetCameraPosition({0, 7.07f, 2.93f});
        Camera.SetCameraDirection({0, -0.707f, 0.707f}, {0, 0.707f, 0.707f});
        Camera.SetCameraFov(Pi / 16, float(h) / float(w));
        // The first three values place the arrow, and the fourth scales it equally along all axes.
        const float* pos = SystemSettings.GPSPOS;
        Mesh.SetPartPosition(GpsArrowModel, 0, pos[0], pos[1], pos[2]);
        Mesh.SetPartOrientation(GpsArrowModel, 0, relative, Vector3(0, 1, 0));
        // Only part 0 turns with the bearing; a second part is set upright at the origin.
        if (Mesh.GetPartCount(GpsArrowModel) > 1) {
            Mesh.SetPartPosition(GpsArrowModel, 1, 0, 0, 0);
            Mesh.SetPartOrientation(GpsArrowModel, 1, Vector3(0, 0, 1), Vector3(0, 1, 0));
        }
        Mesh.ScaleMesh(GpsArrowModel, Vector3(pos[3], pos[3], pos[3]));
        Mesh.DrawMeshBlended(GpsArrowModel, -1, {.UseFactor = true, .FactorColor = 0x80808080u});
        // Position and direction come back from the copy, while the field of view is set to
        // EyeFieldOfView and not to a saved value. Whatever draws next relies on this.
        if (!Camera.CameraList.empty()) {
            Camera.SetCameraPosition(eye.Position);
            Camera.SetCameraDirection(eye.Direction, eye.Up);
        }
        Camera.SetCameraFov(EyeFieldOfView, float(h) / float(w));
    }
    ApplyOverlayStates();
    Text(ScreenWidth / 2, h - GpsLabelRise, GpsPanel.Label, 1, White, 0.5f, /*width=*/256, /*styleA=*/1);
}

namespace {

// A texture row's picture drawn turned by angle about the position (the picture's own
// point centre lands on it), through the given sprite.
void TurnedSprite(TDrawSprite& sprite, int32_t row, float x, float y, float centreX, float centreY,
                  float angle) {
    // A missing row, a texture without frames or an empty handle draws nothing.
    if (row <= 0 || row >= int32_t(Mesh.TextureList.size())) return;
    Mesh.LoadTexture(row);
    const TextureDataType& t = Mesh.TextureList[size_t(row)];
    if (t.Frames.empty()) return;
    const TextureId image =
        TextureId(t.Frames[size_t(std::clamp(t.CurrentFrame, 0, int32_t(t.Frames.size()) - 1))]);
    if (!image) return;
    const float c = std::cos(angle), s = std::sin(angle);
    DrawMatrixType turn = DrawIdentityMatrix();
    turn.m[0][0] = c, turn.m[0][1] = s, turn.m[1][0] = -s, turn.m[1][1] = c;
    // Moves the turned picture back so that (x, y) stays in place. For a quarter turn about (184,
    // 116) the shifts are 300 and -68, and the point maps to (-116 + 300, 184 - 68), which is
    // (184, 116) again.
    turn.m[3][0] = x - x * c + y * s;
    turn.m[3][1] = y - x * s - y * c;
    // The sprite belongs to the caller and is used again, so its transform is put back after the
    // drawing.
    const DrawMatrixType saved = sprite.GetTransform();
    sprite.SetTransform(turn);
    sprite.Begin();
    sprite.Draw(image, nullptr, centreX, centreY, x, y, White);
    sprite.End();
    sprite.SetTransform(saved);
}

}  // namespace

// Shows the remaining time of the chosen schedule: mode 0 as a number on a picture, mode 1 as a
// dial of ticks. Other modes draw nothing.
void DrawScheduleCounter() {
    if (OverlaysHidden() || ShownSchedule < 0 || ShownSchedule >= int32_t(ActiveSchedules.size())) return;
    const ScheduleRunItemType& run = ActiveSchedules[size_t(ShownSchedule)];
    const MenuTexturesType& m = MenuTextures;
    if (SystemSettings.TIMESCHEDULEMODE == 0) {
        if (m.Time <= 0) return;
        Sprite(m.Time, 0, 0);
        Text(216, 1, NumberText(run.Countdown), 2, 0xFF9D4904u, 1.0f);
    } else if (SystemSettings.TIMESCHEDULEMODE == 1) {
        if (m.TimeB <= 0) return;
        TDrawSprite* sprite = DeviceSprite();
        if (!sprite) return;
        bool drawn = false;
        // At most one turn of ticks, however long the schedule.
        const int32_t first = TruncFloat(run.Interval),
                      last = std::min(TruncFloat(run.Countdown) - 1, first + 19);
        // With an interval of 0 and a countdown of 5.5, ticks 0 to 4 are drawn. When the countdown
        // has come down to the interval, last lies below first and the loop does not run.
        for (int32_t i = first; i <= last; ++i) {
            // Twenty ticks make a turn, on a circle of radius 60 about (184, 176). Tick 0 is at
            // the top (184, 116) and tick 5 at the right (244, 176), so they run clockwise.
            const float a = 2 * Pi * float(i) / 20;
            TurnedSprite(*sprite, m.TimeB, 184 + 60 * std::sin(a), 176 - 60 * std::cos(a), 8, 16, Pi / 2 - a);
            drawn = true;
        }
        // Drawn after the ticks, so it lies over them, and left out when there are none.
        if (drawn) Sprite(m.TimeA, 128, 128);
    }
}

// ---- Script menu lists --------------------------------------------------------------------------

void DrawScriptMenus() {
    // Draws up to three lists at places set by the script's settings. In each list position,
    // Values[0] is the x of the name, Values[1] the x of the date or score, Values[2] the top of
    // the first row and Values[3] the row height.
    if (!ScriptMenuShown) return;
    const bool naming = Naming();
    // Has no right bound: anything to the right of the list's left edge counts as on the row.
    auto rowHovered = [](const ListPosType& pos, int32_t y) {
        return MouseX >= pos.Values[0] && MouseY >= y && MouseY < y + pos.Values[3];
    };
    auto slotRow = [&](const ListPosType& pos, int32_t i, const std::string& text, bool showDate, double date,
                       uint32_t colour) {
        const int32_t y = pos.Values[2] + i * pos.Values[3];
        Text(pos.Values[0], y, text, 0, colour, 0.5f);
        if (showDate) Text(pos.Values[1], y + 11, DateTimeText(date), 2, colour, 0.25f);
    };
    const ListPosType& saves = SystemSettings.SAVELISTPOS;
    if (ScriptMenuLoadList) {
        for (int32_t i = 0; i <= LastSaveSlot; ++i) {
            const SaveSlotType& s = *GetSaveSlot(i);
            const bool hover = SlotToLoad(s) && rowHovered(saves, saves.Values[2] + i * saves.Values[3]);
            const uint32_t colour = hover ? Red : s.Description.empty() || s.Unreadable ? Dimmed : White;
            // An unreadable slot gets its notice without a date; an empty one shows the list's own
            // placeholder text.
            if (s.Unreadable)
                slotRow(saves, i, UnreadableSlotLine(s), false, s.Date, colour);
            else
                slotRow(saves, i, s.Description.empty() ? saves.Text : s.Description, !s.Description.empty(),
                        s.Date, colour);
            if (hover && !s.Unreadable) ShowThumbnail(i);
        }
    }
    if (ScriptMenuSaveList) {
        for (int32_t i = 0; i <= LastSaveSlot; ++i) {
            const SaveSlotType& s = *GetSaveSlot(i);
            const std::string& shown = s.Description.empty() ? saves.Text : s.Description;
            if (naming && i == SelectedSaveSlot) {
                // The name under edit is taken directly, without the placeholder, so an empty name
                // shows just the "_" caret.
                slotRow(saves, i, s.Description + "_", s.Used, s.Date, White);
                ShowThumbnail(i);
            } else if (naming) {
                slotRow(saves, i, shown, !s.Description.empty(), s.Date, Dimmed);
            } else {
                const bool hover = rowHovered(saves, saves.Values[2] + i * saves.Values[3]);
                slotRow(saves, i, shown, !s.Description.empty(), s.Date, hover ? Red : White);
                if (hover) ShowThumbnail(i);
            }
        }
    }
    if (ScriptMenuTopsList) {
        const ListPosType& tops = SystemSettings.TOPSLISTPOS;
        for (int32_t i = 0; i < TopScoreCount; ++i) {
            const TopScoreItemType& row = TopScores[i];
            const int32_t y = tops.Values[2] + i * tops.Values[3];
            // The same selection that names a save slot names a score row here.
            const bool named = naming && i == SelectedSaveSlot;
            const uint32_t colour = naming && !named ? Dimmed : White;
            const std::string name = named ? row.Name + "_" : row.Name.empty() ? tops.Text : row.Name;
            Text(tops.Values[0], y, name, 0, colour, 0.5f);
            // The row being named shows its score even before a letter is typed; other rows
            // without a name show the placeholder alone.
            if (named || !row.Name.empty())
                Text(tops.Values[1], y + 11, NumberText(row.Score), 2, colour, 0.5f);
        }
    }
}

// ---- 2D menus -------------------------------------------------------------------------------------

uint32_t FadeColour(uint32_t colour, float a) {
    // Scales the alpha byte only and leaves the colour bytes alone: 0x80FFFFFF at 0.5 gives
    // 0x40FFFFFF. The early returns also keep shares outside 0 to 1 from overflowing the byte.
    if (a >= 1.0f) return colour;
    if (a <= 0.0f) return colour & 0x00FFFFFFu;
    return (uint32_t(TruncFloat(float(colour >> 24) * a)) << 24) | (colour & 0x00FFFFFFu);
}

// The kind of the variable picks the text: 1 gives the stored text, 0 the number. A variable out
// of range or of another kind gives an empty string.
std::string Menu2DItemText(const ShowMenuItemType& item) {
    if (item.Variable < 0 || item.Variable >= int32_t(GlobalVars.size())) return {};
    const uint8_t kind = GlobalVars[size_t(item.Variable)].Kind;
    if (kind == 1) return item.Text;
    if (kind != 0) return {};
    if (item.Format != 1) return NumberText(item.Number);
    // Fractions of a second are cut off: 3725.9 becomes 3725 and reads 01:02:05. Hours do not wrap
    // at 24, so 360000 reads 100:00:00.
    const int32_t seconds = TruncFloat(item.Number);
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(seconds / 3600), int(seconds % 3600 / 60),
                  int(seconds % 60));
    return text;
}

namespace {

void Menu2DSetTexts(int32_t set, float alpha) {
    for (ShowMenuItemType& item : Menu2DItems[set]) {
        if (item.Variable < 0) continue;
        // A live item takes the variable's present value on each draw; the others keep the number
        // and text stored in them.
        if (item.Live && item.Variable < int32_t(GlobalVars.size())) {
            item.Number = GlobalVars[size_t(item.Variable)].Value;
            item.Text = GlobalVars[size_t(item.Variable)].Text;
        }
        WriteText(RoundFloat(item.TextX), RoundFloat(item.TextY), Menu2DItemText(item),
                  {.Align = item.Align,
                   .Colour = FadeColour(item.Colour, alpha),
                   .Scale = item.Scale,
                   .Batch = 1,
                   .Caret = item.Caret});
    }
}

// Share of the fade that has passed. A duration of 0 counts as finished, which avoids the
// division; the result is not limited here, so callers clamp it.
float FadeShare() { return Menu2DFadeDuration > 0 ? Menu2DFadeTime / Menu2DFadeDuration : 1.0f; }

}  // namespace

void DrawMenu2DTexts() {
    const int32_t current = Menu2DSet & 1, other = 1 - current;
    if (Menu2DFading) {
        const float f = FadeShare();
        // Texts cross over evenly: at a share of 0.25 the old set stands at 0.75 and the new one
        // at 0.25.
        Menu2DSetTexts(current, std::clamp(1 - f, 0.0f, 1.0f));
        Menu2DSetTexts(other, std::clamp(f, 0.0f, 1.0f));
    } else {
        Menu2DSetTexts(current, 1.0f);
    }
}

void ClearMenu2D() {
    if (Menu2DShown && D3DDevice)
        D3DDevice->Clear(ClearFlag::Target | ClearFlag::ZBuffer, Menu2DBackColor, 1.0f, 0);
}

void DrawMenu2DPictures() {
    const int32_t current = Menu2DSet & 1, other = 1 - current;
    if (Menu2DFading) {
        const float f = FadeShare();
        // Pictures overlap instead of crossing evenly: at 0.25 the old set is still full and the
        // new one at half; at 0.75 it is the other way round. One of the two sets is thus at full
        // alpha throughout the fade.
        Mesh.DrawScreenQuads(current, Menu2DUpload[current], std::clamp(2 - 2 * f, 0.0f, 1.0f));
        Menu2DUpload[current] = true;  // the alpha changes next frame
        Mesh.DrawScreenQuads(other, Menu2DUpload[other], std::clamp(2 * f, 0.0f, 1.0f));
        Menu2DUpload[other] = true;
    } else {
        // Right after a fade the flag is still true, so this call replaces the last faded alpha
        // with 1; then it is cleared until something sets it again.
        Mesh.DrawScreenQuads(current, Menu2DUpload[current], 1.0f);
        Menu2DUpload[current] = false;
    }
}

// ---- Cursor and movie bars ----------------------------------------------------------------------

void DrawCursor() {
    // In camera mode 6 the cursor is hidden only while the right mouse button is held.
    const bool freeLook = (CameraPositionMode == 6 || CameraLookMode == 6) && !KeyDownTable[KeyMouseRight];
    // The inventory calls for a cursor only in mode 0; the other panels do so whenever they are
    // open.
    const bool shown = MainMenuShown || (PlayerPanels.InventoryShown && PlayerPanels.InventoryMode == 0) ||
                       PlayerPanels.ExchangeShown || PlayerPanels.StatisticsShown ||
                       PlayerPanels.QuestShown || ScriptMenuShown || ConversationRuns() || freeLook;
    if (!shown) return;
    ApplyOverlayStates();
    Sprite(PlayerPointer.OverMenuEntry && !CursorLocked ? CursorOverPicture : CursorPicture, float(MouseX),
           float(MouseY));
}

void DrawFrameMovieBars() {
    if (ProgramMode != ProgramModeRunning || MovieBarsShown != 1) return;
    Mesh.DrawMovieBars(Mesh.FindTexture("", "Movie"));
}

// Returns the state to its starting values. The texture handles are only forgotten here, not
// released.
void ResetHud() {
    TargetBarKind = 0;
    TargetBarIndex = -1;
    TargetBarStyle = 0;
    TargetBarBack = TargetBarFill = 0;
    GpsArrowModel = -1;
    LastThumbnailSlot = -1;
    Menu2DItems[0].clear();
    Menu2DItems[1].clear();
    Menu2DUpload[0] = Menu2DUpload[1] = false;
}

void SetGpsArrow() {
    const uint8_t kind = GpsPanel.TargetKind;
    // A point target needs no row, while the lower kinds also need a Target of 0 or more. The
    // model is chosen only when this runs, so call it again after changing GpsPanel.
    const bool pointing = kind == GpsPointKind || (kind >= 1 && kind < GpsPointKind && GpsPanel.Target >= 0);
    GpsArrowModel = pointing ? HelpDirMesh : -1;
}
