// The shared rules of a script run: splitting a line, the inline command of a condition,
// the owner and the lookups by name.
#include "script/ScriptRunState.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueReader.h"
#include "graphics/UnitCamera.h"
#include "script/ObjectChoice.h"
#include "world/UnitGrid.h"

// Slots hold offsets rather than views, and since upper-casing swaps byte for byte, one offset
// fits both Text and Upper. "SET, A, 5" gives the word at 0 with length 3, then slot 0 with
// TailStart 4, Start 5, End 6, and slot 1 with TailStart 7, Start 8, End 9. The tail keeps the
// blank after the separator; the token does not.
ScriptLineSplitHandle SplitLine(std::string_view line) {
    auto split = std::make_shared<ScriptLineSplitType>();
    split->Text.assign(line);
    split->Upper.assign(line);
    for (char& c : split->Upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

    const std::string_view text = split->Text;
    // A pointer difference is only meaningful inside one buffer, which is why the cursor below
    // walks split->Text and not the caller's line.
    const auto offset = [&](std::string_view part) { return static_cast<uint32_t>(part.data() - text.data()); };
    TokenCursorType cursor{text, 0};
    const std::string_view word = NextTokenView(cursor, /*pipe=*/true);
    split->WordStart = offset(word);
    // The cut shortens the stored word only. The cursor has already passed the whole token, so the
    // arguments of an overlong word are still found in their places.
    split->WordLength = static_cast<uint32_t>(std::min<size_t>(word.size(), 255));
    // Cut first, then kept at their number: one block for the slots, whatever their number.
    std::array<ScriptArgSlotType, ScriptArgCount> slots;
    size_t n = 0;
    // The loop also ends when a separator is the last character of the line, so "SET," has no
    // slots and its first argument reads as missing rather than as an empty slot.
    for (; n < slots.size() && cursor.Position < text.size(); ++n) {
        ScriptArgSlotType& slot = slots[n];
        slot.TailStart = static_cast<uint32_t>(cursor.Position);
        const std::string_view token = NextTokenView(cursor, /*pipe=*/true);
        slot.Start = offset(token);
        slot.End = slot.Start + static_cast<uint32_t>(token.size());
    }
    split->Slots.assign(slots.begin(), slots.begin() + std::ptrdiff_t(n));
    return split;
}

// The returned reference points into LineSplits, which a later call may resize or refill. Whoever
// needs the split beyond the next lookup copies the handle, as UseLineSplit does by taking it by
// value.
const ScriptLineSplitHandle& LineSplitOf(const ScriptDataType& lines, size_t i) {
    if (lines.LineSplits.size() != lines.size()) lines.LineSplits.resize(lines.size());  // none kept past the end
    ScriptLineSplitHandle& kept = lines.LineSplits[i];
    // Comparing the text is the whole validity test, so nobody who edits a line has to clear its
    // split. A mismatch replaces the handle, not the split behind it, and a run still holding the
    // old one keeps reading unchanged text.
    if (!kept || kept->Text != lines[i]) kept = SplitLine(lines[i]);
    return kept;
}

// All three fields change together. Word would otherwise still view the previous split, which may
// be freed once the handle is replaced, and a SlotShift left by an inline command would move the
// new line's arguments.
void UseLineSplit(ScriptRun& run, ScriptLineSplitHandle split) {
    run.Split = std::move(split);
    run.SlotShift = 0;
    run.Word = std::string_view(run.Split->Upper).substr(run.Split->WordStart, run.Split->WordLength);
}

// Nothing is checked here: Lines must be set and run.Line must be a row of it.
void SplitRunLine(ScriptRun& run) { UseLineSplit(run, LineSplitOf(*run.Lines, size_t(run.Line))); }

void SplitScriptLine(ScriptRun& run, std::string_view line) { UseLineSplit(run, SplitLine(line)); }

// The range test applies to n as the handler counts it, the slot test to the shifted place. With
// SlotShift 3, argument 1 is slot 3, and on a line with five slots argument 3 is already missing.
const ScriptArgSlotType* ArgSlot(const ScriptRun& run, int32_t n) {
    if (n < 1 || n > ScriptArgCount || !run.Split) return nullptr;
    const size_t at = size_t(run.SlotShift) + size_t(n - 1);
    return at < run.Split->Slots.size() ? &run.Split->Slots[at] : nullptr;
}

// For "W,A,B,SET,X,5" and k = 2, argument 3 (slot 2) is SET, so Word becomes "SET" and SlotShift
// becomes 3; argument 1 is then X and argument 2 is 5. The shift is added to, not set, so a
// condition can itself be the inline command of another.
void RunInlineCommand(ScriptRun& run, int32_t k) {
    if (k < 0 || k >= ScriptArgCount) return;
    const ScriptArgSlotType* command = ArgSlot(run, k + 1);
    // Leaving here keeps Advance set, so the run goes on to the next line as if the condition had
    // failed.
    if (!command || command->End == command->Start) return;  // nothing to run after the condition
    const size_t length = std::min<size_t>(command->End - command->Start, 255);
    run.Word = std::string_view(run.Split->Upper).substr(command->Start, length);
    run.SlotShift += k + 1;
    // With Advance still set the executor would split and step on, and the word and shift just
    // prepared would be lost.
    run.Advance = false;
}

void ReadRunCamera(ScriptRun& run) {
    Vector3Type& p = run.CameraPosition;
    Vector3Type &d = run.CameraDirection, &u = run.CameraUp;
    p = Camera.GetCameraPosition();
    Camera.GetCameraDirection(d, u);
    // The operand order sets the sign: up (0,1,0) and direction (0,0,1) give right (1,0,0), the
    // same frame as the defaults in ScriptRun.
    run.CameraRight = VectorCross(u, d);
}

// Owners --------------------------------------------------------------------------------

Vector3Type PlacedCharacterPosition(int32_t mapCharacterRow) {
    if (mapCharacterRow < 0 || mapCharacterRow >= static_cast<int32_t>(MapCharacterList.size()))
        return PlayerPose.Position;
    const CharacterInstanceType& placed = MapCharacterList[size_t(mapCharacterRow)];
    return placed.Character == PlayerCharacter ? PlayerPose.Position : placed.Pose.Position;
}

Vector3Type OwnerPositionOf(uint8_t ownerKind, int32_t ownerIndex) {
    if (ownerKind == OwnerCharacter) return PlacedCharacterPosition(ownerIndex);
    if (ownerKind == OwnerObject && ownerIndex >= 0 && ownerIndex < static_cast<int32_t>(MapObjectList.size()))
        return ObjectLocation(ownerIndex);
    if (ownerKind == OwnerItem && ownerIndex >= 0 && ownerIndex < static_cast<int32_t>(MapItemList.size())) {
        const MapItemItemType& i = MapItemList[size_t(ownerIndex)];
        return Vector3(i.Position.x, i.Position.y + i.HeightOffset, i.Position.z);
    }
    return PlayerPose.Position;
}

void StartRunOwner(ScriptRun& run, uint8_t ownerKind, int32_t ownerIndex) {
    if (ownerIndex < 0) {
        // Every run of the global script, and every run without an owner, acts as the
        // player's character, and stands where the player stands, even when a switch of
        // the main character has left PlayerInstance on the old row.
        run.OwnerKind = OwnerCharacter;
        run.OwnerIndex = PlayerInstance;
        run.OwnerPosition = PlayerPose.Position;
    } else {
        run.OwnerKind = ownerKind;
        run.OwnerIndex = ownerIndex;
        run.OwnerPosition = OwnerPositionOf(ownerKind, ownerIndex);
    }
    // The cell comes from x and z alone, so height plays no part, and it must follow the position
    // set in either branch above.
    run.OwnerCellX = GetCellX(run.OwnerPosition.x, run.OwnerPosition.z);
    run.OwnerCellY = GetCellY(run.OwnerPosition.x, run.OwnerPosition.z);
}

// Only kind and bounds at the moment of the call are tested. A row found earlier has to be asked
// for again after anything that can change the tables.
int32_t OwnerRow(const ScriptRun& run, uint8_t ownerKind) {
    if (run.OwnerKind != ownerKind || run.OwnerIndex < 0) return -1;
    size_t rows = 0;
    switch (ownerKind) {
    case OwnerCharacter:
        rows = MapCharacterList.size();
        break;
    case OwnerAnimal:
        rows = MapAnimalList.size();
        break;
    case OwnerObject:
        rows = MapObjectList.size();
        break;
    case OwnerItem:
        rows = MapItemList.size();
        break;
    default:
        return -1;
    }
    return size_t(run.OwnerIndex) < rows ? run.OwnerIndex : -1;
}

int32_t FirstPlacement(int32_t characterRow) {
    // Without this, a placement whose Character is itself negative could match a negative
    // argument.
    if (characterRow < 0) return -1;
    for (size_t i = 0; i < MapCharacterList.size(); ++i)
        if (MapCharacterList[i].Character == characterRow) return static_cast<int32_t>(i);
    return -1;
}
// Two steps, each with its own bounds check: the owner index is a row of MapCharacterList, and the
// Character in that row is a row of CharacterList.
int32_t TalkPartnerCharacterRow(const ScriptRun& run) {
    if (!run.InTalk || run.OwnerKind != OwnerCharacter) return -1;
    if (run.OwnerIndex < 0 || run.OwnerIndex >= static_cast<int32_t>(MapCharacterList.size())) return -1;
    const int32_t row = MapCharacterList[size_t(run.OwnerIndex)].Character;
    return row >= 0 && row < static_cast<int32_t>(CharacterList.size()) ? row : -1;
}
CharacterItemType* TalkPartnerCharacter(const ScriptRun& run) {
    const int32_t row = TalkPartnerCharacterRow(run);
    return row < 0 ? nullptr : &CharacterList[size_t(row)];
}

// Lookups -------------------------------------------------------------------------------

ScriptDialogVarType* FindOwnerVar(ScriptRun& run, std::string_view name) {
    // A run may have no owner variables, which reads the same as a name that is not found. The
    // pointer returned goes straight into the list, so it must not be kept while variables can be
    // added or removed.
    if (!run.Vars) return nullptr;
    const int32_t row = FindScriptVar(*run.Vars, name);
    return row < 0 ? nullptr : &(*run.Vars)[size_t(row)];
}

ScriptDialogVarType* FindGlobalVarByName(std::string_view name) {
    const int32_t row = FindGlobalVar(name);
    return row < 0 ? nullptr : &GlobalVars[size_t(row)];
}

ScriptDialogArrayType* FindGlobalArray(std::string_view name) {
    for (ScriptDialogArrayType& array : GlobalArrays)
        if (array.Name == name) return &array;
    return nullptr;
}

int32_t FindObjectTypeByName(std::string_view name) {
    return FindCatalogueRowByName(GroundObjectList, &ObjectItemType::Name, name);
}
int32_t FindItemTypeByName(std::string_view name) {
    return FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, name);
}
int32_t FindCharacterByName(std::string_view name) {
    return FindCatalogueRowByName(CharacterList, &CharacterItemType::Name, name);
}
int32_t FindWayByName(std::string_view name) {
    return FindCatalogueRowByName(WayList, &GroundWayType::Name, name);
}
int32_t FindAnimalTypeByName(std::string_view name) {
    return FindCatalogueRowByName(GroundAnimalList, &AnimalItemType::Name, name);
}
int32_t FindQuestByName(std::string_view name) {
    return FindCatalogueRowByName(QuestList, &GroundQuestType::Name, name);
}
int32_t FindQuestInfoByName(int32_t quest, std::string_view name) {
    // The result is a row within this one quest's Infos and means nothing without the quest
    // number.
    if (quest < 0 || quest >= static_cast<int32_t>(QuestList.size())) return -1;
    return FindCatalogueRowByName(QuestList[size_t(quest)].Infos, &QuestInfoItemType::Name, name);
}
int32_t FindInventoryRow(const std::vector<InventoryItemType>& inventory, std::string_view name) {
    for (size_t i = 0; i < inventory.size(); ++i) {
        const int32_t item = inventory[i].Item;
        // An inventory row can hold an item number outside the catalogue, so it is skipped before
        // it is used as an index.
        if (item < 0 || item >= static_cast<int32_t>(GroundItemList.size())) continue;
        if (SameCatalogueName(GroundItemList[size_t(item)].Name, name)) return static_cast<int32_t>(i);
    }
    return -1;
}
int32_t PlayerItemCount(std::string_view name) {
    if (PlayerCharacter < 0 || PlayerCharacter >= static_cast<int32_t>(CharacterList.size())) return 0;
    const std::vector<InventoryItemType>& inventory = CharacterList[size_t(PlayerCharacter)].Inventory;
    const int32_t row = FindInventoryRow(inventory, name);
    // Counts are not summed: with 3 and 4 of an item in two rows, the result is 3.
    return row < 0 ? 0 : inventory[size_t(row)].Count;
}

int32_t FindScheduleByName(std::string_view name) {
    for (size_t i = 0; i < ScheduleList.size(); ++i)
        if (ScheduleList[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}
int32_t FindProcedureByName(std::string_view name) {
    for (size_t i = 0; i < ProcedureList.size(); ++i)
        if (ProcedureList[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}
