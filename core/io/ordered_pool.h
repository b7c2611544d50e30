// The one pool of threads of the core: work items 0..count-1 taken in batches,
// in order, by a few threads (the caller's among them), each item's result
// left in a slot of the caller's own; the caller hears of the items done in
// their order. Where a thread cannot start, or its worker cannot be made, the
// others take its share.
#pragma once
#include <cstddef>
#include <functional>

namespace musalbum {

// The processors this process may run on (at least 1).
unsigned ProcessorCount();

struct PoolOptions {
    unsigned threads = 1;   // the caller's thread included; at least 1
    std::size_t batch = 1;  // items a thread takes at a time
};

// A thread's worker: does items first .. first + n - 1 and returns true, or
// false to have no item after them started.
using PoolWorker = std::function<bool(std::size_t first, std::size_t n)>;
// Makes the worker of one thread, on that thread, before it takes an item
// (its buffers are its own). A thread whose worker throws std::bad_alloc
// leaves; on the caller's thread it is the run's error.
using MakePoolWorker = std::function<PoolWorker()>;
// Told of each item done, in order, on the caller's thread, once the items
// before it are done too; false cancels: no further item is started.
using PoolInOrder = std::function<bool(std::size_t item)>;

// Runs every item, or until a worker says stop, inOrder cancels or a worker
// throws; returns only when every thread has ended. The first exception
// thrown (by batch order) is thrown again here. False when inOrder cancelled.
bool RunOrderedPool(std::size_t count, const PoolOptions& options, const MakePoolWorker& makeWorker,
                    const PoolInOrder& inOrder = {});

}  // namespace musalbum
