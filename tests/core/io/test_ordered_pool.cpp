#include <gtest/gtest.h>
#include "support/processes.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/io/ordered_pool.h"

using namespace musalbum;
using musalbum::test::InChild;

namespace {

// Runs count items that each leave a value in their slot, taking a little
// longer now and then so that threads finish out of order; returns the items
// told in order, each checked to find its slot filled.
struct PoolRun {
    std::vector<std::size_t> slots;
    std::vector<std::size_t> told;
    std::atomic<std::size_t> started{0};
    bool whole = false;

    PoolRun(std::size_t count, PoolOptions o, std::size_t cancelAt = SIZE_MAX) : slots(count, 0)
    {
        whole = RunOrderedPool(
            count, o,
            [&]() -> PoolWorker {
                return [&](std::size_t first, std::size_t n) {
                    for (std::size_t i = first; i < first + n; ++i) {
                        ++started;
                        if (i % 7 == 3)
                            std::this_thread::sleep_for(std::chrono::microseconds(200));
                        slots[i] = i * 3 + 1;
                    }
                    return true;
                };
            },
            [&](std::size_t i) {
                EXPECT_EQ(slots[i], i * 3 + 1) << "item " << i << " told before its slot was filled";
                told.push_back(i);
                return i != cancelAt;
            });
    }
};

std::vector<std::size_t> Upto(std::size_t n)
{
    std::vector<std::size_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = i;
    return v;
}

}  // namespace

TEST(OrderedPool, EveryItemIsToldOnceInOrderAfterItsSlotIsFilled)
{
    struct Case {
        std::size_t count;
        unsigned threads;
        std::size_t batch;
    };
    for (const Case& c : {Case{0, 4, 1}, Case{1, 4, 1}, Case{200, 1, 1}, Case{200, 4, 1}, Case{1000, 3, 32},
                          Case{33, 8, 32}, Case{5, 8, 2}}) {
        PoolRun r(c.count, {c.threads, c.batch});
        EXPECT_TRUE(r.whole);
        EXPECT_EQ(r.told, Upto(c.count))
            << c.count << " items, " << c.threads << " threads, batch " << c.batch;
        EXPECT_EQ(r.started.load(), c.count);
    }
}

TEST(OrderedPool, CancelStopsTellingAndStartingItems)
{
    // The caller alone: nothing after the cancelled item is started.
    PoolRun one(100, {1, 1}, 9);
    EXPECT_FALSE(one.whole);
    EXPECT_EQ(one.told, Upto(10));
    EXPECT_EQ(one.started.load(), 10u);

    // Several threads: the others stop after what they hold; 20,000 items of
    // 200 us every seventh would take far longer than a cancel at the tenth.
    PoolRun many(20000, {4, 1}, 9);
    EXPECT_FALSE(many.whole);
    EXPECT_EQ(many.told, Upto(10));
    EXPECT_LT(many.started.load(), 20000u);
    const std::size_t after = many.started.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(many.started.load(), after) << "a thread still ran after the pool returned";
}

TEST(OrderedPool, AThreadThatCannotStartLeavesItsShareToTheOthers)
{
#if !defined(__SANITIZE_ADDRESS__)
    // Threads the system has no room for: an address space too small for their
    // stacks (in a child that has not run a thread yet, so no stack is kept for reuse).
    const int code = InChild([] {
        std::size_t pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "re")) {
            if (std::fscanf(f, "%zu", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        const rlimit tight{pages * std::size_t(::sysconf(_SC_PAGESIZE)) + (1u << 20), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &tight) != 0)
            return 2;
        try {
            std::thread t([] {});
            t.join();
            return int(musalbum::test::Skip);  // a thread started after all
        } catch (const std::system_error&) {
        }
        PoolRun r(300, {4, 1});
        return r.whole && r.told == Upto(300) ? 0 : 1;
    });
    if (code == musalbum::test::Skip)
        std::fprintf(stderr, "a thread started under the address space limit: that part is not tried\n");
    else
        EXPECT_EQ(code, 0);
#endif

    // A helper whose worker cannot be made (no room for its buffers).
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<char> done(500, 0);
    std::set<std::thread::id> workers;
    std::mutex lock;
    const bool whole = RunOrderedPool(500, {4, 3}, [&]() -> PoolWorker {
        if (std::this_thread::get_id() != caller)
            throw std::bad_alloc();
        return [&](std::size_t first, std::size_t n) {
            {
                std::lock_guard hold(lock);
                workers.insert(std::this_thread::get_id());
            }
            for (std::size_t i = first; i < first + n; ++i)
                ++done[i];
            return true;
        };
    });
    EXPECT_TRUE(whole);
    EXPECT_EQ(done, std::vector<char>(500, 1));
    EXPECT_EQ(workers, std::set<std::thread::id>{caller});
}

TEST(OrderedPool, TheFirstExceptionInOrderIsThrownAfterEveryThreadHasEnded)
{
    for (unsigned threads : {1u, 4u}) {
        std::vector<std::size_t> told;
        std::atomic<int> running{0};
        try {
            RunOrderedPool(
                400, {threads, 1},
                [&]() -> PoolWorker {
                    return [&](std::size_t first, std::size_t) {
                        ++running;
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                        --running;
                        if (first == 37 || first == 120)
                            throw std::runtime_error("item " + std::to_string(first));
                        return true;
                    };
                },
                [&](std::size_t i) {
                    told.push_back(i);
                    return true;
                });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "item 37");
        }
        EXPECT_EQ(running.load(), 0);
        EXPECT_LE(told.size(), 37u);
        EXPECT_EQ(told, Upto(told.size()));
    }
}
