// Chunks of an export made on several threads and put in order: every chunk once, in order,
// never many ahead of the writer, and a failure on either side ends the work and reaches the
// caller.
#include "views/export_chunks.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

// Every chunk's bytes name the chunk's own index, so the order in which the writer receives them
// can be read back and checked, while chunks whose index is a multiple of 7 are slowed to make
// later ones finish first.
TEST(MakeChunksInOrder, PutsEveryChunkOnceInOrderAndStaysAFewAhead)
{
    // Zero and one chunk check the edges, and 200 chunks are enough for the bound on chunks
    // waiting ahead of the writer to matter.
    for (const qsizetype chunks : {qsizetype(0), qsizetype(1), qsizetype(3), qsizetype(200)}) {
        SCOPED_TRACE(chunks);
        // Only the count of chunks made is atomic, because the make callback runs on several
        // threads; the test takes the put callback to run on one thread at a time.
        std::atomic<qsizetype> made{0};
        qsizetype put = 0;
        qsizetype mostAhead = 0;
        std::vector<qsizetype> order;
        MakeChunksInOrder(
            chunks,
            [&](qsizetype k, QByteArray& bytes, int) {
                // Later chunks finish first now and then.
                if (k % 7 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                bytes = QByteArray::number(k);
                ++made;
            },
            [&](const QByteArray& bytes) {
                order.push_back(bytes.toLongLong());
                ++put;
                // made minus put is the number of chunks finished but not yet written at this
                // moment; for example, 9 made and 4 put is 5 ahead.
                mostAhead = std::max(mostAhead, made.load() - put);
            });
        ASSERT_EQ(qsizetype(order.size()), chunks);
        for (qsizetype k = 0; k < chunks; ++k)
            EXPECT_EQ(order[std::size_t(k)], k);
        EXPECT_EQ(made.load(), chunks);
        // hardware_concurrency may return 0 when the count is unknown, so at least 1 thread is
        // assumed, giving a bound of 2.
        EXPECT_LE(mostAhead, 2 * qsizetype(std::max(1u, std::thread::hardware_concurrency())))
            << "the parts waiting to be put stay a few";
    }
}

TEST(MakeChunksInOrder, AFailureWhileMakingOrPuttingEndsTheWorkAndIsThrown)
{
    qsizetype putBeforeFailure = 0;
    EXPECT_THROW(MakeChunksInOrder(
                     1000,
                     [](qsizetype k, QByteArray& bytes, int) {
                         // Chunks are put in index order, so when chunk 10 fails, at most chunks 0
                         // to 9 can have been put.
                         if (k == 10)
                             throw std::runtime_error("no room");
                         bytes = "x";
                     },
                     [&](const QByteArray&) { ++putBeforeFailure; }),
                 std::runtime_error);
    EXPECT_LE(putBeforeFailure, 10) << "nothing after the failed chunk is put";

    std::atomic<qsizetype> made{0};
    // Here the first put throws, so the workers must stop before all 1000 chunks are made.
    EXPECT_THROW(MakeChunksInOrder(
                     1000, [&](qsizetype, QByteArray& bytes, int) {
                         bytes = "x";
                         ++made;
                     },
                     [](const QByteArray&) { throw std::runtime_error("disk full"); }),
                 std::runtime_error);
    EXPECT_LT(made.load(), 1000) << "the workers stop once writing failed";
}
