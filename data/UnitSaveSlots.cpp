/*
 * Reads and writes the small records the menus show before a game is opened: the headers of saved
 * games and the best scores. Each loader sets its defaults first, decodes a limited first part of
 * the file into a local copy, and moves that copy over only when the parser has not thrown, so no
 * half-read row reaches the menus. Saving builds the whole table in memory before one atomic
 * write. EnterTopScore changes the table in memory only; keeping the change takes a call of
 * SaveTopScores.
 */
#include "data/UnitSaveSlots.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <vector>

#include "base/ByteReader.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Saves.h"
#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"
#include "data/UnitBinaryFile.h"

#include "data/UnitWorldFile_local.h"
#include "platform/PlatformFiles.h"
#include "render/UnitText.h"

namespace {

constexpr size_t ThumbnailWords = size_t(ThumbnailSize) * ThumbnailSize;

// Slot 3 gives "Save03"; the extension is added by the caller. Sixteen bytes hold "Save", the
// longest 32-bit number with its sign, and the end mark.
std::string SlotFileName(int32_t slot) {
    char name[16];
    std::snprintf(name, sizeof name, "Save%02d", static_cast<int>(slot));
    return name;
}

// The picture keeps its full size in zeros, so code that draws it finds every pixel. FileName and
// Date are left as they are.
void MarkSlotUnused(SaveSlotType& slot) {
    slot.Description.clear();
    slot.Thumbnail.assign(ThumbnailWords, 0u);
    slot.Used = false;
    slot.Unreadable = false;
}

std::string TopScoresPath() { return SaveFolder + "TopS.dat"; }

}  // namespace

std::vector<uint32_t> SaveThumbnailBuffer(size_t(ThumbnailSize) * ThumbnailSize, 0);

double CurrentDayCount() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Days since 1970-01-01 of the local wall clock, moved to the 1899-12-30 epoch.
    const double localSeconds = double(now) + double(local.tm_gmtoff);
    // Midnight at the start of 1970-01-01, local time, gives 25569.0, and noon of that day
    // 25569.5.
    return localSeconds / 86400.0 + 25569.0;
}

void ParseSlotHeader(const uint8_t* data, size_t size, const std::string& fileName, SaveSlotType& slot) {
    ByteReader r(data, size, fileName);
    const int32_t version = ReadWorldHeader(r);
    // Both reads go into locals, so a throw in either leaves the slot untouched. Used and
    // Unreadable are left to the caller.
    SlotHeaderStage stage;
    ReadSlotHeader(r, version, stage);
    slot.Description = Trim(stage.Description);
    if (stage.HasThumbnail)
        slot.Thumbnail = std::move(stage.Thumbnail);
    else
        slot.Thumbnail.assign(ThumbnailWords, 0u);
    slot.Date = stage.Date;
}

void LoadSaveSlotHeaders() {
    for (int32_t s = 0; s <= LastSaveSlot; ++s) {
        SaveSlotType& slot = *GetSaveSlot(s);
        slot.FileName = SlotFileName(s);
        const std::string path = SaveFolder + slot.FileName + ".sav";
        // Done before the file is looked for, so a slot whose file has gone loses its old
        // description and picture when the headers are read again.
        MarkSlotUnused(slot);
        if (!PlatformFileExists(path)) continue;
        try {
            // Only the header is read: magic, version, description, picture and date.
            const std::vector<uint8_t> bytes = LoadFilePart(path, 0, 12 + 4 + 255 + 4 * ThumbnailWords + 8);
            // The copy carries FileName along and takes the parsed values; the real slot stays
            // marked unused if the parser throws.
            SaveSlotType read = slot;
            ParseSlotHeader(bytes.data(), bytes.size(), path, read);
            read.Used = true;
            slot = std::move(read);
        } catch (const std::exception& e) {
            // A header that cannot be read would end start-up; the slot is listed as one that
            // cannot be loaded instead, and the game goes on.
            WriteEngineLog(e.what());
            slot.Unreadable = true;
        }
    }
}

void ParseTopScores(const uint8_t* data, size_t size, const std::string& fileName,
                    TopScoreItemType (&rows)[TopScoreCount]) {
    ByteReader r(data, size, fileName);
    for (TopScoreItemType& row : rows) {
        const int32_t length = r.I32();
        // Checked before the resize, since a damaged length could otherwise ask for a huge name
        // or, when negative, turn into an enormous size_t.
        if (length < 0 || length > MaxStoredTextLength) r.Fail("name length outside 0..255");
        row.Name.resize(size_t(length));
        r.RawTo(row.Name.data(), size_t(length));
        row.Score = r.F32();
        row.Date = r.F64();
    }
}

void LoadTopScores() {
    const double now = CurrentDayCount();
    // Every row gets the same date, and these rows are what remains when the file is missing or
    // damaged.
    for (TopScoreItemType& row : TopScores) row = TopScoreItemType{std::string(), 0.0f, now};
    const std::string path = TopScoresPath();
    if (!PlatformFileExists(path)) return;
    try {
        // The longest possible row is 271 bytes: length, 255 name bytes, score and date. Anything
        // beyond that many for each row is not needed.
        const std::vector<uint8_t> bytes = LoadFilePart(path, 0, TopScoreCount * (4 + 255 + 4 + 8));
        TopScoreItemType read[TopScoreCount];
        std::copy(std::begin(TopScores), std::end(TopScores), std::begin(read));
        ParseTopScores(bytes.data(), bytes.size(), path, read);
        std::move(std::begin(read), std::end(read), std::begin(TopScores));
    } catch (const std::exception& e) {
        WriteEngineLog(e.what());  // the defaults stay
    }
}

bool SaveTopScores() {
    std::vector<uint8_t> bytes;
    auto put = [&bytes](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    // The fields must go out in the order ParseTopScores reads them: length, name, score, date.
    for (const TopScoreItemType& row : TopScores) {
        // Names are at most 255 bytes; a longer one is cut so the file stays readable.
        const std::string name = row.Name.substr(0, MaxStoredTextLength);
        // The cut above keeps the size within one byte, so the other three bytes of the
        // little-endian length are 0.
        const uint8_t length[4] = {uint8_t(name.size()), 0, 0, 0};
        put(length, 4);
        put(name.data(), name.size());
        uint8_t score[4], date[8];
        std::memcpy(score, &row.Score, 4);
        std::memcpy(date, &row.Date, 8);
        put(score, 4);
        put(date, 8);
    }
    std::string reason;
    if (WriteFileAtomically(TopScoresPath(), bytes, &reason)) return true;
    TellSaveFailed(TopScoresPath(), reason);
    return false;
}

std::string FileNameForPlayer(const std::string& path) {
    const size_t file = path.find_last_of('/');
    // A bare name, or a file directly under the root, has no folder name to show and comes back
    // whole.
    if (file == std::string::npos || file == 0) return path;
    const size_t folder = path.find_last_of('/', file - 1);
    // "a/Save/Save03.sav" gives "Save/Save03.sav"; with no slash before the folder the path is
    // already that short.
    return path.substr(folder == std::string::npos ? 0 : folder + 1);
}

void TellSaveFailed(const std::string& path, const std::string& reason, const std::string& shown) {
    WriteEngineLog("cannot save " + path + ": " + reason);
    AddMessageLine(shown.empty() ? "Nie mo\xBFna zapisa\xE6 pliku " + FileNameForPlayer(path) : shown, /*colour=*/0);
}

void TellLoadFailed(const std::string& path, const std::string& reason, const std::string& shown) {
    // The reason is logged as given, without the path, unlike in TellSaveFailed.
    WriteEngineLog(reason);
    const std::string cannotLoad = "Nie mo\xBFna wczyta\xE6 pliku " + FileNameForPlayer(path);
    AddMessageLine(cannotLoad, /*colour=*/0);
    if (!shown.empty()) AddMessageLine(shown, /*colour=*/0);
}

// Equal scores keep their place: in a table starting 50, 30, 10 a new 30 takes index 2. A score of
// 0 never enters a table of default rows.
int32_t EnterTopScore(float score) {
    int32_t position = -1;
    for (int32_t i = 0; i < TopScoreCount; ++i)
        if (TopScores[i].Score < score) {
            position = i;
            break;
        }
    if (position < 0) return -1;
    // Goes from the bottom up so that each row is copied before it is overwritten; the last row
    // drops out.
    for (int32_t i = TopScoreCount - 1; i > position; --i) TopScores[i] = TopScores[i - 1];
    TopScores[position] = TopScoreItemType{std::string(), score, CurrentDayCount()};
    return position;
}
