/*
 * Keeps the serial of the meter whose readings a report holds in a companion file, and picks the
 * report a meter's readings go to. ReportMeter trusts the companion only while the report holds a
 * reading. SetReportMeter writes a temporary file and renames it over the companion.
 * ReportForMeter tries names in turn until one holds no readings or holds this meter's.
 */
#include "logging/report_meter.h"

#include "device/device_texts.h"
#include "logging/report_file_error.h"
#include "logging/report_pool.h"
#include "platform/error_text.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the report holds any reading: a regular file of at least one record.
bool holdsReadings(const QString& poolDir, const QString& repName)
{
    struct stat st {};
    const QByteArray path = QFile::encodeName(WorkingReportPath(poolDir, repName));
    // lstat makes a link or a missing file count as no readings; 12 bytes is one record.
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 12;
}

}  // namespace

QString ReportMeterPath(const QString& poolDir, const QString& repName)
{
    return ChangeFileExt(WorkingReportPath(poolDir, repName), QStringLiteral(".meter"));
}

std::optional<uint16_t> ReportMeter(const QString& poolDir, const QString& repName)
{
    if (!holdsReadings(poolDir, repName))
        return std::nullopt;
    // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a FIFO from stalling the open; fstat below
    // then refuses anything not regular.
    const int fd = ::open(QFile::encodeName(ReportMeterPath(poolDir, repName)).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // At most 15 bytes are read, leaving a terminating zero; "1A2F\n" trims and parses as
    // hexadecimal to 0x1A2F.
    char text[16] = {};
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return std::nullopt;
    bool ok = false;
    const uint number = QByteArray(text, static_cast<int>(n)).trimmed().toUInt(&ok, 16);
    if (!ok || number > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(number);
}

void SetReportMeter(const QString& poolDir, const QString& repName, uint16_t serial)
{
    const QString path = QFileInfo(ReportMeterPath(poolDir, repName)).absoluteFilePath();
    const QByteArray text = deviceNumberText(serial).toLatin1() + '\n';
    QByteArray temporary = TemporaryPatternBeside(path);
    // The temporary file sits in the companion's directory, so the rename stays on one file
    // system.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw ReportFileError::cannotCreate(path, SystemErrorText(errno));
    const bool written = ::fchmod(fd, 0644) == 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size()
        && ::fsync(fd) == 0;
    // Saved before close can overwrite it; when the write succeeded, the failure came from close
    // or rename, so the current errno is used instead.
    const int why = errno;
    if (::close(fd) != 0 || !written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int reason = written ? errno : why;
        ::unlink(temporary.constData());
        throw ReportFileError::cannotCreate(path, SystemErrorText(reason));
    }
}

QString ReportForMeter(const QString& poolDir, const QString& repName, uint16_t serial)
{
    const auto takes = [&](const QString& name) {
        if (!holdsReadings(poolDir, name))
            return true;
        const std::optional<uint16_t> meter = ReportMeter(poolDir, name);
        return meter && *meter == serial;
    };
    if (takes(repName))
        return repName;
    const QString own = QStringLiteral("%1_%2").arg(repName, deviceNumberText(serial));
    if (takes(own))
        return own;
    for (int n = 2;; ++n) {
        // Yields "<own>_2", "<own>_3" and so on, ending at the first name with no readings.
        const QString next = QStringLiteral("%1_%2").arg(own).arg(n);
        if (takes(next))
            return next;
    }
}
