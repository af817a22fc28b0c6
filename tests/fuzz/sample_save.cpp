// Fuzzes the load of a saved game as the built-in menu's Load page does it (LoadWorld of the
// slot's file, slot 0), over the sample world as the program starts it: its own catalogues,
// scripts and first map, read by the start-up from a copy of the built sample's data. The
// seeds are games the sample itself saved (at the start, after the fight, in the driven
// wagon and while fishing: `play_route ... saves`), and the start as saved while a save's
// tail still carried a checksum of the whole file ("start_checksummed.sav"): players keep
// such saves, and a load skips the checksum. A refused load must leave the world as it was:
// what a save of it would keep and its live state list the same before and after (less the
// message line that tells of the refusal), and the slot keeps its header. A load that takes
// must leave a world the game runs: a game tick is run on it. Every input starts from the
// same world, the start's own save loaded.
// The slot's picture (256 x 256 pixels, read by one checked copy) is nearly all of a saved
// game's bytes: the target's own mutator leaves it be and mutates the bytes around it.
#include "base/UnitGlobal.h"
#include "platform/PlatformSound.h"
#include "core/UnitFrame.h"
#include "core/UnitInput.h"
#include "core/UnitMenu.h"
#include "core/UnitProgram.h"
#include "data/UnitStartup.h"
#include "data/UnitWorldFile.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawDevice.h"
#include "platform/PlatformTime.h"
#include "render/UnitRenderTargets.h"
#include "tests/support/FuzzFolder.h"
#include "core/UnitResetAll.h"
#include "tools/writers/ByteWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr int32_t SavedGameMode = 1, Slot = 0, BaseSlot = -1;
constexpr size_t PictureBytes = size_t(ThumbnailSize) * ThumbnailSize * 4;
constexpr char Magic[8] = {'F', 'M', 'T', 'S', ' ', '0', '0', '1'};

struct WorldType {
    std::string BasePath;     // the start's own save
    std::string Saved, Live;  // the world as every input finds it, listed
    SaveSlotType SlotBefore;  // the slot the inputs load into
    std::unique_ptr<TDrawDevice> Device;
    // At the run's end, what was made on the device goes before it, as at the program's end.
    ~WorldType() {
        Mesh.DeleteSwapFile();
        ResetAllUnits();
        ReleaseRenderTargets();
        ReleaseSpriteObject();
        D3DDevice = nullptr;
    }
};

// One frame as the program runs it: the clock's step, the frame, the input's end.
void PlayFrame(TDrawDevice& device) {
    device.ClearRecordLog();
    PlatformAdvanceFrameClock();
    GameFrame();
    EndInputFrame();
}

bool Refused(const std::string& path) {
    for (const MessageLineType& line : MessageList)
        if (line.Text.find(path) != std::string::npos) return true;
    return false;
}

// The program's start on a copy of the sample in the target's folder, a few frames, and the
// world saved and loaded again: the state every input starts from.
WorldType& World() {
    static WorldType world;
    if (world.Device) return world;
    const std::filesystem::path folder = FuzzFolder("sample_save");
    std::filesystem::create_directories(folder / "program");
    std::filesystem::copy(std::filesystem::path(QM_BINARY_DIR) / "Data", folder / "program" / "Data",
                          std::filesystem::copy_options::recursive);
    ResetAllUnits();
    SetupFoldersFrom((folder / "program").string(), (folder / "user").string());
    std::filesystem::create_directories(UserSaveFolder);
    StartupSoundOutput = SoundOutputMode::DeviceLess;
    SetPlatformConstantFrameTime(33);
    world.Device = TDrawDevice::CreateRecording(800, 600);
    D3DDevice = world.Device.get();
    Mesh.CreateSwapFile();
    LoadGameData();
    for (int i = 0; i < 5; ++i) PlayFrame(*world.Device);
    world.BasePath = (folder / "base.sav").string();
    if (!SaveWorld(world.BasePath, SavedGameMode, BaseSlot)) __builtin_trap();
    world.SlotBefore = *GetSaveSlot(Slot);
    return world;
}

// The start's save loaded, and the world listed as the next input finds it. (What the tick on
// a loaded world did to the state that no save keeps, the light override say, stays: the
// listings are taken anew.)
void StartAgain(WorldType& world) {
    LoadWorld(world.BasePath, SavedGameMode, BaseSlot);
    if (Refused(world.BasePath)) __builtin_trap();
    *GetSaveSlot(Slot) = world.SlotBefore;
    world.Saved = ListSavedWorld();
    world.Live = ListLiveState();
}

bool SameSlot(const SaveSlotType& a, const SaveSlotType& b) {
    return a.Used == b.Used && a.Description == b.Description && a.Date == b.Date && a.Thumbnail == b.Thumbnail;
}

// Where a saved game's picture starts (after the magic, the version and the description),
// 0 when the bytes hold none.
size_t PictureAt(const uint8_t* data, size_t size) {
    if (size < 16 || std::memcmp(data, Magic, sizeof Magic) != 0) return 0;
    int32_t version = 0, length = 0;
    std::memcpy(&version, data + 8, 4);
    std::memcpy(&length, data + 12, 4);
    if (version < 8 || length < 0 || length > 255) return 0;
    return 16 + size_t(length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WorldType& world = World();
    static const bool started = (StartAgain(world), true);
    (void)started;
    const std::string path = SaveSlotPath(Slot);
    if (!WriteFileBytes(path, std::vector<uint8_t>(data, data + size))) __builtin_trap();
    const uint32_t generation = MapGeneration;
    LoadWorld(path, SavedGameMode, Slot);
    if (Refused(path)) {
        // Nothing of the world changed, the message line telling of it aside.
        if (MapGeneration != generation || !SameSlot(*GetSaveSlot(Slot), world.SlotBefore)) __builtin_trap();
        for (MessageLineType& line : MessageList) line = MessageLineType{};
        MessageFade = 1.0f;
        if (ListSavedWorld() != world.Saved || ListLiveState() != world.Live) __builtin_trap();
        return 0;
    }
    // The loaded world runs a tick (as a frame's does: a throw in it loses the rest of the
    // tick, not the game); then the start again for the next input. (A frame's drawing after a
    // load reads every model and texture anew, half a second a run.)
    try {
        UpdateGame();
    } catch (...) {
    }
    StartAgain(world);
    return 0;
}

// The picture taken out, the bytes around it mutated, and the picture put back where the
// mutated description says it starts.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int) {
    const size_t at = PictureAt(data, size);
    if (at == 0 || size < at + PictureBytes || maxSize < at + PictureBytes) return LLVMFuzzerMutate(data, size, maxSize);
    static std::vector<uint8_t> picture;
    picture.assign(data + at, data + at + PictureBytes);
    std::memmove(data + at, data + at + PictureBytes, size - at - PictureBytes);
    const size_t rest = LLVMFuzzerMutate(data, size - PictureBytes, maxSize - PictureBytes);
    size_t again = PictureAt(data, rest);
    if (again == 0 || again > rest) again = std::min(at, rest);
    std::memmove(data + again + PictureBytes, data + again, rest - again);
    std::memcpy(data + again, picture.data(), PictureBytes);
    return rest + PictureBytes;
}
