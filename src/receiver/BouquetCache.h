#pragma once

#include "receiver/ListEntry.h"

#include <QSaveFile>
#include <QString>

// The bouquet list kept between runs: one file per firmware type, UTF-8 text, one value a line
// ended by CR LF, the lines in pairs (name, then reference), no header.
namespace BouquetCache {

// "db_ch_e1.lst" for the firmware text "Enigma1", "db_ch_e2.lst" for anything else.
QString fileName(const QString &firmware);

// Writes a new file next to the old one and puts it in the old one's place only when it is
// complete, so a failed write never loses the list saved before.
class Writer
{
public:
    explicit Writer(const QString &path);
    bool open();
    // A line break inside a value would split the pair; it is written as a blank.
    void add(const ListEntry &entry);
    bool commit();
    QString errorString() const { return m_file.errorString(); }

private:
    QSaveFile m_file;
};

// The lines of such a file, line ends removed (a last line without its end included).
QStringList decodeLines(const QByteArray &bytes);

// One bouquet as its two lines of the file.
QByteArray encode(const ListEntry &entry);

// The bouquets that the bytes of a file hold (see read()).
QList<ListEntry> decode(const QByteArray &bytes);

struct ReadResult
{
    bool opened = false;
    QList<ListEntry> entries;
};

// The pairs of the file in order; every pair of lines is one bouquet, empty lines included.
// A last name without its reference line is dropped. Bytes that are not UTF-8 read as U+FFFD.
ReadResult read(const QString &path);

} // namespace BouquetCache
