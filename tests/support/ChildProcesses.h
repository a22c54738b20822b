#pragma once

// The processes whose parent is this one, read from /proc. With PR_SET_CHILD_SUBREAPER set,
// that includes whatever anything started here left running after its own parent ended
// (double-forked daemons, detached players).

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

struct ChildProcess
{
    qint64 pid = 0;
    QString name;
    char state = '?'; // 'Z': ended, not yet collected

    QString describe() const
    {
        return QStringLiteral("%1 %2 (%3)").arg(pid).arg(name).arg(QLatin1Char(state));
    }
};

inline QList<ChildProcess> childProcesses()
{
    QList<ChildProcess> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "PID (NAME) STATE PPID ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (open < 0 || rest.size() < 2 || rest.at(1).toLongLong() != ::getpid())
            continue;
        children.append({pid, QString::fromUtf8(line.mid(open + 1, close - open - 1)),
                         rest.at(0).isEmpty() ? '?' : rest.at(0).at(0)});
    }
    return children;
}
