#include "views/export_file.h"

#include "logging/report_file_error.h"
#include "logging/report_lock.h"
#include "logging/report_pool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ReportFileError cannotWrite(const QString& fileName, int errnum)
{
    return ReportFileError(QCoreApplication::translate("Kelmora", "Cannot write file \"%1\". %2")
                               .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()), SystemErrorText(errnum)));
}

// All of n bytes to the file: 0, or the system's reason why not.
int writeAll(int fd, const char* data, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t written = ::write(fd, data + done, n - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written == 0 ? ENOSPC : errno;
        done += std::size_t(written);
    }
    return 0;
}

// A write-only device on a file descriptor that writes on a thread of its own: small writes
// are collected in a buffer of a few megabytes, handed to the thread when it is full, and the
// export goes on making the next ones while the system takes these. A piece of 256 KiB or
// more (a chunk of rows made on the other cores) goes to the file straight from the caller's
// memory once what was collected before it is written: it is not copied first. A failed write
// keeps the system's reason (QFile reports a short write on a full disk as "Unknown error")
// and fails every write after it; finish() writes what is left and waits until all is written.
//
// On a regular file it also has the system start writing the bytes out to the disk every few
// megabytes, as they come, and, on a thread of its own, makes what is written so far durable
// (fdatasync) each time some tens of megabytes more are written and the sync before has
// returned, instead of leaving all of it to the fsync at the end: the disk and its cache
// then work while the export still makes its bytes, and the fsync at the end waits for the
// last few only (on a virtual machine the flush of the disk's cache cost as much as the
// writing itself). A failure such a sync reports is the export's failure: the system tells
// it only once, so the fsync at the end would not see it again.
class BackgroundWriteDevice : public QIODevice {
public:
    // durable: the file is to be made durable at the end (fsync), so the syncs on the way
    // help; standard output is written without them.
    BackgroundWriteDevice(int fd, bool durable) : fd_(fd)
    {
        struct stat status {};
        regularFile_ = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
        syncsOnTheWay_ = durable && regularFile_;
        filling_.reserve(kCapacity);
        writing_.reserve(kCapacity);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        thread_ = std::thread([this] { run(); });
        if (syncsOnTheWay_)
            syncThread_ = std::thread([this] { runSyncs(); });
    }
    ~BackgroundWriteDevice() override
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
        {
            const std::lock_guard<std::mutex> lock(syncMutex_);
            syncStop_ = true;
        }
        syncChanged_.notify_all();
        if (syncThread_.joinable())
            syncThread_.join();
    }

    // Everything written so far is on its way to the file and written: false when a write failed.
    bool finish()
    {
        if (!filling_.empty())
            handOver();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return !pending_; });
        }
        {
            std::unique_lock<std::mutex> lock(syncMutex_);
            syncChanged_.wait(lock, [this] { return !syncing_; });
        }
        return failure() == 0;
    }
    int failure() const
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (failure_ != 0)
                return failure_;
        }
        const std::lock_guard<std::mutex> lock(syncMutex_);
        return syncFailure_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (std::size_t(size) >= kDirect) {
            if (!filling_.empty())
                handOver();
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return !pending_; });
            if (failure_ == 0) {
                lock.unlock();
                const int why = writeAll(fd_, data, std::size_t(size));
                if (why == 0)
                    wrote(std::size_t(size));
                lock.lock();
                if (why != 0 && failure_ == 0)
                    failure_ = why;
            }
            if (failure_ != 0) {
                setErrorString(SystemErrorText(failure_));
                return -1;
            }
            return size;
        }
        qint64 done = 0;
        while (done < size) {
            if (const int why = failure()) {
                setErrorString(SystemErrorText(why));
                return done > 0 ? done : -1;
            }
            const std::size_t n = std::min<std::size_t>(std::size_t(size - done), kCapacity - filling_.size());
            filling_.insert(filling_.end(), data + done, data + done + n);
            done += qint64(n);
            if (filling_.size() == kCapacity)
                handOver();
        }
        return done;
    }

private:
    static constexpr std::size_t kCapacity = std::size_t(4) << 20;
    static constexpr std::size_t kDirect = std::size_t(256) << 10;
    static constexpr std::size_t kWritebackStep = std::size_t(8) << 20;
    static constexpr std::size_t kSyncStep = std::size_t(32) << 20;

    // After n more bytes are written. One thread writes at a time (the caller's direct writes
    // wait until the thread's buffer is written), so the counts need no lock of their own.
    void wrote(std::size_t n)
    {
        written_ += n;
        if (!regularFile_ || written_ - sentToDisk_ < kWritebackStep)
            return;
        (void)::sync_file_range(fd_, off64_t(sentToDisk_), off64_t(written_ - sentToDisk_), SYNC_FILE_RANGE_WRITE);
        sentToDisk_ = written_;
        if (!syncsOnTheWay_ || written_ - synced_ < kSyncStep)
            return;
        {
            const std::lock_guard<std::mutex> lock(syncMutex_);
            if (syncing_)
                return;  // the next one starts after it, when more is written
            syncing_ = true;
        }
        synced_ = written_;
        syncChanged_.notify_all();
    }

    // The syncing thread: an fdatasync each time wrote() asks for one.
    void runSyncs()
    {
        std::unique_lock<std::mutex> lock(syncMutex_);
        for (;;) {
            syncChanged_.wait(lock, [this] { return syncing_ || syncStop_; });
            if (!syncing_)
                return;
            lock.unlock();
            const int why = ::fdatasync(fd_) == 0 ? 0 : errno;
            lock.lock();
            if (why != 0 && why != EINTR && syncFailure_ == 0)
                syncFailure_ = why;
            syncing_ = false;
            syncChanged_.notify_all();
        }
    }

    // Waits until the thread has written the buffer before, then gives it this one.
    void handOver()
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return !pending_; });
            if (failure_ == 0) {
                filling_.swap(writing_);
                pending_ = true;
            }
        }
        changed_.notify_all();
        filling_.clear();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return pending_ || stop_; });
            if (!pending_)
                return;
            lock.unlock();  // the buffer is the thread's until pending_ goes back to false
            const int why = writeAll(fd_, writing_.data(), writing_.size());
            if (why == 0)
                wrote(writing_.size());
            lock.lock();
            if (why != 0 && failure_ == 0)
                failure_ = why;
            pending_ = false;
            changed_.notify_all();
        }
    }

    int fd_;
    bool regularFile_ = false;
    bool syncsOnTheWay_ = false;
    std::size_t written_ = 0;     // bytes written to the file so far
    std::size_t sentToDisk_ = 0;  // of those, the ones the disk was asked to take
    std::size_t synced_ = 0;      // of those, the ones written when the last sync started
    std::vector<char> filling_;  // the caller's
    std::vector<char> writing_;  // the thread's while pending_
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool pending_ = false;
    bool stop_ = false;
    int failure_ = 0;
    std::thread thread_;
    mutable std::mutex syncMutex_;
    std::condition_variable syncChanged_;
    bool syncing_ = false;  // an fdatasync is asked for or running
    bool syncStop_ = false;
    int syncFailure_ = 0;
    std::thread syncThread_;
};

// The permissions of a new file: those of the file it replaces, else what the umask allows.
mode_t permissionsFor(const QByteArray& target)
{
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0)
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void WriteExportFile(const QString& fileName, const std::function<void(QIODevice&)>& write)
{
    if (fileName == kStandardOutputName) {
        // Straight to the pipe or terminal: there is no file to replace.
        BackgroundWriteDevice device(STDOUT_FILENO, false);
        bool written = false;
        try {
            write(device);
            written = device.finish();
        } catch (const ReportFileError&) {
        }
        if (!written)
            throw cannotWrite(QCoreApplication::translate("Kelmora", "standard output"), device.failure() ? device.failure() : EIO);
        return;
    }
    const QFileInfo info(fileName);
    // A link is followed: the file it points to is replaced, the link stays.
    const QString targetPath = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    if (QFileInfo(targetPath).isDir())
        throw ReportFileError::cannotCreate(info.absoluteFilePath(), SystemErrorText(EISDIR));
    const QByteArray target = QFile::encodeName(targetPath);
    QByteArray temporary = TemporaryPatternBeside(targetPath);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw ReportFileError::cannotCreate(info.absoluteFilePath(), SystemErrorText(errno));
    const auto discard = [&] {
        ::close(fd);
        ::unlink(temporary.constData());
    };
    (void)::fchmod(fd, permissionsFor(target));
    {
        BackgroundWriteDevice device(fd, true);
        bool written = false;
        try {
            write(device);
            written = device.finish();
        } catch (const ExportRefused&) {
            device.finish();
            discard();
            throw;
        } catch (const ReportFileError&) {
        }
        if (!written) {
            const int why = device.failure() ? device.failure() : EIO;
            device.finish();
            discard();
            throw cannotWrite(fileName, why);
        }
    }
    if (::fsync(fd) != 0) {
        const int why = errno;
        discard();
        throw cannotWrite(fileName, why);
    }
    if (::close(fd) != 0 || ::rename(temporary.constData(), target.constData()) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        throw cannotWrite(fileName, why);
    }
}

ExportStream::ExportStream(QIODevice& device, qsizetype capacity) : device_(device), buffer_(capacity, Qt::Uninitialized) {}

void ExportStream::zeros(qsizetype n)
{
    while (n > 0) {
        const qsizetype piece = std::min(n, buffer_.size());
        std::memset(room(piece), 0, std::size_t(piece));
        used_ += piece;
        n -= piece;
    }
}

void ExportStream::flush()
{
    writeToDevice(buffer_.constData(), used_);
    used_ = 0;
}

void ExportStream::writeToDevice(const char* data, qsizetype n)
{
    if (n > 0 && device_.write(data, n) != n)
        throw ReportFileError(device_.errorString());
}
