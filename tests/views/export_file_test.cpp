// The export file's writing: bytes handed over in pieces of every size (collected in a buffer,
// or written straight from the caller's memory) arrive whole and in order, while the file is
// made durable on the way.
#include "views/export_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The same bytes for the same seed: a long enough stream that a dropped, doubled or swapped
// piece shows.
class ByteStream {
public:
    explicit ByteStream(uint64_t seed) : state_(seed) {}
    uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    void fill(std::vector<char>& bytes)
    {
        for (char& b : bytes)
            b = static_cast<char>(next() >> 56);
    }

private:
    uint64_t state_;
};

TEST(ExportFile, PiecesOfEverySizeArriveWholeAndInOrderPastSeveralSyncs)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("big.csv"));
    constexpr qint64 kTotal = qint64(100) << 20;  // several of the syncs made on the way
    const auto pieceSize = [](ByteStream& sizes) -> qint64 {
        switch (sizes.next() % 3) {
        case 0:
            return qint64(1 + sizes.next() % 4000);  // collected
        case 1:
            return qint64(1 + sizes.next() % (200 << 10));  // collected, filling the buffer over
        default:
            return qint64((256 << 10) + sizes.next() % (1 << 20));  // written straight
        }
    };
    WriteExportFile(path, [&](QIODevice& device) {
        ByteStream sizes(7);
        ByteStream content(11);
        std::vector<char> piece;
        for (qint64 done = 0; done < kTotal;) {
            piece.resize(std::size_t(std::min(pieceSize(sizes), kTotal - done)));
            content.fill(piece);
            ASSERT_EQ(device.write(piece.data(), qint64(piece.size())), qint64(piece.size()));
            done += qint64(piece.size());
        }
    });

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(file.size(), kTotal);
    ByteStream content(11);
    std::vector<char> expected(std::size_t(1) << 20);
    for (qint64 at = 0; at < kTotal; at += qint64(expected.size())) {
        content.fill(expected);
        const QByteArray got = file.read(qint64(expected.size()));
        ASSERT_EQ(got.size(), qint64(expected.size()));
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), got.constBegin())) << "first difference within MB " << (at >> 20);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("big.csv")}) << "no temporary file left";
}

}  // namespace
