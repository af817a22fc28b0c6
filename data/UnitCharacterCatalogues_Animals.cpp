// The animal catalogue: fish, surface swimmers, walkers and flyers. Each type names its
// rigs, one per level of detail, registered with TModel beside the character rigs; a fish
// is linked to the item that catching it gives.
#include <algorithm>
#include <string>

#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitCharacterCatalogues.h"
#include "data/UnitCharacterCatalogues_local.h"
#include "graphics/UnitModel.h"

void DecodeAnimalList(const CatalogueLines& lines) {
    GroundAnimalList.clear();
    const TItemNameIndex items;
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        AnimalItemType& animal = GroundAnimalList.emplace_back();
        animal.Name = line.NextText();
        animal.Id = line.NextInt();
        animal.Description = line.NextText();
        animal.ScriptName = line.NextText();
        animal.Scale = line.NextFloat();
        animal.Kind = line.NextByte();
        if (animal.Kind == AnimalKindFish) {
            animal.BiteWait = line.NextFloat();
            animal.PullFactor = line.NextFloat();
            animal.RequiredStrength = line.NextFloat();
            animal.CatchItem = -1;
            for (int32_t row : items.RowsNamed(animal.Name))
                if (GroundItemList[size_t(row)].Class == ItemClassFood) {
                    animal.CatchItem = row;
                    break;
                }
        }
        // Levels are counted, not ended by an empty field: a count beyond the fields
        // present reads empty names. A negative count ends the load as a missing file does;
        // a huge one is cut, as no file holds that many levels.
        const int32_t written = line.NextInt();
        if (written < 0)
            throw LoadError("GroundAnimalList.dat", 0,
                            "the animal " + animal.Name + " (line " + std::to_string(GroundAnimalList.size()) +
                                ") has a negative level count: " + std::to_string(written));
        const int32_t count = std::min(written, MaxCatalogueGroups);
        animal.ModelNames.resize(size_t(count));
        animal.ModelRows.assign(size_t(count), -1);
        animal.LodDistances.resize(size_t(count));
        for (int32_t k = 0; k < count; ++k) {
            animal.ModelNames[size_t(k)] = line.NextText();
            animal.LodDistances[size_t(k)] = line.NextFloat();
            Model.AddModel(animal.ModelNames[size_t(k)], animal.ModelNames[size_t(k)], /*precompute=*/false);
        }
        animal.Visible = animal.Enabled = animal.Controled = 1;
        animal.SpareWords.fill(-1);
        animal.SpareValue = 0;
        animal.SpareFactor = 1.0f;
    }
}
