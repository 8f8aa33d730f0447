// The report held in memory and its builds: a build asked for while a build lets window
// messages run is not nested into it but follows it, made from the settings as they are then.
#include "platform/date_time.h"
#include "report/recording_progress.h"
#include "logging/report_file_error.h"
#include "report/report_document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Built {
    DisplayMode displayMode;
    qsizetype rows;
    bool buildingWhenShown;
};

}  // namespace

TEST(ReportDocument, ABuildAskedForDuringABuildFollowsItWithTheSettingsOfThen)
{
    DisplayMode mode = DisplayMode::RelativeHumidity;
    ReportDocument document([&mode] {
        ReportSettings s;
        s.displayMode = mode;
        s.separators = DateTimeSeparators{QLatin1Char('.'), QLatin1Char(':')};
        return s;
    });
    ReportState state;
    for (int i = 0; i < 50; ++i)
        state.ReportData.push_back(MeasurementRecord{DayCountOf(QDate(2026, 3, 1), 0) + i / 1440.0, 4500, 2000});
    state.IntervalEnd = 1e6;
    document.replace(state);

    std::vector<Built> shown;
    QObject::connect(&document, &ReportDocument::built, [&](const std::shared_ptr<const ReportTable>& table) {
        shown.push_back({table->displayMode(), table->rowCount(), document.building()});
    });
    RecordingProgress progress;
    document.setProgress(&progress);
    // While the first build lets messages run, the user picks the dew point twice and a
    // reading asks for a build too: one more build follows, in the new mode.
    int requests = 0;
    progress.onPump = [&] {
        if (requests < 3 && document.building()) {
            ++requests;
            mode = DisplayMode::DewPoint;
            document.build(requests == 3);
            EXPECT_EQ(shown.size(), 0u) << "nothing shown from inside the running build";
        }
    };
    document.build(false);
    EXPECT_FALSE(document.building());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].displayMode, DisplayMode::RelativeHumidity);
    EXPECT_EQ(shown[1].displayMode, DisplayMode::DewPoint) << "the build that follows sees the mode of then";
    EXPECT_EQ(shown[1].rows, shown[0].rows);
    EXPECT_TRUE(shown[0].buildingWhenShown);
    // Not every request came from a reading: the follow-up shows the wait window.
    EXPECT_EQ(progress.events.count(QStringLiteral("show")), 2);
}

// The document changes only through its methods: a file loaded with its titles and interval,
// a missing file that keeps the records, and a file that cannot be read that changes nothing.
TEST(ReportDocument, LoadSetsRecordsTitlesAndIntervalOrNothingAtAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("00A3.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const MeasurementRecord one{DayCountOf(QDate(2026, 3, 1), 0), 4500, 2000};
    file.write(reinterpret_cast<const char*>(&one), 12);
    file.write("tail");  // a torn record at the end is no record
    file.close();

    ReportDocument document([] { return ReportSettings{}; });
    document.load(path, QStringLiteral("00A3"), QStringLiteral("склад"), 1, 2);
    ASSERT_EQ(document.state().ReportData.size(), 1);
    EXPECT_EQ(document.state().ReportData[0].RH, 4500);
    EXPECT_EQ(document.state().DeviceNumberText, QStringLiteral("00A3"));
    EXPECT_EQ(document.state().ReportComment, QStringLiteral("склад"));
    EXPECT_EQ(document.state().IntervalStart, 1);
    EXPECT_EQ(document.state().IntervalEnd, 2);

    document.load(QDir(dir.path()).filePath(QStringLiteral("gone.dat")), QStringLiteral("gone"), QString(), 0, 5);
    EXPECT_EQ(document.state().ReportData.size(), 1) << "a missing file leaves the records";
    EXPECT_EQ(document.state().DeviceNumberText, QStringLiteral("gone"));
    EXPECT_EQ(document.state().IntervalEnd, 5);

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dir.dat")));
    EXPECT_THROW(document.load(QDir(dir.path()).filePath(QStringLiteral("dir.dat")), QStringLiteral("dir"),
                               QStringLiteral("x"), 7, 8),
                 ReportFileError);
    EXPECT_EQ(document.state().DeviceNumberText, QStringLiteral("gone")) << "a failed load changes nothing";
    EXPECT_EQ(document.state().IntervalStart, 0);

    document.setInterval(3, 4);
    EXPECT_EQ(document.state().IntervalStart, 3);
    EXPECT_EQ(document.state().IntervalEnd, 4);
    EXPECT_EQ(document.state().ReportData.size(), 1);
}
