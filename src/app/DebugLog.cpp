/*
 * Writes the debug log one line at a time. Each append creates the log's folder if needed, opens
 * the file for appending, writes one formatted line ending in CR LF, and closes the file again, so
 * nothing stays open between calls. remove deletes the file.
 */
#include "app/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

QString debugLogLine(const QDateTime &now, const QString &text, const QLocale &locale)
{
    // The date follows the locale's short format, while the time is always 24-hour with seconds,
    // so a line looks like "<short date> - 14:05:09 ### text".
    return locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" - ")
           + now.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" ### ") + text;
}

void DebugLog::append(const QString &text) const
{
    // If the folder cannot be made, the open below fails and the line is dropped without notice.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Created owner-only: the log names receivers, users and channels.
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray line = (debugLogLine(QDateTime::currentDateTime(), text) + QStringLiteral("\r\n")).toUtf8();
    qsizetype written = 0;
    // write may take fewer bytes than offered, so the rest is written in further calls. An error
    // or a zero result stops the loop, which can leave part of a line in the file.
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + written, size_t(line.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fd);
}

void DebugLog::remove() const
{
    QFile::remove(m_path);
}
