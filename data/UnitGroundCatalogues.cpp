/*
 * Fills the four ground lists from catalogue text, one row a line. Each loader hands the lines it
 * has read to its filler, which empties the list and takes the columns through a line reader in
 * file order, so the order of the statements is the file format. The read finishes before the
 * filler starts, which is why a read that throws cannot cost the old rows. The two finders turn an
 * id into a row number.
 */
#include "data/UnitGroundCatalogues.h"

#include "base/UnitGlobal_Catalogues.h"
#include "data/UnitCatalogueReader.h"
#include "graphics/UnitMesh.h"

void FillGroundTextureList(const std::vector<std::string>& lines) {
    GroundTextureList.clear();
    GroundTextureList.reserve(lines.size());
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        GroundTextureItemType& row = GroundTextureList.emplace_back();
        row.Name = line.NextText();
        // Texture ids are read as a byte, so FindGroundTextureById gives -1 for an id above 255.
        row.Id = line.NextByte();
        row.BlocksWalkers = line.NextFlagNonZero() ? 1 : 0;
        row.Color = line.NextColour(/*opaque=*/false);
        // The texture is looked up by name once, here, and the row keeps only the result.
        row.TextureRow = Mesh.FindTexture("Ground", row.Name);
    }
}

void FillGroundShadeList(const std::vector<std::string>& lines) {
    GroundShadeList.clear();
    GroundShadeList.reserve(lines.size());
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        GroundShadeItemType& row = GroundShadeList.emplace_back();
        row.Name = line.NextText();
        row.Id = line.NextInt();
        row.Color = line.NextColour(/*opaque=*/false);
        row.TextureRow = Mesh.FindTexture("Shade", row.Name);
    }
}

void FillGroundBlendList(const std::vector<std::string>& lines) {
    GroundBlendList.clear();
    GroundBlendList.reserve(lines.size());
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        GroundBlendItemType& row = GroundBlendList.emplace_back();
        row.Name = line.NextText();
        row.Value = line.NextInt();
    }
}

void FillGroundColorList(const std::vector<std::string>& lines) {
    GroundColorList.clear();
    GroundColorList.reserve(lines.size());
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        GroundColorItemType& row = GroundColorList.emplace_back();
        row.Name = line.NextText();
        row.Red = line.NextInt();
        row.Green = line.NextInt();
        row.Blue = line.NextInt();
        // The parts are summed into 0xAARRGGBB with alpha 0xFF: 255, 128, 0 gives 0xFFFF8000.
        // Nothing is masked, so each part has to stay within 0 to 255 or it runs over into its
        // neighbour.
        row.Color = static_cast<uint32_t>(row.Red) * 65536u + static_cast<uint32_t>(row.Green) * 256u +
                    static_cast<uint32_t>(row.Blue) + 0xFF000000u;
    }
}

void LoadGroundTextureList(const std::string& path) {
    FillGroundTextureList(ReadCatalogueLines(path, CatalogueComments::Kept));
}
void LoadGroundShadeList(const std::string& path) {
    FillGroundShadeList(ReadCatalogueLines(path, CatalogueComments::Kept));
}
void LoadGroundBlendList(const std::string& path) {
    FillGroundBlendList(ReadCatalogueLines(path, CatalogueComments::Kept));
}
void LoadGroundColorList(const std::string& path) {
    FillGroundColorList(ReadCatalogueLines(path, CatalogueComments::Kept));
}

int32_t FindGroundTextureById(int32_t id) {
    return FindCatalogueRowById(GroundTextureList, &GroundTextureItemType::Id, id);
}
int32_t FindGroundShadeById(int32_t id) {
    return FindCatalogueRowById(GroundShadeList, &GroundShadeItemType::Id, id);
}
