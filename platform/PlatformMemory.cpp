#include "platform/PlatformMemory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_ADDRESS_SANITIZER 1
#endif
#endif
#if QM_ADDRESS_SANITIZER
#include <elf.h>
#include <link.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>

#include <cstring>
#include <iterator>
#endif

// The program's zero-filled fixed tables, as the linker lays them out.
extern "C" char __bss_start[], _end[];

namespace {

constexpr uintptr_t LargePage = uintptr_t(2) << 20;

// Marks the whole large pages inside [start, end) as wanting large pages.
void AdviseLargePages(uintptr_t start, uintptr_t end) {
    const uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1), last = end & ~(LargePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

#if !QM_ADDRESS_SANITIZER
// The program's own heap: every block of the C++ code (the engine's tables, the standard
// library's strings and containers) goes through these, which keep the count of bytes held.
// The blocks the graphics driver and the C libraries take with malloc stay out of it: a
// software renderer keeps the binned data of its last frames, and how much depends on its
// threads' timing, not on what the game holds.
namespace {

std::atomic<int64_t> ProgramHeapBytes{0}, AllocationCalls{0};

// Out of line, so the compiler does not pair an inlined malloc and free with new and delete.
[[gnu::noinline]] void* Take(size_t size, size_t alignment) {
    AllocationCalls.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    void* block = alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__
                      ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                      : std::malloc(size);
    if (block) ProgramHeapBytes.fetch_add(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void* TakeOrThrow(size_t size, size_t alignment) {
    void* block = Take(size, alignment);
    while (!block) {
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
        block = Take(size, alignment);
    }
    return block;
}

[[gnu::noinline]] void Give(void* block) noexcept {
    if (!block) return;
    ProgramHeapBytes.fetch_sub(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

void* operator new(size_t size) { return TakeOrThrow(size, 0); }
void* operator new[](size_t size) { return TakeOrThrow(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return TakeOrThrow(size, size_t(a)); }
void* operator new[](size_t size, std::align_val_t a) { return TakeOrThrow(size, size_t(a)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Take(size, 0); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Take(size, size_t(a));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Take(size, size_t(a));
}
void operator delete(void* block) noexcept { Give(block); }
void operator delete[](void* block) noexcept { Give(block); }
void operator delete(void* block, size_t) noexcept { Give(block); }
void operator delete[](void* block, size_t) noexcept { Give(block); }
void operator delete(void* block, std::align_val_t) noexcept { Give(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Give(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Give(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Give(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Give(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Give(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Give(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Give(block); }
#else
// Under the address sanitizer its allocator stands in for operator new and malloc alike, so the
// program's blocks cannot be counted by replacing them: they are told by who asked for them.
// The sanitizer keeps each block's allocation stack. Past the allocator's own entry and the C++
// library's frames (a string, a path's parts, a file buffer it makes for its caller), the
// first caller decides: a block asked for by another library's code, the graphics driver's
// above all, is that library's, whoever called it; any other is the program's, its own code's
// or one whose asker is not known (the C++ library, built without frame pointers, often ends
// the kept stack). The software renderer's binned frames swing the whole heap by megabytes as
// its threads' timing falls; the program's part is what the game holds. The hooks see every
// block come and go, and the stack is read again as one goes, so nothing is kept per block;
// they cost every block that look, and are put in only for a run that asks
// (PlatformCountProgramBlocks).
extern "C" char __executable_start[], etext[];  // the program's code, as the linker lays it out

namespace {

struct CodeSpan {
    uintptr_t Begin = 0, End = 0;
    bool Holds(uintptr_t at) const { return at >= Begin && at < End; }
};
CodeSpan ProgramCode, CxxLibraryCode;
std::atomic<int64_t> ProgramHeapBytes{0};
bool Counting = false;  // the hooks are in

bool ProgramAsked(const volatile void* block) {
    void* trace[64];
    int thread = 0;
    const size_t frames = __asan_get_alloc_stack(const_cast<void*>(block), trace, std::size(trace), &thread);
    // The first frame is the allocator's own entry (malloc, operator new and their kin).
    for (size_t i = 1; i < frames; ++i) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(trace[i]);
        if (!CxxLibraryCode.Holds(at)) return ProgramCode.Holds(at);
    }
    return true;
}

void NoteTaken(const volatile void* block, size_t) {
    if (ProgramAsked(block))
        ProgramHeapBytes.fetch_add(int64_t(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
}

void NoteGiven(const volatile void* block) {
    // A block the allocator does not hold (a second free, a wild pointer) is its to report.
    if (__sanitizer_get_ownership(block) && ProgramAsked(block))
        ProgramHeapBytes.fetch_sub(int64_t(__sanitizer_get_allocated_size(block)), std::memory_order_relaxed);
}

// The C++ library's code, when it is a shared library of its own (linked in, it is the program's).
int FindCxxLibrary(dl_phdr_info* info, size_t, void*) {
    const char* path = info->dlpi_name ? info->dlpi_name : "";
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    if (std::strncmp(name, "libstdc++.so", 12) != 0 && std::strncmp(name, "libc++.so", 9) != 0) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr, end = begin + segment.p_memsz;
        if (!CxxLibraryCode.Begin || begin < CxxLibraryCode.Begin) CxxLibraryCode.Begin = begin;
        if (end > CxxLibraryCode.End) CxxLibraryCode.End = end;
    }
    return 1;
}

}  // namespace
#endif

void PlatformCountProgramBlocks() {
#if QM_ADDRESS_SANITIZER
    if (Counting) return;
    ProgramCode = {reinterpret_cast<uintptr_t>(__executable_start), reinterpret_cast<uintptr_t>(etext)};
    dl_iterate_phdr(FindCxxLibrary, nullptr);
    Counting = __sanitizer_install_malloc_and_free_hooks(NoteTaken, NoteGiven) != 0;
#endif
}

int64_t PlatformAllocationCount() {
#if QM_ADDRESS_SANITIZER
    return 0;
#else
    return AllocationCalls.load(std::memory_order_relaxed);
#endif
}

void PlatformPrepareMemory() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    AdviseLargePages(reinterpret_cast<uintptr_t>(__bss_start), reinterpret_cast<uintptr_t>(_end));
    // Big blocks come from the heap and stay there when freed (nothing is handed back
    // below a gigabyte), rather than being mapped and unmapped one by one. The threshold
    // lies above the span below: a span at or over it would be mapped on its own, marked,
    // and unmapped again by its free, leaving the heap on small pages (a full-size world then
    // took twice as long to start).
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1024 << 20);
    // The heap grows by a large span at once, which is marked for large pages and given back
    // to the heap untouched: nothing of it is in use or in memory until it is used. A world
    // of the full map size holds its tables twice while a load replaces them (some 300 MB):
    // the span covers that. It stays below the trim threshold, or freeing it would hand it
    // back at once.
    constexpr size_t Span = size_t(448) << 20;
    if (void* block = std::malloc(Span)) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(block);
        AdviseLargePages(start, start + Span);
        std::free(block);
    }
}

PlatformMemoryUseType PlatformMemoryUse() {
    PlatformMemoryUseType use;
#if QM_ADDRESS_SANITIZER
    // The sanitizer's allocator stands in for the C library's, whose figures then read 0.
    use.Heap = int64_t(__sanitizer_get_current_allocated_bytes());
    use.ProgramHeap = Counting ? ProgramHeapBytes.load(std::memory_order_relaxed) : use.Heap;
#else
    const struct mallinfo2 heap = mallinfo2();
    use.Heap = int64_t(heap.uordblks) + int64_t(heap.hblkhd);
    use.ProgramHeap = ProgramHeapBytes.load(std::memory_order_relaxed);
#endif
    // The kernel's own figures, in kB: the resident set now and its high-water mark.
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long long kb = 0;
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmRSS: %lld", &kb) == 1) use.Resident = kb * 1024;
            if (std::sscanf(line, "VmHWM: %lld", &kb) == 1) use.PeakResident = kb * 1024;
        }
        std::fclose(status);
    }
    return use;
}
