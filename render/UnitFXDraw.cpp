// Effect drawing: ageing, following, particle motion and emission, and the draw of each
// of the 18 kinds. Particles are only advanced while their effect is drawn, so an effect
// outside the walks keeps its state; particle lists only grow, and dead entries are
// reused by the next emission.
//
// Every index read from the grid lists is checked against MapFXList before use: the lists
// come from world files and holes (-1) are left behind by removed effects.
#include "render/UnitFXDraw.h"
#include "render/UnitColours.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawDevice.h"
#include "world/UnitDayTime.h"
#include "world/UnitEffects.h"
#include "world/UnitGrid.h"
#include "world/UnitWorldClocks.h"

// Removes, moves and draws the world's effects, working from region and cell lists that hold rows
// of MapFXList. AgeRegionEffects runs down start delays, retires finished effects and carries
// attached ones along with their object, refiling them as they cross cells. DrawFarEffects and
// DrawNearEffects split the drawing by ground distance, and both end in DrawEffect, which picks
// the routine for the kind. Drawing is not read-only: it moves and emits particles, and it removes
// lines and shots. Each removal goes through KillEffect, which leaves -1 in the lists instead of
// shortening them, so a walk in progress keeps its positions.
std::array<int32_t, FireTextureCount> FireTextures{};
int32_t FireBTexture = 0;
int32_t SmokeTexture = 0;

// Zero still counts as a texture to the drawing code, which skips only negative values, so a draw
// after this call sets texture 0 on the model.
void ResetFXTextures() {
    FireTextures.fill(0);
    FireBTexture = SmokeTexture = 0;
}

namespace {

// Called straight after a draw with the values that draw used; null means nobody is listening. A
// draw given up early, for a model with fewer than two parts, is not reported.
FXDrawObserverType DrawObserver = nullptr;

constexpr int32_t EffectRenderGroup = 4;
// Starting from a lift of 0, the effect sinks for 8 seconds before it passes the floor.
constexpr float SmugaSinkRate = 10.0f, SmugaFloor = -80.0f;
constexpr float ShortLife = 0.5f;     // shocks and hits die after it
constexpr float ParticleLife = 4.0f;  // fire, smoke and debris particles
// Particle i is turned by i * i times this angle: 0, 1.6, 6.4, 14.4 and so on. The angle depends
// on the slot alone, so a particle keeps it for life and neighbours do not look alike.
constexpr float SpinPerIndexSquared = 1.6f;
constexpr float LineSpeed = 100.0f;
// The frame number indexes FireTextures directly, so FireTextureCount must be at least this large.
constexpr int32_t FireFrameCycle = 25;

struct EyeType {
    Vector3Type Position, Direction, Up, Flat;
};
// Flat is the view direction with its height removed. Quads that use it turn with the viewer but
// stay upright when the viewer looks up or down.
EyeType Eye() {
    const CameraItemType view = Camera.CurrentView();
    return {view.Position, view.Direction, view.Up, VectorNormalize(Vector3(view.Direction.x, 0, view.Direction.z))};
}

// Height is ignored, so view distances and the near/far split do not change when the eye rises
// above an effect.
float GroundDistance(const Vector3Type& a, const Vector3Type& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool EffectRow(int32_t row) { return row >= 0 && row < int32_t(MapFXList.size()); }
// Guards the lookups in FXKindList, which is indexed by the kind without any further test.
bool KnownKind(uint8_t kind) { return kind < FXKindCount; }

// The object an effect follows, or nullptr.
const MapObjectItemType* FollowedObject(const MapFXItemType& fx) {
    if (fx.AttachKind != FXAttachObject || !MapObjectRow(fx.AttachIndex)) return nullptr;
    return &MapObjectList[size_t(fx.AttachIndex)];
}
// Added to the emission timers, so a fire or smoke on a moving object emits more often than one at
// rest. Without a followed object it is 0.
float FollowedMotion(const MapFXItemType& fx) {
    const MapObjectItemType* o = FollowedObject(fx);
    return o ? VectorLength(o->Motion) : 0.0f;
}

// The alpha bits of rgb are masked off first, so a full ARGB colour such as a settings tint can be
// passed in.
uint32_t ClampedAlpha(int32_t a, uint32_t rgb) {
    return (uint32_t(std::clamp(a, 0, 255)) << 24) | (rgb & 0xFFFFFF);
}

// A(age): fades in over the first second, out over the next three.
int32_t ParticleAlpha(float age) {
    const int32_t a = age >= 1 ? 255 - TruncFloat((age - 1) * 85) : TruncFloat(age * 255);
    return std::clamp(a, 0, 255);
}

Vector3Type Lifted(const MapFXItemType& fx) {
    return Vector3(fx.Position.x, fx.Position.y + fx.Lift, fx.Position.z);
}

// Places the kind's model and draws part 1 blended with the factor colour.
void DrawQuad(int32_t effect, int32_t particle, const MapFXItemType& fx, int32_t texture,
              const Vector3Type& at, const Vector3Type& direction, const Vector3Type& up,
              const Vector3Type& scale, uint32_t factor) {
    // The model belongs to the kind and is shared by its effects, so position, orientation and
    // scale are set again before each draw. A texture of -1 leaves the one the model already
    // carries.
    const int32_t model = FXKindList[fx.Kind].FXModel;
    if (Mesh.GetPartCount(model) < 2) return;  // no model, or no quad: nothing to draw
    Mesh.SetPartPosition(model, 0, at.x, at.y, at.z);
    if (texture >= 0) Mesh.SetPartTextures(model, 1, texture, -1);  // a name not found: "NONE"
    Mesh.SetPartOrientation(model, 0, direction, up);
    Mesh.ScaleMesh(model, scale);
    Mesh.DrawMeshBlended(model, 1, {.UseFactor = true, .FactorColor = factor});
    if (DrawObserver) {
        FXDrawCallType c;
        c.Effect = effect;
        c.Particle = particle;
        c.Kind = fx.Kind;
        c.Colour = factor;
        c.Texture = texture;
        c.Position = at;
        c.Direction = direction;
        c.Up = up;
        c.Scale = scale;
        DrawObserver(c);
    }
}

Vector3Type Uniform(float s) { return Vector3(s, s, s); }

// View-facing: the eye's direction, its up turned about it by the angle.
void ViewFacing(const EyeType& eye, float angle, Vector3Type& direction, Vector3Type& up) {
    direction = eye.Direction;
    up = angle == 0 ? eye.Up : VectorRotateAxis(eye.Up, eye.Direction, angle);
}

// Red for an imported effect of the kinds that mark it, else the kind's own colour.
uint32_t Marked(const MapFXItemType& fx, int32_t a, uint32_t colour) {
    // Both tests are ranges over the kind numbers, so inserting or reordering kinds changes which
    // effects turn red.
    const bool marks =
        (fx.Kind >= FXFire01 && fx.Kind <= FXSmuga01) || (fx.Kind >= FXBlow01 && fx.Kind <= FXBlow04);
    return fx.Imported && marks ? ClampedAlpha(a, 0xFF0000) : colour;
}

// A new particle in the first dead entry, else a new entry.
FXParticleType& EmitParticle(MapFXItemType& fx, const Vector3Type& velocity, float age) {
    size_t at = fx.Particles.size();
    for (size_t i = 0; i < fx.Particles.size(); ++i)
        if (!fx.Particles[i].Alive) {
            at = i;
            break;
        }
    if (at == fx.Particles.size()) fx.Particles.emplace_back();
    FXParticleType& p = fx.Particles[at];
    p.Alive = 1;
    p.Position = Lifted(fx);
    p.Velocity = velocity;
    p.ParticleAge = age;
    return p;
}

void DrawFire01(int32_t effect, int32_t position, MapFXItemType& fx, const EyeType& eye) {
    const int32_t model = FXKindList[fx.Kind].FXModel;
    if (Mesh.GetPartCount(model) < 2) return;
    const Vector3Type at = Lifted(fx);
    // The list position shifts the phase by four frames, so neighbouring fires do not flicker
    // together: position 3 at FxFrame 20 gives 32 % 25 = 7. Adding the cycle and taking the
    // remainder again keeps the index from going negative.
    const int32_t frame = ((position * 4 + FxFrame) % FireFrameCycle + FireFrameCycle) % FireFrameCycle;
    const int32_t texture = FireTextures[size_t(frame)];
    Mesh.SetPartPosition(model, 0, at.x, at.y, at.z);
    if (texture >= 0) Mesh.SetPartTextures(model, 1, texture, -1);  // a name not found: "NONE"
    Mesh.SetPartOrientation(model, 0, eye.Flat, Vector3(0, 1, 0));
    Mesh.ScaleMesh(model, Vector3(fx.Size, fx.Size, fx.Size));
    const bool red = fx.Imported != 0;
    const uint32_t light = red ? Red : White;
    // Unlike the other kinds, this one draws the whole mesh unblended, so an imported fire is
    // reddened through the light colour and not through a blend factor.
    Mesh.DrawMesh(model, {.LightColor = light, .Recolour = red});
    if (DrawObserver) {
        FXDrawCallType c;
        c.Effect = effect;
        c.Kind = fx.Kind;
        c.Blended = false;
        c.Colour = light;
        c.Recolour = red;
        c.Texture = texture;
        c.Position = at;
        c.Direction = eye.Flat;
        c.Up = Vector3(0, 1, 0);
        c.Scale = Uniform(fx.Size);
        DrawObserver(c);
    }
}

void DrawFire02(int32_t effect, MapFXItemType& fx, const EyeType& eye, float dt) {
    // Age serves as the emission timer here, not as the time since the fire began.
    fx.Age += dt + FollowedMotion(fx);
    for (FXParticleType& p : fx.Particles) {
        if (!p.Alive) continue;
        const float s = dt * fx.Size, age = p.ParticleAge;
        p.Position.x += s * p.Velocity.x;
        p.Position.z += s * p.Velocity.z;
        // The rise starts slowly and then levels off: the factor is 0.25 at age 0.5, 1 at age 1
        // and about 1.19 at age 4. The two formulas meet at age 1, so there is no jump in speed.
        p.Position.y += s * p.Velocity.y * (age >= 1 ? std::pow(age, 0.125f) : age * age);
        p.ParticleAge += dt;
        if (p.ParticleAge > ParticleLife) p.Alive = 0;
    }
    while (fx.Age > 0.1f) {
        // A pass starts above 0.1 but takes off 0.25, with the floor at 0 stopping the timer from
        // going into debt. A timer of 0.7 runs 0.45, 0.2, 0 and emits three particles.
        fx.Age = std::max(0.0f, fx.Age - 0.25f);
        // The upward part is at least 0.75, so the vector is never zero when it is normalized and
        // the particle always starts upwards.
        const float x = (FXRandom() - 0.5f) * 0.5f, y = FXRandom() * 0.25f + 0.75f,
                    z = (FXRandom() - 0.5f) * 0.5f;
        // The size enters here and again when the particle moves, so speed grows with its square:
        // size 2 gives a velocity of 0.2, which moves the particle 0.4 a second before the rise
        // factor.
        EmitParticle(fx, VectorScale(VectorNormalize(Vector3(x, y, z)), fx.Size * 0.1f), 0);
    }
    for (size_t i = 0; i < fx.Particles.size(); ++i) {
        const FXParticleType& p = fx.Particles[i];
        if (!p.Alive) continue;
        // Halved, so a flame particle is never more than about half opaque.
        const int32_t a = ParticleAlpha(p.ParticleAge) / 2;
        Vector3Type direction, up;
        ViewFacing(eye, 0, direction, up);
        Vector3Type scale;
        if (p.ParticleAge > 1) {
            // The flame narrows to nothing at age 4 while its height is stretched by the age: at
            // age 2 the width is 2/3 of the size and the height 4/3. At age 1 both branches give
            // exactly the size.
            const float s = fx.Size * (4 - p.ParticleAge) / 3;
            scale = Vector3(s, s * p.ParticleAge, s);
        } else {
            scale = Uniform(fx.Size * (0.25f + 0.75f * p.ParticleAge));
        }
        DrawQuad(effect, int32_t(i), fx, FireBTexture, p.Position, direction, up, scale,
                 Marked(fx, a, ClampedAlpha(a, 0xFFFFFF)));
    }
}

void DrawSmoke(int32_t effect, MapFXItemType& fx, const EyeType& eye, float dt) {
    const bool first = fx.Kind == FXSmoke01;
    const float motion = FollowedMotion(fx);
    // The first smoke kind takes the object's motion in full and the others take half, so they
    // thicken less behind a moving object.
    fx.Age += dt + (first ? motion : motion / 2);
    for (FXParticleType& p : fx.Particles) {
        if (!p.Alive) continue;
        p.Position.x += dt * fx.Size * p.Velocity.x;
        p.Position.z += dt * fx.Size * p.Velocity.z;
        // From size 1 upwards the rise no longer depends on the size, while small smokes rise more
        // slowly in proportion. The sideways drift scales with the size throughout.
        p.Position.y += fx.Size >= 1 ? dt * p.Velocity.y : dt * fx.Size * p.Velocity.y;
        p.ParticleAge += dt;
        if (p.ParticleAge > ParticleLife) p.Alive = 0;
    }
    // Behind a moving object the second and third kinds emit puffs that are already aged, so they
    // appear larger and further through their fade. The cap of 2 leaves such a puff at least two
    // seconds of life.
    const float startAge = !first && FollowedObject(fx) ? std::min(motion, 2.0f) : 0.0f;
    while (fx.Age > 0.25f) {
        // The threshold equals the step, so the remainder carries over to the next frame: a timer
        // of 0.6 emits two puffs and keeps about 0.1.
        fx.Age = std::max(0.0f, fx.Age - 0.25f);
        const float x = (FXRandom() - 0.5f) * 0.2f, y = FXRandom() * 0.25f + 0.75f,
                    z = (FXRandom() - 0.5f) * 0.2f;
        EmitParticle(fx, VectorScale(VectorNormalize(Vector3(x, y, z)), 0.75f), startAge);
    }
    const uint32_t tint = fx.Kind == FXSmoke01   ? SystemSettings.SMOKE01
                          : fx.Kind == FXSmoke02 ? SystemSettings.SMOKE02
                                                 : SystemSettings.SMOKE03;
    const float base = first ? 0.2f : 0.5f;
    for (size_t i = 0; i < fx.Particles.size(); ++i) {
        const FXParticleType& p = fx.Particles[i];
        if (!p.Alive) continue;
        const int32_t a = ParticleAlpha(p.ParticleAge);
        Vector3Type direction, up;
        ViewFacing(eye, float(i * i) * SpinPerIndexSquared, direction, up);
        // Smoke only grows and disappears through its alpha. At size 2 and age 2 the first kind is
        // drawn at 2.2 and the others at 2.5.
        DrawQuad(effect, int32_t(i), fx, SmokeTexture, p.Position, direction, up,
                 Uniform(fx.Size * 0.5f * p.ParticleAge + base),
                 Marked(fx, a, DayDiffuseColor(ClampedAlpha(a, tint))));
    }
}

// Emits nothing: a blast has only the particles it was given, and AgeRegionEffects removes it once
// they are all dead. Ages here run from 0 to 1 over a quarter of the size in seconds, so a blast
// of size 8 lasts 2 seconds.
void DrawPuffs(int32_t effect, MapFXItemType& fx, const EyeType& eye, float dt) {
    fx.Age += dt;
    const bool spun = fx.Kind == FXBlow02;
    for (FXParticleType& p : fx.Particles) {
        if (!p.Alive) continue;
        // A blast of size 0 has no life to spread: its puffs are over at once.
        p.ParticleAge = fx.Size > 0 ? p.ParticleAge + dt * 4 / fx.Size : 2.0f;
        if (p.ParticleAge > 1) p.Alive = 0;
    }
    for (size_t i = 0; i < fx.Particles.size(); ++i) {
        const FXParticleType& p = fx.Particles[i];
        // A particle may start with a negative age, which keeps it unseen until its time comes, so
        // the puffs of one blast can be staggered.
        if (!p.Alive || p.ParticleAge <= 0) continue;
        const int32_t a = 255 - TruncFloat(p.ParticleAge * 255);
        Vector3Type direction, up;
        ViewFacing(eye, spun ? float(i * i) * SpinPerIndexSquared : 0.0f, direction, up);
        // Over its life a spun puff grows to 17 times its starting size, the other kind to 3
        // times.
        const float growth = spun ? p.ParticleAge * 16 + 1 : p.ParticleAge * 2 + 1;
        DrawQuad(effect, int32_t(i), fx, -1, p.Position, direction, up,
                 Uniform(fx.Size * p.SizeFactor * growth),
                 Marked(fx, a, DayDiffuseColor(ClampedAlpha(a, 0xFFFFFF))));
    }
}

void DrawDebris(int32_t effect, MapFXItemType& fx, const EyeType& eye, float dt) {
    fx.Age += dt;
    // The third blast kind falls at a fifth of normal gravity, so its pieces hang in the air
    // longer.
    const float fall = fx.Kind == FXBlow03 ? SystemSettings.GRAVITY * 0.2f : SystemSettings.GRAVITY;
    for (FXParticleType& p : fx.Particles) {
        if (!p.Alive) continue;
        p.ParticleAge += dt;
        if (p.ParticleAge > ParticleLife) {
            p.Alive = 0;
            continue;
        }
        // Pieces with an age of 0 or less wait in place, and gravity does not build up speed in
        // them before they start.
        if (p.ParticleAge > 0) {
            p.Position = VectorAdd(p.Position, VectorScale(p.Velocity, dt));
            p.Velocity.y -= fall * dt;
        }
    }
    for (size_t i = 0; i < fx.Particles.size(); ++i) {
        const FXParticleType& p = fx.Particles[i];
        if (!p.Alive || p.ParticleAge <= 0) continue;
        // Reaches 0 at age 4, the same moment ParticleLife ends the piece, so nothing vanishes
        // while still visible. At age 2 it is 32.
        const int32_t a = 64 - TruncFloat(p.ParticleAge * 16);
        Vector3Type direction, up;
        ViewFacing(eye, float(i * i) * SpinPerIndexSquared, direction, up);
        Vector3Type scale;
        if (fx.Kind == FXBlow03) {
            const float s = fx.Size * 2 + p.ParticleAge * 4;
            scale = Vector3(s, 2 * s, s);
        } else {
            scale = Uniform(fx.Size * 2 + p.ParticleAge * 2);
        }
        DrawQuad(effect, int32_t(i), fx, SmokeTexture, p.Position, direction, up, scale,
                 Marked(fx, a, DayDiffuseColor(ClampedAlpha(a, 0x303030))));
    }
}

void SetCull(uint32_t mode) {
    // Without a device the call does nothing, so effects can be drawn with only the observer
    // listening.
    if (D3DDevice) D3DDevice->SetRenderState(RenderStateId::CullMode, mode);
}

}  // namespace

void SetFXDrawObserver(FXDrawObserverType observer) { DrawObserver = observer; }
void ResetFXDraw() { DrawObserver = nullptr; }

// Takes an effect out of use and blanks its entries with -1. The walked list is cleared only at
// the given position, and only if the effect is still there; the other list is searched from end
// to end. The effect's cell and region fields must still match where it is filed, or the search
// looks in the wrong list.
void KillEffect(int32_t effect, int32_t position, const FXWalkType& walk) {
    if (!EffectRow(effect)) return;
    MapFXItemType& fx = MapFXList[size_t(effect)];
    fx.InUse = 0;
    IntegerListType* walked = nullptr;
    IntegerListType* other = nullptr;
    const int32_t cell = CellIndex(fx.CellX, fx.CellY), region = RegionIndex(fx.RegionX, fx.RegionY);
    if (walk.Kind == FXListKind::Region) {
        if (walk.List >= 0 && walk.List < RegionGridSize) walked = &MapFXRegions[walk.List];
        if (cell >= 0) other = &MapFXCells[cell];
    } else {
        if (walk.List >= 0 && walk.List < CellGridSize) walked = &MapFXCells[walk.List];
        if (region >= 0) other = &MapFXRegions[region];
    }
    if (walked && walked->Get(position) == effect) walked->Set(position, -1);
    if (other)
        for (int32_t i = 0; i < other->Count(); ++i)
            if (other->Get(i) == effect) other->Set(i, -1);
}

void AgeRegionEffects(int32_t region) {
    if (!RenderGroup[EffectRenderGroup] || region < 0 || region >= RegionGridSize) return;
    IntegerListType& list = MapFXRegions[region];
    const FXWalkType walk{FXListKind::Region, region};
    const EyeType eye = Eye();
    const float dt = FrameStep();
    // The count is taken once, so effects added to the list during the walk wait for the next one.
    const int32_t count = list.Count();
    // A followed effect may leave this list or re-sort it while the walk runs.
    for (int32_t i = 0; i < count && i < list.Count(); ++i) {
        const int32_t e = list.Get(i);
        if (!EffectRow(e)) continue;
        MapFXItemType& fx = MapFXList[size_t(e)];
        if (!fx.InUse || !KnownKind(fx.Kind)) continue;
        const float d = GroundDistance(eye.Position, fx.Position);
        bool removed = false;
        if (d > FXKindList[fx.Kind].FXViewDistance) {
            const uint8_t k = fx.Kind;
            // Short-lived kinds are dropped when out of view distance, since they would be over
            // before anyone came near. The others stay but are not aged and keep their delay,
            // though they still follow their object.
            if ((k >= FXShock01 && k <= FXBlow04) || k == FXHit01 || k == FXHit02) {
                KillEffect(e, i, walk);
                removed = true;
            }
        } else {
            if (fx.Delay > 0) {
                fx.Delay -= dt;
                // An effect that is still waiting also skips the following step below, so it stays
                // where it was placed until its delay runs out.
                if (fx.Delay > 0) continue;
            }
            switch (fx.Kind) {
            case FXSmuga01:
                fx.Lift -= SmugaSinkRate * dt;
                removed = fx.Lift < SmugaFloor;
                break;
            case FXShock01:
            case FXHit01:
            case FXHit02:
                fx.Age += dt;
                removed = fx.Age > ShortLife;
                break;
            case FXShock02:
                // Ages at half speed, so this shock lasts a full second against the half second of
                // the first.
                fx.Age += dt / 2;
                removed = fx.Age > ShortLife;
                break;
            case FXBlow01:
            case FXBlow02:
            case FXBlow03:
            case FXBlow04:
                // True for an empty list too, so a blast without particles goes at its first
                // ageing. Particles die only in the draw routines, so a blast within view distance
                // that is not drawn stays.
                removed = std::none_of(fx.Particles.begin(), fx.Particles.end(),
                                       [](const FXParticleType& p) { return p.Alive != 0; });
                break;
            default:
                break;
            }
            if (removed) KillEffect(e, i, walk);
        }
        if (removed) continue;
        const MapObjectItemType* o = FollowedObject(fx);
        if (!o) continue;
        MatrixType r = MatrixIdentity();
        // Builds the turn from the object's direction and up about the origin, so it can be
        // applied to the offset, direction and up alike; the object's position is added to the
        // offset afterwards.
        MatrixLookAt(Vector3(0, 0, 0), o->Direction, o->Up, r);
        fx.Position = VectorAdd(VectorTransformCoord(fx.LocalOffset, r), o->Position);
        // Replaces whatever lift the effect had, including a change made earlier in this same
        // step.
        fx.Lift = o->HeightOffset;
        fx.Direction = VectorTransformCoord(fx.LocalDirection, r);
        fx.Up = VectorTransformCoord(fx.LocalUp, r);
        const int32_t column = GetCellX(fx.Position.x, fx.Position.z),
                      row = GetCellY(fx.Position.x, fx.Position.z);
        if (CellIndex(column, row) < 0) continue;  // off the map the effect stays filed where it was
        // Needs the old cell, so it must run before CellX and CellY are overwritten. All four
        // fields are then updated together because KillEffect finds the lists through them.
        MoveFXCell(fx.CellX, fx.CellY, e, column, row);
        fx.CellX = column;
        fx.CellY = row;
        fx.RegionX = GetCellRegionX(column);
        fx.RegionY = GetCellRegionY(row);
    }
}

namespace {

// Draws the effects of one list that lie on the wanted side of NearEffectDistance. The count is
// read afresh each turn, and a line or shot that removes itself while drawn only leaves a -1
// behind.
void DrawListEffects(IntegerListType& list, const FXWalkType& walk, bool near) {
    const EyeType eye = Eye();
    for (int32_t i = 0; i < list.Count(); ++i) {
        const int32_t e = list.Get(i);
        if (!EffectRow(e)) continue;
        const MapFXItemType& fx = MapFXList[size_t(e)];
        if (!fx.InUse || fx.Delay > 0 || !KnownKind(fx.Kind)) continue;
        // An attached effect is hidden along with its object, or when the object's type is
        // switched off. A negative AttachIndex skips this test, and the effect is drawn at its own
        // position.
        if (fx.AttachKind == FXAttachObject && fx.AttachIndex >= 0) {
            const MapObjectItemType* o = FollowedObject(fx);
            if (!o || !o->Visible) continue;
            if (o->DisplayType < 0 || o->DisplayType >= int32_t(GroundObjectList.size()) ||
                !GroundObjectList[size_t(o->DisplayType)].VisibleSwitch)
                continue;
        }
        const float d = GroundDistance(eye.Position, fx.Position);
        // An effect exactly at the limit belongs to the near pass, so the two passes never both
        // accept the same distance.
        if (near ? d > NearEffectDistance : d <= NearEffectDistance) continue;
        if (d > FXKindList[fx.Kind].FXViewDistance) continue;
        // The view test of effects passes every effect: nothing is culled by view.
        DrawEffect(e, i, walk);
    }
}

}  // namespace

void DrawFarEffects(int32_t region) {
    if (!RenderGroup[EffectRenderGroup] || region < 0 || region >= RegionGridSize) return;
    DrawListEffects(MapFXRegions[region], FXWalkType{FXListKind::Region, region}, /*near=*/false);
}

// Does not look at the render group, unlike the far pass, so a caller that wants that switch
// obeyed must test it first.
void DrawNearEffects(int32_t cell) {
    if (cell < 0 || cell >= CellGridSize) return;
    DrawListEffects(MapFXCells[cell], FXWalkType{FXListKind::Cell, cell}, /*near=*/true);
}

// Leaves the tests for use, delay, distance and visibility to the caller. Calling it twice in one
// frame moves particles two steps, and a line or shot is already removed after the first call.
void DrawEffect(int32_t effect, int32_t position, const FXWalkType& walk) {
    if (!EffectRow(effect)) return;
    MapFXItemType& fx = MapFXList[size_t(effect)];
    if (!KnownKind(fx.Kind)) return;
    const EyeType eye = Eye();
    const float dt = FrameStep();
    const Vector3Type at = Lifted(fx);
    const Vector3Type up = Vector3(0, 1, 0);
    switch (fx.Kind) {
    case FXFire01:
        DrawFire01(effect, position, fx, eye);
        break;
    case FXFire02:
        DrawFire02(effect, fx, eye, dt);
        break;
    case FXSmoke01:
    case FXSmoke02:
    case FXSmoke03:
        DrawSmoke(effect, fx, eye, dt);
        break;
    case FXSmuga01:
        DrawQuad(effect, -1, fx, -1, at, eye.Flat, up, Uniform(fx.Size), Marked(fx, 255, 0xFF4040FFu));
        break;
    case FXShock01:
    case FXShock02: {
        const bool first = fx.Kind == FXShock01;
        const int32_t full = first ? 255 : 128;
        const float fade = first ? 2550.0f : 1280.0f;
        // The fade's start taken off in double: 0.4 is not exact in a float, and the float
        // (0.5 - 0.4) x 2550 came to just under 255, which left the last frame a unit short
        // of clear.
        const int32_t a = fx.Age < 0.4f ? full : full - TruncFloat(float((double(fx.Age) - 0.4) * fade));
        // The ring grows steadily with age, to 16 times the size at age 0.5, and stays at full
        // strength until 0.4 before fading out over the last tenth.
        DrawQuad(effect, -1, fx, -1, at, eye.Flat, up, Uniform(fx.Size * 32 * fx.Age),
                 ClampedAlpha(a, first ? 0x404040 : 0x40FF40));
        break;
    }
    case FXBlow01:
    case FXBlow02:
        DrawPuffs(effect, fx, eye, dt);
        break;
    case FXBlow03:
    case FXBlow04:
        DrawDebris(effect, fx, eye, dt);
        break;
    case FXLine01:
    case FXLine02: {
        const Vector3Type from = VectorAdd(
            VectorAdd(fx.Position, VectorScale(fx.Direction, fx.Age * LineSpeed)), Vector3(0, fx.Lift, 0));
        // The quad is not turned towards the viewer and may be seen from behind, so culling is off
        // for this draw. It has to be set back to CW afterwards, or later draws would inherit the
        // change.
        SetCull(CullModeType::None);
        DrawQuad(effect, -1, fx, -1, from, fx.Direction, up, Uniform(fx.Size),
                 fx.Kind == FXLine01 ? 0xFFF96905u : 0xFF00FF00u);
        SetCull(CullModeType::CW);
        KillEffect(effect, position, walk);  // a line lives for the one frame it is drawn in
        break;
    }
    case FXHit01:
    case FXHit02: {
        // Falls from 64 at age 0 through 32 at 0.25 to 0 at 0.5, where AgeRegionEffects ends the
        // hit. Ages that lead outside 0 to 64 are drawn fully opaque.
        int32_t a = 64 - TruncFloat(fx.Age * 128);
        if (a < 0 || a > 64) a = 255;
        const bool first = fx.Kind == FXHit01;
        // The first kind starts at its own size and reaches 2.5 times that at age 0.5; the second
        // starts from nothing and ends at its own size.
        const float s = first ? (fx.Age * 3 + 1) * fx.Size : fx.Age * 2 * fx.Size;
        DrawQuad(effect, -1, fx, -1, at, eye.Flat, fx.Up, Uniform(s),
                 DayDiffuseColor(ClampedAlpha(a, first ? 0x303030 : 0x802020)));
        break;
    }
    case FXShot01: {
        SetCull(CullModeType::None);
        // The up vector points from the shot to the eye, so the quad rolls about its direction as
        // the viewer moves.
        DrawQuad(effect, -1, fx, -1, at, fx.Direction,
                 VectorNormalize(VectorSubtract(eye.Position, fx.Position)), Uniform(fx.Size), White);
        SetCull(CullModeType::CW);
        KillEffect(effect, position, walk);
        break;
    }
    default:
        break;
    }
}
