// The UTC offsets of wall-clock stamps: the zone's answer for ordinary, repeated and skipped
// times, and the choice between the two offsets of a repeated hour from the order of a report.
#include "logging/report_state.h"
#include "platform/date_time.h"
#include "report/utc_offset.h"
#include "support/time_zone.h"
#include "views/csv_export.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QList>

namespace {

// Builds a day count from a calendar date and the milliseconds since midnight, e.g. 02:30 gives
// (2*60+30)*60*1000 = 9,000,000 ms passed to DayCountOf.
double at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return DayCountOf(QDate(y, mo, d), ((h * 60 + mi) * 60 + s) * 1000);
}

// Dereferences the result of WallClockMsOfDayCount without a check, so it is only called with day
// counts built by at().
qint64 wallOf(double t)
{
    return *WallClockMsOfDayCount(t);
}

}  // namespace

TEST(WallClockZone, OrdinaryRepeatedAndSkippedTimes)
{
    // first and second are offsets in seconds east of UTC; in the repeated-hour rows first is the
    // offset before the change and second the one after, while a skipped time reports the offset
    // after the skip twice.
    struct Case {
        const char* zone;
        double t;
        int first;
        int second;
        bool repeated;
        bool skipped;
    };
    const Case cases[] = {
        {"Europe/Berlin", at(2026, 1, 15, 12, 0), 3600, 3600, false, false},
        {"Europe/Berlin", at(2026, 7, 15, 12, 0), 7200, 7200, false, false},
        // 2026-10-25: 03:00 summer time becomes 02:00 winter time; 02:00-02:59 happen twice.
        {"Europe/Berlin", at(2026, 10, 25, 1, 59, 59), 7200, 7200, false, false},
        {"Europe/Berlin", at(2026, 10, 25, 2, 0), 7200, 3600, true, false},
        {"Europe/Berlin", at(2026, 10, 25, 2, 59, 59), 7200, 3600, true, false},
        {"Europe/Berlin", at(2026, 10, 25, 3, 0), 3600, 3600, false, false},
        // 2026-03-29: 02:00 winter time becomes 03:00 summer time; 02:00-02:59 never happen.
        {"Europe/Berlin", at(2026, 3, 29, 1, 59, 59), 3600, 3600, false, false},
        {"Europe/Berlin", at(2026, 3, 29, 2, 30), 7200, 7200, false, true},
        {"Europe/Berlin", at(2026, 3, 29, 3, 0), 7200, 7200, false, false},
        // A change of half an hour: 2026-04-05 02:00 daylight time becomes 01:30 standard time.
        {"Australia/Lord_Howe", at(2026, 4, 5, 1, 29), 39600, 39600, false, false},
        {"Australia/Lord_Howe", at(2026, 4, 5, 1, 45), 39600, 37800, true, false},
        {"Australia/Lord_Howe", at(2026, 4, 5, 2, 0), 37800, 37800, false, false},
        // West of Greenwich the signs turn: New York goes back at 02:00 daylight time.
        {"America/New_York", at(2026, 11, 1, 1, 30), -4 * 3600, -5 * 3600, true, false},
        {"UTC", at(2026, 10, 25, 2, 30), 0, 0, false, false},
    };
    // Each row gets a fresh WallClockZone, so no result depends on an earlier query.
    for (const Case& c : cases) {
        const TimeZone zone(c.zone);
        WallClockZone z;
        const WallClockOffsets o = z.offsetsAt(wallOf(c.t));
        // Labels each failure with the zone and the stamp's ISO time, since all rows share the
        // same assertions.
        const QString what = QStringLiteral("%1 %2").arg(QLatin1String(c.zone), DaysToDateTime(c.t).toString(Qt::ISODate));
        EXPECT_EQ(o.first, c.first) << what.toStdString();
        EXPECT_EQ(o.second, c.second) << what.toStdString();
        EXPECT_EQ(o.repeated, c.repeated) << what.toStdString();
        EXPECT_EQ(o.skipped, c.skipped) << what.toStdString();
    }
}

TEST(RecordOffsets, TheRepeatedHourTakesItsOffsetFromTheRecordOrder)
{
    const TimeZone berlin("Europe/Berlin");
    struct Stamp {
        int h, mi;
        int offset;
    };
    struct Case {
        const char* what;
        QList<Stamp> stamps;
    };
    const Case cases[] = {
        {"a reading a minute: the step back to 02:00 starts the second pass",
         {{1, 59, 7200}, {2, 58, 7200}, {2, 59, 7200}, {2, 0, 3600}, {2, 1, 3600}, {2, 59, 3600}, {3, 0, 3600}}},
        {"every 20 minutes",
         {{1, 50, 7200}, {2, 10, 7200}, {2, 30, 7200}, {2, 50, 7200}, {2, 10, 3600}, {2, 30, 3600}, {2, 50, 3600}, {3, 10, 3600}}},
        {"every hour: the same stamp twice", {{1, 20, 7200}, {2, 20, 7200}, {2, 20, 3600}, {3, 20, 3600}}},
        {"sorted by time: the file cannot tell the passes apart",
         {{2, 0, 7200}, {2, 1, 7200}, {2, 30, 7200}, {2, 31, 7200}, {3, 0, 3600}}},
        {"a reading every 90 minutes never steps back", {{1, 50, 7200}, {2, 20, 7200}, {2, 50, 7200}, {4, 20, 3600}}},
    };
    // A fresh RecordOffsets per case, because next() keeps state across calls: inside the repeated
    // hour a stamp not later than the one before switches to the second offset, as the stamp
    // repeated at 02:20 shows.
    for (const Case& c : cases) {
        RecordOffsets offsets;
        // In the 90-minute case 02:50 is followed by 04:20, which lies past the repeated hour, so
        // the switch to 3600 comes from leaving the hour and not from a step back.
        for (const Stamp& s : c.stamps)
            EXPECT_EQ(offsets.next(at(2026, 10, 25, s.h, s.mi)), s.offset)
                << c.what << " at " << s.h << ":" << s.mi;
    }

    // A stamp that is no date leaves the order as it was; a skipped time has the offset after the skip.
    RecordOffsets offsets;
    // 02:40 is the first stamp seen in the repeated hour, so it takes the summer offset.
    EXPECT_EQ(offsets.next(at(2026, 10, 25, 2, 40)), 7200);
    EXPECT_EQ(offsets.next(std::nan("")), std::nullopt);
    // 02:05 comes after 02:40 even with the NaN stamp in between, so it counts as a step back and
    // gets 3600.
    EXPECT_EQ(offsets.next(at(2026, 10, 25, 2, 5)), 3600);
    EXPECT_EQ(offsets.next(at(2026, 3, 29, 2, 30)), 7200);
}

TEST(RecordOffsets, CsvTimesAcrossTheClocksGoingBackAreOrderedInstants)
{
    const TimeZone berlin("Europe/Berlin");
    // A reading every 10 minutes from 01:00 summer time to 04:00 winter time, as logged.
    ReportState state;
    // From 23:00 to 03:00 UTC inclusive in 10-minute steps gives 25 readings, 01:00+02:00 to
    // 04:00+01:00 in wall-clock time, and converting each through local time makes 02:00 to 02:50
    // appear twice.
    for (qint64 utc = QDateTime(QDate(2026, 10, 24), QTime(23, 0), Qt::UTC).toMSecsSinceEpoch(),
                end = QDateTime(QDate(2026, 10, 25), QTime(3, 0), Qt::UTC).toMSecsSinceEpoch();
         utc <= end; utc += 600000)
        state.ReportData.push_back({DateTimeToDays(QDateTime::fromMSecsSinceEpoch(utc, Qt::LocalTime)), 4500, 2000});
    // The interval 00:00 to 05:00 local covers every reading, so all 25 should reach the CSV.
    state.IntervalStart = at(2026, 10, 25, 0, 0);
    state.IntervalEnd = at(2026, 10, 25, 5, 0);
    const QList<QByteArray> lines = ReportCsv(state).split('\n');
    qint64 previous = 0;
    int rows = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The output ends in a newline, so split leaves an empty last element.
        if (lines[i].isEmpty())
            continue;
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(lines[i].split(',').front()), Qt::ISODateWithMs);
        ASSERT_TRUE(when.isValid()) << lines[i].toStdString();
        const qint64 utc = when.toMSecsSinceEpoch();
        if (rows > 0) {
            // A second pass written with +02:00 would parse an hour early and break this 600000 ms
            // step.
            EXPECT_EQ(utc - previous, 600000) << lines[i].toStdString();
        }
        previous = utc;
        ++rows;
    }
    EXPECT_EQ(rows, state.ReportData.size());
    EXPECT_TRUE(lines[1].startsWith("2026-10-25T01:00:00.000+02:00"));
    // Row 13 is reading 12: 23:00 UTC plus 120 minutes is 01:00 UTC, the first winter-time 02:00.
    EXPECT_TRUE(lines[13].startsWith("2026-10-25T02:00:00.000+01:00")) << lines[13].toStdString();
}
