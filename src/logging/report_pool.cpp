#include "logging/report_pool.h"

#include "logging/report_file_error.h"
#include "logging/report_lock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

ReportFileError ReportFileError::cannotOpen(const QString& path, const QString& reason)
{
    return ReportFileError(QCoreApplication::translate("Kelmora", "Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
}

ReportFileError ReportFileError::cannotCreate(const QString& path, const QString& reason)
{
    return ReportFileError(QCoreApplication::translate("Kelmora", "Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
}

ReportFileError ReportFileError::notRegularFile(const QString& path, bool symbolicLink)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return ReportFileError(
        symbolicLink ? QCoreApplication::translate("Kelmora", "\"%1\" is a symbolic link: a report is a regular file of the pool and is "
                                                              "never read or written through a link")
                           .arg(shown)
                     : QCoreApplication::translate("Kelmora", "\"%1\" is not a regular file (a directory, a FIFO or a device): no report "
                                                              "can be kept there")
                           .arg(shown),
        Kind::NotRegularFile);
}

QString ReportFilePath(const QString& poolDir, const QString& fileName)
{
    return QDir(poolDir).filePath(fileName);
}

namespace {

QString temporaryStem(const QString& target)
{
    const QByteArray name = QFile::encodeName(QFileInfo(target).fileName());
    return QLatin1Char('.') + QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(16)) + QLatin1Char('.');
}

}  // namespace

QByteArray TemporaryPatternBeside(const QString& target)
{
    return QFile::encodeName(QDir(QFileInfo(target).absolutePath()).filePath(temporaryStem(target) + QStringLiteral("XXXXXX")));
}

void RemoveLeftoversBeside(const QString& target)
{
    const QDir dir(QFileInfo(target).absolutePath());
    const QString stem = temporaryStem(target);
    for (const QString& name : dir.entryList({stem + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System))
        if (name.size() == stem.size() + 6)
            QFile::remove(dir.filePath(name));
}

QString ReportFileName(const QString& repName)
{
    // Every name has a file of its own: "room.north" and "room.south" never share room.dat.
    // A name that is a report's file name already ("room.dat") names that file.
    static const QString extension = QStringLiteral(".dat");
    return repName.endsWith(extension, Qt::CaseInsensitive) ? repName : repName + extension;
}

QString WorkingReportPath(const QString& poolDir, const QString& repName)
{
    return QDir(poolDir).filePath(ReportFileName(repName));
}

QString ChangeFileExt(const QString& fileName, const QString& newExtension)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        return fileName.left(dot) + newExtension;
    return fileName + newExtension;
}

void CreatePool(const QString& poolDir)
{
    QDir().mkpath(poolDir);
}

void DiscardWorkingReport(const QString& poolDir, const QString& repName)
{
    QFile::remove(WorkingReportPath(poolDir, repName));
}

namespace {

std::atomic<AppendSync> appendSync{::fdatasync};

QString absolutePath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The error for a report path that the lock refused as no regular file, if it did.
void refuseIfNotRegular(const ReportLock& file, const QString& path)
{
    if (file.notRegular() != ReportLock::NotRegular::No)
        throw ReportFileError::notRegularFile(path, file.notRegular() == ReportLock::NotRegular::SymbolicLink);
}

// Whether there is an entry at path (a dangling link counts: lstat, not stat).
bool entryThere(const QString& path)
{
    struct stat there {};
    return ::lstat(QFile::encodeName(path).constData(), &there) == 0;
}

// "Cannot write file "<path>". <reason>"
ReportFileError cannotWrite(const QString& path, int errnum)
{
    return ReportFileError(QCoreApplication::translate("Kelmora", "Cannot write file \"%1\". %2")
                               .arg(QDir::toNativeSeparators(absolutePath(path)), SystemErrorText(errnum)));
}

ReportFileError cannotRead(const QString& path, int errnum)
{
    return ReportFileError(QCoreApplication::translate("Kelmora", "Cannot read file \"%1\". %2")
                               .arg(QDir::toNativeSeparators(absolutePath(path)), SystemErrorText(errnum)));
}

// The computer's memory in bytes (0 when it cannot be told).
qint64 physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

ReportFileError tooLarge(const QString& path, qint64 bytes)
{
    return ReportFileError(QCoreApplication::translate("Kelmora", "The report \"%1\" is too large to load: %2 bytes, the computer has %3 bytes of memory")
                               .arg(QDir::toNativeSeparators(absolutePath(path)))
                               .arg(bytes)
                               .arg(physicalMemory()));
}

// Asks the kernel to back the memory at begin with large pages where it can: a year's records
// fill tens of thousands of small pages, and on a virtual machine each first touch of one
// costs more than copying its bytes. Only advice: where large pages are off, nothing changes.
void preferLargePages(void* begin, std::size_t bytes)
{
    // Below a few large pages (2 MB each on x86-64) there is nothing to gain.
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || bytes < (std::size_t(8) << 20))
        return;
    const auto page = std::uintptr_t(pageSize);
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

// Room for count records whose bytes are still to be read in: unlike QList::resize it does
// not zero them first, so the read that fills a page is the first to touch it. Empty when the
// memory cannot be had.
QList<MeasurementRecord> unfilledRecords(qsizetype count)
{
    static_assert(std::is_trivially_copyable_v<MeasurementRecord> && std::is_trivially_destructible_v<MeasurementRecord>);
    if (count == 0)
        return {};
    auto [header, begin] = QTypedArrayData<MeasurementRecord>::allocate(count);
    if (!header || !begin)
        return {};
    return QList<MeasurementRecord>(QArrayDataPointer<MeasurementRecord>(header, begin, count));
}

// Reads bytes [from, from + n) of fd to `to`: how many it got (fewer where the file ends
// sooner), or -1 with errno set.
qint64 readPart(int fd, char* to, qint64 from, qint64 n)
{
    qint64 done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, to + done, static_cast<size_t>(std::min<qint64>(n - done, 1 << 30)), from + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// Reads the whole records of the open file fd (length div 12) into state.
//
// A large file is read in parts, one thread each: the first touch of the fresh memory each
// read fills costs the kernel more than copying the bytes (on a virtual machine, more still),
// and the threads share that work.
void loadFrom(int fd, const struct stat& status, const QString& path, ReportState& state)
{
    if (S_ISDIR(status.st_mode))
        throw ReportFileError::cannotOpen(absolutePath(path), SystemErrorText(EISDIR));
    const qint64 length = status.st_size;
    const qint64 count = length / kRecordSize;
    const qint64 bytes = count * kRecordSize;
    // A file larger than the memory cannot be held: said plainly, before trying.
    const qint64 memory = physicalMemory();
    if (count > std::numeric_limits<qsizetype>::max() / kRecordSize || (memory > 0 && bytes > memory))
        throw tooLarge(path, length);
    QList<MeasurementRecord> data;
    try {
        data = unfilledRecords(static_cast<qsizetype>(count));
    } catch (const std::bad_alloc&) {
        throw tooLarge(path, length);
    }
    if (data.size() != count)
        throw tooLarge(path, length);
    char* to = reinterpret_cast<char*>(data.data());
    // The memory is advised before its first touch, the reads.
    preferLargePages(to, std::size_t(bytes));

    // Parts of at least 16 MB, one for each processor; each part's reader keeps what it got.
    constexpr qint64 kLeastPart = qint64(16) << 20;
    const qint64 processors = std::max<qint64>(1, std::thread::hardware_concurrency());
    const qint64 parts = std::clamp<qint64>(bytes / kLeastPart, 1, std::min<qint64>(processors, 16));
    const qint64 partBytes = (bytes / parts + kRecordSize - 1) / kRecordSize * kRecordSize;
    struct Part {
        qint64 from = 0, size = 0, got = 0;
        int error = 0;
    };
    std::vector<Part> read(static_cast<std::size_t>(parts));
    for (qint64 k = 0; k < parts; ++k) {
        read[std::size_t(k)].from = std::min(bytes, k * partBytes);
        read[std::size_t(k)].size = std::min(bytes, (k + 1) * partBytes) - read[std::size_t(k)].from;
    }
    const auto readIn = [&](Part& part) {
        part.got = readPart(fd, to + part.from, part.from, part.size);
        part.error = part.got < 0 ? errno : 0;
    };
    {
        std::vector<std::jthread> readers;
        for (std::size_t k = 1; k < read.size(); ++k) {
            try {
                readers.emplace_back([&readIn, &part = read[k]] { readIn(part); });
            } catch (const std::system_error&) {
                readIn(read[k]);  // no thread to be had: read here
            }
        }
        readIn(read.front());
    }
    // The records up to the first part that came out short: a file shorter than it was a
    // moment ago counts with what is there.
    qint64 done = 0;
    for (const Part& part : read) {
        if (part.error != 0)
            throw cannotRead(path, part.error);
        done += part.got;
        if (part.got < part.size)
            break;
    }
    data.resize(static_cast<qsizetype>(done / kRecordSize));
    RecordsFromLittleEndian(data.data(), data.size());
    state.ReportData = std::move(data);
}

bool sameVersion(const struct stat& s, const ReportVersion& v)
{
    return quint64(s.st_dev) == v.device && quint64(s.st_ino) == v.inode && qint64(s.st_size) == v.size
           && qint64(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec == v.modifiedNs;
}

ReportVersion versionOf(const struct stat& s)
{
    return ReportVersion{quint64(s.st_dev), quint64(s.st_ino), qint64(s.st_size),
                         qint64(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec};
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(std::min<qint64>(size, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Writes the records in use to a new file beside the report, with the report's owner, group
// and mode, and renames it over the report. The caller holds the exclusive lock of the report
// (whose status is `held`), so no append can go into the old file meanwhile.
void replaceLocked(const QString& filePath, const struct stat& held, const ReportState& state, QStringList* notes)
{
    // The path itself is replaced: the lock opened it without following a link, so it named
    // the regular file `held`, and the rename below replaces that entry and no other file.
    const QString target = absolutePath(filePath);
    // The new records go to a file of their own, but a report the user may not write
    // (read-only, another user's) is never replaced behind its permissions.
    if (::faccessat(AT_FDCWD, QFile::encodeName(target).constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        throw ReportFileError::cannotOpen(QDir::toNativeSeparators(target), SystemErrorText(errno));
    // What a rewrite killed midway left (under this lock nobody else rewrites the report).
    RemoveLeftoversBeside(target);
    QByteArray temporary = TemporaryPatternBeside(target);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        // The new records go to a file beside the report: the directory must take one.
        const int why = errno;
        throw ReportFileError(QCoreApplication::translate("Kelmora", "Cannot rewrite file \"%1\": its directory \"%2\" does not take a new file. %3")
                                  .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(QFileInfo(target).absolutePath()),
                                       SystemErrorText(why)));
    }
    const auto fail = [&](int errnum) {
        ::close(fd);
        ::unlink(temporary.constData());
        return cannotWrite(target, errnum);
    };
    // The rewritten report stays the file it was for every program that logs into it: same
    // owner and group (possible for root, or a group the user is in), same permissions.
    struct stat made {};
    ::fstat(fd, &made);
    if ((made.st_uid != held.st_uid || made.st_gid != held.st_gid) && ::fchown(fd, held.st_uid, held.st_gid) != 0) {
        const int why = errno;
        if (notes)
            *notes << QCoreApplication::translate("Kelmora", "The rewritten report \"%1\" could not keep its owner %2 and group %3: %4")
                          .arg(QDir::toNativeSeparators(target))
                          .arg(held.st_uid)
                          .arg(held.st_gid)
                          .arg(SystemErrorText(why));
        if (made.st_gid != held.st_gid)
            (void)::fchown(fd, static_cast<uid_t>(-1), held.st_gid);  // the group alone, if that can be kept
    }
    if (::fchmod(fd, held.st_mode & 07777) != 0 && notes)
        *notes << QCoreApplication::translate("Kelmora", "The rewritten report \"%1\" could not keep its permissions %2: %3")
                      .arg(QDir::toNativeSeparators(target))
                      .arg(held.st_mode & 07777, 4, 8, QLatin1Char('0'))
                      .arg(SystemErrorText(errno));

    const qsizetype count = state.ReportData.size();
    const qint64 bytes = qint64(count) * kRecordSize;
    bool written = false;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        written = writeAll(fd, reinterpret_cast<const char*>(state.ReportData.constData()), bytes);
    } else {
        QList<MeasurementRecord> out(state.ReportData.constBegin(), state.ReportData.constBegin() + count);
        RecordsToLittleEndian(out.data(), out.size());
        written = writeAll(fd, reinterpret_cast<const char*>(out.constData()), bytes);
    }
    if (!written || ::fsync(fd) != 0)
        throw fail(errno);
    if (::close(fd) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        throw cannotWrite(target, why);
    }
    // The rename replaces whatever the path names by then. Under the lock every program of
    // ours leaves the report where it is, so the path still names the file that was opened;
    // something else put there meanwhile (a link, another file) is left alone and the rewrite
    // fails instead.
    struct stat now {};
    const QByteArray targetName = QFile::encodeName(target);
    const bool there = ::lstat(targetName.constData(), &now) == 0;
    if (!there || now.st_dev != held.st_dev || now.st_ino != held.st_ino) {
        ::unlink(temporary.constData());
        if (there && !S_ISREG(now.st_mode))
            throw ReportFileError::notRegularFile(target, S_ISLNK(now.st_mode));
        throw ReportFileError(QCoreApplication::translate("Kelmora", "The report \"%1\" was replaced by another file while it was "
                                                                     "rewritten: that file is left as it is")
                                  .arg(QDir::toNativeSeparators(target)));
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        throw cannotWrite(target, why);
    }
}

// Whether the report opened under its lock is there: one that vanished meanwhile is skipped
// like a missing one; one that is there but cannot be opened is an error.
bool lockedReportThere(const ReportLock& file, const QString& filePath)
{
    if (file.isOpen())
        return true;
    refuseIfNotRegular(file, filePath);
    // Missing, or a part of its path is no directory (a file where the pool should be): there
    // is no such report.
    if (file.error() == ENOENT || file.error() == ENOTDIR)
        return false;
    throw ReportFileError::cannotOpen(absolutePath(filePath), SystemErrorText(file.error()));
}

}  // namespace

AppendSync SetAppendSync(AppendSync sync)
{
    return appendSync.exchange(sync ? sync : ::fdatasync);
}

void AppendRecord(const QString& poolDir, const QString& repName, const MeasurementRecord& record)
{
    const QString path = WorkingReportPath(poolDir, repName);
    const bool existed = entryThere(path);
    // Append mode puts every write at the end of the file as it is then, and the lock keeps
    // other appenders and rewrites out while the tail is checked and the record written.
    const ReportLock file(path, O_WRONLY | O_APPEND | O_CREAT, ReportLock::Mode::Exclusive);
    if (!file.isOpen()) {
        refuseIfNotRegular(file, path);
        if (existed)
            throw ReportFileError::cannotOpen(absolutePath(path), SystemErrorText(file.error()));
        throw ReportFileError::cannotCreate(absolutePath(path), SystemErrorText(file.error()));
    }
    qint64 length = file.status().st_size;
    if (length % kRecordSize != 0) {
        // A torn earlier write: appending after it would shift every later record.
        if (::ftruncate(file.fd(), length - length % kRecordSize) != 0)
            throw cannotWrite(path, errno);
        length -= length % kRecordSize;
    }
    // A record that did not reach the disk whole is taken back, so the file holds only
    // records that were stored (a record cut short by a full disk would shift every later one).
    const auto takeBack = [&](int why) {
        (void)::ftruncate(file.fd(), length);
        return cannotWrite(path, why);
    };
    MeasurementRecord out = record;
    RecordsToLittleEndian(&out, 1);
    if (!writeAll(file.fd(), reinterpret_cast<const char*>(&out), kRecordSize))
        throw takeBack(errno);
    // A reading counts as stored only once it is on the disk: a power cut must not take the
    // last readings with it. The lock is still held, so nobody (a publisher included) reads
    // the record before it is durable; a file this append created needs its directory entry
    // on the disk as well.
    if (appendSync.load()(file.fd()) != 0)
        throw takeBack(errno);
    if (!existed) {
        // A pool that may not be read (or a file system that cannot sync a directory, EINVAL)
        // keeps the entry as it keeps it; a sync that fails on the disk fails the append.
        const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            const int synced = ::fsync(dir);
            const int why = errno;
            ::close(dir);
            if (synced != 0 && why != EINVAL)
                throw takeBack(why);
        }
    }
}

bool LoadReport(const QString& filePath, ReportState& state, ReportVersion* version)
{
    // Read-only: a report that may be read but not written (another user's, read-only media)
    // loads all the same. The shared lock waits for an append or a rewrite under way.
    const ReportLock file(filePath, O_RDONLY, ReportLock::Mode::Shared);
    if (!lockedReportThere(file, filePath))
        return false;
    loadFrom(file.fd(), file.status(), filePath, state);
    if (version)
        *version = versionOf(file.status());
    return true;
}

bool RewriteReport(const QString& filePath, const ReportState& state, QStringList* notes)
{
    const ReportLock file(filePath, O_RDONLY, ReportLock::Mode::Exclusive);
    if (!lockedReportThere(file, filePath))
        return false;
    replaceLocked(filePath, file.status(), state, notes);
    return true;
}

bool RewritePreparedReport(const QString& filePath, ReportState& state, const ReportVersion& loaded, bool changed,
                           const std::function<PreparedAgain(ReportState&, qint64 fileBytes)>& prepareAgain, QStringList* notes,
                           const ReportRewritten& rewritten, std::span<const MeasurementRecord> loadedRecords)
{
    const ReportLock file(filePath, O_RDONLY, ReportLock::Mode::Exclusive);
    if (!lockedReportThere(file, filePath))
        return false;
    std::span<const MeasurementRecord> before = loadedRecords;
    QList<MeasurementRecord> reloaded;  // shares the records as loaded again until they are sorted
    if (!sameVersion(file.status(), loaded)) {
        // Records came in (or the file was replaced) since it was loaded: they are kept by
        // preparing the file as it is now, while nobody can change it.
        loadFrom(file.fd(), file.status(), filePath, state);
        if (rewritten) {
            reloaded = state.ReportData;
            before = std::span<const MeasurementRecord>(reloaded.constData(), size_t(reloaded.size()));
        }
        const PreparedAgain again = prepareAgain(state, qint64(file.status().st_size));
        if (again == PreparedAgain::Keep)
            return true;
        changed = again == PreparedAgain::Changed || qint64(file.status().st_size) != qint64(state.ReportData.size()) * kRecordSize;
    }
    if (changed) {
        replaceLocked(filePath, file.status(), state, notes);
        if (rewritten)
            rewritten(before, state.records());
    }
    return true;
}

bool SameReportFile(const QString& a, const QString& b)
{
    const QFileInfo first(a), second(b);
    if (first.absoluteFilePath() == second.absoluteFilePath())
        return true;
    // Two names of one regular file (a hard link); a symbolic link is a file of its own.
    struct stat one {}, other {};
    return ::lstat(QFile::encodeName(a).constData(), &one) == 0 && ::lstat(QFile::encodeName(b).constData(), &other) == 0
           && S_ISREG(one.st_mode) && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool SaveReportUnderName(const QString& poolDir, const QString& oldName, const QString& newName)
{
    const QString from = WorkingReportPath(poolDir, oldName);
    const QString to = WorkingReportPath(poolDir, newName);
    if (SameReportFile(from, to))
        return true;
    // Both are report files: the records are read without following a link, and the new name
    // never writes through one (the rename below replaces the entry itself). A new name that
    // is there as something else than a regular file is not taken.
    struct stat there {};
    if (::lstat(QFile::encodeName(to).constData(), &there) == 0 && !S_ISREG(there.st_mode))
        return false;
    const ReportLock source(from, O_RDONLY, ReportLock::Mode::Shared);
    if (!source.isOpen())
        return false;
    // The copy goes to a temporary file renamed over the target, so an existing report of the
    // new name is either replaced whole or left as it was; it keeps the report's permissions.
    QByteArray temporary = TemporaryPatternBeside(to);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool copied = ::fchmod(fd, source.status().st_mode & 07777) == 0;
    std::vector<char> chunk(std::size_t(1) << 20);
    for (qint64 at = 0; copied;) {
        const ssize_t got = ::pread(source.fd(), chunk.data(), chunk.size(), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        copied = writeAll(fd, chunk.data(), got);
        at += got;
    }
    copied = copied && ::fsync(fd) == 0;
    copied = ::close(fd) == 0 && copied;
    if (!copied || ::rename(temporary.constData(), QFile::encodeName(to).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    QFile::remove(from);
    // The record of the meter whose readings these are goes with them; one left beside the
    // new name by an earlier report of that name is no longer true.
    const QString fromMeter = ChangeFileExt(from, QStringLiteral(".meter"));
    const QString toMeter = ChangeFileExt(to, QStringLiteral(".meter"));
    if (::rename(QFile::encodeName(fromMeter).constData(), QFile::encodeName(toMeter).constData()) != 0)
        ::unlink(QFile::encodeName(toMeter).constData());
    return true;
}

QStringList ListReports(const QString& poolDir)
{
    const QDir dir(poolDir, QStringLiteral("*.dat"), QDir::Name | QDir::IgnoreCase, QDir::Files);
    return dir.entryList();
}

QList<DeleteFailure> DeleteReport(const QString& poolDir, const QString& reportFileName)
{
    QList<DeleteFailure> failures;
    const QString base = ChangeFileExt(reportFileName, QString());
    for (const char* ext : {".dat", ".tmp", ".txt", ".meter"}) {
        const QString path = ReportFilePath(poolDir, base + QLatin1String(ext));
        QFile file(path);
        if (file.remove())
            continue;
        // Only what is still there is a failure: a file that never existed (or vanished
        // meanwhile) is what deleting wanted. A dangling link is something to delete too.
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            failures.push_back({info.absoluteFilePath(), file.errorString()});
    }
    return failures;
}
