// Room in the heap for a large catalog, backed by huge pages where the system
// allows. A catalog is hundreds of thousands of small strings; on 4 KB pages
// every fresh page of them costs the process a fault, on 2 MB pages one in 512.
#pragma once
#include <cstddef>

namespace musalbum {

// While it lives, the heap grows in one step by at least bytes, and that part is
// marked for huge pages (madvise). Use around building a catalog of that size in
// this thread; small sizes, threads other than the main one and other C
// libraries do nothing.
class HeapReserve {
public:
    explicit HeapReserve(std::size_t bytes);
    ~HeapReserve();
    HeapReserve(const HeapReserve&) = delete;
    HeapReserve& operator=(const HeapReserve&) = delete;

private:
    bool m_active = false;
};

// For benchmarks: whether HeapReserve does anything (on by default).
void SetHeapReserveEnabled(bool on);

}  // namespace musalbum
