// Fuzzes the catalogue decoders: the first byte picks the catalogue, the rest is its
// scrambled file. Any bytes must end in a list or a LoadError; every list stays
// consistent (one model row per model name, cross-rows inside their lists). Models are
// absent: the mesh engine is not started, so no file is opened.
#include "base/UnitGlobal.h"
#include "base/UnitLoadError.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitEffectCatalogues.h"
#include "data/UnitGroundCatalogues.h"
#include "data/UnitItemCatalogue.h"
#include "data/UnitObjectCatalogue.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Decoder {
    void (*Fill)(const std::vector<std::string>&);
    CatalogueComments Comments;
};

const Decoder Decoders[] = {
    {FillGroundTextureList, CatalogueComments::Kept},   {FillGroundShadeList, CatalogueComments::Kept},
    {FillGroundBlendList, CatalogueComments::Kept},     {FillGroundColorList, CatalogueComments::Kept},
    {FillGroundObjectList, CatalogueComments::Skipped}, {FillGroundItemList, CatalogueComments::Kept},
    {FillGroundSoundList, CatalogueComments::Kept},     {FillGroundSkyList, CatalogueComments::Kept},
};

void CheckObjects() {
    for (const ObjectItemType& t : GroundObjectList) {
        const size_t n = t.ModelNames.size();
        if (n > size_t(MaxCatalogueGroups) || t.Models.size() != n || t.LodDistances.size() != n ||
            t.FrontModes.size() != n || t.ShadowPart.size() != n || t.TintMemo.size() != n ||
            t.LinePart.size() != n)
            __builtin_trap();
        for (int32_t row : t.Models)
            if (row != -1) __builtin_trap();  // no model can load here
    }
}

void CheckItems() {
    const int32_t count = int32_t(GroundItemList.size());
    for (const ItemItemType& item : GroundItemList) {
        const size_t n = item.ModelNames.size();
        if (item.ItemModels.size() != n || item.ItemLodDistances.size() != n ||
            item.ItemFrontModes.size() != n || item.GeometryParts.size() != n)
            __builtin_trap();
        if (item.AmmoItem < -1 || item.AmmoItem >= count) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Decoder& decoder = Decoders[data[0] % std::size(Decoders)];
    ResetCatalogues();
    ResetCatalogueModels();
    try {
        const std::vector<std::string> lines =
            CatalogueLinesFromBytes(data + 1, size - 1, "fuzz", decoder.Comments);
        decoder.Fill(lines);
        for (const std::string& line : lines)
            if (line.empty() || static_cast<unsigned char>(line.front()) <= ' ' ||
                static_cast<unsigned char>(line.back()) <= ' ')
                __builtin_trap();  // lines come trimmed and never empty
    } catch (const LoadError&) {
    }
    CheckObjects();
    CheckItems();
    return 0;
}
