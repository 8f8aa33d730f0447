// A report file opened and locked for one pool operation. Appends, loads and rewrites of one
// report take the same advisory lock (flock) on it, so that two programs (the window, any
// number of kelmora-cli runs) never overwrite each other's records: appends and rewrites hold
// it exclusively, loads shared. A rewrite renames a new file over the report while it holds
// the lock on the old one; whoever waited for that lock then finds that the path names
// another file, and opens and locks again.
// A report is a regular file in the pool: it is never opened through a symbolic link (a link
// another account put into a shared pool would otherwise have readings appended to, or a
// rewrite replace, a file outside it), and whatever the path names must be a regular file as
// the opened descriptor tells, not as a look at the path a moment before did.
#pragma once

#include "platform/error_text.h"

#include <QString>

#include <functional>

#include <sys/stat.h>

class ReportLock {
public:
    enum class Mode { Shared, Exclusive };

    // Opens path with the open(2) flags and takes the lock. Returns an unlocked, closed object
    // (isOpen() false, error() the errno) when the file cannot be opened; a file system without
    // flock is used without the lock. The last part of the path is never followed when it is a
    // link (with O_CREAT, a dangling link creates nothing), and an open never waits at a FIFO:
    // anything but a regular file is refused (notRegular()).
    ReportLock(const QString& path, int flags, Mode mode);
    ~ReportLock();
    ReportLock(const ReportLock&) = delete;
    ReportLock& operator=(const ReportLock&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int error() const { return error_; }
    // Why a path that is there was refused: it is a symbolic link, or something else that is no
    // regular file (a directory, a FIFO, a device, a socket).
    enum class NotRegular { No, SymbolicLink, Other };
    NotRegular notRegular() const { return notRegular_; }
    // The locked file's status, taken once the lock was held.
    const struct stat& status() const { return status_; }

    // For a program that must not wait unseen (kelmora-cli log): `waiting` is told when a lock
    // is held by another program and this one waits for it; a signal that interrupts the wait
    // ends it when `stop` says so (the lock is then not taken: error() is EINTR).
    struct Waiting {
        std::function<void(const QString& path)> waiting;
        std::function<bool()> stop;
    };
    static void setWaiting(Waiting waiting);

private:
    int fd_ = -1;
    int error_ = 0;
    NotRegular notRegular_ = NotRegular::No;
    struct stat status_ {};
};

// SystemErrorText: platform/error_text.h.
