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
#include <sanitizer/allocator_interface.h>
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
#endif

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
    use.Heap = use.ProgramHeap = int64_t(__sanitizer_get_current_allocated_bytes());
#else
    use.ProgramHeap = ProgramHeapBytes.load(std::memory_order_relaxed);
    const struct mallinfo2 heap = mallinfo2();
    use.Heap = int64_t(heap.uordblks) + int64_t(heap.hblkhd);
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
