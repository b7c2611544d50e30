#include "core/album_file/heap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace musalbum {

namespace {

std::atomic<bool> g_enabled{true};
std::mutex g_lock;  // the allocator's settings are the process's

constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t Smallest = 8 * HugePage;      // below this the faults cost little
constexpr std::size_t Largest = std::size_t(1) << 30;
constexpr int DefaultTopPad = 128 * 1024;           // the allocator's own

}  // namespace

void SetHeapReserveEnabled(bool on) { g_enabled.store(on); }

#if defined(__GLIBC__) && defined(M_TOP_PAD) && defined(MADV_HUGEPAGE)

HeapReserve::HeapReserve(std::size_t bytes)
{
    // Only the main thread allocates from the heap the break bounds; the others have arenas of their own.
    if (!g_enabled.load() || bytes < Smallest || ::gettid() != ::getpid())
        return;
    bytes = std::min(bytes, Largest);
    g_lock.lock();
    m_active = true;
    // The top of the heap keeps bytes spare whenever it grows or shrinks (and its
    // mmap threshold stops moving); taking pieces until the break moves grows it now.
    ::mallopt(M_TOP_PAD, int(bytes));
    // The top chunk, which the next allocations carve from: the last keepcost bytes below the break.
    const std::size_t top = ::mallinfo2().keepcost;
    auto* start = static_cast<char*>(::sbrk(0)) - top;
    if (top < bytes) {
        constexpr std::size_t Piece = 96 * 1024;  // under any mmap threshold
        std::vector<void*> taken;
        taken.reserve(top / Piece + 2);
        while (::sbrk(0) == start + top && taken.size() <= top / Piece + 1) {
            void* p = std::malloc(Piece);
            if (!p)
                break;
            static_cast<volatile char*>(p)[0] = 0;  // else the pairs may be optimised away
            taken.push_back(p);
        }
        // Given back last first, each merges into the top again.
        for (auto p = taken.rbegin(); p != taken.rend(); ++p)
            std::free(*p);
    }
    auto* end = static_cast<char*>(::sbrk(0));
    if (end == reinterpret_cast<char*>(-1) || end <= start)
        return;
    // Whole huge pages of it; pages already touched stay as they are.
    auto from = (reinterpret_cast<std::uintptr_t>(start) + HugePage - 1) & ~(HugePage - 1);
    auto to = reinterpret_cast<std::uintptr_t>(end) & ~(HugePage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

HeapReserve::~HeapReserve()
{
    if (!m_active)
        return;
    // What is left spare goes back as the allocator would have given it back.
    ::mallopt(M_TOP_PAD, DefaultTopPad);
    g_lock.unlock();
}

#else

HeapReserve::HeapReserve(std::size_t) {}
HeapReserve::~HeapReserve() {}

#endif

}  // namespace musalbum
