/*
 * Saves and loads the cached bouquet list as pairs of text lines. Writing goes through Writer:
 * open creates the folder and starts a QSaveFile, add appends each entry's two encoded lines, and
 * commit puts the file in place. Reading loads the whole file at once, and decode splits it back
 * into name and reference pairs.
 */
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
    // A missing folder is created first; if it cannot be made, the failure shows up as open
    // returning false.
    QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
    return m_file.open(QIODevice::WriteOnly);
}

namespace {
QByteArray line(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // CR LF is added only after the replacements, so each value fills exactly one line.
    return (value + QStringLiteral("\r\n")).toUtf8();
}
} // namespace

QByteArray encode(const ListEntry &entry)
{
    return line(entry.name) + line(entry.reference);
}

void Writer::add(const ListEntry &entry)
{
    m_file.write(encode(entry));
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
    result.entries = decode(file.readAll());
    return result;
}

QStringList decodeLines(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    // split leaves an empty last piece after a final line feed, and one empty piece for empty
    // text. Example: "a\r\nb\r\n" gives two lines and empty bytes give none, while "a\r\nb" keeps
    // "b".
    if (text.endsWith(QLatin1Char('\n')) || text.isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

QList<ListEntry> decode(const QByteArray &bytes)
{
    const QStringList lines = decodeLines(bytes);
    QList<ListEntry> entries;
    entries.reserve(lines.size() / 2);
    // Example: stopping while i + 1 < size drops an unpaired last line, so five lines give two
    // entries.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        entries.append({lines.at(i), lines.at(i + 1)});
    return entries;
}

} // namespace BouquetCache
