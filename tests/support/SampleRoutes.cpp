#include "tests/support/SampleRoutes.h"

#include "tools/sample_data/SampleVillage.h"

#include "base/UnitActions.h"
#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "data/UnitCatalogueReader.h"
#include "game/UnitVehicle.h"
#include "render/UnitInterface.h"
#include "render/UnitPanelLayout.h"
#include "script/UnitTalk.h"
#include "world/UnitTerrain.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int32_t KeyUpArrow = 38, KeyDownArrow = 40, KeySpaceBar = 32, KeyEnter = 13, KeyTwo = 50,
                  KeyBackspaceKey = 8, KeyInsertKey = 45, KeyHomeKey = 36, KeyEndKey = 35, KeyFunction2 = 113,
                  KeyFunction3 = 114, KeyFunction4 = 115, KeyFunction5 = 116, KeyFunction7 = 118;
constexpr uint8_t SightView = 3;  // ViewMode of the rifle's sight

// A village point of the sample's description, by its name.
Vector3Type VillagePoint(const char* name) {
    for (const VillagePointType& p : VillagePoints)
        if (std::strcmp(p.Name, name) == 0) return Vector3(p.X, 0, p.Z);
    return Vector3(0, 0, 0);
}
const Vector3Type TraderAt = VillagePoint("trader"), AmuletAt = VillagePoint("pick-up"),
                  RiflemanAt = VillagePoint("enemy"), WagonAt = Vector3(WagonX, 0, WagonZ),
                  LadderAt = Vector3(LadderFootX, 0, LadderFootZ), RodAt = Vector3(FishingRodX, 0, FishingRodZ);

int32_t ItemRow(const std::string& name) { return FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, name); }
const CharacterItemType* Player() {
    return PlayerCharacter >= 0 && PlayerCharacter < int32_t(CharacterList.size())
               ? &CharacterList[size_t(PlayerCharacter)]
               : nullptr;
}
int32_t CountOf(const CharacterItemType* c, int32_t item) {
    if (!c) return 0;
    for (const InventoryItemType& row : c->Inventory)
        if (row.Item == item) return row.Count;
    return 0;
}
float GlobalValue(const std::string& name) {
    for (const ScriptDialogVarType& v : GlobalVars)
        if (v.Name == name) return v.Value;
    return -1;
}
// The first placed character of that catalogue name, -1 none.
int32_t PlacedCharacter(const std::string& name) {
    for (size_t i = 0; i < MapCharacterList.size(); ++i) {
        const int32_t c = MapCharacterList[i].Character;
        if (c >= 0 && c < int32_t(CharacterList.size()) && CharacterList[size_t(c)].Name == name) return int32_t(i);
    }
    return -1;
}
// The exchange panel open: the partner's row of the item clicked, then Space for each unit.
bool TakeFromPartner(TGameAutopilot& p, int32_t item, int32_t units) {
    const CharacterItemType* partner = TradePartnerRecord();
    if (!partner) return false;
    int32_t row = -1;
    for (size_t i = 0; i < partner->Inventory.size(); ++i)
        if (partner->Inventory[i].Item == item) row = int32_t(i);
    const int32_t cell = row - PlayerPanels.ExchangeScroll;
    if (row < 0 || cell < 0 || cell >= PanelVisibleSlots) return false;
    p.ClickGridCell(cell, /*partnerGrid=*/true);
    for (int32_t k = 0; k < units; ++k) p.Tap(KeySpaceBar);
    return true;
}
// The inventory opened with F3, the item's row clicked and used with Space, the inventory shut.
bool UseFromInventory(TGameAutopilot& p, int32_t item) {
    const CharacterItemType* player = Player();
    if (!player) return false;
    int32_t row = -1;
    for (size_t i = 0; i < player->Inventory.size(); ++i)
        if (player->Inventory[i].Item == item) row = int32_t(i);
    if (row < 0) return false;
    p.Tap(KeyFunction3);
    if (!p.WaitUntil([] { return PlayerPanels.InventoryShown; }, 5)) return false;
    const int32_t cell = row - PlayerPanels.InventoryScroll;
    if (cell < 0 || cell >= PanelVisibleSlots) return false;
    p.ClickGridCell(cell, /*partnerGrid=*/false);
    p.Tap(KeySpaceBar);
    p.Wait(2);
    const bool used = Player()->Inventory[size_t(row)].InUse;
    p.Tap(KeyFunction3);
    return used && p.WaitUntil([] { return !PlayerPanels.InventoryShown; }, 5);
}

float DistanceToBait() { return VectorLength(VectorSubtract(PlayerFishing.Bait.Position, PlayerPose.Position)); }

// A panel opened with its key, looked at a while and shut again.
bool OpenAndShut(TGameAutopilot& p, int32_t key, const std::function<bool()>& shown) {
    p.Tap(key);
    if (!p.WaitUntil(shown, 5)) return false;
    p.Wait(20);
    p.Tap(key);
    return p.WaitUntil([&] { return !shown(); }, 5);
}

using Moments = std::vector<RouteMomentType>;

RouteStep GuideTalk() {
    return {"the guide's talk", [](TGameAutopilot& p, Moments& moments) {
                moments.push_back({"SessionStart", p.Frame() + 40});
                return p.Answer("Something to eat.", 300) && p.WaitConversationEnd(300);
            }};
}

RouteStep UpToTheTrader() {
    return {"the walk to the trader", [](TGameAutopilot& p, Moments&) {
                // Up to his stall from the west, as he faces, until his label shows.
                return p.WalkTo(Vector3(TraderAt.x - 5, 0, TraderAt.z), 1.5f, 900) &&
                       p.WalkUntilLabel(TraderAt, "Odo the trader", 120);
            }};
}

RouteStep TraderNews() {
    return {"the trader's news", [](TGameAutopilot& p, Moments& moments) {
                p.Click(CursorHomeX, CursorHomeY);
                if (!p.WaitUntil([] { return TalkState.Partner >= 0 && TalkState.Mode == 2; }, 30)) return false;
                moments.push_back({"SessionTrader", p.Frame() + 1});
                const int32_t cartridges = CountOf(Player(), ItemRow("Cartridges"));
                if (!p.Answer("Any news from the road?", 300) || !p.WaitConversationEnd(900)) return false;
                return CountOf(Player(), ItemRow("Cartridges")) == cartridges + 10;
            }};
}

RouteStep Exchange() {
    return {"two cartridges and the rifle taken in the exchange", [](TGameAutopilot& p, Moments& moments) {
                if (!p.WaitUntil([] { return PlayerPointer.UseTargetName == "Odo the trader"; }, 30)) return false;
                p.Click(CursorHomeX, CursorHomeY);
                if (!p.Answer("Show me your wares.", 300) || !p.WaitUntil([] { return PlayerPanels.ExchangeShown; }, 10))
                    return false;
                const int32_t cartridges = ItemRow("Cartridges"), rifle = ItemRow("Rifle");
                const int32_t own = CountOf(Player(), cartridges);
                if (!TakeFromPartner(p, cartridges, 2)) return false;
                moments.push_back({"SessionExchange", p.Frame() + 1});
                if (!TakeFromPartner(p, rifle, 1)) return false;
                p.Wait(2);
                if (CountOf(Player(), cartridges) != own + 2 || CountOf(Player(), rifle) != 1) return false;
                p.Click(CursorHomeX, CursorHomeY, InputButton::Right);  // the right button closes it
                return !PlayerPanels.ExchangeShown;
            }};
}

RouteStep RifleInHand() {
    return {"the rifle in hand", [](TGameAutopilot& p, Moments&) {
                if (!UseFromInventory(p, ItemRow("Rifle"))) return false;
                p.Tap(KeyTwo);  // the ranged weapon drawn
                return p.WaitUntil([] { return Player() && Player()->WeaponDrawn; }, 40);
            }};
}

RouteStep RiflemanFight() {
    return {"the fight with the rifleman through the sight", [](TGameAutopilot& p, Moments& moments) {
                // Over the open ground toward him, until he has seen the player; then, as "How to
                // play" says, F7 for the sight, its cross put on him and the shots fired through
                // it; when he has fallen, F7 until the normal view is back (each press narrows the
                // sight, the fourth gives the view back).
                if (!p.WalkTo(Vector3(RiflemanAt.x - 17, 0, RiflemanAt.z + 2), 1.0f, 900)) return false;
                const int32_t rifleman = PlacedCharacter("Rifleman");
                if (rifleman < 0) return false;
                p.Tap(KeyFunction7);
                if (!p.WaitUntil([] { return ViewMode == SightView; }, 10)) return false;
                moments.push_back({"SessionFight", p.Frame() + 20});
                const bool won = p.FireAt(
                    [rifleman] {
                        return VectorAdd(MapCharacterList[size_t(rifleman)].Pose.Position, Vector3(0, 1.0f, 0));
                    },
                    [] { return GlobalValue("RIFLEMANDEAD") == 1; }, 900);
                for (int32_t press = 0; press < 3 && ViewMode == SightView; ++press) {
                    p.Tap(KeyFunction7);
                    p.Wait(2);
                }
                return won && ViewMode != SightView;
            }};
}

RouteStep AmuletPickedUp() {
    return {"the amulet picked up", [](TGameAutopilot& p, Moments&) {
                p.Tap(KeyBackspaceKey);  // the rifle put away: nothing is picked up with a gun drawn
                if (!p.WaitUntil([] { return Player() && !Player()->WeaponDrawn; }, 40)) return false;
                const int32_t amulet = ItemRow("Amulet");
                if (!p.WalkUntilLabel(AmuletAt, "Amulet", 600)) return false;
                p.Click(CursorHomeX, CursorHomeY);
                return p.WaitUntil([&] { return CountOf(Player(), amulet) == 1; }, 30);
            }};
}

// Into the wagon and north at speed.
RouteStep WagonDriven() {
    return {"the wagon driven north", [](TGameAutopilot& p, Moments&) {
                // Up to the seat from the west, past the wagon's tail.
                if (!p.WalkTo(Vector3(WagonAt.x - 3, 0, WagonAt.z + WagonSeatAhead), 1.0f, 900)) return false;
                if (!p.WalkUntilLabel(Vector3(WagonAt.x, 0, WagonAt.z + WagonSeatAhead), "A farm wagon", 120))
                    return false;
                p.Click(CursorHomeX, CursorHomeY);
                if (!p.WaitUntil([] { return DrivenVehicle() >= 0; }, 10)) return false;
                const int32_t wagon = DrivenVehicle();
                const auto wagonZ = [wagon] { return MapObjectList[size_t(wagon)].Position.z; };
                // Up drives it north some way.
                p.Press(KeyUpArrow);
                const bool driven = p.WaitUntil([&] { return wagonZ() > WagonAt.z + 12; }, 600);
                p.Release(KeyUpArrow);
                return driven;
            }};
}

// Down brakes it to a stop; out, and on foot again.
RouteStep WagonLeft() {
    return {"the wagon braked, got out of and walked on from", [](TGameAutopilot& p, Moments&) {
                if (DrivenVehicle() < 0) return false;
                p.Press(KeyDownArrow);
                const bool stopped = p.WaitUntil([] { return PlayerVehicle.Speed <= 0; }, 200);
                p.Release(KeyDownArrow);
                if (!stopped) return false;
                p.Click(CursorHomeX, CursorHomeY, InputButton::Right);  // out
                if (!p.WaitUntil([] { return DrivenVehicle() < 0; }, 10)) return false;
                // On the ground beside it, and on foot again: back south past its tail.
                if (std::fabs(PlayerPose.Position.y - GetGroundHeight(PlayerPose.Position.x, PlayerPose.Position.z)) >
                    0.1f)
                    return false;
                return p.WalkTo(Vector3(PlayerPose.Position.x, 0, WagonAt.z + 4), 1.0f, 300);
            }};
}

RouteStep LadderUp() {
    return {"the ladder climbed onto the flat roof", [](TGameAutopilot& p, Moments& moments) {
                // From a few steps west, straight at the ladder's foot: Up there climbs it, and
                // walking on at its top steps onto the roof.
                if (!p.WalkTo(Vector3(LadderAt.x - 6, 0, LadderAt.z), 0.5f, 900)) return false;
                const float ground = PlayerPose.Position.y;
                const bool up = p.WalkToward(
                    LadderAt,
                    [&] { return PlayerPose.Position.y > ground + 4 && Player() && Player()->OnLadder == 0; }, 400);
                moments.push_back({"SessionRoof", p.Frame() + 5});
                p.Wait(10);
                return up;
            }};
}

RouteStep LadderDown() {
    return {"down off the roof's edge", [](TGameAutopilot& p, Moments&) {
                // A ladder is climbed up only: turned round on the roof, the player walks west off
                // its edge beside the ladder's top, falls to the ground and, the landing having let
                // go of the arrow, walks on.
                const Vector3Type west = Vector3(LadderAt.x - 6, 0, LadderAt.z);
                const float roof = PlayerPose.Position.y;
                if (!p.TurnToward(west, 2, 90)) return false;
                if (!p.WalkToward(west, [&] { return PlayerPose.Position.y < roof - 4; }, 400)) return false;
                if (!p.WaitUntil([] { return !ActionBetween(PlayerPose.Action, ActionJump, LastJumpLandAction); }, 90))
                    return false;
                return p.WalkTo(Vector3(LadderAt.x - 3, 0, LadderAt.z), 0.5f, 300) && Player() &&
                       Player()->OnLadder == 0;
            }};
}

// The rod picked up at the pond's rim and cast; the float in the water.
RouteStep CastAtThePond() {
    return {"the rod picked up and cast at the pond", [](TGameAutopilot& p, Moments& moments) {
                const int32_t rod = ItemRow("Fishing rod");
                // Round the flat-roofed house's west side to the rim.
                for (const Vector3Type& at : {Vector3(63, 0, 20), Vector3(63, 0, 33), Vector3(RodAt.x, 0, RodAt.z - 4)})
                    if (!p.WalkTo(at, 1.0f, 600)) return false;
                if (!p.WalkUntilLabel(RodAt, "Fishing rod", 200)) return false;
                p.Click(CursorHomeX, CursorHomeY);
                if (!p.WaitUntil([&] { return CountOf(Player(), rod) == 1; }, 30)) return false;
                if (!UseFromInventory(p, rod) || !PlayerFishing.RodEquipped) return false;
                if (!p.TurnToward(Vector3(RodAt.x, 0, RodAt.z + 20), 2, 60)) return false;
                p.Click(CursorHomeX, CursorHomeY);  // the cast
                if (!p.WaitUntil([] { return PlayerFishing.State == 2; }, 120)) return false;
                moments.push_back({"SessionPond", p.Frame() + 30});
                p.Wait(40);
                return true;
            }};
}

RouteStep ReeledIn() {
    return {"the line reeled in", [](TGameAutopilot& p, Moments&) {
                if (!PlayerFishing.Active) return false;
                // Reeled a while (each click pulls the bait nearer), then the line taken in
                // with the right button.
                const float far = DistanceToBait();
                p.KeepClicking(InputButton::Left, [] { return !PlayerFishing.Active; }, 150);
                if (PlayerFishing.Active && !(DistanceToBait() < far - 0.5f)) return false;
                if (PlayerFishing.Active) p.Click(CursorHomeX, CursorHomeY, InputButton::Right);
                return p.WaitUntil([] { return !PlayerFishing.Active; }, 10);
            }};
}

RouteStep QuestLog() {
    return {"the quest log opened and closed", [](TGameAutopilot& p, Moments&) {
                return OpenAndShut(p, KeyFunction5, [] { return PlayerPanels.QuestShown; });
            }};
}

RouteStep Statistics() {
    return {"the statistics sheet opened and closed", [](TGameAutopilot& p, Moments&) {
                return OpenAndShut(p, KeyFunction4, [] { return PlayerPanels.StatisticsShown; });
            }};
}

RouteStep SavedThroughTheMenu(int32_t slot, const std::string& name) {
    return {"saved through the built-in menu", [slot, name](TGameAutopilot& p, Moments&) {
                p.Tap(KeyFunction2);
                if (!p.WaitUntil([] { return MainMenuShown && MainMenuPage == 0; }, 5)) return false;
                p.ClickMainMenuRow(2);
                if (!p.WaitUntil([] { return MainMenuPage == 2; }, 5)) return false;
                p.ClickSlotRow(slot);
                if (!p.WaitUntil([slot] { return SelectedSaveSlot == slot; }, 5)) return false;
                p.Type(name);
                p.Tap(KeyEnter);
                return p.WaitUntil([slot] { return !MainMenuShown && SaveSlots[size_t(slot + 1)].Used; }, 5);
            }};
}

RouteStep QuitThroughTheExitPage() {
    return {"quit through the Exit page", [](TGameAutopilot& p, Moments&) {
                p.Wait(10);
                p.Tap(KeyFunction2);
                if (!p.WaitUntil([] { return MainMenuShown; }, 5)) return false;
                p.ClickMainMenuRow(5);
                if (!p.WaitUntil([] { return MainMenuPage == 5; }, 5)) return false;
                p.ClickExitConfirmation();
                return p.Ended();
            }};
}

RouteStep CartsAndQuickSave() {
    return {"the carts started, a cart put down, a quick save and its load",
            [](TGameAutopilot& p, Moments&) {
                const size_t objects = MapObjectList.size();
                p.Tap(KeyEndKey);  // the two carts along the lane
                p.Wait(10);
                p.Tap('C');  // a cart put down beside the player
                if (!p.WaitUntil([objects] { return MapObjectList.size() > objects; }, 10)) return false;
                p.Wait(30);
                p.Tap(KeyInsertKey);  // saved as QUICK
                p.Wait(10);
                p.Tap(KeyHomeKey);  // and loaded: the load starts the quick load's wait
                return p.WaitUntil([] { return GlobalValue("HOMEWAIT") > 0; }, 10);
            }};
}

// From the trader, who stands east of the player at his stall, out by its south side, turned
// that way first: a walk east from there would run into him.
RouteStep AwayFromTheStall() {
    return {"away from the trader's stall", [](TGameAutopilot& p, Moments&) {
                const Vector3Type south = Vector3(TraderAt.x - 4, 0, TraderAt.z - 8);
                return p.TurnToward(south, 5, 90) && p.WalkTo(south, 1.0f, 300);
            }};
}

RouteStep FallToTheRifleman() {
    return {"the fall to the rifleman's shots", [](TGameAutopilot& p, Moments&) {
                // East into his reach, a few paces off (his shots scatter less near), standing
                // there until he has shot the player down and the list of saved games is up.
                if (!p.WalkTo(Vector3(RiflemanAt.x - 8, 0, RiflemanAt.z + 2), 1.0f, 900)) return false;
                if (!p.WaitUntil([] { return PlayerPose.Action == ActionDead; }, 3000)) return false;
                return p.WaitUntil([] { return ScriptMenuShown && ScriptMenuLoadList; }, 150);
            }};
}

RouteStep LoadedFromTheFallenList(int32_t slot) {
    return {"the saved game loaded from the list the fall offers", [slot](TGameAutopilot& p, Moments&) {
                const ListPosType& list = SystemSettings.SAVELISTPOS;
                p.Click(list.Values[0] + 20, list.Values[2] + slot * list.Values[3] + list.Values[3] / 2);
                return p.WaitUntil(
                    [] { return !ScriptMenuShown && PlayerPose.Action != ActionDead && Player() && Player()->Health > 0; },
                    10);
            }};
}

RouteStep NewGameThroughTheMenu() {
    return {"a new game through the built-in menu", [](TGameAutopilot& p, Moments&) {
                p.Wait(10);
                p.Tap(KeyFunction2);
                if (!p.WaitUntil([] { return MainMenuShown && MainMenuPage == 0; }, 5)) return false;
                p.ClickMainMenuRow(1);
                // The camp's start: the rifle and the amulet are gone from the pack.
                return p.WaitUntil(
                    [] { return !MainMenuShown && CountOf(Player(), ItemRow("Rifle")) == 0 &&
                                CountOf(Player(), ItemRow("Amulet")) == 0; },
                    10);
            }};
}

// Insert saves the game as "QUICK" (the sample's key); `kept` then takes the file.
RouteStep QuickSaved(const std::string& moment, const std::function<bool(const std::string&)>& kept) {
    return {"saved with Insert: " + moment, [moment, kept](TGameAutopilot& p, Moments&) {
                p.Tap(KeyInsertKey);
                p.Wait(2);
                return kept(moment);
            }};
}

}  // namespace

std::vector<RouteStep> SavesRoute(const std::function<bool(const std::string& moment)>& kept) {
    return {QuickSaved("start", kept), GuideTalk(),     UpToTheTrader(), TraderNews(),   Exchange(),
            RifleInHand(),            RiflemanFight(), QuickSaved("fight", kept), AmuletPickedUp(),
            WagonDriven(),            QuickSaved("wagon", kept), WagonLeft(), LadderUp(),
            LadderDown(),             CastAtThePond(), QuickSaved("fishing", kept)};
}

std::vector<RouteStep> SessionRoute(int32_t slot, const std::string& name) {
    return {GuideTalk(),   UpToTheTrader(), TraderNews(), Exchange(),      RifleInHand(), RiflemanFight(),
            AmuletPickedUp(), WagonDriven(), WagonLeft(), LadderUp(), LadderDown(),
            CastAtThePond(), ReeledIn(),  QuestLog(),      SavedThroughTheMenu(slot, name), QuitThroughTheExitPage()};
}

std::vector<RouteStep> SoakLap(int32_t slot, const std::string& name) {
    return {GuideTalk(),
            UpToTheTrader(),
            TraderNews(),
            Exchange(),
            SavedThroughTheMenu(slot, name),
            AwayFromTheStall(),
            FallToTheRifleman(),
            LoadedFromTheFallenList(slot),
            AwayFromTheStall(),
            RifleInHand(),
            Statistics(),
            RiflemanFight(),
            AmuletPickedUp(),
            WagonDriven(),
            WagonLeft(),
            LadderUp(),
            LadderDown(),
            CastAtThePond(),
            ReeledIn(),
            QuestLog(),
            CartsAndQuickSave(),
            NewGameThroughTheMenu()};
}

std::vector<RouteStep> SoakPanels() {
    return {GuideTalk(), UpToTheTrader(), Exchange(), RifleInHand(), Statistics(), QuestLog(), QuitThroughTheExitPage()};
}

bool PlayRoute(TGameAutopilot& pilot, const std::vector<RouteStep>& steps, std::vector<RouteMomentType>& moments,
               std::string& failed, const std::function<void(const std::string&, int32_t, int32_t)>& played) {
    for (const RouteStep& step : steps) {
        const int32_t first = pilot.Frame() + 1;
        if (!step.Play(pilot, moments)) {
            failed = step.What + " failed at frame " + std::to_string(pilot.Frame()) + ", the player at " +
                     std::to_string(PlayerPose.Position.x) + " " + std::to_string(PlayerPose.Position.z);
            return false;
        }
        if (played) played(step.What, first, pilot.Frame());
    }
    return true;
}
