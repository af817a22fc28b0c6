// The state blocks of a saved game: the types' and characters' state (blocks 11 to 13),
// the script state (14, 15), the stored items (18), the player, camera, presentation and
// live object state (24 to 28), the quests and running schedules (29, 30), the music (31)
// and the interface switches (32).
//
// Reading fills the stage only: rows are copied and read over, globals are captured and
// read over, so a count that does not match, a string that is too long or a file cut
// short leaves the world untouched. Rows whose indices point outside the loaded lists are
// dropped and logged (a start item row is not taken: the character keeps its own there). Reading and writing walk one field list per record (VisitCharacter,
// VisitGameState, VisitObjectState), so the two cannot drift apart.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "audio/UnitSound.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitBinaryFile.h"
#include "data/UnitFixedResources.h"
#include "data/UnitWorldFile.h"
#include "data/UnitWorldFile_local.h"
#include "graphics/UnitCamera.h"
#include "render/UnitHud.h"
#include "world/UnitCharacterClone.h"
#include "world/UnitInventoryUse.h"

namespace {

constexpr int32_t MaxVariableText = 1 << 24;  // far above any script text; bounded by the bytes left anyway

const char* const ObjectCountMessage = "Niezgodność ilości obiektów!";
const char* const ItemCountMessage = "Niezgodność ilości przedmoiotów!";
const char* const CharacterCountMessage = "Niezgodność ilości postaci!";
const char* const VariableCountMessage = "Niezgodność ilości zmiennych skryptowych!";
const char* const StartItemCountMessage = "Niezgodność ilości przedmiotów skryptowych!";
const char* const QuestCountMessage = "Niezgodność ilości zadań!";
const char* const InfoCountMessage = "Niezgodność ilości informacji!";

const char* const CountMessages[] = {ObjectCountMessage,    ItemCountMessage,  CharacterCountMessage,
                                     VariableCountMessage,  StartItemCountMessage, QuestCountMessage,
                                     InfoCountMessage};

// The camera's eye point as the file keeps it: a kind byte, three bytes of padding and the
// point's index (kind 0 and index -1 for none).
template <typename IO> void EyePoint(IO& io, CameraStateType& c) {
    uint8_t kind = static_cast<uint8_t>(std::clamp(c.EyePointKind, 0, 255));
    io.U8(kind);
    io.Pad(3);
    io.I32(c.EyePointIndex);
    if (IO::Reading) c.EyePointKind = kind;
}

// The address of parameter word `index` (Health .. the last of Skills): each word goes to
// the file raw, as the data model keeps it (the levels and skills are integers).
void* ParamWord(CharacterItemType& c, int32_t index) {
    float* floats[] = {&c.Health, &c.Fatigue, &c.Hunger, &c.HealthMax, &c.FatigueMax, &c.HungerMax};
    if (index < 6) return floats[index];
    int32_t* ints[] = {&c.Level, &c.Experience, &c.NextLevel};
    if (index < 9) return ints[index - 6];
    if (index == 9) return &c.ItemWeight;
    if (index == 10) return &c.ItemWeightMax;
    index -= 11;
    for (float* list : {c.Attributes.data(), c.AttributesMax.data()}) {
        if (index < AttributeCount) return list + index;
        index -= AttributeCount;
    }
    for (float* list : {c.WeaponSkills.data(), c.WeaponSkillsMax.data()}) {
        if (index < WeaponSkillCount) return list + index;
        index -= WeaponSkillCount;
    }
    return &c.Skills[size_t(index)];
}

// Block 13's record up to the character's variables.
template <typename IO> void VisitCharacter(IO& io, CharacterItemType& c) {
    for (int32_t& piece : c.Armor) io.I32(piece);
    io.I32(c.Sword);
    io.I32(c.Bow);
    io.I32(c.Shield);
    io.I32(c.FishingRod);
    io.I32(c.Way);
    io.I32(c.WayPoint);
    io.U8(c.WalkAction);
    io.I32(c.IndexWords[0]);
    if (io.Has(2))
        for (size_t k = 1; k < 4; ++k) io.I32(c.IndexWords[k]);
    if (io.Has(3)) {
        for (size_t k = 4; k < 8; ++k) io.I32(c.IndexWords[k]);
        io.Str(c.Description, MaxStoredTextLength);
    }
    if (io.Has(12)) {
        for (float* f :
             {&c.Scale, &c.AnimationFactor, &c.MoveFactor, &c.ScaleTarget, &c.AnimationFactorTarget,
              &c.MoveFactorTarget, &c.ScaleRate, &c.AnimationFactorRate, &c.MoveFactorRate})
            io.F32(*f);
    } else {  // no easing stored: the targets are where the values stand
        c.ScaleTarget = c.Scale;
        c.AnimationFactorTarget = c.AnimationFactor;
        c.MoveFactorTarget = c.MoveFactor;
        c.ScaleRate = c.AnimationFactorRate = c.MoveFactorRate = 0;
    }
    io.I32(c.Visible);
    io.I32(c.Enabled);
    for (int32_t i = 0; i < ParamValueCount; ++i) io.Word(ParamWord(c, i));
    CharacterControlWordsType& k = c.Control;
    io.U8(k.Action);
    io.U8(k.ActionPhase);
    // The weapon in hand: whether it is drawn, its class and the shot state the player's
    // update carries from shot to shot. The item's own values (damage, interval, icon,
    // ammunition, sounds) are taken from the catalogue again after the load.
    io.BoolI32(c.WeaponDrawn);
    int32_t heldClass = c.HeldWeaponClass;
    io.I32(heldClass);
    if (IO::Reading) c.HeldWeaponClass = static_cast<uint8_t>(std::clamp(heldClass, 0, int32_t(LastWeaponClass)));
    io.Word(&c.AmmoSpent);
    io.BoolI32(c.FirstShot);
    io.Word(&c.ShotTimer);
    if (IO::Reading) {  // a damaged file's words: no shot is owed, none is waited for
        if (!std::isfinite(c.AmmoSpent) || c.AmmoSpent < 0) c.AmmoSpent = 0;
        if (!std::isfinite(c.ShotTimer)) c.ShotTimer = 0;
    }
    io.I32(k.RepeatedWord);
    if (io.Has(6)) {
        for (int32_t& word : k.Words3) io.I32(word);
        io.U8(k.ControlByte);
        for (int32_t& word : k.Words4) io.I32(word);
        io.I32(k.RepeatedWord);
        io.U8(k.ByteAfterInterface);
    }
    io.U8(c.InterfaceShown);
    io.Vec(c.FlightVelocityStart);
    io.Vec(c.FlightVelocity);
    io.U8(c.Flying);
    io.U8(c.OnLadder);
    io.Vec(c.LadderBottom);
    io.Vec(c.LadderTop);
    io.I32(c.ScriptedAction);
    io.U8(c.AiMode);
    io.I32(c.AiTarget);
    io.F32(k.AiParam1);
    if (io.Has(10)) io.F32(k.AiParam2);
    io.U8(k.AiFlag);
    io.F32(c.BlinkTimer);
    io.F32(c.TalkTimer);
    io.F32(c.MouthOpenTime);
    io.U8(c.Attached);
    io.I32(c.LinkParent);
    io.Vec(c.LinkOffset);
    io.Vec(c.LinkDirection);
    io.Vec(c.LinkUp);
}

// Block 28: the live state of one placed object.
template <typename IO> void VisitObjectState(IO& io, MapObjectItemType& o) {
    io.Bool(o.Visible);
    io.Bool(o.Enabled);
    io.I32(o.WayIndex);
    io.I32(o.WayPointIndex);
    if (io.Has(23)) {
        io.I32(o.PreviousWay);
        io.I32(o.PreviousWayPoint);
    }
    io.F32(o.WaySpeed);
    io.F32(o.WayAcceleration);
    if (io.Has(16)) io.F32(o.WayBaseAcceleration);
    io.F32(o.WayTargetSpeed);
    if (io.Has(25)) io.F32(o.WayBaseTargetSpeed);
    io.I32(o.Animation);
    io.F32(o.Health);
    if (IO::Reading) o.HealthWords = {};
    io.U8(o.LinkKind);
    io.I32(o.LinkIndex);
    io.Vec(o.LinkOffset);
    io.Vec(o.LinkDirection);
    io.Vec(o.LinkUp);
    if (io.Has(16)) io.F32(o.LinkDistance);
    if (io.Has(1)) {
        io.U8(o.Thrown);
        io.Vec(o.FlightVelocity);
    } else {
        o.Thrown = 0;
        o.FlightVelocity = Vector3Type{};
    }
    if (io.Has(21)) {
        io.F32(o.HeadingOffset);
        io.F32(o.SegmentDistance);
        io.F32(o.SegmentPosition);
        io.I32(o.WayIdArray);
        io.I32(o.WayPointArray);
        io.I32(o.WayIdSlot);
        io.I32(o.WayPointSlot);
    }
    if (io.Has(26)) io.Bool(o.WayCollisionCheck);
}

template <typename IO> void VisitSkyChange(IO& io, GameStateValues& g) {  // block 24
    io.I32(g.SkyFrom);
    io.I32(g.SkyTo);
    io.F32(g.SkyChangeTimer);
    io.F32(g.SkyBlend);
    io.F32(g.SkyBlendRate);
    for (float& f : g.SkyLightFactor) io.F32(f);
}

template <typename IO> void VisitPlayer(IO& io, GameStateValues& g) {  // block 25
    io.I32(g.PlayerCharacter);
    PlayerMoveType& m = g.Move;
    io.F32(m.SpeedFactor);
    io.I32(m.SecondWord);
    PoseStateType& p = g.Pose;  // 56 bytes as it lies in memory
    io.Vec(p.PreviousPosition);
    io.Vec(p.Position);
    io.Vec(p.Forward);
    io.Vec(p.Up);
    io.U8(p.Action);
    io.Pad(3);
    io.F32(p.AnimationTime);
    io.Bool(m.BelowGround);
    PlayerPanelsType& panels = g.Panels;
    io.Bool(panels.InventoryShown);
    io.Bool(panels.ExchangeShown);
    io.Bool(panels.StatisticsShown);
    io.Bool(panels.QuestShown);
    io.U8(g.HelpSuppressed);
    io.U8(g.HelpCalled);
    io.F32(g.HelpBaseHeight);
    io.F32(g.HelpHeight);
    io.Vec(g.HelpTarget);
    io.U8(g.HelpGuiding);
    io.U8(g.HelpTargetIsItem);
    io.I32(g.HelpTargetRow);
    io.I32(panels.InventoryScroll);
    io.I32(panels.InventorySelected);
    io.BoolI32(m.Running);
    io.I32(g.Money);
}

// Block 26. Each field is the live value of the command that sets it; the words of the
// table that no live state fills are written with their reset values and passed over.
template <typename IO> void VisitCameraAndView(IO& io, GameStateValues& g) {
    io.Vec(g.CameraPosition);
    io.Vec(g.CameraDirection);
    io.Vec(g.CameraUp);
    CameraStateType& c = g.Camera;
    io.U8(c.PositionMode);
    io.U8(c.LookMode);
    io.I32(c.Object);
    io.I32(c.LookTarget);
    io.U8(c.PlayerControl);
    EyePoint(io, c);
    if (io.Has(7)) {
        io.I32(c.MainPart);
        io.F32(c.OrbitDistance);
        io.F32(c.OrbitOffset);
        io.F32(c.OrbitAngle);
        io.F32(c.OrbitTurnRate);
        io.F32(c.Extra);
        io.Pad(2);
        io.F32(g.FreeLookYaw);
        io.F32(g.FreeLookPitch);
        io.Pad(1);
        io.Pad(4);  // a second record: flag and padding, then its row
        io.Unused32(-1);
        io.Vec(c.StoredDirection);
        io.Vec(c.StoredUp);
    }
    if (io.Has(9)) {
        io.I32(c.SkeletonPart);
        io.F32(g.LookRamp);
    }
    io.U8(g.ViewMode);
    io.I32(g.ViewPicture);
    io.F32(g.ViewDistanceRatio);
    io.F32(g.FieldOfView);
    io.F32(g.ProjectionScaleX);
    io.F32(g.FogStart);
    io.F32(g.FogEnd);
    if (io.Has(24)) io.Bool(g.SkyFogged);
    io.U8(g.MovieBars);
    // The view VIEW keeps and gives back: its mode, then picture, field of view and
    // projection scale in the first three of the six words, its film bars in the last byte.
    io.U8(g.SavedViewMode);
    io.I32(g.SavedView.ZoomLevel);
    io.F32(g.SavedView.FieldOfView);
    io.F32(g.SavedView.ProjectionScaleX);
    for (int k = 0; k < 3; ++k) io.Unused32(0);
    io.U8(g.SavedView.MovieBars);
    io.U8(g.ShadowGroupAny);
    io.U8(g.SunFlareEnabled);
    io.U8(g.GroundEnabled);
    if (io.Has(11)) io.U8(g.CameraCollision);
    if (io.Has(13)) io.I32(g.Mask);
    for (uint8_t& group : g.ShadowGroup) io.U8(group);
    io.U8(g.WaterQuality);
    io.Str(g.HealthPictures[0], MaxStoredTextLength);
    io.Str(g.HealthPictures[1], MaxStoredTextLength);
    io.U8(g.HealthShown);
    io.I32(g.HealthOwner);
    io.I32(g.HealthValue);
}

template <typename IO> void VisitFishing(IO& io, GameStateValues& g) {  // block 27
    PlayerFishingType& f = g.Fishing;
    io.Bool(f.RodEquipped);
    io.Bool(f.Active);
    uint8_t state = static_cast<uint8_t>(f.State);  // a byte in the file
    io.U8(state);
    if (IO::Reading) f.State = state;
    io.Vec(f.Bait.Position);
    io.Vec(f.Bait.Direction);
    io.Vec(f.Bait.Up);
    io.Vec(f.BaitVelocity);
    io.F32(f.ReelSpeed);
    io.I32(f.HookedAnimal);
    io.Vec(f.FishVector);
    io.U32(f.FishWord);
    io.F32(f.LineTension);
    io.I32(f.ReelSoundLevel);
}

template <typename IO> void VisitMusic(IO& io, GameStateValues& g) {  // block 31
    io.Str(g.MusicName, MaxStoredTextLength);
    io.I32(g.MusicLevel);
}

template <typename IO> void VisitSwitches(IO& io, GameStateValues& g) {  // block 32
    io.U8(g.GpsShown);
    io.U8(g.GpsTargetKind);
    io.I32(g.GpsTarget);
    io.Vec(g.GpsPosition);
    io.F32(g.GpsDistance);
    io.Str(g.GpsLabel, MaxVariableText);
    io.U8(g.FatigueEnabled);
    io.U8(g.HungerEnabled);
    if (io.Has(7)) {
        io.U8(g.LoadEnabled);
        io.U8(g.SaveEnabled);
    }
    if (io.Has(14)) io.U8(g.TopsEnabled);
}

// ---- variables -------------------------------------------------------------------

// A variable: its kind, then a number or a text. The same list reads into a staged
// variable and writes a live one.
template <typename IO, typename Var> void VisitVar(IO& io, Var& v) {
    io.U8(v.Kind);
    if (v.Kind == 0)
        io.F32(v.Value);
    else
        io.Str(v.Text, MaxVariableText);
}
void WriteVarList(ByteFileWriter& w, ScriptVarType& vars) {
    FieldWriter io{w};
    w.I32(static_cast<int32_t>(vars.size()));
    for (ScriptDialogVarType& v : vars) VisitVar(io, v);
}

VarStage ReadVar(ByteReader& r) {
    FieldReader io{r, WorldFileVersion};
    VarStage v;
    VisitVar(io, v);
    return v;
}
// A variable list whose count must equal the loaded list's.
std::vector<VarStage> ReadVarList(ByteReader& r, size_t expected) {
    const size_t at = r.Position();
    if (r.I32() != static_cast<int64_t>(expected)) r.FailAt(at, VariableCountMessage);
    std::vector<VarStage> vars(expected);
    for (VarStage& v : vars) v = ReadVar(r);
    return vars;
}
// The stored kind wins: a variable saved as a number comes back a number.
void ApplyVar(ScriptDialogVarType& v, VarStage& stage) {
    v.Kind = stage.Kind;
    if (stage.Kind == 0)
        v.Value = stage.Value;
    else
        v.Text = std::move(stage.Text);
}
void ApplyVarList(ScriptVarType& vars, std::vector<VarStage>& stage) {
    for (size_t i = 0; i < vars.size() && i < stage.size(); ++i) ApplyVar(vars[i], stage[i]);
}

void CheckCount(ByteReader& r, size_t expected, const char* message) {
    const size_t at = r.Position();
    if (r.I32() != static_cast<int64_t>(expected)) r.FailAt(at, message);
}

// ---- blocks 11 to 13 -------------------------------------------------------------

// A character's starting item and inventory row, 12 bytes each.
template <typename IO> void VisitStartItem(IO& io, ScriptItemType& s) {
    io.I32(s.Item);
    io.I32(s.Count);
    io.U8(s.Flag);
    io.U8(s.Equipped);
    io.Pad(2);
}
template <typename IO> void VisitInventoryRow(IO& io, InventoryItemType& row) {
    io.I32(row.Item);
    io.I32(row.Count);
    io.Bool(row.InUse);
    io.U8(row.Flag);
    io.Pad(2);
}

// An object or item type's switches (blocks 11 and 12); an object type adds its light,
// its health and its work switch.
template <typename IO> void VisitTypeState(IO& io, TypeStateStage& t, bool objectType) {
    io.U8(t.Visible);
    io.U8(t.Enabled);
    if (!objectType) return;
    io.U8(t.Light);
    io.F32(t.HealthMax);
    io.F32(t.HealthArmor);
    io.U8(t.Work);
}

void ReadCharacter(ByteReader& r, int32_t version, CharacterItemType& c, size_t row) {
    FieldReader io{r, version};
    VisitCharacter(io, c);
    if (r.I32() != static_cast<int64_t>(c.Vars->size())) r.Fail(VariableCountMessage);
    for (ScriptDialogVarType& v : *c.Vars) {
        VarStage stage = ReadVar(r);
        ApplyVar(v, stage);
    }

    const std::string where = r.File() + ": character " + std::to_string(row);
    if (r.I32() != static_cast<int64_t>(c.StartItems.size())) r.Fail(StartItemCountMessage);
    // A row naming no item type keeps the character's own row in its place: the list keeps
    // the length its script gives it, which every saved game is checked against (dropped,
    // the shorter list would refuse every good saved game from then on).
    for (size_t k = 0, n = c.StartItems.size(); k < n; ++k) {
        ScriptItemType s;
        VisitStartItem(io, s);
        if (ValidRow(s.Item, GroundItemList.size()))
            c.StartItems[k] = s;
        else
            WriteEngineLog(where + ": start item of type row " + std::to_string(s.Item) + " not taken");
    }

    const size_t count = r.CountI32(12, INT32_MAX, "inventory row");
    c.Inventory.clear();
    c.Inventory.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        InventoryItemType row;
        VisitInventoryRow(io, row);
        if (ValidRow(row.Item, GroundItemList.size()))
            c.Inventory.push_back(row);
        else
            WriteEngineLog(where + ": inventory row of type row " + std::to_string(row.Item) + " dropped");
    }
}

void WriteCharacter(ByteFileWriter& w, CharacterItemType& c) {
    FieldWriter io{w};
    VisitCharacter(io, c);
    WriteVarList(w, *c.Vars);
    w.I32(static_cast<int32_t>(c.StartItems.size()));
    for (ScriptItemType& s : c.StartItems) VisitStartItem(io, s);
    w.I32(static_cast<int32_t>(c.Inventory.size()));
    for (InventoryItemType& row : c.Inventory) VisitInventoryRow(io, row);
}

// Block 15: the stored values that fit the loaded arrays; surplus arrays and values are
// skipped, so nothing is written past a loaded array.
void ReadArrays(ByteReader& r, std::vector<std::vector<float>>& arrays) {
    arrays.clear();
    const int32_t count = r.I32();
    if (count <= 0) return;
    r.CheckCount(count, 4, INT32_MAX, "global array");
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = r.I32();
        const size_t values = n > 0 ? r.CheckCount(n, 4, INT32_MAX, "array value") : 0;
        if (size_t(i) < GlobalArrays.size()) {
            const size_t kept = std::min(values, GlobalArrays[size_t(i)].Values.size());
            std::vector<float> stored(kept);
            for (float& f : stored) f = r.F32();
            r.Skip((values - kept) * 4);
            arrays.push_back(std::move(stored));
        } else {
            r.Skip(values * 4);
        }
    }
}

void ReadQuests(ByteReader& r, int32_t version, std::vector<QuestStage>& quests) {
    CheckCount(r, QuestList.size(), QuestCountMessage);
    quests.assign(QuestList.size(), QuestStage{});
    for (size_t q = 0; q < quests.size(); ++q) {
        QuestStage& s = quests[q];
        s.Group = r.U8();
        s.HasShowInfos = version >= 3;
        if (s.HasShowInfos) s.ShowInfos = r.U8();
        CheckCount(r, QuestList[q].Infos.size(), InfoCountMessage);
        s.InfoNumbers.resize(QuestList[q].Infos.size());
        for (uint8_t& n : s.InfoNumbers) n = r.U8();
    }
}

// An owner row of a schedule must lie in the list of its kind (a negative row stands for
// the player's character).
bool ScheduleOwnerFits(const ScheduleRunItemType& s, const WorldStage& stage) {
    if (s.OwnerIndex < 0) return s.OwnerKind <= 4;
    switch (s.OwnerKind) {
    case 0:
        return true;
    case 1:
        return size_t(s.OwnerIndex) < stage.Characters.size();
    case 2:
        return size_t(s.OwnerIndex) < stage.Animals.size();
    case 3:
        return size_t(s.OwnerIndex) < stage.Objects.size();
    case 4:
        return size_t(s.OwnerIndex) < stage.Items.size();
    default:
        return false;
    }
}

void ReadSchedules(ByteReader& r, const WorldStage& stage, std::vector<ScheduleRunItemType>& rows) {
    const size_t count = r.CountI32(28, INT32_MAX, "running schedule");
    rows.clear();
    rows.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        ScheduleRunItemType s;
        s.Active = r.U8();
        s.OwnerKind = r.U8();
        r.Skip(2);
        s.OwnerIndex = r.I32();
        s.Schedule = r.I32();
        s.Countdown = r.F32();
        s.Interval = r.F32();
        s.RepeatCount = r.I32();
        s.Counted = r.U8();
        r.Skip(3);
        if (ValidRow(s.Schedule, ScheduleList.size()) && ScheduleOwnerFits(s, stage))
            rows.push_back(s);
        else
            WriteEngineLog(r.File() + ": running schedule " + std::to_string(s.Schedule) + " of owner " +
                           std::to_string(s.OwnerKind) + "/" + std::to_string(s.OwnerIndex) + " dropped");
    }
}

// A picture or music name is a plain file name in its folder: one with a path separator
// or ".." could reach outside it and is ignored.
void KeepPlainName(std::string& name, const std::string& file, const char* what) {
    if (name.empty() || IsPlainFileName(name)) return;
    WriteEngineLog(file + ": " + what + " \"" + name + "\" is not a plain name; ignored");
    name.clear();
}

// Each single live value of blocks 24 to 32 beside its field in GameStateValues: one list
// for both ways. `copy(live, saved)` captures (saved = live) before a save or a load, or
// applies (live = saved) when a load commits. The camera's own position and state, the
// music's name and what applying sets off are handled beside the list.
template <typename Copy> void PairGameState(GameStateValues& g, Copy&& copy) {
    copy(SkyFrom, g.SkyFrom);
    copy(SkyTo, g.SkyTo);
    copy(SkyChangeTimer, g.SkyChangeTimer);
    copy(SkyBlend, g.SkyBlend);
    copy(SkyBlendRate, g.SkyBlendRate);
    for (int k = 0; k < 3; ++k) copy(SkyLightFactor[k], g.SkyLightFactor[k]);

    copy(PlayerCharacter, g.PlayerCharacter);
    copy(PlayerPose, g.Pose);
    copy(PlayerMove, g.Move);
    copy(PlayerPanels, g.Panels);
    copy(HelpSuppressed, g.HelpSuppressed);
    copy(HelpCalled, g.HelpCalled);
    copy(HelpBaseHeight, g.HelpBaseHeight);
    copy(HelpHeight, g.HelpHeight);
    copy(HelpTarget, g.HelpTarget);
    copy(HelpGuiding, g.HelpGuiding);
    copy(HelpTargetIsItem, g.HelpTargetIsItem);
    copy(HelpTargetRow, g.HelpTargetRow);
    copy(Money, g.Money);

    copy(StrategyYaw, g.FreeLookYaw);
    copy(StrategyPitch, g.FreeLookPitch);
    copy(CameraLookRamp, g.LookRamp);
    copy(ViewMode, g.ViewMode);
    copy(SavedViewMode, g.SavedViewMode);
    copy(ZoomLevel, g.ViewPicture);
    copy(ViewDistanceRatio, g.ViewDistanceRatio);
    copy(EyeFieldOfView, g.FieldOfView);
    copy(ProjectionScaleX, g.ProjectionScaleX);
    copy(FogStartFraction, g.FogStart);
    copy(FogEndFraction, g.FogEnd);
    copy(SkyFogEnabled, g.SkyFogged);
    copy(MovieBarsShown, g.MovieBars);
    copy(SavedViewValues, g.SavedView);
    copy(MaskIndex, g.Mask);
    copy(ShadowGroupAny, g.ShadowGroupAny);
    copy(SunFlareEnabled, g.SunFlareEnabled);
    copy(GroundEnabled, g.GroundEnabled);
    copy(CameraCollisionEnabled, g.CameraCollision);
    for (int k = 0; k < 5; ++k) copy(ShadowGroup[k], g.ShadowGroup[k]);
    copy(WaterQuality, g.WaterQuality);
    for (int k = 0; k < 2; ++k) copy(HealthBar.Pictures[k], g.HealthPictures[k]);
    copy(HealthBar.Shown, g.HealthShown);
    copy(HealthBar.Owner, g.HealthOwner);
    copy(HealthBar.Value, g.HealthValue);

    copy(PlayerFishing, g.Fishing);

    copy(MusicLevel, g.MusicLevel);

    copy(GpsPanel.Shown, g.GpsShown);
    copy(GpsPanel.TargetKind, g.GpsTargetKind);
    copy(GpsPanel.Target, g.GpsTarget);
    copy(GpsPanel.Position, g.GpsPosition);
    copy(GpsPanel.Distance, g.GpsDistance);
    copy(GpsPanel.Label, g.GpsLabel);
    copy(FatigueEnabled, g.FatigueEnabled);
    copy(HungerEnabled, g.HungerEnabled);
    copy(LoadEnabled, g.LoadEnabled);
    copy(SaveEnabled, g.SaveEnabled);
    copy(TopsEnabled, g.TopsEnabled);
}

// Block 13 put in place character by character, as it is read: each row's inventory is
// read row by row, and a row stored in use is put to use right after it is read, with the
// row and the character's equipment as read. Its use handler may change any table; what it
// changes in a row or block read later gives way to what the file stores there, as rows
// not read yet still hold what they held before the load. The rows after it are not there
// yet, so a handler that takes a row away moves none of them. A handler that loads a world
// of its own (LOAD) leaves that world standing: false, and this load stops where it is.
bool CommitCharacters(std::vector<CharacterItemType>& stored) {
    const uint32_t world = MapGeneration;
    const size_t count = stored.size(), before = CharacterList.size();
    // Clones the file makes again that the list does not hold yet stand as read until their
    // turn; the clones of the moment beyond the file's go once every row is in place.
    for (size_t i = before; i < count; ++i) CharacterList.push_back(stored[i]);
    for (size_t i = 0; i < count; ++i) {
        std::vector<InventoryItemType> rows = std::move(stored[i].Inventory);
        stored[i].Inventory.clear();
        CharacterList[i] = std::move(stored[i]);
        CharacterList[i].Inventory.reserve(rows.size());
        const int32_t character = static_cast<int32_t>(i);
        for (const InventoryItemType& row : rows) {
            std::vector<InventoryItemType>& inventory = CharacterList[i].Inventory;
            inventory.push_back(row);
            if (!row.InUse) continue;
            UseCharacterItem(character, static_cast<int32_t>(inventory.size()) - 1,
                             {.Force = true, .Mode = UseTakeOnly});
            if (MapGeneration != world) return false;
        }
        CharacterItemType& c = CharacterList[i];
        if (SystemSettings.HIDEDEADCHARACTER && c.Health <= 0) c.Visible = 0;
    }
    if (before > count)
        CharacterList.erase(CharacterList.begin() + std::ptrdiff_t(count),
                            CharacterList.begin() + std::ptrdiff_t(before));
    // Taking an item that is already held changes nothing, so the weapon's own values
    // come back here.
    for (int32_t c = 0; c < static_cast<int32_t>(CharacterList.size()); ++c) RestoreHeldWeapon(c);
    return true;
}

}  // namespace

std::string SavedGameMismatch(const std::string& error) {
    for (const char* message : CountMessages)
        if (error.size() >= std::strlen(message) && error.compare(error.size() - std::strlen(message), std::string::npos, message) == 0)
            return message;
    return {};
}

GameStateValues CaptureGameState() {
    GameStateValues g;
    PairGameState(g, [](const auto& live, auto& saved) { saved = live; });
    g.CameraPosition = Camera.GetCameraPosition();
    Camera.GetCameraDirection(g.CameraDirection, g.CameraUp);
    g.Camera = CurrentCameraState();
    g.MusicName = MusicName;
    return g;
}

void ApplyGameState(const GameStateValues& values) {
    GameStateValues g = values;
    if (!ValidRow(g.PlayerCharacter, CharacterList.size())) g.PlayerCharacter = PlayerCharacter;
    PairGameState(g, [](auto& live, const auto& saved) { live = saved; });

    // The speed factor lies in 0..1; a word that holds none (a damaged file) runs at full speed.
    if (!(PlayerMove.SpeedFactor >= 0.0f && PlayerMove.SpeedFactor <= 1.0f)) PlayerMove.SpeedFactor = 1.0f;
    // The player's targets of the moment do not survive a load.
    PlayerPanels.TradePartner = -1;
    UseTarget = -1;
    PlayerPointer.UseTargetKind = 0;
    PlayerPointer.UseTargetPoint = Vector3Type{};
    PlayerPanels.ExchangeScroll = 0;
    PlayerPanels.ExchangeSelected = 0;

    Camera.SetCameraPosition(g.CameraPosition);
    Camera.SetCameraDirection(g.CameraDirection, g.CameraUp);
    SetCameraState(g.Camera);
    // The camera's projection takes the field of view and the scale again.
    Camera.SetCameraFov(EyeFieldOfView, ScreenAspect());
    for (int k = 0; k < 2; ++k)
        HealthBar.Textures[k] = ReloadMenuPicture(HealthBar.Textures[k], HealthBar.Pictures[k]);
    DrawHealthBarAsTargetBar();

    // The name is the file's; an empty one leaves the music that plays as it is.
    MusicName = g.MusicName;
    if (!g.MusicName.empty()) {
        Sound.StopMusic();
        Sound.LoadMusic(SoundFolder + g.MusicName + ".mp3");
        Sound.SetMusicVolume(MusicShare(g.MusicLevel, MusicVolume));
        Sound.PlayMusic();
    }
    SetGpsArrow();
}

void ReadTypeAndScriptBlocks(ByteReader& r, int32_t version, const SaveTailStage& tail, SavedStateStage& s) {
    // Block 11.
    CheckCount(r, GroundObjectList.size(), ObjectCountMessage);
    s.ObjectTypes.assign(GroundObjectList.size(), TypeStateStage{});
    FieldReader io{r, version};
    for (size_t i = 0; i < s.ObjectTypes.size(); ++i) {
        TypeStateStage& t = s.ObjectTypes[i];
        VisitTypeState(io, t, true);
        t.Vars = ReadVarList(r, GroundObjectList[i].Vars->size());
    }
    // Block 12.
    CheckCount(r, GroundItemList.size(), ItemCountMessage);
    s.ItemTypes.assign(GroundItemList.size(), TypeStateStage{});
    for (size_t i = 0; i < s.ItemTypes.size(); ++i) {
        TypeStateStage& t = s.ItemTypes[i];
        VisitTypeState(io, t, false);
        t.Vars = ReadVarList(r, GroundItemList[i].Vars->size());
    }
    // Block 13: the catalogue's rows are read over copies of themselves. A clone of the
    // tail is made again from its template (already read: clones follow their templates);
    // a file without a tail stores the clones it was saved with, which are those of the
    // moment when it was saved in this run, and the later ones go.
    const size_t catalogue = size_t(CatalogueCharacterCount(CharacterList));
    const size_t countAt = r.Position();
    const int64_t count = r.I32();
    const bool fits = tail.Present ? count == int64_t(catalogue + tail.Clones.size())
                                   : count >= int64_t(catalogue) && count <= int64_t(CharacterList.size());
    if (!fits) r.FailAt(countAt, CharacterCountMessage);
    // Every stored character takes its parameter words at least, so a count that the bytes
    // after it cannot hold is refused before room is made for it: a clone table's rows take
    // sixteen bytes, and room for as many characters took ninety times that.
    constexpr size_t SmallestStoredCharacter = size_t(ParamValueCount) * 4;
    if (uint64_t(count) > r.Remaining() / SmallestStoredCharacter)
        r.FailAt(countAt, "character count " + std::to_string(count) + " exceeds the " +
                              std::to_string(r.Remaining()) + " bytes left");
    s.Characters.clear();
    s.Characters.reserve(size_t(count));
    for (size_t i = 0; i < size_t(count); ++i) {
        if (i < catalogue || !tail.Present) {
            s.Characters.push_back(CharacterList[i]);
        } else {
            const CloneStage& clone = tail.Clones[i - catalogue];
            const int32_t from = FirstCharacterWithId(s.Characters, clone.TemplateId);
            if (from < 0)
                r.Fail("clone " + std::to_string(clone.CharacterId) + " of character id " +
                       std::to_string(clone.TemplateId) + ", which no character has");
            s.Characters.push_back(MakeCharacterClone(s.Characters[size_t(from)], int32_t(i), clone.TemplateId,
                                                      clone.CloneKey, clone.CharacterId, clone.Name));
        }
        ReadCharacter(r, version, s.Characters.back(), i);
    }
    // Block 14.
    s.GlobalVars = ReadVarList(r, GlobalVars.size());
    // Block 15.
    s.Arrays.clear();
    if (version >= 19) ReadArrays(r, s.Arrays);
}

void ReadGameStateBlocks(ByteReader& r, int32_t version, WorldStage& stage) {
    SavedStateStage& s = stage.State;
    GameStateValues& g = s.Game;
    g = CaptureGameState();
    FieldReader io{r, version};
    VisitSkyChange(io, g);
    VisitPlayer(io, g);
    VisitCameraAndView(io, g);
    for (std::string& name : g.HealthPictures) KeepPlainName(name, r.File(), "health bar picture");
    VisitFishing(io, g);
    for (MapObjectItemType& o : stage.Objects) VisitObjectState(io, o);  // block 28
    ReadQuests(r, version, s.Quests);                                    // block 29
    ReadSchedules(r, stage, s.Schedules);                                // block 30
    VisitMusic(io, g);
    KeepPlainName(g.MusicName, r.File(), "music");
    VisitSwitches(io, g);
}

bool CommitTypeAndScriptState(SavedStateStage& s) {
    for (size_t i = 0; i < s.ObjectTypes.size() && i < GroundObjectList.size(); ++i) {
        ObjectItemType& t = GroundObjectList[i];
        TypeStateStage& st = s.ObjectTypes[i];
        t.VisibleSwitch = st.Visible != 0;
        t.EnabledSwitch = st.Enabled != 0;
        t.LightingOn = st.Light != 0;
        t.HealthMax = st.HealthMax;
        t.HealthArmor = st.HealthArmor;
        t.Work = st.Work != 0;
        ApplyVarList(*t.Vars, st.Vars);
    }
    for (size_t i = 0; i < s.ItemTypes.size() && i < GroundItemList.size(); ++i) {
        ItemItemType& t = GroundItemList[i];
        t.ItemShown = s.ItemTypes[i].Visible != 0;
        t.Enabled = s.ItemTypes[i].Enabled != 0;
        ApplyVarList(*t.Vars, s.ItemTypes[i].Vars);
    }
    if (!CommitCharacters(s.Characters)) return false;
    ApplyVarList(GlobalVars, s.GlobalVars);
    for (size_t i = 0; i < s.Arrays.size() && i < GlobalArrays.size(); ++i)
        std::copy(s.Arrays[i].begin(), s.Arrays[i].end(), GlobalArrays[i].Values.begin());
    return true;
}

void CommitGameState(SavedStateStage& s) {
    for (size_t q = 0; q < s.Quests.size() && q < QuestList.size(); ++q) {
        GroundQuestType& quest = QuestList[q];
        quest.Group = s.Quests[q].Group;
        if (s.Quests[q].HasShowInfos) quest.ListInfos = s.Quests[q].ShowInfos;
        for (size_t k = 0; k < quest.Infos.size() && k < s.Quests[q].InfoNumbers.size(); ++k)
            quest.Infos[k].Number = s.Quests[q].InfoNumbers[k];
    }
    ActiveSchedules = std::move(s.Schedules);
    ApplyGameState(s.Game);
}

void WriteTypeAndScriptBlocks(ByteFileWriter& w) {
    w.Section("object types");
    w.I32(static_cast<int32_t>(GroundObjectList.size()));
    FieldWriter io{w};
    for (const ObjectItemType& t : GroundObjectList) {
        TypeStateStage live;
        live.Visible = t.VisibleSwitch;
        live.Enabled = t.EnabledSwitch;
        live.Light = t.LightingOn;
        live.Work = t.Work;
        live.HealthMax = t.HealthMax;
        live.HealthArmor = t.HealthArmor;
        VisitTypeState(io, live, true);
        WriteVarList(w, *t.Vars);
    }
    w.Section("item types");
    w.I32(static_cast<int32_t>(GroundItemList.size()));
    for (const ItemItemType& t : GroundItemList) {
        TypeStateStage live;
        live.Visible = t.ItemShown;
        live.Enabled = t.Enabled;
        VisitTypeState(io, live, false);
        WriteVarList(w, *t.Vars);
    }
    w.Section("characters");
    w.I32(static_cast<int32_t>(CharacterList.size()));
    for (CharacterItemType& c : CharacterList) WriteCharacter(w, c);
    w.Section("global variables");
    WriteVarList(w, GlobalVars);
    w.Section("global arrays");
    w.I32(static_cast<int32_t>(GlobalArrays.size()));
    for (const ScriptDialogArrayType& a : GlobalArrays) {
        w.I32(static_cast<int32_t>(a.Values.size()));
        for (float f : a.Values) w.F32(f);
    }
}

void WriteGameStateBlocks(ByteFileWriter& w) {
    GameStateValues g = CaptureGameState();
    FieldWriter io{w};
    w.Section("sky");
    VisitSkyChange(io, g);
    w.Section("player");
    VisitPlayer(io, g);
    w.Section("camera and view");
    VisitCameraAndView(io, g);
    w.Section("fishing");
    VisitFishing(io, g);
    w.Section("object states");
    for (MapObjectItemType& o : MapObjectList) VisitObjectState(io, o);
    w.Section("quests");
    w.I32(static_cast<int32_t>(QuestList.size()));
    for (const GroundQuestType& q : QuestList) {
        w.U8(q.Group);
        w.U8(q.ListInfos);
        w.I32(static_cast<int32_t>(q.Infos.size()));
        for (const QuestInfoItemType& info : q.Infos) w.U8(info.Number);
    }
    w.Section("schedules");
    w.I32(static_cast<int32_t>(ActiveSchedules.size()));
    for (const ScheduleRunItemType& s : ActiveSchedules) {
        w.U8(s.Active);
        w.U8(s.OwnerKind);
        w.U8(0);
        w.U8(0);
        w.I32(s.OwnerIndex);
        w.I32(s.Schedule);
        w.F32(s.Countdown);
        w.F32(s.Interval);
        w.I32(s.RepeatCount);
        w.U8(s.Counted);
        w.U8(0);
        w.U8(0);
        w.U8(0);
    }
    w.Section("music");
    VisitMusic(io, g);
    w.Section("switches");
    VisitSwitches(io, g);
}
