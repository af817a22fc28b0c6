#include "data/UnitCatalogueModels.h"

#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"

#include <unordered_map>
#include <unordered_set>

namespace {

std::unordered_map<std::string, int32_t> SharedRows;  // upper-cased path -> unedited row
std::unordered_set<int32_t> EditedRows;               // rows that a type changed

// A row still holds the model of that path (the library may have been emptied since).
bool RowHolds(int32_t row, const std::string& key) {
    return row >= 0 && row < static_cast<int32_t>(Mesh.ModelLibrary.size()) &&
           UpperCase(Mesh.ModelLibrary[row].Name) == key;
}

}  // namespace

int32_t LoadCatalogueModel(const std::string& path, bool edited) {
    if (edited) {
        const int32_t row = Mesh.LoadMeshFile(path, TextFileSeed, /*loadAnew=*/true);
        if (row >= 0) EditedRows.insert(row);
        return row;
    }
    const std::string key = UpperCase(path);
    const auto known = SharedRows.find(key);
    if (known != SharedRows.end() && RowHolds(known->second, key)) return known->second;
    int32_t row = Mesh.LoadMeshFile(path, TextFileSeed, /*loadAnew=*/false);
    if (row >= 0 && EditedRows.contains(row)) row = Mesh.LoadMeshFile(path, TextFileSeed, /*loadAnew=*/true);
    if (row >= 0) SharedRows[key] = row;
    return row;
}

void ResetCatalogueModels() {
    SharedRows.clear();
    EditedRows.clear();
}
