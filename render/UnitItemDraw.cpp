/*
 * Finds the map items near the eye, poses each one's model and hands it to a draw function.
 * ForEachNearItem walks the cells around the eye and lets PlaceNearItem reject an item or pose its
 * model, then calls the given function at once. DrawNearItems runs that walk with DrawNearItem and
 * then sets the states the following passes start from. Models belong to the item type, so items
 * of one type share them and each must be drawn before the next is placed.
 */
#include "render/UnitItemDraw.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitSettings.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawStates.h"
#include "render/UnitColours.h"
#include "render/UnitInterface.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitPassStates.h"
#include "render/UnitSceneCalls.h"
#include "world/UnitGrid.h"
#include "world/UnitObjectPlace.h"

namespace {

using RS = RenderStateId;

constexpr int32_t ItemRing = 2;  // the view ring of radius 3

constexpr auto ItemStates = BlendStates(/*blend=*/true);
// What the passes after the items start from; the fog goes on again below when it is due.
constexpr auto ClosingStates = JoinStates(DepthBlendStates(/*depthWrite=*/false, /*blend=*/true),
                                          std::array{RenderState(RS::FogEnable, 0)});
constexpr std::array<DeviceStateType, 1> FogOn = {RenderState(RS::FogEnable, 1)};

// Places the item's model at the level its distance gives; -1 when it is not drawn.
int32_t PlaceNearItem(const MapItemItemType& item, const Vector3Type& eye) {
    if (item.Item < 0 || item.Item >= int32_t(GroundItemList.size())) return -1;
    const ItemItemType& type = GroundItemList[size_t(item.Item)];
    if (!type.ItemShown || type.ItemModels.empty()) return -1;
    const Vector3Type root = Vector3(item.Position.x, item.Position.y + item.HeightOffset, item.Position.z);
    // The first model's sphere stands for whichever level is chosen later, tested at the raised
    // root and with the item's scale.
    if (!IsSphereInView(type.ItemModels[0], root, item.Scale)) return -1;
    // Distance is measured on the ground plane, so neither the eye's height nor HeightOffset
    // changes the level.
    const float d = std::hypot(item.Position.x - eye.x, item.Position.z - eye.z);
    int32_t level = -1;
    // The first limit not below d wins, so limits must rise for nearer levels to be reached. With
    // limits 10 and 25, d = 12 fails the first and takes level 1; d = 30 passes both and the item
    // is not drawn. A limit without a model is ignored.
    for (size_t i = 0; i < type.ItemLodDistances.size() && i < type.ItemModels.size(); ++i)
        if (d <= type.ItemLodDistances[i]) {
            level = int32_t(i);
            break;
        }
    if (level < 0) return -1;
    const int32_t model = type.ItemModels[size_t(level)];
    Mesh.SetPartPosition(model, 0, root.x, root.y, root.z);
    // A level with no front mode of its own falls back to mfNone.
    const uint8_t front =
        size_t(level) < type.ItemFrontModes.size() ? type.ItemFrontModes[size_t(level)] : uint8_t(mfNone);
    TurnModelRoot(model, front, VectorSubtract(root, eye), item.Direction, item.Up);
    // Part 1 is posed anew each time because the shared model keeps whatever pose its last user
    // gave it.
    Mesh.SetPartPosition(model, 1, 0, 0, 0);
    Mesh.SetPartOrientation(model, 1, Vector3(0, 0, 1), Vector3(0, 1, 0));
    Mesh.ScaleMesh(model, Vector3(item.Scale, item.Scale, item.Scale));
    return model;
}

}  // namespace

void DrawNearItem(int32_t model, const MapItemItemType& item) {
    ApplyPassStates(ItemStates);
    Mesh.DrawMesh(model, {.LightColor = item.Marked ? Red : White, .Recolour = item.Marked});
}

void ForEachNearItem(const Vector3Type& eye, NearItemDraw draw) {
    const int32_t column = GetCellX(eye.x, eye.z), row = GetCellY(eye.x, eye.z);
    const int32_t reach = SystemSettings.MAPSEEDIST;
    // The reach is cut to the map: with column 1 and reach 5, left is 0 instead of -4. The window
    // can only narrow the ring, so a MAPSEEDIST above the ring's radius brings in no further
    // cells.
    const int32_t left = std::max(column - reach, 0), right = std::min(column + reach, MapWidth - 1);
    const int32_t top = std::max(row - reach, 0), bottom = std::min(row + reach, MapHeight - 1);
    for (const ViewRingOffset& at : ViewRings[ItemRing]) {
        const int32_t c = column + at.ColumnOffset, r = row + at.RowOffset;
        if (c < left || c > right || r < top || r > bottom) continue;
        const int32_t cell = CellIndex(c, r);
        if (cell < 0) continue;
        for (const int32_t index : MapItemCells[cell]) {
            if (index < 0 || index >= int32_t(MapItemList.size())) continue;
            const MapItemItemType& item = MapItemList[size_t(index)];
            const int32_t model = PlaceNearItem(item, eye);
            // Drawing must follow placing directly, since the next item of the same type moves
            // this model.
            if (model >= 0) draw(model, item);
        }
    }
}

void DrawNearItems() {
    // With a 2D menu shown the closing states are skipped along with the items.
    if (Menu2DShown) return;
    const SceneEyeType eye = SceneEye();
    ForEachNearItem(eye.Position, DrawNearItem);
    ApplyPassStates(ClosingStates);
    // Has to come after ClosingStates, which turn fog off; in the other order fog would stay off
    // for the later passes.
    if (FogEnabled || EyeUnderWater(eye)) ApplyPassStates(FogOn);
}
