// Effects: spawning and the effects named by object models.
//
// The random numbers of a blast's particles are drawn in a fixed order (position x, y and
// z, then the velocity's x, y and z, then the size factor, then the start age), each
// draw a new number, so a seeded source reproduces the same scatter.
#include "world/UnitEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "world/UnitGrid.h"

// The index in this table is the effect kind: FindEffectKind returns it and SpawnFX uses it to
// read FXKindList, so a name put in or moved shifts the kinds after it. The names are in upper
// case because ReadPartEffect raises part names before the comparison.
const char* const EffectNames[EffectKindCount] = {
    "NONE",   "FIRE01", "FIRE02", "SMOKE01", "SMOKE02", "SMOKE03", "SMUGA01", "SHOCK01", "SHOCK02",
    "BLOW01", "BLOW02", "BLOW03", "BLOW04",  "LINE01",  "LINE02",  "HIT01",   "HIT02",   "SHOT01"};

namespace {

constexpr uint32_t StartSeed = 20261214u;
std::mt19937 Generator(StartSeed);
FXRandomSourceType Source = nullptr;

constexpr float TwoPi = 6.28318530717958647692f;
constexpr int32_t Blow03MinParticles = 4, Blow03MaxParticles = 32;

float BuiltInRandom() {
    // 24 bits give every float of [0, 1) the generator can reach, and never 1.
    return float(Generator() >> 8) * (1.0f / 16777216.0f);
}

// Takes the first row not in use, else appends one. The row is not marked here, so the caller must
// set InUse before asking for another. Appending can move the list, which ends references taken
// earlier.
int32_t TakeFreeRow() {
    for (size_t i = 0; i < MapFXList.size(); ++i)
        if (MapFXList[i].InUse == 0) return int32_t(i);
    MapFXList.emplace_back();
    return int32_t(MapFXList.size()) - 1;
}

FXParticleType NewParticle(const Vector3Type& at) {
    FXParticleType p;
    p.Alive = 1;
    p.Position = at;
    return p;
}

// BLOW01 and BLOW02: eight puffs, the first at the centre; BLOW02 scatters in height too.
void ScatterPuffs(MapFXItemType& fx, bool scatterHeight, float ageSpread) {
    const float s = fx.Size;
    for (int32_t i = 0; i < 8; ++i) {
        FXParticleType p = NewParticle(fx.Position);
        if (i == 0) {
            // The centre puff draws only its start age. A BLOW01 therefore takes 1 + 7 x 4 = 29
            // random numbers and a BLOW02, with its height draw, 1 + 7 x 5 = 36.
            p.Position.y -= 0.2f * s;
            p.SizeFactor = 1;
        } else {
            p.Position.x += (FXRandom() - 0.5f) * 0.5f * s;
            if (scatterHeight)
                p.Position.y += (FXRandom() - 0.5f) * 0.5f * s;
            else
                p.Position.y -= 0.2f * s;
            p.Position.z += (FXRandom() - 0.5f) * 0.5f * s;
            p.SizeFactor = 0.75f * FXRandom() + 0.25f;
        }
        // Start ages are zero or negative, down to -ageSpread.
        p.ParticleAge = -ageSpread * FXRandom();
        fx.Particles.push_back(p);
    }
}

void ScatterDebris(MapFXItemType& fx) {
    const float s = fx.Size, g = SystemSettings.GRAVITY;
    // A Size of 1 gives 8 particles; 0.5 or less gives the minimum of 4, and 4 or more the maximum
    // of 32.
    const int32_t n = std::clamp(RoundHalfEven(8 * s), Blow03MinParticles, Blow03MaxParticles);
    for (int32_t i = 0; i < n; ++i) {
        FXParticleType p = NewParticle(fx.Position);
        p.Position.x += (FXRandom() - 0.5f) * 0.5f * s;
        p.Position.y -= 0.5f * FXRandom() * s;
        p.Position.z += (FXRandom() - 0.5f) * 0.5f * s;
        // Separate declarators are evaluated left to right, which fixes the order of the draws; as
        // arguments of one call their order would be unspecified. The upward part lies between 2
        // and 4 against at most 0.5 sideways, so debris starts steeply upward.
        const float vx = FXRandom() - 0.5f, vy = 2 * (2 - FXRandom()), vz = FXRandom() - 0.5f;
        // Normalizing leaves only the direction random: the particles of one blast share the speed
        // 0.05 x Size x gravity.
        p.Velocity = VectorScale(VectorNormalize(Vector3(vx, vy, vz)), 0.05f * s * g);
        p.SizeFactor = 1;
        p.ParticleAge = -0.5f * FXRandom();
        fx.Particles.push_back(p);
    }
}

// Four particles, up to half of Size from the centre in x and z and a quarter of it above. At
// equal Size they start five times as fast as the debris of ScatterDebris.
void ScatterBursts(MapFXItemType& fx) {
    const float s = fx.Size, g = SystemSettings.GRAVITY;
    for (int32_t i = 0; i < 4; ++i) {
        FXParticleType p = NewParticle(fx.Position);
        p.Position.x += (FXRandom() - 0.5f) * s;
        p.Position.y += 0.25f * s;
        p.Position.z += (FXRandom() - 0.5f) * s;
        const float vx = FXRandom() - 0.5f, vy = 1.5f * (1 - 0.2f * FXRandom()), vz = FXRandom() - 0.5f;
        p.Velocity = VectorScale(VectorNormalize(Vector3(vx, vy, vz)), 0.25f * s * g);
        p.SizeFactor = 1;
        p.ParticleAge = -FXRandom();
        fx.Particles.push_back(p);
    }
}

// The fields of a part name: the kind name and two numbers, split by "|" or ",".
struct PartEffectType {
    std::string Kind;
    float Size = 0, Delay = 0;
};
// "fire01|2,0.5" gives the kind FIRE01, size 2 and delay 0.5.
PartEffectType ReadPartEffect(const std::string& name) {
    PartEffectType e;
    std::string fields[3];
    int32_t field = 0;
    for (const char c : UpperCase(name)) {
        if (c == '|' || c == ',') {
            // Stops at a third separator, which keeps the index inside the three fields and
            // ignores further text.
            if (++field >= 3) break;
            continue;
        }
        fields[field] += c;
    }
    e.Kind = Trim(fields[0]);
    e.Size = TextToFloat(Trim(fields[1]));
    e.Delay = TextToFloat(Trim(fields[2]));
    return e;
}

}  // namespace

float FXRandom() {
    if (Source) {
        const float r = Source();
        // A test source outside [0, 1) would scatter outside the documented ranges.
        return r >= 0 && r < 1 ? r : 0;
    }
    return BuiltInRandom();
}
// A null source brings back the built-in generator, which continues where it stood, as it does not
// advance while a source is set.
void SetFXRandomSource(FXRandomSourceType source) { Source = source; }
void SeedFXRandom(uint32_t seed) { Generator.seed(seed); }

// The match is exact and case-sensitive. "NONE" gives 0; a null or unknown name gives -1.
int32_t FindEffectKind(const char* name) {
    if (!name) return -1;
    for (int32_t k = 0; k < EffectKindCount; ++k)
        if (std::strcmp(EffectNames[k], name) == 0) return k;
    return -1;
}

int32_t SpawnFX(int32_t kind, const Vector3Type& position, const Vector3Type& direction,
                const Vector3Type& up, const FXSpawnType& how) {
    if (kind < 0 || kind >= EffectKindCount) return -1;
    const Vector3Type eye = Camera.GetCameraPosition();
    Vector3Type at = position;
    const bool towardCamera = kind == FXShock01 || kind == FXShock02 || kind == FXHit01 || kind == FXHit02;
    // A tenth of the way to the camera: with the eye 10 units off, the effect moves 1 unit nearer.
    if (towardCamera) at = VectorAdd(at, VectorScale(VectorSubtract(eye, at), 0.1f));

    const int32_t row = TakeFreeRow();
    // This reference is taken only after TakeFreeRow, which may have grown the list.
    MapFXItemType& fx = MapFXList[size_t(row)];
    // Clears what the row's last effect left, its particles included, since the scatter functions
    // only append.
    fx = MapFXItemType();
    fx.InUse = 1;
    fx.Kind = uint8_t(kind);
    fx.StartValue = FXKindList[kind].FXStartValue;
    fx.Position = at;
    fx.Direction = direction;
    fx.Up = up;
    if (kind == FXHit01 || kind == FXHit02) fx.Up = VectorRotateAxis(up, direction, TwoPi * FXRandom());
    fx.Lift = how.Lift;
    fx.Size = how.Size;
    fx.Mode = how.Mode;
    fx.Delay = how.Delay;
    // The scatter functions read Position and Size from the row, so both must be filled by now.
    switch (kind) {
    case FXBlow01:
        ScatterPuffs(fx, /*scatterHeight=*/false, /*ageSpread=*/0.25f);
        break;
    case FXBlow02:
        ScatterPuffs(fx, /*scatterHeight=*/true, /*ageSpread=*/0.5f);
        break;
    case FXBlow03:
        ScatterDebris(fx);
        break;
    case FXBlow04:
        ScatterBursts(fx);
        break;
    default:
        break;
    }
    // Cell and region follow the shifted position, not the one passed in.
    fx.CellX = GetCellX(at.x, at.z);
    fx.CellY = GetCellY(at.x, at.z);
    fx.RegionX = GetRegionX(at.x, at.z);
    fx.RegionY = GetRegionY(at.x, at.z);
    InsertFXIntoGrid(row);
    return row;
}

void CreateObjectEffects(int32_t index) {
    if (index < 0 || index >= int32_t(MapObjectList.size())) return;
    const MapObjectItemType& o = MapObjectList[size_t(index)];
    if (o.ObjectType < 0 || o.ObjectType >= int32_t(GroundObjectList.size())) return;
    const int32_t model = GroundObjectList[size_t(o.ObjectType)].FrameModel;
    const int32_t parts = Mesh.GetPartCount(model);
    if (parts < 2) return;
    // The model belongs to the object type, so part 0 must take this object's pose before the
    // world positions of the other parts are read.
    Mesh.SetPartPosition(model, 0, o.Position.x, o.Position.y, o.Position.z);
    Mesh.SetPartOrientation(model, 0, o.Direction, o.Up);
    // Copies: spawning may grow MapFXList but never MapObjectList; the object's values are
    // read once so that nothing depends on that.
    const float scale = o.Scale, heightOffset = o.HeightOffset;
    for (int32_t part = 1; part < parts; ++part) {
        const PartEffectType e = ReadPartEffect(Mesh.GetPartName(model, part));
        const int32_t kind = FindEffectKind(e.Kind.c_str());
        // Skips both unknown names (-1) and "NONE" (0), so ordinary parts spawn nothing.
        if (kind <= 0) continue;
        Vector3Type at, direction, up;
        Mesh.GetPartWorldPosition(model, part, -1, scale, at);
        // The model was posed at the object's bare position, so its height offset is added here.
        at.y += heightOffset;
        Mesh.GetPartWorldOrientation(model, part, -1, direction, up);
        SpawnFX(kind, at, direction, up, {.Lift = heightOffset, .Size = e.Size, .Delay = e.Delay});
    }
}

// Restores the start seed and drops any set source, so the same draws repeat; effects already in
// MapFXList stay.
void ResetEffects() {
    Source = nullptr;
    Generator.seed(StartSeed);
}
