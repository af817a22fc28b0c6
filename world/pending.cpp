// Placeholders for the world services that the frame driver already calls. Each entry
// does the least (or nothing) and is deleted when the real unit lands; nothing may
// depend on what a placeholder does.
#include "base/UnitGlobal.h"
#include "world/UnitGrid.h"
#include "world/UnitWorldServices.h"

// Placeholder: effects; appends the effect unsimulated and returns its row.
int32_t SpawnFX(int32_t Kind, const Vector3Type& Position, const Vector3Type& Direction,
                const Vector3Type& Up, float Lift, float Size, float Delay, uint8_t Mode) {
    if (Kind < 0 || Kind >= FXKindCount) return -1;
    MapFXItemType e;
    e.InUse = 1;
    e.Kind = static_cast<uint8_t>(Kind);
    e.Position = Position;
    e.Direction = Direction;
    e.Up = Up;
    e.Lift = Lift;
    e.Size = Size;
    e.Delay = Delay;
    e.Mode = Mode;
    e.CellX = GetCellX(Position.x, Position.z);
    e.CellY = GetCellY(Position.x, Position.z);
    e.RegionX = GetRegionX(Position.x, Position.z);
    e.RegionY = GetRegionY(Position.x, Position.z);
    MapFXList.push_back(e);
    return static_cast<int32_t>(MapFXList.size()) - 1;
}
