// The report selection dialog over a temporary pool: the list and the preparation on opening and
// on the user's choice, comments, deleting (and a deletion that fails), the interval from the
// pickers, an empty pool, the editor's displayed lines, a preparation that fails, and the dialog
// as the program creates it.
#include "support/fake_dialogs.h"
#include "support/screenshots.h"
#include "support/gui_helpers.h"
#include "support/main_window_fixture.h"
#include "widgets/standard_error.h"
#include "widgets/wait_window.h"
#include "logging/report_comment.h"
#include "logging/report_file_error.h"
#include "logging/report_pool.h"
#include "logging/report_state.h"
#include "report/comma_text.h"
#include "platform/date_time.h"
#include "report/report_document.h"
#include "report/ui/report_selection_dialog.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimeEdit>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The day count of a wall-clock time, as the program composes one.
double at(QDate date, int h, int mi, double seconds = 0)
{
    // Seconds may carry a fraction, so the whole time is first turned into milliseconds and
    // rounded to the nearest one. at(kDay, 18, 59, 59.999) passes (64800 + 3540 + 59.999) × 1000 =
    // 68399999 ms, and a floating-point product a hair below a whole millisecond still lands on
    // it.
    return DayCountOf(date, static_cast<int>(std::llround((h * 3600 + mi * 60 + seconds) * 1000)));
}

// The day most test records are logged on. It lies after 2020-01-01, which the interval checks
// below rely on.
const QDate kDay(2024, 3, 5);

// The real wait window, with a count of how often it was shown (one showing per preparation).
class CountingWait : public WaitProgress {
public:
    // Every call goes straight to the wrapped window, so the dialog drives a real wait window
    // whose visibility can be checked afterwards.
    void setText(const QString& text) override { window.setText(text); }
    void setMaximum(int maximum) override { window.setMaximum(maximum); }
    void setPosition(int position) override { window.setPosition(position); }
    int position() const override { return window.position(); }
    void stepIt() override { window.stepIt(); }
    void showWindow() override
    {
        // Counted before forwarding. Tests read the count as the number of preparations, one
        // showing each.
        ++shows;
        window.showWindow();
    }
    void processMessages() override { window.processMessages(); }
    void hideWindow() override { window.hideWindow(); }

    // Exposed so tests can check that it is hidden again after a preparation, including one that
    // throws.
    WaitWindow window;
    // Only ever incremented. Tests compare it with a value taken before an action to see whether
    // that action prepared a report.
    int shows = 0;
};

class ReportSelectionDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pool is a subdirectory of a fresh temporary directory, so each test starts from an
        // empty pool.
        ASSERT_TRUE(dir.isValid());
        pool = QDir(dir.path()).filePath(QStringLiteral("POOL"));
        ASSERT_TRUE(QDir().mkpath(pool));
        // The dialog gets the fake dialogs, the document it prepares into and the counting wait.
        // It is not shown here, so nothing is listed or prepared until open().
        form = std::make_unique<ReportSelectionDialog>(dialogs, document, &wait, pool);
    }
    void TearDown() override
    {
        // The dialog is destroyed first, then the working directory is restored. Opening the
        // dialog makes the pool the current directory, and without this the next test would start
        // inside a temporary directory that is deleted with this fixture.
        form.reset();
        QDir::setCurrent(startDirectory);
    }

    // Builds an accessor over the dialog's widgets on every call, so it always refers to the
    // current form.
    ReportSelectionControls controls() const { return ReportSelectionControls(*form); }
    QString path(const QString& name) const { return QDir(pool).filePath(name); }

    void writeFile(const QString& name, const QByteArray& bytes) const { WriteFileBytes(path(name), bytes); }
    QByteArray fileBytes(const QString& name) const { return FileBytes(path(name)); }
    // Raw bytes as a pool file holds them, twelve per record. Comparing files with this checks
    // both the order and any dropped repeat, byte for byte.
    static QByteArray recordBytes(const QList<MeasurementRecord>& records)
    {
        return QByteArray(reinterpret_cast<const char*>(records.constData()), records.size() * 12);
    }
    void writeReport(const QString& name, const QList<MeasurementRecord>& records) const
    {
        writeFile(name, recordBytes(records));
    }

    // The listing and the first preparation are checked only after the window is exposed, not
    // straight after show().
    void open()
    {
        form->show();
        ASSERT_TRUE(gui::waitExposed(form.get()));
    }
    // The user picks an item with the keyboard in the closed list, as the arrow keys do.
    void userPicksNext()
    {
        // Unlike setCurrentIndex, a key press counts as the user's choice and so prepares the
        // report it lands on, as TheUsersChoicePreparesTheNewReportAndTheProgramsDoesNot shows.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(controls().reportList(), &press);
    }

    QStringList comboItems() const
    {
        QStringList items;
        for (int i = 0; i < controls().reportList()->count(); ++i)
            items << controls().reportList()->itemText(i);
        return items;
    }
    // The hidden file list mirrors the combo box; the first test checks that both hold the same
    // names.
    QStringList listItems() const
    {
        QStringList items;
        for (int i = 0; i < controls().fileList()->count(); ++i)
            items << controls().fileList()->item(i)->text();
        return items;
    }
    // The four pickers as one start and one end day count, seconds included.
    std::pair<double, double> pickers() const
    {
        // A date picker and its time picker become one day count, seconds included, so comparisons
        // also see the seconds that confirming drops.
        const auto value = [](QDateEdit* d, QTimeEdit* t) {
            return DayCountOf(d->date(), t->time().msecsSinceStartOfDay());
        };
        return {value(controls().startDate(), controls().startTime()), value(controls().endDate(), controls().endTime())};
    }
    void setPickers(double start, double end) const
    {
        // The inverse conversion: the date comes from the day count, and the time from its
        // milliseconds of the day.
        const auto set = [](QDateEdit* d, QTimeEdit* t, double v) {
            d->setDate(DateOfDayCount(v));
            t->setTime(QTime::fromMSecsSinceStartOfDay(SplitDayCount(v)->msOfDay));
        };
        set(controls().startDate(), controls().startTime(), start);
        set(controls().endDate(), controls().endTime(), end);
    }

    // A: logged out of order with a repeat; b: already clean.
    void twoReports()
    {
        // b.dat is written first, yet A.dat comes first in the list, so the order is not that of
        // creation.
        writeReport(QStringLiteral("b.dat"), bRecords);
        // 12:00:30 is logged before the 11:00 records, and 11:00:05 and 11:00:40 fall in the same
        // minute with the same values. Preparation must therefore both sort the records and drop
        // one of them.
        writeReport(QStringLiteral("A.dat"), {{at(kDay, 12, 0, 30), 4000, 2000},
                                              {at(kDay, 11, 0, 5), 4525, 2150},
                                              {at(kDay, 11, 0, 40), 4525, 2150},
                                              {at(kDay, 11, 30), 4100, 2100}});
    }
    // A.dat after preparation: sorted by time, with the 11:00:40 repeat gone, three records of the
    // four.
    const QList<MeasurementRecord> aPrepared{{at(kDay, 11, 0, 5), 4525, 2150},
                                        {at(kDay, 11, 30), 4100, 2100},
                                        {at(kDay, 12, 0, 30), 4000, 2000}};
    // Two readings just before 2000, some values negative. They show that earlier records move the
    // start of the interval while the end keeps its starting value.
    const QList<MeasurementRecord> bRecords{{at(QDate(1999, 12, 31), 23, 58, 59), 5000, -525},
                                       {at(QDate(1999, 12, 31), 23, 59, 30), 5010, -500}};

    // Taken when the fixture is constructed, before SetUp, so TearDown can return to it.
    const QString startDirectory = QDir::currentPath();
    QTemporaryDir dir;
    QString pool;
    FakeDialogs dialogs;
    // The document's settings source returns default settings.
    ReportDocument document{[] { return ReportSettings{}; }};
    // A reference into the document's state, read after each action to see what was prepared. It
    // stays valid as long as document, which is declared above it.
    const ReportState& report = document.state();
    CountingWait wait;
    std::unique_ptr<ReportSelectionDialog> form;
};

TEST_F(ReportSelectionDialogTest, OpeningListsTheReportsAndPreparesTheFirst)
{
    twoReports();
    // A text file and a .tmp file sit beside the reports; neither may appear in the list.
    writeFile(QStringLiteral("notes.txt"), "x");
    writeFile(QStringLiteral("A.tmp"), "x");
    open();

    EXPECT_EQ(comboItems(), (QStringList{QStringLiteral("A.dat"), QStringLiteral("b.dat")}));
    EXPECT_EQ(listItems(), comboItems());
    EXPECT_FALSE(controls().fileList()->isVisible());
    EXPECT_EQ(controls().reportList()->currentText(), QStringLiteral("A.dat"));
    EXPECT_EQ(QDir::currentPath(), QDir(pool).canonicalPath()) << "the pool becomes the current directory";

    // A.dat alone was prepared, once: sorted, its repeat gone, written back.
    EXPECT_EQ(wait.shows, 1);
    // The window was shown once for A.dat's preparation and is hidden again.
    EXPECT_FALSE(wait.window.isVisible());
    // Only the selected report is rewritten; b.dat, though listed, keeps its bytes.
    EXPECT_EQ(fileBytes(QStringLiteral("A.dat")), recordBytes(aPrepared));
    EXPECT_EQ(fileBytes(QStringLiteral("b.dat")), recordBytes(bRecords));
    EXPECT_EQ(report.ReportData.size(), 3);
    EXPECT_EQ(report.DeviceNumberText, QStringLiteral("A"));
    // All of A's records lie in 2024, after 2020-01-01 00:00, so the start stays there. The end
    // moves to the minute of the last record: 12:00:30 gives 12:00.
    EXPECT_EQ(report.IntervalStart, at(QDate(2020, 1, 1), 0, 0)) << "the fixed starting earliest stays";
    EXPECT_EQ(report.IntervalEnd, at(kDay, 12, 0));
    EXPECT_EQ(pickers(), std::make_pair(at(QDate(2020, 1, 1), 0, 0), at(kDay, 12, 0)));
    // With no A.txt, the editor shows the placeholder.
    EXPECT_EQ(controls().comment()->toPlainText(), QStringLiteral("Введите комментарий"));
}

TEST_F(ReportSelectionDialogTest, EveryOpeningStartsAgainFromTheFirstReport)
{
    twoReports();
    open();
    userPicksNext();
    ASSERT_EQ(controls().reportList()->currentText(), QStringLiteral("b.dat"));
    // Rejecting hides the dialog, so the next open() is a fresh opening.
    form->reject();
    open();
    EXPECT_EQ(controls().reportList()->currentText(), QStringLiteral("A.dat"));
    EXPECT_EQ(report.DeviceNumberText, QStringLiteral("A"));
    // Three preparations: A on the first opening, b on the user's choice, and A again, because the
    // second opening starts from the top of the list rather than from b.
    EXPECT_EQ(wait.shows, 3);
}

TEST_F(ReportSelectionDialogTest, TheUsersChoicePreparesTheNewReportAndTheProgramsDoesNot)
{
    twoReports();
    writeFile(QStringLiteral("b.txt"), QByteArray("\xD1\xEA\xEB\xE0\xE4\r\n\xEF\xEE\xEB\xEA\xE0 3"));  // cp1251
    // Reverse order plus a repeat make b.dat differ from its prepared form, so an unwanted
    // preparation would show in its bytes.
    QList<MeasurementRecord> bUnsorted{bRecords[1], bRecords[0], bRecords[1]};
    writeReport(QStringLiteral("b.dat"), bUnsorted);
    open();
    ASSERT_EQ(wait.shows, 1);

    // The program moving the selection prepares nothing.
    controls().reportList()->setCurrentIndex(1);
    controls().reportList()->setCurrentIndex(0);
    // Neither programmatic index change showed the wait window.
    EXPECT_EQ(wait.shows, 1);
    EXPECT_EQ(fileBytes(QStringLiteral("b.dat")), recordBytes(bUnsorted));

    userPicksNext();
    EXPECT_EQ(controls().reportList()->currentText(), QStringLiteral("b.dat"));
    EXPECT_EQ(wait.shows, 2);
    // Only the key press rewrote b.dat into its sorted form, without the repeat.
    EXPECT_EQ(fileBytes(QStringLiteral("b.dat")), recordBytes(bRecords));
    EXPECT_EQ(report.DeviceNumberText, QStringLiteral("b"));
    EXPECT_EQ(report.ReportData.size(), 2);
    // The CR LF in the comment file becomes a newline in the editor.
    EXPECT_EQ(controls().comment()->toPlainText(), QStringLiteral("Склад\nполка 3"));
    // The second line contains a blank, so CommaText quotes it while the first stays bare.
    EXPECT_EQ(CommaText(form->commentLines()), QStringLiteral("Склад,\"полка 3\""));
    // Readings before 2000 move the earliest minute but leave the latest at its starting value.
    EXPECT_EQ(pickers(), std::make_pair(at(QDate(1999, 12, 31), 23, 58), at(QDate(2000, 1, 1), 0, 0)));
}

TEST_F(ReportSelectionDialogTest, CommentShownAsLoadedOrThePlaceholder)
{
    struct Case {
        const char* name;
        std::function<void()> comment;
        QString shown;
    };
    const QString placeholder = QStringLiteral("Введите комментарий");
    // An empty comment file shows an empty editor rather than the placeholder, while a directory
    // in place of A.txt cannot be read and falls back to the placeholder.
    const Case cases[] = {
        {"no comment file", [] {}, placeholder},
        {"a comment", [this] { writeFile(QStringLiteral("A.txt"), "Hall 2\r\nshelf \"B\""); },
         QStringLiteral("Hall 2\nshelf \"B\"")},
        {"a UTF-8 comment", [this] { writeFile(QStringLiteral("A.txt"), "\xEF\xBB\xBF\xE2\x84\x96 5"); },
         QStringLiteral("№ 5")},
        {"an empty comment file", [this] { writeFile(QStringLiteral("A.txt"), {}); }, QString()},
        {"an unreadable comment", [this] { QDir(pool).mkdir(QStringLiteral("A.txt")); }, placeholder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both removals run because the previous case may have left A.txt as a directory or as a
        // file.
        QDir(path(QStringLiteral("A.txt"))).removeRecursively();
        QFile::remove(path(QStringLiteral("A.txt")));
        writeReport(QStringLiteral("A.dat"), aPrepared);
        c.comment();
        // Text put in the editor before opening must be replaced by whatever the opening loads, so
        // a missing load would leave it visible.
        controls().comment()->setPlainText(QStringLiteral("left from before"));
        open();
        EXPECT_EQ(controls().comment()->toPlainText(), c.shown);
        // Rejected so that the next case opens the dialog afresh and loads again.
        form->reject();
    }
}

TEST_F(ReportSelectionDialogTest, LeavingTheEditorSavesItsTextEvenUntouched)
{
    writeReport(QStringLiteral("A.dat"), aPrepared);
    open();
    // The dialog must be the active window before the editor can be seen to hold focus.
    ASSERT_TRUE(gui::waitActive(form.get()));
    controls().comment()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(controls().comment()->hasFocus());

    // Another window becoming active is no leaving of the editor.
    QWidget other;
    other.show();
    ASSERT_TRUE(gui::waitActive(&other));
    // Focus lost because another window became active writes no comment file.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("A.txt"))));
    ASSERT_TRUE(gui::waitActive(form.get()));
    ASSERT_TRUE(controls().comment()->hasFocus());

    // Passing through: the placeholder is written as the comment.
    controls().startDate()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(fileBytes(QStringLiteral("A.txt")), QByteArray("\xC2\xE2\xE5\xE4\xE8\xF2\xE5 "
                                                              "\xEA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE9"));

    // An edited comment: its lines separated by CR LF, read back as they were typed.
    controls().comment()->setFocus(Qt::MouseFocusReason);
    // Focus is already in the editor, so moving it away next counts as leaving.
    controls().comment()->setPlainText(QStringLiteral("Склад\nполка 3"));
    controls().cancelButton()->setFocus(Qt::MouseFocusReason);
    // Each newline of the editor is written as CR LF.
    EXPECT_EQ(fileBytes(QStringLiteral("A.txt")), QByteArray("\xD1\xEA\xEB\xE0\xE4\r\n\xEF\xEE\xEB\xEA\xE0 3"));
    // value_or(QString()) turns a failed read into an empty string, which would not match.
    EXPECT_EQ(LoadComment(path(QStringLiteral("A.txt"))).value_or(QString()), QStringLiteral("Склад\nполка 3"));
}

TEST_F(ReportSelectionDialogTest, ACommentThatCannotBeSavedIsAnError)
{
    writeReport(QStringLiteral("A.dat"), aPrepared);
    open();
    // A directory named A.txt, made after opening, makes writing the comment fail.
    ASSERT_TRUE(QDir(pool).mkdir(QStringLiteral("A.txt")));
    try {
        // Called directly, so the error reaches the test instead of a handler. FAIL is reached
        // only if the call returns normally.
        form->commentLeft();
        FAIL() << "no error";
    } catch (const ReportFileError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("A.txt"))) << e.what();
    }
}

// answers are handed to the warning questions in order, questions is how many of the two questions
// must be asked, and deletes says whether the A files go.
struct DeleteCase {
    const char* name;
    std::vector<Dialogs::Answer> answers;
    int questions;
    bool deletes;
};

// Lets gtest name a parameter by its case name in failure output instead of dumping its bytes.
void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeleteTest : public ReportSelectionDialogTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, AsksTwiceAndDeletesOnlyOnYesThenNo)
{
    twoReports();
    // The companion files A.txt and A.tmp must go with A.dat on deletion and stay otherwise.
    writeFile(QStringLiteral("A.txt"), "c");
    writeFile(QStringLiteral("A.tmp"), "t");
    open();
    // The answers are queued before the click; the fake dialogs hand them out one per warning.
    for (Dialogs::Answer a : GetParam().answers)
        dialogs.warningAnswers.push_back(a);
    // Taken after opening, so only preparations caused by the deletion are counted.
    const int showsBefore = wait.shows;

    controls().deleteButton()->click();

    const QStringList questions = dialogs.texts(FakeDialogs::Kind::Warning);
    const QStringList expectedQuestions{QStringLiteral("Удалить отчет A.dat ?"), QStringLiteral("Отменить операцию ?")};
    // The second question, whether to cancel, follows only a Yes to the first. No or Closed
    // therefore stops after one question.
    EXPECT_EQ(questions, expectedQuestions.mid(0, GetParam().questions));
    EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::Error).isEmpty());
    // Listed ignoring case, so the A files come before b.dat.
    const QStringList left = QDir(pool).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (GetParam().deletes) {
        EXPECT_EQ(left, QStringList{QStringLiteral("b.dat")});
        EXPECT_EQ(dialogs.texts(FakeDialogs::Kind::Message), QStringList{QStringLiteral("Отчет удален !")});
        // The list is read again: b.dat is now first, selected and prepared.
        EXPECT_EQ(comboItems(), QStringList{QStringLiteral("b.dat")});
        // Exactly one more preparation, for b.dat, after the list is read again.
        EXPECT_EQ(wait.shows, showsBefore + 1);
        EXPECT_EQ(report.DeviceNumberText, QStringLiteral("b"));
    } else {
        EXPECT_EQ(left, (QStringList{QStringLiteral("A.dat"), QStringLiteral("A.tmp"), QStringLiteral("A.txt"),
                                     QStringLiteral("b.dat")}));
        EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::Message).isEmpty());
        EXPECT_EQ(comboItems(), (QStringList{QStringLiteral("A.dat"), QStringLiteral("b.dat")}));
        // A refused deletion neither reads the list again nor prepares anything.
        EXPECT_EQ(wait.shows, showsBefore);
    }
}

using Answer = Dialogs::Answer;
// Only Yes followed by No deletes: No to the second question means the operation is not cancelled,
// and closing either box keeps the files.
INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteTest,
    ::testing::Values(DeleteCase{"YesThenNo", {Answer::Yes, Answer::No}, 2, true},
                      DeleteCase{"YesThenYes", {Answer::Yes, Answer::Yes}, 2, false},
                      DeleteCase{"YesThenClosed", {Answer::Yes, Answer::Closed}, 2, false},
                      DeleteCase{"No", {Answer::No}, 1, false},
                      DeleteCase{"Closed", {Answer::Closed}, 1, false}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

TEST_F(ReportSelectionDialogTest, ADeletionThatFailsNamesTheFileInsteadOfReportingSuccess)
{
    struct Case {
        const char* name;
        bool needsPermissions;  // root deletes regardless of them
        std::function<void()> obstruct;
        std::function<void()> clear;
        QStringList stuck;
        QString firstAfter;  // the report selected after the list was read again
    };
    // Without write permission on the pool directory itself, none of its entries can be removed,
    // whatever the files' own modes.
    const auto chmodPool = [this](mode_t mode) { chmod(QFile::encodeName(pool).constData(), mode); };
    // A directory named A.tmp cannot be removed as a file while A.dat and A.txt go, so b.dat comes
    // first afterwards. A read-only pool keeps A.dat and A.txt, so A.dat stays first.
    const Case cases[] = {
        {"a directory in the way of A.tmp", false,
         [this] { QDir(pool).mkdir(QStringLiteral("A.tmp")); },
         [this] { QDir(path(QStringLiteral("A.tmp"))).removeRecursively(); },
         {QStringLiteral("A.tmp")}, QStringLiteral("b.dat")},
        {"a read-only pool", true, [&] { chmodPool(0555); },
         [&] { chmodPool(0755); }, {QStringLiteral("A.dat"), QStringLiteral("A.txt")},
         QStringLiteral("A.dat")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsPermissions && geteuid() == 0)
            continue;  // skipped for root, which ignores permissions
        // Cleared so that only this case's boxes are counted.
        dialogs.shown.clear();
        twoReports();
        writeFile(QStringLiteral("A.txt"), "c");
        open();
        // The obstruction comes after opening, so A's preparation is unaffected.
        c.obstruct();
        // The one answer pair that goes on to delete.
        dialogs.warningAnswers = {Answer::Yes, Answer::No};
        controls().deleteButton()->click();
        // Permissions are restored before the checks, so the removals at the end of the case can
        // work.
        c.clear();

        EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::Message).isEmpty()) << "no success reported";
        const QStringList errors = dialogs.texts(FakeDialogs::Kind::Error);
        ASSERT_EQ(errors.size(), 1);
        // The single error lists each stuck file in quotes with native separators, and its phrase
        // occurs once per stuck file.
        for (const QString& name : c.stuck)
            EXPECT_TRUE(errors[0].contains(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path(name)))))
                << errors[0].toStdString();
        EXPECT_EQ(errors[0].count(QStringLiteral("Невозможно удалить файл")), c.stuck.size());
        EXPECT_EQ(controls().reportList()->currentText(), c.firstAfter) << "the list is read again";
        form->reject();
        // In the read-only case A.dat and A.txt survive; in the other case these removals find
        // nothing.
        QFile::remove(path(QStringLiteral("A.dat")));
        QFile::remove(path(QStringLiteral("A.txt")));
    }
}

TEST_F(ReportSelectionDialogTest, ConfirmTakesHourAndMinuteOfThePickers)
{
    writeReport(QStringLiteral("A.dat"), aPrepared);
    open();
    struct Case {
        const char* name;
        double start, end;          // shown in the pickers, seconds included
        double intervalStart, intervalEnd;
    };
    // 59.999 seconds still gives 18:59, because the minute is cut, not rounded. Before day zero,
    // 1899-12-30 00:00:05 gives 0.0, while 1899-12-29 06:00:30 gives -1.25: the 06:00 quarter day
    // sits on the same side as the negative day, not at -1 + 0.25 = -0.75.
    const Case cases[] = {
        {"seconds dropped", at(kDay, 10, 15, 42), at(kDay, 18, 59, 59.999), at(kDay, 10, 15), at(kDay, 18, 59)},
        {"start after end accepted", at(QDate(2024, 3, 6), 9, 0), at(kDay, 8, 30, 1), at(QDate(2024, 3, 6), 9, 0),
         at(kDay, 8, 30)},
        {"before day zero", at(QDate(1899, 12, 29), 6, 0, 30), at(QDate(1899, 12, 30), 0, 0, 5), -1.25, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // OK hides the dialog, so each case after the first reopens it. setPickers follows, so
        // whatever the opening puts in the pickers is overwritten.
        if (!form->isVisible())
            open();
        setPickers(c.start, c.end);
        controls().okButton()->click();
        // Confirming accepts even when the start lies after the end.
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_FALSE(form->isVisible());
        EXPECT_DOUBLE_EQ(report.IntervalStart, c.intervalStart);
        EXPECT_DOUBLE_EQ(report.IntervalEnd, c.intervalEnd);
    }
    // The time pickers show the seconds that are dropped.
    open();
    // Confirming drops these seconds, but the picker still shows them.
    controls().startTime()->setTime(QTime(10, 15, 42));
    EXPECT_TRUE(controls().startTime()->text().contains(QStringLiteral("42"))) << controls().startTime()->text().toStdString();

    // Cancel leaves the interval as it was.
    setPickers(at(kDay, 1, 1), at(kDay, 2, 2));
    // Read after the pickers were changed; cancelling must not copy the pickers into the interval.
    const double start = report.IntervalStart, end = report.IntervalEnd;
    controls().cancelButton()->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(report.IntervalStart, start);
    EXPECT_EQ(report.IntervalEnd, end);
}

TEST_F(ReportSelectionDialogTest, AnEmptyPoolPreparesNothingAndKeepsWhatWasShown)
{
    ReportState earlier;
    earlier.ReportData = aPrepared;
    earlier.DeviceNumberText = QStringLiteral("00A3");
    earlier.IntervalStart = 1.0;
    earlier.IntervalEnd = 2.0;
    // State, pickers and editor get values unlike anything an opening sets, so any change made by
    // the opening would show.
    document.replace(earlier);
    const auto shown = std::make_pair(at(kDay, 9, 1, 2), at(kDay, 17, 3, 4));
    setPickers(shown.first, shown.second);
    controls().comment()->setPlainText(QStringLiteral("earlier comment"));
    // x.txt is no .dat file and dir.dat is a directory, so neither counts as a report.
    writeFile(QStringLiteral("x.txt"), "not a report");
    QDir(pool).mkdir(QStringLiteral("dir.dat"));

    open();
    EXPECT_EQ(controls().reportList()->count(), 0);
    EXPECT_EQ(controls().fileList()->count(), 0);
    // No showing of the wait window means nothing was prepared.
    EXPECT_EQ(wait.shows, 0);
    EXPECT_EQ(controls().comment()->toPlainText(), QStringLiteral("earlier comment"));
    EXPECT_EQ(pickers(), shown);
    EXPECT_EQ(report.ReportData.size(), 3);
    EXPECT_EQ(report.DeviceNumberText, QStringLiteral("00A3"));
    EXPECT_EQ(report.IntervalStart, 1.0);
    EXPECT_EQ(report.IntervalEnd, 2.0);

    // Nothing to delete, nothing to comment.
    controls().deleteButton()->click();
    // With no report selected, leaving the editor writes no comment file; the listing below shows
    // the pool unchanged.
    form->commentLeft();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(QDir(pool).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("dir.dat"), QStringLiteral("x.txt")}));
}

TEST_F(ReportSelectionDialogTest, EditorLinesAreTheLinesAsDisplayed)
{
    writeReport(QStringLiteral("A.dat"), aPrepared);
    // Lines asked for before the dialog was ever shown are the lines it then shows.
    const QString longLine = QStringLiteral("Склад номер два, полка три, ящик с образцами").repeated(3);
    // The editor has never been laid out in a shown window here, yet commentLines must already
    // wrap as it will once shown.
    controls().comment()->setPlainText(longLine);
    const QStringList beforeShown = form->commentLines();
    open();
    // Set again after opening, so both lists come from the same text.
    controls().comment()->setPlainText(longLine);
    EXPECT_EQ(beforeShown, form->commentLines());
    // The long line does wrap, so the comparison above is not trivial.
    EXPECT_GT(beforeShown.size(), 1);
    struct Case {
        const char* name;
        QString text;
        QStringList lines;
    };
    // An empty editor gives no lines, while a single newline gives one empty line: only one
    // trailing empty line is dropped.
    const Case cases[] = {
        {"empty editor", QString(), {}},
        {"one empty line", QStringLiteral("\n"), {QString()}},
        {"two lines", QStringLiteral("Склад\nполка 3"), {QStringLiteral("Склад"), QStringLiteral("полка 3")}},
        {"empty last line dropped", QStringLiteral("a\n"), {QStringLiteral("a")}},
        {"only the last empty line dropped", QStringLiteral("a\n\n"), {QStringLiteral("a"), QString()}},
        {"empty line inside kept", QStringLiteral("a\n\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"placeholder fits one line", QStringLiteral("Введите комментарий"), {QStringLiteral("Введите комментарий")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controls().comment()->setPlainText(c.text);
        EXPECT_EQ(form->commentLines(), c.lines);
    }
    // The placeholder contains a blank, so CommaText quotes it.
    EXPECT_EQ(CommaText(form->commentLines()), QStringLiteral("\"Введите комментарий\""));

    // Long lines wrap in the editor's width, at blanks or, for one long word, anywhere.
    const QString words = QStringLiteral("Склад номер два, полка три, ящик с образцами").repeated(2);
    const QString word = QString(120, QLatin1Char('x'));
    // Text wraps within the viewport, not the whole widget, so that width is the limit.
    const int width = controls().comment()->viewport()->width();
    const QFontMetrics metrics(controls().comment()->font());
    for (const QString& text : {words, word}) {
        controls().comment()->setPlainText(text + QStringLiteral("\nend"));
        const QStringList lines = form->commentLines();
        ASSERT_GT(lines.size(), 2) << text.toStdString();
        EXPECT_EQ(lines.back(), QStringLiteral("end"));
        // Joining the wrapped parts gives back the text exactly, so blanks at a break stay on the
        // line end. That is why each line is trimmed before its width is measured.
        EXPECT_EQ(lines.mid(0, lines.size() - 1).join(QString()), text) << "nothing lost or added at the breaks";
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), width) << line.toStdString();
    }
}

TEST_F(ReportSelectionDialogTest, APreparationThatFailsIsAnErrorWithTheWaitWindowHidden)
{
    twoReports();
    open();
    // b.dat turns into something that cannot be opened as a file after it was listed.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("b.dat"))));
    // A directory under the listed name makes opening it as a report file fail.
    ASSERT_TRUE(QDir(pool).mkdir(QStringLiteral("b.dat")));
    controls().reportList()->setCurrentIndex(1);
    // Called directly, so the ReportFileError propagates to the test; the wait window is hidden
    // even on this path.
    EXPECT_THROW(form->reportChosen(), ReportFileError);
    EXPECT_FALSE(wait.window.isVisible());

    // Chosen by the user, the error ends the handler in the standard error box.
    controls().reportList()->setCurrentIndex(0);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The key press goes through the user-choice handler, which catches the error instead of
    // letting it out.
    QApplication::sendEvent(controls().reportList(), &press);
    const QStringList errors = dialogs.texts(FakeDialogs::Kind::StandardError);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("b.dat"))) << errors[0].toStdString();
    EXPECT_FALSE(wait.window.isVisible());
    // The error leaves the dialog open for another choice.
    EXPECT_TRUE(form->isVisible()) << "the dialog stays open";
}

// A damaged report (a partial record at its end, a time stamp that is no date) is cleaned only
// when the user agrees: the question says what would be dropped, and any other answer keeps
// the file byte for byte while the dialog goes on with its records as they are.
TEST_F(ReportSelectionDialogTest, ADamagedReportIsCleanedOnlyWhenTheUserAgrees)
{
    // Two valid records, out of order.
    const QList<MeasurementRecord> valid{{at(kDay, 11, 30), 4100, 2100}, {at(kDay, 11, 0), 4525, 2150}};
    // A NaN time stamp sits between the two good records, followed by five bytes that do not make
    // a whole twelve-byte record.
    const QByteArray damaged = recordBytes({valid[0], {std::nan(""), 1, 1}, valid[1]}) + "torn!";
    // No and Closed are the two refusals and Yes the agreement. Each pass writes the damaged file
    // again and reopens the dialog.
    for (const Dialogs::Answer answer : {Dialogs::Answer::No, Dialogs::Answer::Closed, Dialogs::Answer::Yes}) {
        writeFile(QStringLiteral("A.dat"), damaged);
        dialogs.shown.clear();
        dialogs.warningAnswers = {answer};
        open();
        const QStringList asked = dialogs.texts(FakeDialogs::Kind::Warning);
        ASSERT_EQ(asked.size(), 1);
        // The question counts the 5 stray bytes and the 1 record with an impossible time.
        EXPECT_EQ(asked[0], QStringLiteral("Файл отчета \"A.dat\" поврежден: неполная запись в конце файла (байт: 5); записи с "
                                           "невозможным временем, не с 1900 по 9999 год (записей: 1). При упорядочивании "
                                           "отчета это будет удалено из файла. Удалить ?"));
        EXPECT_FALSE(wait.window.isVisible());
        EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::StandardError).isEmpty());
        if (answer == Dialogs::Answer::Yes) {
            // On Yes the file holds only the two valid records, sorted.
            EXPECT_EQ(fileBytes(QStringLiteral("A.dat")), recordBytes({valid[1], valid[0]}));
            EXPECT_EQ(report.ReportData.size(), 2);
        } else {
            EXPECT_EQ(fileBytes(QStringLiteral("A.dat")), damaged) << "kept as it is";
            EXPECT_EQ(report.ReportData.size(), 3) << "the records as the file holds them";
        }
        // The end is 11:30 in every case, since the NaN record moves neither end. The start stays
        // at 2020-01-01, since no record is earlier.
        EXPECT_EQ(pickers(), std::make_pair(at(QDate(2020, 1, 1), 0, 0), at(kDay, 11, 30)));
        // Rejected so the next pass reopens the dialog and prepares again.
        form->reject();
    }
}

// A link (or anything but a regular file) where a report should be is refused with its reason
// in the standard error box, and the file it points to is neither read nor rewritten.
TEST_F(ReportSelectionDialogTest, ALinkInThePoolIsRefusedAndNotFollowed)
{
    QTemporaryDir outside;
    const QString theirs = QDir(outside.path()).filePath(QStringLiteral("theirs.txt"));
    // Its bytes are checked afterwards, so any write through the link would show.
    WriteFileBytes(theirs, "forty bytes of another account's file.\r\n");
    // The link takes the name of a report and points outside the pool.
    ASSERT_EQ(::symlink(QFile::encodeName(theirs).constData(), QFile::encodeName(path(QStringLiteral("A.dat"))).constData()), 0);
    writeReport(QStringLiteral("b.dat"), bRecords);
    open();
    const QStringList errors = dialogs.texts(FakeDialogs::Kind::StandardError);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("A.dat")) && errors[0].contains(QStringLiteral("is a symbolic link")))
        << errors[0].toStdString();
    EXPECT_TRUE(dialogs.texts(FakeDialogs::Kind::Warning).isEmpty()) << "nothing is asked about a file that is not read";
    EXPECT_EQ(FileBytes(theirs), "forty bytes of another account's file.\r\n");
    // The link itself is left in place.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("A.dat"))).isSymLink());
    EXPECT_FALSE(wait.window.isVisible());

    // After the refusal, the other report can still be chosen and prepared.
    userPicksNext();
    EXPECT_EQ(report.DeviceNumberText, QStringLiteral("b"));
    EXPECT_EQ(report.ReportData.size(), 2);
}

TEST_F(ReportSelectionDialogTest, DialogAtDesignSize)
{
    twoReports();
    // A two-line comment, loaded into the editor on opening.
    writeFile(QStringLiteral("A.txt"), "\xD1\xEA\xEB\xE0\xE4 1\r\n\xEF\xEE\xEB\xEA\xE0 3");
    open();
    EXPECT_EQ(form->size(), QSize(352, 334));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Выбор параметров отчета"));
    // The editor shows its vertical scroll bar with this two-line comment.
    EXPECT_EQ(controls().comment()->verticalScrollBar()->isVisible(), true);
    EXPECT_EQ(controls().deleteButton()->toolTip(), QStringLiteral("Удалить"));
    EXPECT_FALSE(controls().deleteButton()->icon().isNull());

    // Every control lies inside its parent and no two siblings overlap.
    for (QWidget* parent : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(controls().reportGroup()),
                            static_cast<QWidget*>(controls().intervalGroup())}) {
        // Only visible widget children are checked; hidden ones may share a place with others.
        QList<QWidget*> children;
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible())
                children << w;
        for (QWidget* w : children) {
            EXPECT_TRUE(parent->rect().contains(w->geometry())) << w->objectName().toStdString();
            if (auto* label = qobject_cast<QLabel*>(w)) {
                // A label at least as wide as its size hint cuts no text.
                EXPECT_GE(label->width(), label->sizeHint().width()) << "clipped: " << label->text().toStdString();
            }
            for (QWidget* other : children) {
                if (other != w) {
                    EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                        << w->objectName().toStdString() << " / " << other->objectName().toStdString();
                }
            }
        }
    }
    // Over its owner the dialog opens centred.
    QWidget owner;
    owner.setGeometry(120, 90, 900, 640);
    owner.show();
    ASSERT_TRUE(gui::waitExposed(&owner));
    // A second dialog, owned by another window, over the same pool and document.
    ReportSelectionDialog owned(dialogs, document, &wait, pool, &owner);
    owned.show();
    ASSERT_TRUE(gui::waitExposed(&owned));
    // Centres may differ by up to 2 pixels in Manhattan distance, to allow for rounding.
    EXPECT_LE((owned.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
    owned.reject();

    // The picture must match the dialog's size and not be blank.
    const QImage picture = Screenshot(*form, QStringLiteral("repsel_form.png"));
    EXPECT_EQ(picture.size(), form->size());
    EXPECT_TRUE(ShowsSomething(picture));
}

class RepselWiring : public MainWindowFixture {
protected:
    // The program's dialog also makes the pool the current directory, so the working directory is
    // restored for the next test.
    void TearDown() override { QDir::setCurrent(startDirectory); }
    const QString startDirectory = QDir::currentPath();
};

TEST_F(RepselWiring, TheProgramsDialogPreparesIntoTheMainWindowsReport)
{
    start();
    MainWindow& main = form();
    // The dialog as the program creates it, owned by the main window.
    ReportSelectionDialog& dialog = windows->reportSelectionDialog();
    EXPECT_EQ(dialog.parentWidget(), &main);
    EXPECT_EQ(dialog.poolDirectory(), main.poolDirectory());

    // Written in reverse order; the 08:00 record must come first after preparation.
    const QList<MeasurementRecord> records{{at(kDay, 9, 5, 10), 4500, 2100}, {at(kDay, 8, 0), 4400, 2000}};
    QFile file(QDir(main.poolDirectory()).filePath(QStringLiteral("hall.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Twelve bytes per record, as a pool file holds them.
    file.write(reinterpret_cast<const char*>(records.constData()), records.size() * 12);
    file.close();

    dialog.show();
    ASSERT_TRUE(gui::waitExposed(&dialog));
    EXPECT_EQ(dialog.selectedReport(), QStringLiteral("hall.dat"));
    EXPECT_EQ(main.document().state().DeviceNumberText, QStringLiteral("hall"));
    EXPECT_EQ(main.document().state().ReportData.size(), 2);
    EXPECT_EQ(double(main.document().state().ReportData[0].dt), double(records[1].dt)) << "sorted";
    // The last record, at 09:05:10, sets the end to 09:05 with its seconds dropped.
    EXPECT_EQ(main.document().state().IntervalEnd, at(kDay, 9, 5));
    // The program's own wait window is hidden again after the preparation.
    EXPECT_FALSE(windows->waitWindow().isVisible());
    dialog.reject();
}

}  // namespace
