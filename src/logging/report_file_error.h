// The error a report-pool operation raises when a file step fails; its text is what the
// standard error box shows.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class ReportFileError : public std::exception {
public:
    // What kind of failure: most are a step that failed (the system's reason in the text); a
    // path that names no regular file (a symbolic link, dangling or not, a directory, a FIFO,
    // a device) is refused before anything is read or written, and a command line says so as
    // wrong usage.
    enum class Kind { Failed, NotRegularFile };

    explicit ReportFileError(QString text, Kind kind = Kind::Failed)
        : text_(std::move(text)), utf8_(text_.toUtf8()), kind_(kind)
    {
    }

    const QString& text() const { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    Kind kind() const { return kind_; }

    // "Cannot open file "<path>". <reason>"
    static ReportFileError cannotOpen(const QString& path, const QString& reason);
    // "Cannot create file "<path>". <reason>"
    static ReportFileError cannotCreate(const QString& path, const QString& reason);
    // ""<path>" is a symbolic link: ..." or ""<path>" is not a regular file: ...", as the lock
    // found it (ReportLock::notRegular()); Kind::NotRegularFile.
    static ReportFileError notRegularFile(const QString& path, bool symbolicLink);

private:
    QString text_;
    QByteArray utf8_;
    Kind kind_ = Kind::Failed;
};
