#include "data/UnitCatalogueModels.h"

#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "platform/PlatformFiles.h"

#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

std::unordered_map<std::string, int32_t> SharedRows;  // upper-cased path -> unedited row
std::unordered_set<int32_t> EditedRows;               // rows that a type changed
// Listings of the folders looked in: the folder as the catalogue names it, and the
// upper-cased names of the files in it. A catalogue looks in one or two folders. A folder
// that could not be read whole answers nothing: its files are looked for one by one, so a
// model file that is there but cannot be read fails its load (which ends start-up) instead
// of passing for a missing one.
struct FolderListingType {
    std::string Folder;
    std::unordered_set<std::string> Names;
    bool Complete = true;
};
std::vector<FolderListingType> FolderListings;

// A row still holds the model of that path (the library may have been emptied since).
bool RowHolds(int32_t row, const std::string& key) {
    return row >= 0 && row < static_cast<int32_t>(Mesh.ModelLibrary.size()) &&
           UpperCase(Mesh.ModelLibrary[row].Name) == key;
}

const FolderListingType& FolderListing(const std::string& folder) {
    for (const FolderListingType& listing : FolderListings)
        if (listing.Folder == folder) return listing;
    FolderListingType& listing = FolderListings.emplace_back();
    listing.Folder = folder;
    std::error_code error;
    for (std::filesystem::directory_iterator it(ResolvePath(folder.empty() ? "." : folder), error), end;
         !error && it != end; it.increment(error))
        listing.Names.insert(UpperCase(it->path().filename().string()));
    listing.Complete = !error;
    return listing;
}

// The file may exist: its name is in its folder's listing (compared without letter case).
bool ModelFileListed(const std::string& folder, const std::string& name) {
    static std::string key;  // reused: most names are looked up and not found
    key.assign(name);
    key.append(".FMX");
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // A name with a folder of its own ("Trees/Oak") is looked up in that folder.
    const size_t slash = key.find_last_of("/\\");
    const FolderListingType& listing =
        FolderListing(slash == std::string::npos ? folder : folder + name.substr(0, slash));
    return !listing.Complete || listing.Names.contains(slash == std::string::npos ? key : key.substr(slash + 1));
}

// A catalogue names models inside the mesh folder; a name that would climb out of it (a
// ".." component, an absolute path, a drive) names no model.
bool StaysInFolder(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

int32_t LoadCatalogueModel(const std::string& folder, const std::string& name, bool edited) {
    if (!StaysInFolder(name) || !ModelFileListed(folder, name)) return -1;
    const std::string path = folder + name + ".fmx";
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

void ForgetModelFolderListings() { FolderListings.clear(); }

void ResetCatalogueModels() {
    SharedRows.clear();
    EditedRows.clear();
    FolderListings.clear();
}
