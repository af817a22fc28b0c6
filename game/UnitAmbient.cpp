// The ambient sound emitters around the listener (the camera). Each definition of
// GroundSoundList is heard from one place at most: the nearest of its emitters placed on the
// map (some riding on placed objects) or, for the move sounds of objects, the nearest moving
// source that the object update noted this frame. One sound of the ambient bank per
// definition is started, re-levelled, panned and stopped here; several emitters of one
// definition never play at once. The loop under water plays while the camera is below the
// water level.
//
// A definition is looked at only while its condition holds (always, above ground or below
// ground); while it does not, the definition is passed over and left as it is: a sound it
// plays goes on at its last level, a one-shot's trigger waits. Under water every definition
// is left so.
#include "game/UnitAmbient.h"

#include <vector>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitSettings.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "world/UnitGrid.h"

namespace {

// GroundSoundItemType::Condition
constexpr uint8_t HeardAlways = 0, HeardAboveGround = 1, HeardBelowGround = 2;
// GroundSoundItemType::Placement
constexpr uint8_t PlacedEmitters = 0, MovingSources = 1;
// MapSoundSourceItemType::AttachKind: rides on the placed object AttachIndex
constexpr uint8_t EmitterOnObject = 3;

struct ListenerType {
    Vector3Type Position, Forward, Up;
};

// The nearest emitter of each placed definition this frame (scratch kept between frames so
// that a frame allocates nothing).
struct NearestEmitterType {
    bool Wanted = false;  // a placed definition whose condition holds
    int32_t Emitter = -1;
    float Distance = 0;
};
std::vector<NearestEmitterType> Nearest;

bool ConditionHolds(const GroundSoundItemType& d) {
    switch (d.Condition) {
    case HeardAboveGround:
        return !PlayerMove.BelowGround;
    case HeardBelowGround:
        return PlayerMove.BelowGround;
    case HeardAlways:
    default:  // a value no catalogue should hold: no condition
        return true;
    }
}

const MapObjectItemType* CarrierOf(const MapSoundSourceItemType& e) {
    if (e.AttachIndex < 0 || e.AttachIndex >= static_cast<int32_t>(MapObjectList.size())) return nullptr;
    return &MapObjectList[size_t(e.AttachIndex)];
}

// The search entry of an emitter's definition; nullptr when the definition is not looked for
// this frame or does not exist (an emitter of a row outside GroundSoundList counts as none).
NearestEmitterType* SearchOf(const MapSoundSourceItemType& e) {
    if (e.Sound < 0 || e.Sound >= static_cast<int32_t>(Nearest.size())) return nullptr;
    NearestEmitterType& n = Nearest[size_t(e.Sound)];
    return n.Wanted ? &n : nullptr;
}

// Offers one emitter to its definition: the strictly nearer wins, so the first of equals stays.
void OfferEmitter(int32_t row, NearestEmitterType& n, const Vector3Type& listener) {
    const MapSoundSourceItemType& e = MapSoundSourceList[size_t(row)];
    Vector3Type at = e.Position;
    at.y += e.HeightOffset;
    const float d = VectorDistance(listener, at);
    if (d < n.Distance) {
        n.Emitter = row;
        n.Distance = d;
    }
}

// The nearest emitter of every wanted placed definition: those filed in the cells around the
// listener (farthest cells first, as the ambient view ring lists them), then those that ride
// on objects, wherever they are.
void FindNearestEmitters(const Vector3Type& listener) {
    const int32_t emitters = static_cast<int32_t>(MapSoundSourceList.size());
    const int32_t column = GetCellX(listener.x, listener.z), row = GetCellY(listener.x, listener.z);
    for (const ViewRingOffset& offset : ViewRings[5]) {
        const int32_t cell = CellIndex(column + offset.ColumnOffset, row + offset.RowOffset);
        if (cell < 0) continue;
        for (int32_t e : MapSoundSourceCells[cell]) {
            if (e < 0 || e >= emitters || MapSoundSourceList[size_t(e)].AttachKind != 0) continue;
            if (NearestEmitterType* n = SearchOf(MapSoundSourceList[size_t(e)])) OfferEmitter(e, *n, listener);
        }
    }
    for (int32_t e : AttachedSoundSourceList) {
        if (e < 0 || e >= emitters) continue;
        MapSoundSourceItemType& source = MapSoundSourceList[size_t(e)];
        NearestEmitterType* n = SearchOf(source);
        if (!n) continue;
        if (source.AttachKind == EmitterOnObject) {
            const MapObjectItemType* carrier = CarrierOf(source);
            if (!carrier) continue;  // its object is gone: no emitter
            source.Position = carrier->Position;
            source.HeightOffset = carrier->HeightOffset;
        }
        OfferEmitter(e, *n, listener);
    }
}

// An emitter on an object is silent while the object is broken, hidden, or idle although its
// type works with an animation.
bool CarrierSilent(const MapSoundSourceItemType& e) {
    if (e.AttachKind != EmitterOnObject) return false;
    const MapObjectItemType* o = CarrierOf(e);
    if (!o) return true;
    const bool typeKnown = o->ObjectType >= 0 && o->ObjectType < static_cast<int32_t>(GroundObjectList.size());
    const ObjectItemType* type = typeKnown ? &GroundObjectList[size_t(o->ObjectType)] : nullptr;
    return o->Health <= 0 || !o->Visible || (type && !type->VisibleSwitch) ||
           (o->Animation < 0 && type && type->WorkAnimation >= 0);
}

void StopDefinition(GroundSoundItemType& d) {
    if (d.Playing) Sound.StopBankSound(AmbientBank, d.Sound);
    d.Playing = 0;
}

// Where a source lies for the pan: in the listener's axes for a directional definition,
// straight ahead for the others.
Vector3Type SourceDirection(const GroundSoundItemType& d, const Vector3Type& source, const ListenerType& l) {
    if (!d.Directional) return Vector3(0, 0, 1);
    return ListenerDirection(source, l.Position, l.Forward, l.Up);
}

// Starts the sound, or re-levels and re-pans the one already started.
void PlayDefinition(GroundSoundItemType& d, const Vector3Type& v, float e, bool loop) {
    if (d.Playing)
        Sound.PlayLoopSoundAt(AmbientBank, d.Sound, {.From = v, .Attenuation = e * 100, .Loop = loop});
    else
        Sound.PlayBankSoundAt(AmbientBank, d.Sound, {.From = v, .Attenuation = e * 100, .Loop = loop});
    d.Playing = 1;
}

// Nothing of the definition in range: its sound stops and a one-shot's trigger is dropped.
void Unheard(GroundSoundItemType& d) {
    StopDefinition(d);
    d.Attenuation = 1;
    d.AmbientSwitch = 0;
}

void UpdatePlacedDefinition(GroundSoundItemType& d, const NearestEmitterType& nearest, const ListenerType& l) {
    if (nearest.Emitter < 0) {
        Unheard(d);
        return;
    }
    const MapSoundSourceItemType& emitter = MapSoundSourceList[size_t(nearest.Emitter)];
    const float best = nearest.Distance;
    float e = 1;
    if (best <= d.MinDistance)
        e = 0;
    else if (best < d.MaxDistance)
        e = (best - d.MinDistance) / (d.MaxDistance - d.MinDistance);
    if (CarrierSilent(emitter)) e = 1;
    d.Attenuation = e;
    // Chosen but silent: the sound stops, and a pending one-shot waits until it is in range.
    if (e >= 1 || !emitter.InUse || (d.OneShot && !d.AmbientSwitch)) {
        StopDefinition(d);
        return;
    }
    const Vector3Type v = SourceDirection(d, emitter.Position, l);
    if (!d.OneShot) {
        PlayDefinition(d, v, e, /*loop=*/true);
        return;
    }
    // A one-shot plays once a switch: when its voice has ended, the switch is spent.
    const bool started = d.Playing;
    PlayDefinition(d, v, e, /*loop=*/false);
    if (started && !Sound.IsBankSoundPlaying(AmbientBank, d.Sound)) d.AmbientSwitch = 0;
}

// The move sounds of objects: the object update gathered the nearest source's level and point.
void UpdateMovingDefinition(GroundSoundItemType& d, const ListenerType& l) {
    if (d.Attenuation >= 1) {
        StopDefinition(d);
        return;
    }
    PlayDefinition(d, SourceDirection(d, d.SourcePoint, l), d.Attenuation, /*loop=*/true);
}

void UpdateUnderwaterLoop(bool underWater) {
    if (underWater && !UnderwaterSoundPlaying) {
        Sound.PlayBankSound(AmbientBank, FixedSounds.UnderWater,
                            {.Rewind = false, .Loop = true, .Force = true});
        UnderwaterSoundPlaying = true;
    } else if (!underWater && UnderwaterSoundPlaying) {
        Sound.StopBankSound(AmbientBank, FixedSounds.UnderWater);
        UnderwaterSoundPlaying = false;
    }
}

}  // namespace

void UpdateAmbientSounds() {
    if (ScriptMenuShown) return;
    ListenerType l;
    l.Position = Camera.GetCameraPosition();
    Camera.GetCameraDirection(l.Forward, l.Up);
    const bool underWater = l.Position.y <= WaterLevel;
    if (!underWater) {
        Nearest.resize(GroundSoundList.size());
        for (size_t i = 0; i < GroundSoundList.size(); ++i) {
            const GroundSoundItemType& d = GroundSoundList[i];
            Nearest[i] = {d.Placement == PlacedEmitters && ConditionHolds(d), -1, d.MaxDistance + 1};
        }
        FindNearestEmitters(l.Position);
        for (size_t i = 0; i < GroundSoundList.size(); ++i) {
            GroundSoundItemType& d = GroundSoundList[i];
            if (!ConditionHolds(d)) continue;
            if (d.Placement == PlacedEmitters) {
                UpdatePlacedDefinition(d, Nearest[i], l);
            } else if (d.Placement == MovingSources) {
                UpdateMovingDefinition(d, l);
            }
        }
    }
    UpdateUnderwaterLoop(underWater);
}
