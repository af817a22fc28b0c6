// The texture registry: one row per image file of the texture folders and per animated
// sub-folder, plus five built-in rows. Images are read on first use and released by
// ageing; rows are only ever appended, so a row index stays valid for the program's life.
#include "graphics/UnitMesh.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "base/UnitUtils.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMesh_local.h"

namespace fs = std::filesystem;

namespace {

// The length test has to come first, because text.size() - n would wrap around for a text shorter
// than the tail.
bool EndsWithNoCase(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && UpperCase(text.substr(text.size() - n)) == UpperCase(tail);
}

// Directory entries sorted by name, so registration does not depend on the file system's
// listing order.
std::vector<fs::directory_entry> ListFolder(const std::string& folder) {
    std::vector<fs::directory_entry> entries;
    // An empty folder is listed as the current one. A folder that does not resolve gives an empty
    // list, so callers simply register nothing.
    const std::string path = ResolvePathNoCase(folder.empty() ? std::string(".") : folder);
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec)) return entries;
    // A listing error ends the loop quietly, and the entries gathered so far are kept.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    return entries;
}

// A zero handle, a failed lock or a pixel size other than four bytes leaves the image untouched.
// Rows are stepped by Pitch, since a row in memory may be longer than Width * 4 bytes.
void FillTexture(uint32_t texture, uint32_t colour) {
    TextureLockType lock;
    if (!texture || !LockMeshTexture(texture, lock)) return;
    if (lock.BytesPerPixel == 4)
        for (int32_t y = 0; y < lock.Height; ++y) {
            uint8_t* row = lock.Pixels + size_t(y) * size_t(lock.Pitch);
            for (int32_t x = 0; x < lock.Width; ++x) std::memcpy(row + size_t(x) * 4, &colour, 4);
        }
    UnlockMeshTexture(texture);
}

}  // namespace

void TMesh::InitTextures(const std::string& rootFolder, int32_t screenWidth, int32_t screenHeight,
                         int32_t shadowLevel) {
    ScreenWidth = screenWidth;
    ScreenHeight = screenHeight;
    ShadowLevel = shadowLevel;
    ShadingLimit = 2;
    TextureFolder = rootFolder;
    // Paths are made by plain joining, so a folder needs its separator here. An empty folder stays
    // empty, which ListFolder takes as the current one.
    if (!TextureFolder.empty() && TextureFolder.back() != '/' && TextureFolder.back() != '\\')
        TextureFolder += '/';

    struct BuiltIn {
        const char* Name;
        int32_t Size;
        uint32_t Colour;
        bool Dds;
    };
    // The order fixes the row numbers: StoreScreenshot reaches "SCREENSHOT" as row 4, and ageing
    // starts at FirstFileTexture. These rows must therefore be appended before any file's row.
    const BuiltIn builtIns[] = {{"NONE", 16, 0xFFFF0000u, false},
                                {"BLACK", 16, 0xFF000000u, true},
                                {"WHITE", 16, 0x00FFFFFFu, true},
                                {"MOVIE", 16, 0xFF000000u, true},
                                {"SCREENSHOT", 256, 0xFFFFFFFFu, false}};
    for (const BuiltIn& b : builtIns) {
        TextureDataType t;
        t.Name = b.Name;
        t.FromDds = b.Dds;
        t.FrameNames = {b.Name};
        t.FrameSettled = {0};
        t.Frames = {CreateMeshTexture(b.Size, b.Size)};
        FillTexture(t.Frames[0], b.Colour);
        TextureList.push_back(std::move(t));
    }
    // Files lying directly in the texture folder get their rows before those of the sub-folders,
    // so a lookup by name alone meets them first.
    RegisterTextureFolder("");
    for (const fs::directory_entry& e : ListFolder(TextureFolder)) {
        std::error_code ec;
        const std::string name = e.path().filename().string();
        if (!e.is_directory(ec) || name.find('.') != std::string::npos) continue;
        // Names of one or two characters are passed over: "ab" is skipped, "abc" is registered.
        if (UpperCase(Trim(name)).size() > 2) RegisterTextureFolder(name);
    }
    ScratchVertices.reserve(size_t(MaxPartVertices) * 8);
    ScratchColors.reserve(size_t(MaxPartVertices));
    TintReady = true;
    ShadowQuadColor = ShadowColor;  // the stencil shade's quad is made on first use in it
    InitDrawing();
    // Set last, once the rows and the drawing state exist: ReadMeshFromSwap returns without
    // reading while this is false.
    MeshEngineReady = true;
}

// The tint table's values are worked out when asked for: a table of all 16 M of them would
// cost the start a block of 16 MB to fill.
uint8_t TMesh::TintValue(int i, int k, int j) const {
    // A blend weighted by i: 0 gives j, 255 gives k, and i = 128, k = 200, j = 0 gives 25600 / 255
    // = 100, rounded down. With all three within 0..255 the result fits a byte; an argument
    // outside that range gives 0.
    if (!TintReady || i < 0 || i > 255 || k < 0 || k > 255 || j < 0 || j > 255) return 0;
    return static_cast<uint8_t>((i * k + (255 - i) * j) / 255);
}

void TMesh::RegisterTextureFolder(const std::string& folderArgument) {
    const std::string folder = Trim(folderArgument);
    const std::string upperFolder = UpperCase(folder);
    const std::vector<fs::directory_entry> entries = ListFolder(TextureFolder + folder);
    // The extension is the outer loop, so all .bmp rows of a folder come before its .dxt rows and
    // those before its .dds rows. A name present in several formats gets a row for each, and the
    // lookups return the first.
    for (const char* ext : {".bmp", ".dxt", ".dds"}) {
        for (const fs::directory_entry& e : entries) {
            std::error_code ec;
            const std::string file = e.path().filename().string();
            if (!e.is_regular_file(ec) || !EndsWithNoCase(file, ext)) continue;
            TextureDataType t;
            t.Folder = upperFolder;
            // Each of the three extensions is four characters long with its dot, hence the fixed
            // cut. "Glass-t.bmp" becomes "GLASS-T", which the next line marks as translucent.
            t.Name = UpperCase(file.substr(0, file.size() - 4));
            t.Translucent = t.Name.size() >= 2 && t.Name.compare(t.Name.size() - 2, 2, "-T") == 0;
            t.FromDds = std::strcmp(ext, ".dds") == 0;
            t.FrameNames = {t.Name};
            t.FrameSettled = {0};
            t.Frames = {0};
            // AgeTextures passes over rows without this mark, so with ageing switched off only the
            // MENU folder's rows still age.
            t.Releasable = TextureAgingEnabled || upperFolder == "MENU";
            TextureList.push_back(std::move(t));
        }
    }
}

// Each sub-folder becomes one row with its numbered images as frames. The row's folder key joins
// parent and sub-folder with a backslash, and FindTexture needs that same form for an exact match.
void TMesh::RegisterAnimatedTextures(const std::string& folderArgument) {
    const std::string folder = Trim(folderArgument);
    if (folder.empty()) return;
    for (const fs::directory_entry& e : ListFolder(TextureFolder + folder)) {
        std::error_code ec;
        if (!e.is_directory(ec)) continue;
        const std::string entry = e.path().filename().string();
        if (entry == "." || entry == "..") continue;
        TextureDataType t;
        t.Folder = UpperCase(folder) + "\\" + UpperCase(entry);
        t.Name = UpperCase(entry);
        t.Releasable = TextureAgingEnabled || UpperCase(folder) == "MENU";
        const std::string base = TextureFolder + folder + "/" + entry + "/";
        // Numbering must start at 000 and have no gap: with 000, 001 and 003 present, the row gets
        // two frames.
        for (int n = 0;; ++n) {
            char frame[16];
            std::snprintf(frame, sizeof frame, "%03d", n);
            if (!FileExistsNoCase(base + frame + ".bmp") && !FileExistsNoCase(base + frame + ".dxt")) break;
            t.FrameNames.push_back(frame);
            t.FrameSettled.push_back(0);
            t.Frames.push_back(0);
        }
        if (FileExistsNoCase(base + "Off.bmp") || FileExistsNoCase(base + "Off.dxt")) t.OffName = "Off";
        // A sub-folder without a frame 000 gets no row, even when it holds an "Off" image.
        if (!t.FrameNames.empty()) TextureList.push_back(std::move(t));
    }
}

// Widens the search in steps: the name in the given folder, then the name in any folder, then the
// built-in "NONE" row, and at last row 0. The result is never negative, so a caller cannot tell
// from it that a texture is missing; FindTextureByName can.
int32_t TMesh::FindTexture(const std::string& folderArgument, const std::string& nameArgument) const {
    const std::string folder = UpperCase(Trim(folderArgument));
    std::string name = UpperCase(Trim(nameArgument));
    // Cuts a three-letter extension: "wall.bmp" is looked up as "WALL", while "wall.jpeg" keeps
    // its ending.
    if (name.size() > 4 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
    const int32_t count = int32_t(TextureList.size());
    for (int32_t i = 0; i < count; ++i)
        if ((folder.empty() || TextureList[i].Folder == folder) && TextureList[i].Name == name) return i;
    for (int32_t i = 0; i < count; ++i)
        if (TextureList[i].Name == name) return i;
    for (int32_t i = 0; i < count; ++i)
        if (TextureList[i].Folder.empty() && TextureList[i].Name == "NONE") return i;
    return 0;
}

// Unlike FindTexture, this neither trims the name nor cuts an extension, and it answers -1 when no
// row matches.
int32_t TMesh::FindTextureByName(const std::string& name) const {
    const std::string key = UpperCase(name);
    for (int32_t i = 0; i < int32_t(TextureList.size()); ++i)
        if (TextureList[i].Name == key) return i;
    return -1;
}

// Looks for the image in the order ".dds", ".dxt", ".bmp" and loads the first that
// exists; found tells whether any file was there, loaded or not.
void TMesh::LoadTextureFrame(TextureDataType& row, const std::string& frameName, uint32_t& image,
                             bool& found) {
    const std::string base =
        TextureFolder + (row.Folder.empty() ? std::string() : row.Folder + "/") + frameName;
    for (const char* ext : {".dds", ".dxt", ".bmp"}) {
        // Rows hold folder and name in upper case, so the real file has to be found without regard
        // to letter case.
        const std::string path = ResolvePathNoCase(base + ext);
        std::error_code ec;
        if (path.empty() || !fs::is_regular_file(path, ec)) continue;
        found = true;
        // The first file that exists ends the search, even if no image can be made from it. With
        // no file at all, image and found keep the caller's values.
        image = CreateMeshTextureFromFile(path);
        return;
    }
}

void TMesh::LoadTexture(int32_t index) {
    if (!ValidTexture(index)) return;
    TextureDataType& t = TextureList[index];
    // A released row stands at -TextureTimeToLive, and the lower bound lifts it straight to 1. If
    // the time to live were 10, one use would last 11 ageing steps, and ten or more uses 20.
    t.UseCounter = std::clamp(t.UseCounter + 1, 1, TextureTimeToLive);
    const size_t frame = size_t(std::max(t.CurrentFrame, 0));
    if (frame < t.Frames.size() && frame < t.FrameSettled.size()) {
        bool found = false;
        if (!t.Frames[frame] && frame < t.FrameNames.size() && !t.FrameNames[frame].empty() &&
            !t.FrameSettled[frame]) {
            LoadTextureFrame(t, t.FrameNames[frame], t.Frames[frame], found);
            if (t.Frames[frame]) t.FrameSettled[frame] = 1;
        }
        // Nothing on disk (or an image already there): settled until released. A file
        // that exists but failed to load stays unsettled and is tried again.
        if (!found) t.FrameSettled[frame] = 1;
    }
    bool offFound = false;
    if (!t.OffSettled && !t.OffTexture && !t.OffName.empty()) {
        LoadTextureFrame(t, t.OffName, t.OffTexture, offFound);
        if (t.OffTexture) t.OffSettled = true;
    }
    // Also settles a row that has no "Off" name or whose file is missing, so the disk is not
    // searched on each use. Only a file that was found but gave no image is tried again.
    if (!offFound) t.OffSettled = true;
}

void TMesh::AgeTextures() {
    for (int32_t i = FirstFileTexture; i < int32_t(TextureList.size()); ++i) {
        TextureDataType& t = TextureList[i];
        if (i == KeptTexture || !t.Releasable) continue;
        --t.UseCounter;
        // The test for equality releases a row once, on the step that reaches the limit. The clamp
        // below then holds the counter there, so later steps go past the limit and back without
        // another release.
        if (t.UseCounter == -TextureTimeToLive) ReleaseTexture(i);
        if (t.UseCounter < -TextureTimeToLive) t.UseCounter = -TextureTimeToLive;
    }
}

void TMesh::ReleaseTexture(int32_t index) {
    // The built-in rows have no file to come back from, and the kept row's render frame
    // would not come back either.
    if (!ValidTexture(index) || index < FirstFileTexture || index == KeptTexture) return;
    TextureDataType& t = TextureList[index];
    t.UseCounter = -TextureTimeToLive;
    for (size_t f = 0; f < t.Frames.size() && f < t.FrameSettled.size(); ++f) {
        if (!t.FrameSettled[f]) continue;
        if (t.Frames[f]) ReleaseMeshTexture(t.Frames[f]);
        t.Frames[f] = 0;
        // Clearing the mark lets LoadTexture go to the disk again, also for a frame whose file was
        // missing before.
        t.FrameSettled[f] = 0;
    }
    if (t.OffSettled) {
        if (t.OffTexture) ReleaseMeshTexture(t.OffTexture);
        t.OffTexture = 0;
        t.OffSettled = false;
    }
}

// Releasable is not asked here, so rows that ageing leaves alone lose their images too.
void TMesh::ReleaseAllTextures() {
    for (int32_t i = FirstFileTexture; i < int32_t(TextureList.size()); ++i)
        if (i != KeptTexture) ReleaseTexture(i);
}

void TMesh::SetTextureFolder(const std::string& folder) {
    if (UpperCase(Trim(folder)) == UpperCase(Trim(TextureFolder))) return;
    // Rows and their indices stay; only the images go, and the next use reads the same names from
    // the new folder. The folder is stored as given, so it must already end in a separator.
    TextureFolder = folder;
    ReleaseAllTextures();
}

void TMesh::AdvanceTextureFrame(int32_t row, int32_t step) {
    if (!ValidTexture(row) || step < 0) return;
    TextureDataType& t = TextureList[row];
    const int32_t count = int32_t(t.Frames.size());
    if (count == 0) return;
    // The sum is made in 64 bits so that a large step cannot overflow. With 8 frames, frame 6 and
    // step 5 give 11 % 8 = 3.
    t.CurrentFrame = int32_t((int64_t(t.CurrentFrame) + step) % count);
}

bool TMesh::GetTextureDds(int32_t row) const { return ValidTexture(row) && TextureList[row].FromDds; }

void TMesh::AddRenderFrame(int32_t row) {
    if (!ValidTexture(row)) return;
    // Loads the current frame while it is still the one from disk. After CurrentFrame moves to the
    // new image, LoadTexture no longer reads that earlier frame, and TintTexture needs it as its
    // source.
    LoadTexture(row);
    KeptTexture = row;
    TextureDataType& t = TextureList[row];
    const uint32_t image = CreateMeshTexture(256, 128);
    FillTexture(image, 0xFF000000u);
    // FrameNames gets no matching entry, so LoadTexture never looks for a file for this frame.
    t.Frames.push_back(image);
    t.FrameSettled.push_back(1);
    t.CurrentFrame = int32_t(t.Frames.size()) - 1;
    t.OffSettled = false;
}

void TMesh::TintTexture(int32_t row, int32_t a, int32_t b, int32_t c, int32_t d, uint32_t left,
                        uint32_t right) {
    if (!ValidTexture(row)) return;
    // The first four values do not affect the pixels; they only take part in the comparison that
    // decides whether to paint again.
    const std::vector<int32_t> args{a, b, c, d, int32_t(left), int32_t(right)};
    if (args == TintArgs) return;
    LoadTexture(row);
    TextureDataType& t = TextureList[row];
    const size_t n = t.Frames.size();
    // The last frame is the target made by AddRenderFrame, and the one before it is the source.
    // Without both images nothing is painted.
    if (n < 2 || !t.Frames[n - 2] || !t.Frames[n - 1] || !TintReady) return;
    TextureLockType source, target;
    if (!LockMeshTexture(t.Frames[n - 2], source)) return;
    if (!LockMeshTexture(t.Frames[n - 1], target)) {
        UnlockMeshTexture(t.Frames[n - 2]);
        return;
    }
    // The source is the environment image as it came from disk: anything but a 32-bit
    // image of at least 256 x 128 is left alone rather than read past its rows.
    const bool fits = source.BytesPerPixel == 4 && target.BytesPerPixel == 4 && source.Width >= 256 &&
                      target.Width >= 256 && source.Height >= 128 && target.Height >= 128;
    if (fits) {
        for (int32_t y = 0; y < 128; ++y) {
            const uint8_t* s = source.Pixels + size_t(y) * size_t(source.Pitch);
            uint8_t* o = target.Pixels + size_t(y) * size_t(target.Pitch);
            for (int32_t x = 0; x < 256; ++x) {
                // The left 192 columns take one colour, the remaining 64 the other. With colour
                // 0x00FF8040, a source pixel of 100 in each channel becomes B 25, G 50, R 100.
                const uint32_t colour = x < 192 ? left : right;
                for (int ch = 0; ch < 3; ++ch)  // bytes B, G, R
                    o[4 * x + ch] = TintValue(s[4 * x + ch], int((colour >> (8 * ch)) & 0xFFu), 0);
                o[4 * x + 3] = 255;
            }
        }
    }
    UnlockMeshTexture(t.Frames[n - 1]);
    UnlockMeshTexture(t.Frames[n - 2]);
    // Remembered only after a real repaint, so a call that failed earlier is not taken for done
    // and the next one tries again.
    if (fits) TintArgs = args;
}

void TMesh::StoreScreenshot(const uint32_t* pixels) {
    // The caller must supply 256 x 256 pixels of 32 bits without gaps between rows; each row
    // copied is 256 * 4 = 1024 bytes.
    if (!pixels || !ValidTexture(4) || TextureList[4].Frames.empty()) return;
    const uint32_t image = TextureList[4].Frames[0];
    TextureLockType lock;
    if (!image || !LockMeshTexture(image, lock)) return;
    if (lock.BytesPerPixel == 4 && lock.Width >= 256 && lock.Height >= 256)
        for (int32_t y = 0; y < 256; ++y)
            std::memcpy(lock.Pixels + size_t(y) * size_t(lock.Pitch), pixels + size_t(y) * 256, 1024);
    UnlockMeshTexture(image);
}
