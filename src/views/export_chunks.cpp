#include "views/export_chunks.h"

#include "report/on_cores.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

int ChunkWorkers(qsizetype chunks)
{
    return WorkersFor(chunks);
}

void MakeChunksInOrder(qsizetype chunks, const std::function<void(qsizetype, QByteArray&, int)>& make,
                       const std::function<void(const QByteArray&)>& put)
{
    if (chunks <= 0)
        return;
    const int workers = ChunkWorkers(chunks);
    // Each chunk's part goes to slot k % window; a worker starts chunk k only once the part
    // window chunks before it has been put.
    const qsizetype window = 2 * qsizetype(workers);
    struct Slot {
        QByteArray bytes;
        bool ready = false;
    };
    std::vector<Slot> parts(static_cast<std::size_t>(window));
    std::mutex mutex;
    std::condition_variable changed;
    qsizetype next = 0;  // the next chunk a worker takes
    qsizetype put_ = 0;  // the chunks put so far
    bool stop = false;
    std::exception_ptr failure;

    const auto work = [&](int worker) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || next >= chunks || next < put_ + window; });
            if (stop || next >= chunks)
                return;
            const qsizetype k = next++;
            Slot& slot = parts[std::size_t(k % window)];
            lock.unlock();
            // The slot's buffer is this worker's until the part is ready: its memory is used
            // again from chunk to chunk instead of being asked of the system each time.
            slot.bytes.resize(0);
            std::exception_ptr failed;
            try {
                make(k, slot.bytes, worker);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            if (failed) {
                if (!failure)
                    failure = failed;
                stop = true;
            } else {
                slot.ready = true;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work, i);

    {
        std::unique_lock<std::mutex> lock(mutex);
        while (put_ < chunks) {
            Slot& slot = parts[std::size_t(put_ % window)];
            changed.wait(lock, [&] { return stop || slot.ready; });
            if (stop)
                break;
            lock.unlock();
            try {
                put(slot.bytes);
            } catch (...) {
                lock.lock();
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                changed.notify_all();
                break;
            }
            lock.lock();
            slot.ready = false;
            ++put_;
            changed.notify_all();
        }
        stop = true;
        changed.notify_all();
    }
    for (std::thread& t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}
