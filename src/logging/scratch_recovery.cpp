#include "logging/scratch_recovery.h"

#include "logging/measurement_record.h"
#include "logging/report_lock.h"
#include "logging/report_pool.h"
#include "platform/date_time.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

QString KeepOrDiscardScratchReport(const QString& poolDir)
{
    const QString scratch = WorkingReportPath(poolDir, kScratchReportName);
    // Opened as every report is, never through a link: a link (or anything else that is no
    // regular file) in the scratch report's place is no scratch report and goes, leaving
    // whatever it points to alone.
    MeasurementRecord last{};
    bool read = false;
    {
        const ReportLock file(scratch, O_RDONLY, ReportLock::Mode::Shared);
        const qint64 records = file.isOpen() ? qint64(file.status().st_size) / kRecordSize : 0;
        if (records <= 0) {
            QFile::remove(scratch);
            return {};
        }
        read = ::pread(file.fd(), &last, kRecordSize, off_t((records - 1) * kRecordSize)) == kRecordSize;
    }
    RecordsFromLittleEndian(&last, 1);
    const std::optional<DayTime> when = read ? SplitDayCount(last.dt) : std::nullopt;
    QString stamp = QStringLiteral("unknown");
    if (when) {
        const QDate date = QDate::fromJulianDay(when->day + kJulianDayOfDayZero);
        const int minutes = when->msOfDay / 60000;
        stamp = QStringLiteral("%1_%2-%3").arg(date.toString(QStringLiteral("yyyy-MM-dd")))
                    .arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    const QString base = QStringLiteral("temp_") + stamp;
    QString name = base + QStringLiteral(".dat");
    for (int n = 2; QFile::exists(QDir(poolDir).filePath(name)); ++n)
        name = QStringLiteral("%1_%2.dat").arg(base).arg(n);
    if (!QFile::rename(scratch, QDir(poolDir).filePath(name)))
        return {};
    return name;
}
