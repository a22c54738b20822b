// The bouquet cache file: its format, reading it back, and replacing it only when complete.
#include "receiver/BouquetCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Reads the whole file; when it cannot be opened, it returns the marker "(missing)" rather than
// empty bytes, so a test that expects an empty file fails if the file is absent.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}
// Writes the bytes as given, with no line-end handling, to set up an older cache or a hand-made
// input for the reader.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestBouquetCache : public QObject
{
    Q_OBJECT

private slots:
    // Only the exact spelling "Enigma1" selects the Enigma1 file name. The placeholder "Choose",
    // an empty string and a lower-case "enigma1" all fall back to the Enigma2 name.
    void fileNamePerFirmware_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Enigma1") << "Enigma1"
                                 << "db_ch_e1.lst";
        QTest::newRow("Enigma2") << "Enigma2"
                                 << "db_ch_e2.lst";
        QTest::newRow("not chosen") << "Choose"
                                    << "db_ch_e2.lst";
        QTest::newRow("empty") << ""
                               << "db_ch_e2.lst";
        QTest::newRow("other letter case") << "enigma1"
                                           << "db_ch_e2.lst";
    }
    void fileNamePerFirmware()
    {
        QFETCH(QString, firmware);
        QFETCH(QString, expected);
        QCOMPARE(BouquetCache::fileName(firmware), expected);
    }

    // The target folder "new/folder" does not exist yet, so the writer must create the missing
    // folders. Each entry becomes a name line and then a reference line, each ended by CRLF and
    // written as UTF-8 (Ö is C3 96). An empty entry gives two empty lines, and reading the file
    // back returns it as an empty pair.
    void writesPairsOfLinesAndReadsThemBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new/folder/db_ch_e2.lst"));
        const QList<ListEntry> bouquets = {
            {QStringLiteral("Favourites (TV)"),
             QStringLiteral("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER "
                            "BY bouquet")},
            {QStringLiteral("\u00d6sterreich & S\u00fcd"),
             QStringLiteral(
                 "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.at.tv\" ORDER BY bouquet")},
            {QString(), QString()},
        };
        // The calls run in a fixed order: open, then add once per entry, then commit; the file at
        // the path is replaced only by commit.
        BouquetCache::Writer writer(path);
        QVERIFY(writer.open());
        for (const ListEntry &entry : bouquets)
            writer.add(entry);
        QVERIFY(writer.commit());

        QCOMPARE(
            contents(path),
            QByteArray(
                "Favourites (TV)\r\n1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" "
                "ORDER BY bouquet\r\n"
                "\xc3\x96sterreich & S\xc3\xbc"
                "d\r\n1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.at.tv\" ORDER BY bouquet\r\n"
                "\r\n\r\n"));
        const BouquetCache::ReadResult read = BouquetCache::read(path);
        QVERIFY(read.opened);
        QCOMPARE(read.entries, bouquets);
    }

    // Committing with nothing added replaces the old two-line file with a zero-byte file, and
    // reading that file gives no entries.
    void noBouquetsGiveAnEmptyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("db_ch_e1.lst"));
        writeRaw(path, "old\r\nlist\r\n");
        BouquetCache::Writer writer(path);
        QVERIFY(writer.open());
        QVERIFY(writer.commit());
        QCOMPARE(contents(path), QByteArray());
        QVERIFY(BouquetCache::read(path).entries.isEmpty());
    }

    // Each CR and each LF inside a value becomes one space, so an entry still takes exactly two
    // lines. "two\r\nlines" becomes "two  lines" with two spaces, and "ref\n" becomes "ref ", so
    // the entry "B" after them is still read as a pair.
    void lineBreakInAValueKeepsThePairs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("db_ch_e2.lst"));
        BouquetCache::Writer writer(path);
        QVERIFY(writer.open());
        writer.add({QStringLiteral("two\r\nlines"), QStringLiteral("ref\n")});
        writer.add({QStringLiteral("B"), QStringLiteral("b")});
        QVERIFY(writer.commit());
        const QList<ListEntry> expected = {{QStringLiteral("two  lines"), QStringLiteral("ref ")},
                                           {QStringLiteral("B"), QStringLiteral("b")}};
        QCOMPARE(BouquetCache::read(path).entries, expected);
    }

    // Until the new list is complete, the old file stays as it was.
    void unfinishedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("db_ch_e2.lst"));
        writeRaw(path, "Old\r\nold-ref\r\n");
        {
            BouquetCache::Writer writer(path);
            QVERIFY(writer.open());
            writer.add({QStringLiteral("New"), QStringLiteral("new-ref")});
            // While the writer is open and holds an entry, the target file still holds the old
            // bytes.
            QCOMPARE(contents(path), QByteArray("Old\r\nold-ref\r\n"));
        } // abandoned without commit
        QCOMPARE(contents(path), QByteArray("Old\r\nold-ref\r\n"));
        // Destroying the writer without commit leaves only the cache file in the folder, so no
        // half-written file stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("db_ch_e2.lst")});
    }

    void writeIntoAFolderThatCannotExist()
    {
        QTemporaryDir dir;
        // A plain file named "blocker" takes the place where the folder would have to be created.
        writeRaw(dir.filePath(QStringLiteral("blocker")), "a file where the folder should be");
        BouquetCache::Writer writer(dir.filePath(QStringLiteral("blocker/db_ch_e2.lst")));
        // Open fails, and errorString then carries a non-empty reason.
        QVERIFY(!writer.open());
        QVERIFY(!writer.errorString().isEmpty());
    }

    // The reader splits the bytes at CRLF or a lone LF and takes the lines in pairs. A trailing
    // name without its reference is dropped, and a last line without a line end still counts.
    // Empty lines are values, and bytes that are not valid UTF-8 become U+FFFD.
    void readsWhatItCan_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<ListEntry>>("expected");
        QTest::newRow("empty file") << QByteArray() << QList<ListEntry>{};
        QTest::newRow("odd line count drops the last name")
            << QByteArray("A\r\na\r\nB\r\n")
            << QList<ListEntry>{{QStringLiteral("A"), QStringLiteral("a")}};
        QTest::newRow("single name") << QByteArray("A") << QList<ListEntry>{};
        QTest::newRow("last line without line end")
            << QByteArray("A\r\na") << QList<ListEntry>{{QStringLiteral("A"), QStringLiteral("a")}};
        QTest::newRow("line feeds only")
            << QByteArray("A\na\nB\nb\n")
            << QList<ListEntry>{{QStringLiteral("A"), QStringLiteral("a")},
                                {QStringLiteral("B"), QStringLiteral("b")}};
        QTest::newRow("empty lines are values")
            << QByteArray("\r\n\r\nB\r\nb\r\n")
            << QList<ListEntry>{{QString(), QString()}, {QStringLiteral("B"), QStringLiteral("b")}};
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray("K\xf6ln\r\nref\r\n")
            << QList<ListEntry>{{QStringLiteral("K\ufffdln"), QStringLiteral("ref")}};
    }
    void readsWhatItCan()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<ListEntry>, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("db_ch_e2.lst"));
        writeRaw(path, bytes);
        const BouquetCache::ReadResult read = BouquetCache::read(path);
        QVERIFY(read.opened);
        QCOMPARE(read.entries, expected);
    }

    void unreadableFile()
    {
        QTemporaryDir dir;
        // A path that does not exist gives opened false.
        QVERIFY(!BouquetCache::read(dir.filePath(QStringLiteral("missing.lst"))).opened);
        // A folder at the file's path also cannot be read as a file: opened is false and the
        // entries are empty.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("db_ch_e2.lst")));
        const BouquetCache::ReadResult read =
            BouquetCache::read(dir.filePath(QStringLiteral("db_ch_e2.lst")));
        QVERIFY(!read.opened);
        QVERIFY(read.entries.isEmpty());
    }
};

// No application object is created, since these tests use neither an event loop nor widgets.
QTEST_APPLESS_MAIN(TestBouquetCache)
#include "test_bouquet_cache.moc"
