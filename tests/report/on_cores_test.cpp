// Work spread over the cores: every item once, each worker meeting its items in rising order
// (the exports rely on it to pass a text on only once per worker), and a failure that ends the
// work and reaches the caller.
#include "report/on_cores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

TEST(ForEachOnCores, EveryItemOnceAndEachWorkersItemsInRisingOrder)
{
    for (const qsizetype count : {qsizetype(0), qsizetype(1), qsizetype(5), qsizetype(1000)}) {
        SCOPED_TRACE(count);
        const int workers = 3;  // more threads than this machine may have cores
        std::vector<int> done(static_cast<std::size_t>(count), 0);
        std::vector<std::vector<qsizetype>> byWorker(workers);
        std::mutex mutex;
        ForEachOnCores(count, workers, [&](qsizetype k, int worker) {
            const std::lock_guard<std::mutex> lock(mutex);
            ++done[std::size_t(k)];
            byWorker[std::size_t(worker)].push_back(k);
        });
        for (qsizetype k = 0; k < count; ++k)
            EXPECT_EQ(done[std::size_t(k)], 1) << k;
        for (const std::vector<qsizetype>& items : byWorker)
            EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
    }
    EXPECT_GE(WorkersFor(1000), 1);
    EXPECT_LE(WorkersFor(1000), 8);
    EXPECT_EQ(WorkersFor(0), 1);
    EXPECT_EQ(WorkersFor(1), 1);
}

TEST(ForEachOnCores, AFailureEndsTheWorkAndIsThrownToTheCaller)
{
    // Far more items than the workers could get through unless they stopped.
    constexpr qsizetype kCount = 100000000;
    std::mutex mutex;
    qsizetype after = 0;  // items begun after the failing one was done
    bool failed = false;
    try {
        ForEachOnCores(kCount, 2, [&](qsizetype k, int) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (failed)
                ++after;
            if (k == 10) {
                failed = true;
                throw std::runtime_error("item 10");
            }
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "item 10");
    }
    EXPECT_LT(after, kCount - 11) << "the workers stop after a failure";
}
