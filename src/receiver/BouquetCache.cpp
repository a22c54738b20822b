#include "receiver/BouquetCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace BouquetCache {

QString fileName(const QString &firmware)
{
    return firmware == QLatin1String("Enigma1") ? QStringLiteral("db_ch_e1.lst")
                                                : QStringLiteral("db_ch_e2.lst");
}

Writer::Writer(const QString &path) : m_file(path) {}

bool Writer::open()
{
    QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
    return m_file.open(QIODevice::WriteOnly);
}

void Writer::writeLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_file.write((value + QStringLiteral("\r\n")).toUtf8());
}

void Writer::add(const ListEntry &entry)
{
    writeLine(entry.name);
    writeLine(entry.reference);
}

bool Writer::commit()
{
    return m_file.commit();
}

ReadResult read(const QString &path)
{
    ReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    result.opened = true;
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')) || text.isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        result.entries.append({lines.at(i), lines.at(i + 1)});
    return result;
}

} // namespace BouquetCache
