// The weapon and tool catalogues: swords, shields, bows (with the guns that share their
// list) and fishing rods, each linked to the item types of the same name. Swords and bows
// share one weapon-class scale in the item: 0 to 2 swords, 3 to 9 the bow list.
#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "data/UnitCharacterCatalogues.h"
#include "data/UnitCharacterCatalogues_local.h"
#include "graphics/UnitMesh.h"

namespace {

// The file's class column: 1..count give Kind 0..count - 1, anything else Kind 0.
int32_t KindOfColumn(int32_t column, int32_t count) {
    return column >= 1 && column <= count ? column - 1 : 0;
}

template <typename T> void ReadLevels(CatalogueLineType& line, T& entry) {
    while (!line.GroupsEnd()) {
        entry.MeshNames.push_back(line.NextText());
        entry.LodDistances.push_back(line.NextFloat());
    }
    for (const std::string& mesh : entry.MeshNames) entry.MeshRows.push_back(LoadSharedMesh(mesh));
}

// The skeleton of the first level's file; an entry without a mesh has none.
template <typename T> int32_t FirstLevelSkeleton(const T& entry) {
    return entry.MeshNames.empty() ? -1 : LoadMeshSkeleton(entry.MeshNames[0], entry.MeshRows[0]);
}

// Every item of the entry's name and kind gets linked; the entry keeps the last one.
template <typename T, typename F>
void LinkItems(const TItemNameIndex& items, const T& entry, uint8_t itemClass, F link) {
    for (int32_t row : items.RowsNamed(entry.Name)) {
        ItemItemType& item = GroundItemList[size_t(row)];
        if (item.Class == itemClass) link(item, row);
    }
}

}  // namespace

void DecodeSwordList(const CatalogueLines& lines) {
    CharacterSwordList.clear();
    const TItemNameIndex items;
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        const int32_t index = int32_t(CharacterSwordList.size());
        CharacterSwordItemType& entry = CharacterSwordList.emplace_back();
        entry.Name = line.NextText();
        entry.Id = line.NextInt();
        entry.Kind = KindOfColumn(line.NextInt(), SwordKindCount);
        entry.Scale = line.NextFloat();
        ReadLevels(line, entry);
        entry.SkeletonRow = FirstLevelSkeleton(entry);
        LinkItems(items, entry, ItemClassWeapon, [&](ItemItemType& item, int32_t row) {
            item.PartRow = index;
            item.WeaponClass = uint8_t(entry.Kind);
            entry.Item = row;
        });
    }
}

void DecodeShieldList(const CatalogueLines& lines) {
    CharacterShieldList.clear();
    const TItemNameIndex items;
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        const int32_t index = int32_t(CharacterShieldList.size());
        CharacterShieldItemType& entry = CharacterShieldList.emplace_back();
        entry.Name = line.NextText();
        entry.Id = line.NextInt();
        entry.Scale = line.NextFloat();
        ReadLevels(line, entry);
        entry.SkeletonRow = FirstLevelSkeleton(entry);
        LinkItems(items, entry, ItemClassShield, [&](ItemItemType& item, int32_t row) {
            item.PartRow = index;
            entry.Item = row;
        });
    }
}

void DecodeBowList(const CatalogueLines& lines) {
    CharacterBowList.clear();
    const TItemNameIndex items;
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        const int32_t index = int32_t(CharacterBowList.size());
        CharacterBowItemType& entry = CharacterBowList.emplace_back();
        entry.Name = line.NextText();
        entry.Id = line.NextInt();
        entry.Scale = line.NextFloat();
        entry.Kind = KindOfColumn(line.NextInt(), BowKindCount);
        ReadLevels(line, entry);
        entry.SkeletonRow = FirstLevelSkeleton(entry);
        if (!entry.MeshRows.empty()) {
            const int32_t model = entry.MeshRows[0];
            struct {
                int32_t& Set;
                const char* Name;
                bool Loop;
            } fire[] = {{entry.FireInAnimation, "FireIn", false},
                        {entry.FireOutAnimation, "FireOut", false},
                        {entry.FireLoopAnimation, "FireLoop", true}};
            for (auto& f : fire) {
                f.Set = Mesh.FindAnimation(model, f.Name);
                Mesh.SetAnimationLoop(model, f.Set, f.Loop);
            }
        }
        // Linked after the swords, so a weapon item named in both lists ends on the bow.
        LinkItems(items, entry, ItemClassWeapon, [&](ItemItemType& item, int32_t row) {
            item.PartRow = index;
            item.WeaponClass = uint8_t(entry.Kind + FirstBowWeaponClass);
            entry.Item = row;
        });
    }
}

void DecodeFishingRodList(const CatalogueLines& lines) {
    CharacterFishingRodList.clear();
    const TItemNameIndex items;
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        const int32_t index = int32_t(CharacterFishingRodList.size());
        CharacterFishingRodItemType& entry = CharacterFishingRodList.emplace_back();
        entry.Name = line.NextText();
        entry.Id = line.NextInt();
        entry.Scale = line.NextFloat();
        entry.FloatMeshName = line.NextText();
        entry.RodStrength = line.NextFloat();
        ReadLevels(line, entry);
        entry.FloatRow = entry.FloatMeshName.empty() ? -1 : LoadSharedMesh(entry.FloatMeshName);
        LinkItems(items, entry, ItemClassFishingRod,
                  [&](ItemItemType& item, int32_t) { item.PartRow = index; });
    }
}
