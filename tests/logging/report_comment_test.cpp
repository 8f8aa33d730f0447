// Comment files: Windows-1251 without a mark, UTF-8 / UTF-16 kept when the file has their
// mark, and no character lost when the code page cannot hold it.
#include "logging/cp1251.h"
#include "logging/report_comment.h"
#include "logging/report_file_error.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both helpers only pass the call through to the shared file-byte support functions.
QByteArray fileBytes(const QString& path)
{
    return FileBytes(path);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    WriteFileBytes(path, bytes);
}

TEST(Windows1251, EveryByteRoundTrips)
{
    // Every byte value decodes to one character and encodes back to the same byte; a character
    // outside the code page makes EncodeWindows1251 return no value.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = DecodeWindows1251(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0xC0], QChar(0x0410));  // А
    EXPECT_EQ(text[0xFF], QChar(0x044F));  // я
    EXPECT_EQ(text[0xA8], QChar(0x0401));  // Ё
    EXPECT_EQ(text[0xB9], QChar(0x2116));  // №
    EXPECT_EQ(text[0x88], QChar(0x20AC));  // €
    EXPECT_EQ(EncodeWindows1251(text), all);
    EXPECT_EQ(EncodeWindows1251(QStringLiteral("Склад 1")), QByteArray("\xD1\xEA\xEB\xE0\xE4 1"));
    EXPECT_FALSE(EncodeWindows1251(QStringLiteral("日本")).has_value());
    EXPECT_FALSE(EncodeWindows1251(QStringLiteral("Zürich")).has_value());  // ü has no place in 1251
}

TEST(CommentFile, EncodingFollowsTheMarkOrTheCodePage)
{
    QTemporaryDir dir;
    // The comment file sits beside the report under the same name with the extension changed to
    // .txt.
    const QString path = CommentFilePath(dir.path(), QStringLiteral("hall.dat"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("hall.txt"));

    struct Case {
        const char* name;
        QByteArray existing;  // empty: no file yet
        QString text;
        QByteArray written;
    };
    const QString russian = QStringLiteral("Склад\nполка 3");
    const Case cases[] = {
        {"new file, Russian", {}, russian, QByteArray("\xD1\xEA\xEB\xE0\xE4\r\n\xEF\xEE\xEB\xEA\xE0 3")},
        {"1251 file", QByteArray("old"), QStringLiteral("a\r\nb"), QByteArray("a\r\nb")},
        {"UTF-8 file", QByteArray("\xEF\xBB\xBFold"), QStringLiteral("я"), QByteArray("\xEF\xBB\xBF\xD1\x8F")},
        {"UTF-16LE file", QByteArray("\xFF\xFEo\0", 4), QStringLiteral("я\nb"),
         QByteArray("\xFF\xFE\x4F\x04\r\0\n\0b\0", 10)},
        {"UTF-16BE file", QByteArray("\xFE\xFF\0o", 4), QStringLiteral("я"), QByteArray("\xFE\xFF\x04\x4F", 4)},
        {"not in 1251", {}, QStringLiteral("Zürich"), QByteArray("\xEF\xBB\xBFZ\xC3\xBCrich")},
    };
    for (const Case& c : cases) {
        // Each case starts from no file, and only a non-empty existing value writes one first, so
        // one case's encoding cannot leak into the next.
        QFile::remove(path);
        if (!c.existing.isEmpty())
            writeFile(path, c.existing);
        SaveComment(path, c.text);
        EXPECT_EQ(fileBytes(path), c.written) << c.name;
        // Whatever the encoding, loading gives the text back with "\n" between the lines.
        QString expected = c.text;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(LoadComment(path), expected) << c.name;
    }
}

TEST(CommentFile, AbsentEmptyAndPlaceholder)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("x.txt"));
    // An absent file loads as no value, while an empty file loads as an empty string, so a caller
    // can tell the two apart.
    EXPECT_FALSE(LoadComment(path).has_value());
    writeFile(path, {});
    EXPECT_EQ(LoadComment(path), QString());
    SaveComment(path, QStringLiteral("Введите комментарий"));
    EXPECT_EQ(LoadComment(path), QStringLiteral("Введите комментарий"));
    // The placeholder's 19 characters take one 1251 byte each.
    EXPECT_EQ(fileBytes(path).size(), 19) << "one byte a character, no line break after the last line";
    // A comment file that cannot be written raises the create error.
    EXPECT_THROW(SaveComment(QDir(dir.path()).filePath(QStringLiteral("no/such/x.txt")), QStringLiteral("a")),
                 ReportFileError);
}

TEST(CommentFile, NeverReadOrWrittenThroughALinkOrIntoAnythingButAFile)
{
    // Another account of a shared pool puts a link (or a FIFO) where a comment goes: the
    // comment is refused, the file the link points at stays as it was, nothing is created
    // outside the pool, and a link is no comment to read.
    QTemporaryDir outside, pool;
    const QString target = QDir(outside.path()).filePath(QStringLiteral("secret.txt"));
    writeFile(target, QByteArray("keep me"));
    ::chmod(QFile::encodeName(target).constData(), 0600);
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
        bool symbolicLink;
    };
    // The three links must name "symbolic link" in the error; the FIFO and the directory are
    // refused with the same kind but without that wording.
    const Case cases[] = {
        {"a link to a file outside", [&](const QString& p) { QFile::link(target, p); }, true},
        {"a dangling link", [&](const QString& p) { QFile::link(QDir(outside.path()).filePath("new.txt"), p); }, true},
        {"a link to the pool", [&](const QString& p) { QFile::link(pool.path(), p); }, true},
        {"a FIFO", [&](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); }, false},
        {"a directory", [&](const QString& p) { QDir().mkdir(p); }, false},
    };
    for (const Case& c : cases) {
        const QString path = QDir(pool.path()).filePath(QStringLiteral("%1.txt").arg(c.what));
        c.make(path);
        try {
            SaveComment(path, QStringLiteral("overwritten"));
            ADD_FAILURE() << c.what << ": written";
        } catch (const ReportFileError& e) {
            EXPECT_EQ(e.kind(), ReportFileError::Kind::NotRegularFile) << c.what << ": " << e.what();
            EXPECT_EQ(e.text().contains(QStringLiteral("symbolic link")), c.symbolicLink) << c.what << ": " << e.what();
        }
        // A refused path also loads as no comment, and encoding detection falls back to
        // Windows-1251 without reading through the link.
        EXPECT_FALSE(LoadComment(path).has_value()) << c.what;
        EXPECT_EQ(CommentFileEncoding(path), CommentEncoding::Windows1251) << c.what;
    }
    EXPECT_EQ(fileBytes(target), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(QDir(outside.path()).filePath("new.txt")));
    // A temporary file left by any refused save would add an entry to the pool's listing and
    // change this count.
    EXPECT_EQ(QDir(pool.path()).entryList(QDir::Hidden | QDir::Files | QDir::System | QDir::NoDotAndDotDot).size(), 3)
        << "no temporary file is left behind";
}

TEST(CommentFile, ARewriteKeepsThePermissionsAndANewFileTakesTheUmask)
{
    QTemporaryDir dir;
    const QString kept = QDir(dir.path()).filePath(QStringLiteral("kept.txt"));
    writeFile(kept, QByteArray("old"));
    ::chmod(QFile::encodeName(kept).constData(), 0640);
    // Rewriting an existing file keeps its 0640 mode instead of taking new defaults.
    SaveComment(kept, QStringLiteral("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(fileBytes(kept), QByteArray("new"));

    // The umask 027 clears group write and all bits for others, so the new file comes out 0640;
    // the old umask is restored right after so later tests are not affected.
    const mode_t before = ::umask(027);
    const QString fresh = QDir(dir.path()).filePath(QStringLiteral("fresh.txt"));
    SaveComment(fresh, QStringLiteral("a"));
    ::umask(before);
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A comment the user may not write is not replaced.
    if (::geteuid() != 0) {
        ::chmod(QFile::encodeName(kept).constData(), 0440);
        // With the file at 0440 the save throws and the earlier content stays; the check is
        // skipped for root, which could write the file anyway.
        EXPECT_THROW(SaveComment(kept, QStringLiteral("x")), ReportFileError);
        EXPECT_EQ(fileBytes(kept), QByteArray("new"));
    }
}

}  // namespace
