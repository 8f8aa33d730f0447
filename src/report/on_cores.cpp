/*
 * Spreads numbered items over threads: every worker draws indices from one atomic counter, so each
 * index is done once, and WorkersFor sizes the pool.
 */
#include "report/on_cores.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

int WorkersFor(qsizetype items)
{
    // A zero from hardware_concurrency still gives 1, and 3 items on 16 cores give 3.
    return int(std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, std::clamp<qsizetype>(items, 1, 8)));
}

void ForEachOnCores(qsizetype count, int workers, const std::function<void(qsizetype, int)>& work)
{
    std::atomic<qsizetype> next{0};
    std::mutex mutex;
    std::exception_ptr failure;
    const auto run = [&](int worker) {
        for (qsizetype k; (k = next.fetch_add(1)) < count;) {
            try {
                work(k, worker);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                // Every later fetch_add then reaches past count, so each worker stops after its
                // current item.
                next = count;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(run, w);
    run(0);
    for (std::thread& t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}
