// The clocks, the schedule timers, the player's needs and fire damage: the steps of the
// tick that keep running while the game has ended.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "core/UnitFrame.h"
#include "core/UnitFrame_local.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "world/UnitCharacterPoint.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitWorldClocks.h"

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
// Keeps a long frame or a tiny interval from running one script very many times; UpdateSchedules
// drops what is still overdue after that.
constexpr int32_t MaxScheduleCatchUp = 4;  // runs of one schedule in one frame at most

float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

// Fatigue over its maximum; a character whose maximum is 0 counts as fully rested, so the
// hunger and health rates stay finite (any other maximum divides).
float FatigueRatio(const CharacterItemType& c) { return c.FatigueMax != 0 ? c.Fatigue / c.FatigueMax : 1.0f; }

bool ScheduleRowExists(int32_t row) { return row >= 0 && row < static_cast<int32_t>(ActiveSchedules.size()); }

ScheduleScriptRunner ScheduleRunner = nullptr;

// The schedule's script may replace ActiveSchedules and ScheduleList: nothing of them is
// held across the run.
void RunScheduleScript(int32_t activeRow) {
    if (ScheduleRunner)
        ScheduleRunner(activeRow);
    else
        RunActiveSchedule(activeRow);
}

}  // namespace

void SetScheduleScriptRunner(ScheduleScriptRunner runner) { ScheduleRunner = runner; }

// Advances the clocks that later steps and the drawing read. The cycles wrap in two ways:
// WavePhase, SlowCycle and FastCycle subtract their period and keep the remainder, while the frame
// clocks go back to 0, so the truncated frame number starts again at the first frame. WaterFrame
// therefore stays below 32, but FxFrame can reach 25, because its test is "greater than".
void UpdateFrameClocks(float dt) {
    WavePhase += 0.25f * dt;
    if (WavePhase > TwoPi) WavePhase -= TwoPi;
    ObjectAnimClockA += 10.0f * dt;
    ObjectAnimClockB += 10.0f * dt;
    WaterFrameClock += WaterFrameRate * dt;
    if (WaterFrameClock >= 32.0f) WaterFrameClock = 0;
    WaterFrame = TruncFloat(WaterFrameClock);
    FxFrameClock += 15.0f * dt;
    if (FxFrameClock > 25.0f) FxFrameClock = 0;
    FxFrame = TruncFloat(FxFrameClock);
    FxFrame2Clock += 15.0f * dt;
    if (FxFrame2Clock >= FxFrame2Bound) FxFrame2Clock = 0;
    FxFrame2 = TruncFloat(FxFrame2Clock);

    // When the fade has run its full time, the other of the two menu sets becomes the current one
    // and the fade time is ready for the next fade.
    if (Menu2DFading) {
        Menu2DFadeTime += dt;
        if (Menu2DFadeTime > Menu2DFadeDuration) {
            Menu2DFading = false;
            Menu2DFadeTime = 0;
            Menu2DSet = Menu2DSet == 0 ? 1 : 0;
        }
    }

    for (int32_t i = 0; i < 2; ++i) {
        LightFlickerType& flicker = LightFlickers[i];
        flicker.Timer -= flicker.Rate * dt;
        // Adding 1 instead of setting 1 keeps the overshoot, so the average rate holds. At most
        // one texture step is made per call. With Rate 0 the timer stands still once it is above
        // 0.
        if (flicker.Timer <= 0) {
            flicker.Timer += 1.0f;
            Mesh.AdvanceTextureFrame(flicker.TextureRow, 1);
        }
    }

    SlowCycle += 0.2f * dt;
    if (SlowCycle > 1.0f) SlowCycle -= 1.0f;
    CameraShake -= 1.0f * dt;
    if (CameraShake < 0) CameraShake = 0;
    FastCycle += 2.0f * dt;
    if (FastCycle > 1.0f) FastCycle -= 1.0f;
}

void UpdateGameClock(float dt) {
    // TimeOfDay is a fraction of a day, and SetTimeOfDay is given hours. With dt 1 and
    // TimeRunSpeed 1 the day moves on by 24/3600, which is 0.16 hours, so a whole day takes 150
    // units of dt. The sum may pass 24 here and is handed on unwrapped.
    const float hours = (TimeOfDay + dt * TimeRunSpeed * 24.0f / 3600.0f) * 24.0f;
    SetTimeOfDay(false, hours);
    UpdateSceneLight();
}

// Runs the due schedules. A schedule's script may load a game (which replaces
// ActiveSchedules and sets GameJustLoaded) or start and stop schedules, so the row is
// looked up again after every run, and an interval at or below 0 runs the script once
// per frame instead of dividing by it.
void UpdateSchedules(float dt) {
    // The count is taken once, so rows that a script appends during this pass wait for the next
    // frame; the row test in the loop covers a list that has become shorter.
    const int32_t count = static_cast<int32_t>(ActiveSchedules.size());
    for (int32_t i = 0; i < count && ScheduleRowExists(i); ++i) {
        ScheduleRunItemType& row = ActiveSchedules[i];
        if (!row.Active) continue;
        const bool listed = row.Schedule >= 0 && row.Schedule < static_cast<int32_t>(ScheduleList.size());
        // While a script menu is shown, a schedule's countdown stands still unless its list entry
        // has KeepRunning above 0. A row without a list entry waits too.
        if (ScriptMenuShown && (!listed || ScheduleList[row.Schedule].KeepRunning <= 0)) continue;

        // Timers that are not numbers (a damaged saved game): due now, once a frame.
        if (!std::isfinite(row.Countdown)) row.Countdown = 0;
        if (!std::isfinite(row.Interval)) row.Interval = 0;
        row.Countdown -= dt;
        if (row.Countdown > 0) continue;

        int32_t runs = 1;
        // One run is due, plus one for each whole interval missed. With Interval 2 and Countdown
        // -5, behind is 2.5 and the script runs three times, leaving Countdown at 1. The limit is
        // compared before the cast, so a huge ratio is never converted to an integer.
        if (row.Interval > 0) {
            const float behind = -row.Countdown / row.Interval;
            runs = behind >= MaxScheduleCatchUp - 1 ? MaxScheduleCatchUp : static_cast<int32_t>(behind) + 1;
        }

        for (int32_t run = 0; run < runs; ++run) {
            ScheduleRunItemType& r = ActiveSchedules[i];
            r.Countdown += r.Interval;
            // A countdown within a tenth of the full interval is rounded to it. With Interval 10
            // and Countdown -0.5 the sum is 9.5, which becomes 10, so small delays do not shift
            // the later runs.
            if (r.Interval > 0 && std::fabs(r.Interval - r.Countdown) / r.Interval < 0.1f)
                r.Countdown = r.Interval;
            // The count goes down before the run, so 0 still allows this one. A counted row with
            // RepeatCount 3 runs three times and is then switched off below; one that is already
            // negative is switched off without running.
            if (r.RepeatCount >= 1 && r.Counted) r.RepeatCount -= 1;
            if ((r.RepeatCount >= 0 || !r.Counted) && r.Schedule >= 0 &&
                r.Schedule < static_cast<int32_t>(ScheduleList.size())) {
                RunScheduleScript(i);
                if (GameJustLoaded) return;  // a new game's schedules start next frame
                if (!ScheduleRowExists(i) || !ActiveSchedules[i].Active) break;
            }
            // Looked up again because the script may have moved the list or changed this row's
            // RepeatCount, and the value it left decides whether the row goes on.
            ScheduleRunItemType& after = ActiveSchedules[i];
            if (after.RepeatCount <= 0 && after.Counted) {
                after.Active = 0;
                break;
            }
        }
        if (!ScheduleRowExists(i)) break;
        ScheduleRunItemType& done = ActiveSchedules[i];
        // Still overdue after the capped runs: the rest is dropped and a full interval begins.
        // With Interval 1 and Countdown -10, four runs leave -6, which becomes 1. With Interval 0
        // the row is due again next frame.
        if (done.Countdown <= 0) done.Countdown = done.Interval;
    }
}

// Starts the player's death; Health is already 0 when the callers get here. Both callers return
// early at Health 0 or below, which keeps a later tick from starting the death again. The event
// runs last, after the pose has been set to dead.
void KillPlayer() {
    CharacterItemType* player = PlayerRecord();
    if (!player) return;
    player->DeathTimer = 0;
    PlayerPose.Action = ActionDead;
    PlayerPose.AnimationTime = 0;
    RunCharacterEvent(PlayerCharacter, CharacterEventDead, -1);
}

void UpdatePlayerNeeds(float dt) {
    if (ProgramMode != ProgramModeRunning) return;
    CharacterItemType* c = PlayerRecord();
    if (!c || c->Health <= 0) return;
    // The load follows what is carried: set only when a world starts, it would not count
    // anything picked up, taken or given away since.
    c->ItemWeight = CarriedWeight(*c);

    if (FatigueEnabled) {
        const float* down = SystemSettings.STATFATIGUEDOWN;
        // Fitness blends the drain linearly: 0 gives down[0], 100 gives down[1], and 50 the value
        // halfway between. Recovery does not use this factor.
        const float factor = down[0] + (down[1] - down[0]) * c->Fitness / 100.0f;
        const float rate = 1.0f;
        const int32_t action = PlayerPose.Action;
        // Fatigue counts down from rested to exhausted. Walking restores it at half rate from 30
        // percent of the maximum upwards, but drains it below that, so an exhausted player has to
        // stop in order to recover.
        auto walk = [&] {
            if (c->Fatigue < 0.3f * c->FatigueMax)
                c->Fatigue -= rate * dt * factor;
            else
                c->Fatigue += 0.5f * rate * dt;
        };
        if (IsWalkAction(action)) {
            walk();
        } else if (IsRunAction(action)) {
            // Only a fallback result of 0 charges the full running cost; otherwise the run is
            // charged as a walk.
            if (Model.GetAnimationFallback(LegsRig(*c), action) == 0)
                c->Fatigue -= 2.0f * rate * dt * factor;
            else
                walk();
        } else if (IsFamilyAction(action, FamilyJump)) {
            if (c->Rise > 0 && c->NoDrain == 0) c->Fatigue -= 10.0f * rate * dt * factor;
        } else if (IsFamilyAction(action, FamilyJumpLand)) {
            c->Fatigue -= 10.0f * rate * dt * factor;
        } else {
            c->Fatigue += rate * dt;
        }
        c->Fatigue = Clamp(c->Fatigue, 0, c->FatigueMax);
    }

    // This also applies with FatigueEnabled off, since it stands outside that block.
    if (c->Fatigue < 0.3f * c->FatigueMax) PlayerMove.Running = false;

    // Ranges from 1 when rested to 4 when exhausted. At half fatigue it is 2.5, so hunger falls by
    // 0.25 per unit of dt.
    const float tiredness = 1.0f + 3.0f * (1.0f - FatigueRatio(*c));
    if (HungerEnabled) c->Hunger = Clamp(c->Hunger - tiredness * 0.1f * dt, 0, c->HungerMax);

    // Hunger is a store that runs empty. Below 30 percent of its maximum, health falls at the same
    // tiredness-scaled rate, even when HungerEnabled is off and the store itself no longer
    // changes.
    if (c->Hunger < 0.3f * c->HungerMax) {
        c->Health = Clamp(c->Health - tiredness * 0.1f * dt, 0, c->HealthMax);
        if (c->Health <= 0) KillPlayer();
    }
}

void UpdateFireDamage(float dt) {
    if (ProgramMode != ProgramModeRunning) return;
    CharacterItemType* c = PlayerRecord();
    if (!c || c->Health <= 0 || CellSizeX <= 0 || CellSizeZ <= 0) return;

    const Vector3Type p = PlayerPose.Position;
    const int32_t column = GetCellX(p.x, p.z), row = GetCellY(p.x, p.z);
    // Limits the search to four cells each way and to the map, so CellIndex gets only cells on the
    // map. At column 2 the range is 0 to 6; for a player far outside the map it is empty.
    const int32_t left = std::max(column - 4, 0), right = std::min(column + 4, MapWidth - 1);
    const int32_t top = std::max(row - 4, 0), bottom = std::min(row + 4, MapHeight - 1);

    for (const ViewRingOffset& offset : ViewRings[0]) {
        const int32_t x = column + offset.ColumnOffset, y = row + offset.RowOffset;
        if (x < left || x > right || y < top || y > bottom) continue;
        const IntegerListType& cell = MapFXCells[CellIndex(x, y)];
        for (int32_t k = 0; k < cell.Count(); ++k) {
            const int32_t e = cell[k];
            if (e < 0 || e >= static_cast<int32_t>(MapFXList.size())) continue;
            const MapFXItemType& fx = MapFXList[e];
            if (!fx.InUse) continue;
            // An effect attached to a map object hurts only while that object is visible and its
            // type is switched on. Effects without such an object skip this test.
            if (fx.AttachKind == 3 && fx.AttachIndex >= 0) {
                if (fx.AttachIndex >= static_cast<int32_t>(MapObjectList.size())) continue;
                const MapObjectItemType& object = MapObjectList[fx.AttachIndex];
                if (!object.Visible || object.ObjectType < 0 ||
                    object.ObjectType >= static_cast<int32_t>(GroundObjectList.size()) ||
                    !GroundObjectList[object.ObjectType].VisibleSwitch)
                    continue;
            }
            const Vector3Type point{fx.Position.x, fx.Position.y + fx.Lift, fx.Position.z};
            const float d = VectorLength(VectorSubtract(point, p));
            float reach = 0;
            if (fx.Kind == 2)
                reach = 0.5f * fx.Size;  // FIRE02
            else if (fx.Kind == 5)
                reach = 0.8f * fx.Size;  // SMOKE03
            if (reach <= 0 || d >= reach) continue;
            // Damage depends on size, not on distance within reach, and several effects add up. A
            // Kind 2 effect of Size 2 reaches 1 unit and takes (0.4 + 0.2) * 8 = 4.8 health per
            // unit of dt.
            c->Health = Clamp(c->Health - (0.2f * fx.Size + 0.2f) * 8.0f * dt, 0, c->HealthMax);
            if (c->Health <= 0) {
                KillPlayer();
                return;  // the dead take no further damage
            }
        }
    }
}
