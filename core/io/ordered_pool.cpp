#include "core/io/ordered_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace musalbum {

unsigned ProcessorCount() { return std::max(1u, std::thread::hardware_concurrency()); }

namespace {

// What the threads of one run share.
class Pool {
public:
    Pool(std::size_t count, std::size_t batch, const PoolInOrder& inOrder)
        : m_count(count), m_batch(batch), m_inOrder(inOrder), m_batchDone((count + m_batch - 1) / m_batch, 0)
    {
    }

    // Takes batches until there are none or the run stops; the caller's thread
    // tells of the items done after each of its batches.
    void work(const PoolWorker& worker, bool caller)
    {
        for (;;) {
            if (m_stop.load())
                return;
            const std::size_t first = m_next.fetch_add(m_batch);
            if (first >= m_count)
                return;
            const std::size_t n = std::min(m_batch, m_count - first);
            bool more = false;
            try {
                more = worker(first, n);
            } catch (...) {
                fail(first, std::current_exception());
                return;
            }
            {
                std::lock_guard hold(m_lock);
                m_batchDone[first / m_batch] = 1;
                if (!more)
                    m_stop = true;
                m_changed.notify_all();
            }
            if (caller)
                deliver(false);
        }
    }

    // A helper thread's whole life.
    void helper(const MakePoolWorker& makeWorker)
    {
        try {
            PoolWorker worker = makeWorker();
            work(worker, false);
        } catch (const std::bad_alloc&) {
            // No room for this thread's worker: the others take its share.
        } catch (...) {
            fail(0, std::current_exception());
        }
        std::lock_guard hold(m_lock);
        --m_helpers;
        m_changed.notify_all();
    }

    // A helper counted before its thread starts, and uncounted when it cannot.
    void starting(int n)
    {
        std::lock_guard hold(m_lock);
        m_helpers = unsigned(int(m_helpers) + n);
    }

    // The items done in order since the last call; then, when wait, waits
    // until every helper has ended, telling of items as they are done.
    void deliver(bool wait)
    {
        std::unique_lock hold(m_lock);
        for (;;) {
            while (m_inOrder && !m_cancelled && m_delivered < m_count && m_batchDone[m_delivered / m_batch]) {
                const std::size_t end = std::min(m_count, (m_delivered / m_batch + 1) * m_batch);
                hold.unlock();
                for (; m_delivered < end && !m_cancelled; ++m_delivered)
                    if (!m_inOrder(m_delivered))
                        cancel();
                hold.lock();
            }
            if (!wait || m_helpers == 0)
                return;
            m_changed.wait(hold);
        }
    }

    void cancel()
    {
        m_cancelled = true;
        m_stop = true;
    }
    void stop() { m_stop = true; }
    bool cancelled() const { return m_cancelled; }
    std::exception_ptr error() const { return m_error; }

private:
    void fail(std::size_t first, std::exception_ptr e)
    {
        std::lock_guard hold(m_lock);
        if (!m_error || first < m_errorAt) {
            m_error = e;
            m_errorAt = first;
        }
        m_stop = true;
        m_changed.notify_all();
    }

    const std::size_t m_count, m_batch;
    const PoolInOrder& m_inOrder;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<char> m_batchDone;  // under m_lock
    unsigned m_helpers = 0;         // helper threads still running, under m_lock
    std::exception_ptr m_error;     // under m_lock
    std::size_t m_errorAt = 0;
    std::size_t m_delivered = 0;  // the caller's alone
    bool m_cancelled = false;     // the caller's alone
};

}  // namespace

bool RunOrderedPool(std::size_t count, const PoolOptions& options, const MakePoolWorker& makeWorker,
                    const PoolInOrder& inOrder)
{
    if (count == 0)
        return true;
    const PoolWorker worker = makeWorker();
    const std::size_t batch = std::max<std::size_t>(options.batch, 1);
    Pool pool(count, batch, inOrder);
    const std::size_t threads =
        std::min<std::size_t>(std::max(options.threads, 1u), (count + batch - 1) / batch);
    {
        std::vector<std::thread> helpers;
        // However this block is left, the helpers are stopped and joined first.
        struct Joiner {
            Pool& pool;
            std::vector<std::thread>& helpers;
            ~Joiner()
            {
                pool.stop();
                for (std::thread& t : helpers)
                    t.join();
            }
        } joiner{pool, helpers};
        for (std::size_t t = 1; t < threads; ++t) {
            pool.starting(1);
            try {
                helpers.emplace_back([&pool, &makeWorker] { pool.helper(makeWorker); });
            } catch (const std::system_error&) {
                pool.starting(-1);
                break;  // no room for another thread: the run goes on with fewer
            } catch (const std::bad_alloc&) {
                pool.starting(-1);
                break;
            }
        }
        pool.work(worker, true);
        pool.deliver(true);
    }
    if (std::exception_ptr e = pool.error())
        std::rethrow_exception(e);
    return !pool.cancelled();
}

}  // namespace musalbum
