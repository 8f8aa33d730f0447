#include "logging/report_comment.h"

#include "logging/cp1251.h"
#include "logging/report_file_error.h"
#include "logging/report_pool.h"

#include "platform/error_text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes of a comment file (at most `limit`), read without following a link: a link or
// anything that is no regular file holds no comment of the pool's.
std::optional<QByteArray> readCommentFile(const QString& filePath, qint64 limit = -1)
{
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            QByteArray read = limit < 0 ? file.readAll() : file.read(limit);
            if (file.error() == QFile::NoError)
                bytes = std::move(read);
        }
    }
    ::close(fd);
    return bytes;
}

// The process's file-creation mask, read without changing it (umask() would change it for
// every thread meanwhile).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
    return 022;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeBom("\xFF\xFE", 2);
const QByteArray kUtf16BeBom("\xFE\xFF", 2);

CommentEncoding encodingOf(const QByteArray& head)
{
    if (head.startsWith(kUtf8Bom))
        return CommentEncoding::Utf8Bom;
    if (head.startsWith(kUtf16LeBom))
        return CommentEncoding::Utf16LeBom;
    if (head.startsWith(kUtf16BeBom))
        return CommentEncoding::Utf16BeBom;
    return CommentEncoding::Windows1251;
}

QByteArray encodeWith(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}
}  // namespace

const QString& CommentPlaceholder()
{
    static const QString text = QStringLiteral("Введите комментарий");
    return text;
}

QStringList CommentLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = normalised.split(QLatin1Char('\n'));
    if (lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString CommentFilePath(const QString& poolDir, const QString& reportFileName)
{
    return ReportFilePath(poolDir, ChangeFileExt(reportFileName, QStringLiteral(".txt")));
}

CommentEncoding CommentFileEncoding(const QString& filePath)
{
    const std::optional<QByteArray> head = readCommentFile(filePath, 3);
    return head ? encodingOf(*head) : CommentEncoding::Windows1251;
}

QString DecodeComment(const QByteArray& bytes)
{
    QString text;
    switch (encodingOf(bytes)) {
    case CommentEncoding::Utf8Bom:
        text = QStringDecoder(QStringConverter::Utf8).decode(bytes.mid(3));
        break;
    case CommentEncoding::Utf16LeBom:
        text = QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
        break;
    case CommentEncoding::Utf16BeBom:
        text = QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
        break;
    case CommentEncoding::Windows1251:
        text = DecodeWindows1251(bytes);
        break;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QByteArray EncodeComment(const QString& text, CommentEncoding encoding)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    switch (encoding) {
    case CommentEncoding::Windows1251:
        if (const auto bytes = EncodeWindows1251(lines))
            return *bytes;
        // The code page has no place for some character: keep them all rather than lose one.
        return encodeWith(QStringConverter::Utf8, lines);
    case CommentEncoding::Utf8Bom:
        return encodeWith(QStringConverter::Utf8, lines);
    case CommentEncoding::Utf16LeBom:
        return encodeWith(QStringConverter::Utf16LE, lines);
    case CommentEncoding::Utf16BeBom:
        return encodeWith(QStringConverter::Utf16BE, lines);
    }
    return {};
}

std::optional<QString> LoadComment(const QString& filePath)
{
    const std::optional<QByteArray> bytes = readCommentFile(filePath);
    if (!bytes)
        return std::nullopt;
    return DecodeComment(*bytes);
}

void SaveComment(const QString& filePath, const QString& text)
{
    const QString path = QFileInfo(filePath).absoluteFilePath();
    const QByteArray name = QFile::encodeName(path);
    // A comment is a regular file of the pool: never written through a link (which could put
    // it, or a file of someone else's, outside the pool), never into a FIFO or a device.
    struct stat there {};
    const bool exists = ::lstat(name.constData(), &there) == 0;
    if (exists && !S_ISREG(there.st_mode))
        throw ReportFileError::notRegularFile(path, S_ISLNK(there.st_mode));
    if (exists && ::access(name.constData(), W_OK) != 0)  // replaced whole, but never a read-only one
        throw ReportFileError::cannotCreate(path, SystemErrorText(EACCES));
    const QByteArray bytes = EncodeComment(text, CommentFileEncoding(filePath));

    // The text goes to a file beside it that then takes the comment's name: the rename replaces
    // the name itself, whatever was put there meanwhile, and a crash leaves the old comment whole.
    QByteArray temporary = TemporaryPatternBeside(path);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        throw ReportFileError::cannotCreate(path, SystemErrorText(errno));
    const auto fail = [&](int why) {
        ::close(fd);
        ::unlink(temporary.constData());
        return ReportFileError::cannotCreate(path, SystemErrorText(why));
    };
    // The permissions of the file it replaces, or those of any new file.
    const mode_t mode = exists ? (there.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd, mode) != 0)
        throw fail(errno);
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw fail(n < 0 ? errno : ENOSPC);
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0)
        throw fail(errno);
    if (::close(fd) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        throw ReportFileError::cannotCreate(path, SystemErrorText(why));
    }
    if (::rename(temporary.constData(), name.constData()) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        throw ReportFileError::cannotCreate(path, SystemErrorText(why));
    }
}
