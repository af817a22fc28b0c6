// Every test program links this file: each test starts from ResetToStartState, put in place
// by a listener before the test's fixture is made. With QM_CHECK_START_STATE=1 in the
// environment each test is also followed by the reset and a look at every engine global
// against the program's start, and the program fails naming each test after which one was
// not put back (scripts/sweep-shuffle --check runs every program so).
#include "tests/support/StartState.h"

#include "core/UnitHooks.h"
#include "core/UnitResetAll.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformFramework.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

void ResetToStartState() {
    ResetAllUnits();
    HandInUnitHooks();
    // What the engine and the tests change of the platform: its window and device stay
    // with a suite that made them.
    ResetPathCache();
    ResetPlatformFramework();
}

namespace {

// ---- The snapshot: the engine's globals as the program started -------------------------

// Globals whose change the reset rightly leaves, each with its reason. A name ending in "*"
// stands for every name it begins.
const struct {
    const char* Name;  // as demangled
    const char* Why;
} KeptGlobals[] = {
    // Counters that only grow: what is kept against them must never meet an old count again.
    {"MapGeneration", "counts map loads"},
    {"ScriptGeneration", "counts script loads"},
    {"ScriptRunCount", "counts script runs"},
    {"(anonymous namespace)::ChoiceGeneration", "counts the grid's resets"},
    {"(anonymous namespace)::FitGeneration", "counts the ground fits"},
    {"OpaqueColorsGeneration", "the map count of the last opaque-colour test"},
    {"(anonymous namespace)::LastStamp", "an index list's change stamp is one never given before"},
    {"(anonymous namespace)::KeptRadiusStamp", "a radius scope's stamp is one never given before"},
    {"(anonymous namespace)::TalkRunSerial", "a conversation stretch's serial is one never given before"},
    {"TapForgets", "counts the forgetting of taps: a caller compares it before and after a call"},
    // Kept results, each with what it was made from: a later question with other inputs
    // makes it again.
    {"(anonymous namespace)::KeptRadii", "each with its scope's stamp"},
    {"(anonymous namespace)::MoverReach", "with the counts it was made at"},
    {"(anonymous namespace)::FrameTerms", "with the view it was made for"},
    {"(anonymous namespace)::ObjectTurns", "each with the direction it was made for"},
    {"(anonymous namespace)::ProjectionMap", "with the matrices it was made for"},
    {"(anonymous namespace)::HiddenCells", "with the map count it was made at"},
    {"LocalMatrix(*", "each with the vectors it was made for"},
    {"BuildViewRings()::*", "each ring with the radius it was made for"},
    {"(anonymous namespace)::ShadeNormalFromHeights(*", "with the heights it was made for"},
    // Scratch that each call fills afresh before it reads it.
    {"(anonymous namespace)::Nearest", "the nearest emitters, found afresh each frame"},
    {"RebuildItemGrid()::*", "the item grid's scratch"},
    {"SaveWorld(*", "the save's scratch"},
    {"TraceShot(*", "the shot's scratch"},
    {"NearestModelHit(*", "the pick's scratch"},
    {"(anonymous namespace)::WindowCells()::*", "the cell walk's scratch"},
    {"(anonymous namespace)::ModelFileListed(*", "the listing's scratch"},
    {"(anonymous namespace)::UnfiledAddsScope::Watch", "held within one command only"},
    // A record whose fields the reset sets one by one: the bytes between them keep what an
    // earlier whole copy put there, which no field reads.
    {"SavedCamera", "the three bytes after PlayerControl"},
    // The index lists' shared store: a list's own handle (compared) holds its rows.
    {"IntegerListBlocks", "the store's table, wherever it grew"},
    {"(anonymous namespace)::Store()::store", "the store itself"},
    // The process, not the program: made once, measured, or the platform's own lifetime,
    // which a suite that started the framework holds across its tests.
    {"(anonymous namespace)::ProgramHeapBytes", "the heap the program holds, measured"},
    {"(anonymous namespace)::AllocationCalls", "the program's allocations, counted"},
    {"PlatformPrepareMemory()::prepared", "the allocator set up once a process"},
    {"(anonymous namespace)::ScreenSaverRestoreRegistered", "the exit handler registered once a process"},
    {"(anonymous namespace)::VideoStarted", "the video system, started by PlatformInit"},
    {"(anonymous namespace)::DeviceCreated", "the framework's device, made by PlatformCreateDevice"},
    {"(anonymous namespace)::CountedCall<*", "a GL call counter's saved entry points, used only while it counts"},
    {"(anonymous namespace)::CountedCalls", "a GL call counter's count, from 0 at its next use"},
    {"(anonymous namespace)::CountedDraws", "a GL call counter's count, from 0 at its next use"},
};

bool Kept(const std::string& name) {
    for (const auto& kept : KeptGlobals) {
        const std::string_view k = kept.Name;
        if (!k.empty() && k.back() == '*' ? std::string_view(name).starts_with(k.substr(0, k.size() - 1)) : name == k)
            return true;
    }
    return false;
}

struct GlobalType {
    std::string Name;  // demangled
    uintptr_t Address = 0;
    size_t Size = 0;
    std::vector<uint8_t> Bytes;  // at program start; empty for the large grids, hashed instead
    uint64_t Hash = 0;
    // A static made at its first use: its guard, and whether it was made at the start. One
    // made later is compared from the first look after it was made.
    uintptr_t Guard = 0;
    bool Made = true;
};

constexpr size_t CopiedLimit = size_t(2) << 20;  // larger globals (the terrain and index grids) are hashed

uint64_t HashBytes(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// The names of the data the engine's and the platform's libraries define, from nm.
bool EngineSymbolNames(std::set<std::string>& names, std::string& why) {
    const std::string command = std::string("nm -P --defined-only '") + QM_BINARY_DIR + "/libquillmoor_engine.a' '" +
                                QM_BINARY_DIR + "/libquillmoor_platform.a' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        why = "nm cannot be run";
        return false;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream in(line);
        std::string name, type;
        if (!(in >> name >> type) || type.size() != 1) continue;
        if (std::strchr("bBdD", type[0])) names.insert(name);
    }
    const int status = pclose(pipe);
    if (status != 0 || names.empty()) {
        why = "nm gave no symbols of the engine's libraries in " QM_BINARY_DIR;
        return false;
    }
    return true;
}

uintptr_t LoadBias() {
    uintptr_t bias = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<uintptr_t*>(out) = info->dlpi_addr;
            return 1;  // the first is the program itself
        },
        &bias);
    return bias;
}

#if defined(__SANITIZE_ADDRESS__)
#define QM_GLOBALS_PADDED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_GLOBALS_PADDED 1
#endif
#endif

// Every writable global of the program whose name the engine's libraries define.
bool FindEngineGlobals(std::vector<GlobalType>& globals, std::string& why) {
#ifdef QM_GLOBALS_PADDED
    // The address sanitizer lays a poisoned zone after every global, inside its symbol's
    // size: reading it would be an error. The plain build checks.
    (void)globals;
    why = "the address sanitizer's globals carry poisoned zones; the plain build checks them";
    return false;
#endif
    std::set<std::string> names;
    if (!EngineSymbolNames(names, why)) return false;
    std::ifstream file("/proc/self/exe", std::ios::binary);
    const std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (image.size() < sizeof(Elf64_Ehdr)) {
        why = "the program's file cannot be read";
        return false;
    }
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shoff + size_t(header.e_shnum) * sizeof(Elf64_Shdr) > image.size()) {
        why = "the program is not a 64-bit ELF file";
        return false;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), image.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    const Elf64_Shdr& names_section = sections[header.e_shstrndx];
    const auto section_name = [&](const Elf64_Shdr& s) {
        return std::string(image.data() + names_section.sh_offset + s.sh_name);
    };
    const uintptr_t bias = LoadBias();
    std::map<std::string, uintptr_t> guards;  // by the mangled name of what each guards
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_SYMTAB) continue;
        const Elf64_Shdr& strings = sections[table.sh_link];
        const size_t count = table.sh_size / sizeof(Elf64_Sym);
        for (size_t i = 0; i < count; ++i) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, image.data() + table.sh_offset + i * sizeof symbol, sizeof symbol);
            if (ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_size == 0) continue;
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_shndx >= sections.size()) continue;
            const Elf64_Shdr& in = sections[symbol.st_shndx];
            // Written at run time: not the read-only data, not what is made read-only after
            // the relocations (".data.rel.ro"), not a thread's own data.
            if ((in.sh_flags & (SHF_WRITE | SHF_ALLOC)) != (SHF_WRITE | SHF_ALLOC) || (in.sh_flags & SHF_TLS)) continue;
            if (section_name(in).find("rel.ro") != std::string::npos) continue;
            const char* mangled = image.data() + strings.sh_offset + symbol.st_name;
            if (!names.count(mangled)) continue;
            // A guard of a static made at its first use ("_ZGV" and the static's own name).
            if (std::strncmp(mangled, "_ZGV", 4) == 0) {
                guards[std::string("_Z") + (mangled + 4)] = bias + symbol.st_value;
                continue;
            }
            GlobalType g;
            g.Name = mangled;
            g.Address = bias + symbol.st_value;
            g.Size = symbol.st_size;
            globals.push_back(std::move(g));
        }
    }
    for (GlobalType& g : globals) {
        const auto guard = guards.find(g.Name);
        if (guard != guards.end()) g.Guard = guard->second;
        g.Name = Demangle(g.Name.c_str());
    }
    if (globals.empty()) {
        why = "the program has no symbol table";
        return false;
    }
    return true;
}

struct SnapshotType {
    bool Taken = false;
    bool Usable = false;
    std::string Why;
    std::vector<GlobalType> Globals;
};

SnapshotType& Snapshot() {
    static SnapshotType snapshot;
    return snapshot;
}

bool GuardSet(const GlobalType& g) { return g.Guard == 0 || *reinterpret_cast<const uint8_t*>(g.Guard) != 0; }

void Copy(GlobalType& g) {
    const auto* p = reinterpret_cast<const uint8_t*>(g.Address);
    if (g.Size <= CopiedLimit)
        g.Bytes.assign(p, p + g.Size);
    else
        g.Hash = HashBytes(p, g.Size);
    g.Made = GuardSet(g);
}

void TakeSnapshot() {
    SnapshotType& s = Snapshot();
    if (s.Taken) return;
    s.Taken = true;
    s.Usable = FindEngineGlobals(s.Globals, s.Why);
    for (GlobalType& g : s.Globals) Copy(g);
}

// ---- The comparison ----------------------------------------------------------------------

struct MappingType {
    uintptr_t Low, High;
};

// Every mapped range of the process: a word that falls in one is taken for a pointer.
std::vector<MappingType> Mappings() {
    std::vector<MappingType> out;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long long low = 0, high = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx", &low, &high) == 2) out.push_back({uintptr_t(low), uintptr_t(high)});
    }
    std::sort(out.begin(), out.end(), [](const MappingType& a, const MappingType& b) { return a.Low < b.Low; });
    return out;
}

bool Mapped(const std::vector<MappingType>& maps, uint64_t v) {
    auto it = std::upper_bound(maps.begin(), maps.end(), uintptr_t(v),
                               [](uintptr_t value, const MappingType& m) { return value < m.Low; });
    return it != maps.begin() && uintptr_t(v) < std::prev(it)->High;
}

std::string Hex(uint64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
    return text;
}

// How one global differs from its start, word by word; empty when only the storage behind
// its tables moved. The standard library's containers are recognised by their shape:
// a vector's three pointers (its rows' bytes compared by count), a string's pointer to its
// own buffer (its length compared, and its text), a hash table's pointer to its own single
// bucket (its element count compared).
std::string Difference(const GlobalType& g, const std::vector<MappingType>& maps) {
    const auto* now = reinterpret_cast<const uint8_t*>(g.Address);
    if (g.Bytes.empty()) return HashBytes(now, g.Size) == g.Hash ? "" : "its bytes differ";
    if (std::memcmp(now, g.Bytes.data(), g.Size) == 0) return "";
    if (g.Address % 8 != 0 || g.Size < 8) {
        for (size_t i = 0; i < g.Size; ++i)
            if (now[i] != g.Bytes[i]) return "byte " + std::to_string(i) + " differs";
    }
    const size_t words = g.Size / 8;
    const auto start = [&](size_t k) {
        uint64_t w;
        std::memcpy(&w, g.Bytes.data() + 8 * k, 8);
        return w;
    };
    const auto current = [&](size_t k) {
        uint64_t w;
        std::memcpy(&w, now + 8 * k, 8);
        return w;
    };
    const auto pointerish = [&](uint64_t w) { return w == 0 || Mapped(maps, w); };
    const auto at = [&](size_t k) { return uint64_t(g.Address + 8 * k); };
    const auto rows = [&](uint64_t b, uint64_t e, uint64_t c) {
        return pointerish(b) && pointerish(e) && pointerish(c) && b <= e && e <= c && (b != 0 || (e == 0 && c == 0)) &&
               c - b < (uint64_t(1) << 40);
    };
    for (size_t k = 0; k < words; ++k) {
        const uint64_t s = start(k), c = current(k);
        const std::string where = "at byte " + std::to_string(8 * k) + ": ";
        // A string whose text was in its own buffer at the start.
        if (s == at(k) + 16 && k + 3 < words) {
            const uint64_t length = current(k + 1);
            if (length != start(k + 1))
                return where + "a text of " + std::to_string(length) + " characters, " +
                       std::to_string(start(k + 1)) + " at the start";
            if (length != 0 && std::memcmp(reinterpret_cast<const void*>(c), g.Bytes.data() + 8 * k + 16,
                                           std::min<size_t>(length, 16)) != 0)
                return where + "another text of the same length";
            k += 3;
            continue;
        }
        // A hash table with its single bucket (six words on) at the start.
        if (s == at(k) + 48 && k + 6 < words) {
            if (current(k + 3) != start(k + 3))
                return where + "a table of " + std::to_string(current(k + 3)) + " entries, " +
                       std::to_string(start(k + 3)) + " at the start";
            k += 6;
            continue;
        }
        if (s == c) continue;
        // A vector: its rows' bytes by count.
        if (k + 2 < words && rows(s, start(k + 1), start(k + 2)) && rows(c, current(k + 1), current(k + 2))) {
            const uint64_t was = start(k + 1) - s, is = current(k + 1) - c;
            if (was != is)
                return where + "a table of " + std::to_string(is) + " bytes of rows, " + std::to_string(was) +
                       " at the start";
            k += 2;
            continue;
        }
        // The same thing in other storage.
        if (s != 0 && c != 0 && Mapped(maps, s) && Mapped(maps, c)) continue;
        return where + Hex(s) + " at the start, now " + Hex(c);
    }
    for (size_t i = words * 8; i < g.Size; ++i)
        if (now[i] != g.Bytes[i]) return "byte " + std::to_string(i) + " differs";
    return "";
}

// ---- The check -----------------------------------------------------------------------------

// The globals that differ from the snapshot, after the reset. A record assigned afresh may
// carry the bytes its temporary held between its fields (which no field reads): so a global
// that differs is looked at again after the reset has run once more over a zeroed stack,
// where such a temporary's gaps are zero as a program's start leaves them.
std::vector<std::string> LeftAfterReset(std::string& why, bool rebase) {
    ResetToStartState();
    SnapshotType& s = Snapshot();
    std::vector<std::string> out;
    if (!s.Taken) {
        why = "the program's start was not kept in this run (see StartState.h)";
        return out;
    }
    if (!s.Usable) {
        why = s.Why;
        return out;
    }
    const auto differing = [&] {
        const std::vector<MappingType> maps = Mappings();
        std::vector<std::pair<GlobalType*, std::string>> found;
        for (GlobalType& g : s.Globals) {
            if (Kept(g.Name)) continue;
            if (!g.Made) {
                if (GuardSet(g)) Copy(g);
                continue;
            }
            std::string difference = Difference(g, maps);
            if (!difference.empty()) found.emplace_back(&g, std::move(difference));
        }
        return found;
    };
    if (differing().empty()) return out;
    [] {
        volatile unsigned char stack[1 << 16];
        for (auto& b : stack) b = 0;
    }();
    ResetToStartState();
    for (auto& [g, difference] : differing()) {
        out.push_back(g->Name + " (" + std::to_string(g->Size) + " bytes), " + difference);
        if (rebase) Copy(*g);
    }
    return out;
}

// ---- The listener --------------------------------------------------------------------------

bool CheckEveryTest() {
    const char* check = std::getenv("QM_CHECK_START_STATE");
    return check && *check == '1';
}

class StartStateListener : public ::testing::EmptyTestEventListener {
    // The snapshot is the program's start, taken before the first reset: the reset must
    // give that state, not merely the same state each time.
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        if (CheckEveryTest() || GuardRuns()) TakeSnapshot();
        ResetToStartState();
    }
    void OnTestStart(const ::testing::TestInfo&) override { ResetToStartState(); }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (!CheckEveryTest()) return;
        std::string why;
        // Each global is told once for each change: after it is told, it is compared with
        // what the reset now leaves.
        for (const std::string& line : LeftAfterReset(why, /*rebase=*/true)) {
            std::printf("After %s.%s the reset leaves %s\n", test.test_suite_name(), test.name(), line.c_str());
            Failed = true;
        }
        if (!why.empty() && !Told) {
            std::printf("The start state cannot be checked here: %s\n", why.c_str());
            Told = true;
        }
        std::fflush(stdout);
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        if (!Failed) return;
        std::printf("The reset (tests/support/StartState.h) left globals changed after the tests named above\n");
        std::fflush(stdout);
        std::_Exit(1);
    }
    // The guard test of core_tests compares with the snapshot: it is taken at program start
    // when that test is to run.
    static bool GuardRuns() {
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        for (int i = 0; i < unit.total_test_suite_count(); ++i) {
            const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
            if (std::string(suite.name()) != "StartStateTest") continue;
            for (int j = 0; j < suite.total_test_count(); ++j)
                if (suite.GetTestInfo(j)->should_run()) return true;
        }
        return false;
    }
    bool Failed = false;
    bool Told = false;
};

[[maybe_unused]] const bool ListenerAdded =
    (::testing::UnitTest::GetInstance()->listeners().Append(new StartStateListener), true);

}  // namespace

std::vector<std::string> ResetAndFindLeftovers(std::string& why) { return LeftAfterReset(why, /*rebase=*/false); }
