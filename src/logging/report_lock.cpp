#include "logging/report_lock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
ReportLock::Waiting& waitingHooks()
{
    static ReportLock::Waiting hooks;
    return hooks;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
}  // namespace

ReportLock::ReportLock(const QString& path, int flags, Mode mode)
{
    const QByteArray name = QFile::encodeName(path);
    for (;;) {
        // O_NOFOLLOW: a link as the last part of the path fails (ELOOP) instead of being
        // followed, and O_CREAT never creates the missing target of a dangling one. O_NONBLOCK:
        // opening a FIFO returns at once (or fails) instead of waiting for its other end; it
        // is taken off again once the file is known to be a regular one.
        const int fd = ::open(name.constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0) {
            error_ = errno;
            // A link, or something an open for writing refuses (a directory: EISDIR; a FIFO
            // without a reader: ENXIO), is named as what it is rather than by the open's error.
            struct stat there {};
            if (error_ != ENOENT && ::lstat(name.constData(), &there) == 0 && !S_ISREG(there.st_mode))
                notRegular_ = S_ISLNK(there.st_mode) ? NotRegular::SymbolicLink : NotRegular::Other;
            return;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            error_ = errno;
            ::close(fd);
            return;
        }
        if (!S_ISREG(opened.st_mode)) {
            error_ = S_ISDIR(opened.st_mode) ? EISDIR : EINVAL;
            notRegular_ = NotRegular::Other;
            ::close(fd);
            return;
        }
        const int status = ::fcntl(fd, F_GETFL);
        if (status != -1)
            (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
        const int operation = mode == Mode::Exclusive ? LOCK_EX : LOCK_SH;
        int locked = ::flock(fd, operation | LOCK_NB);
        if (locked != 0 && errno == EWOULDBLOCK) {
            const Waiting& hooks = waitingHooks();
            if (hooks.waiting)
                hooks.waiting(path);
            for (;;) {
                locked = ::flock(fd, operation);
                if (locked == 0 || errno != EINTR)
                    break;
                if (hooks.stop && hooks.stop()) {
                    ::close(fd);
                    error_ = EINTR;
                    return;
                }
            }
        }
        // A file system without advisory locks (some network mounts) is used unlocked, as
        // before; every other failure to lock is one as well.
        struct stat held {}, named {};
        if (::fstat(fd, &held) != 0) {
            error_ = errno;
            ::close(fd);
            return;
        }
        // A rewrite may have renamed a new file over the path while this waited for the lock
        // on the old one (or the report was deleted, or replaced by a link): what is written
        // there would be lost. The path itself is looked at (lstat), so a link put in the
        // report's place is not taken for the file it points to; the next open refuses it.
        const bool named_ = ::lstat(name.constData(), &named) == 0;
        if ((!named_ && errno == ENOENT) || (named_ && !sameFile(held, named))) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        status_ = held;
        return;
    }
}

void ReportLock::setWaiting(Waiting waiting)
{
    waitingHooks() = std::move(waiting);
}

ReportLock::~ReportLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // releases the lock
}


