#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// One line of the debug log without its line end: short date, " - ", time, " ### ", text.
QString debugLogLine(const QDateTime &now, const QString &text, const QLocale &locale = QLocale());

// Appends lines to the debug-log file, opening and closing it for every line so that the log
// is complete on disk even when the program is killed. Write failures lose that line only.
class DebugLog
{
public:
    explicit DebugLog(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    void append(const QString &text) const;
    // Deletes an old log; a missing file is not an error.
    void remove() const;

private:
    QString m_path;
};
