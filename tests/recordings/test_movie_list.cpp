// The receivers' recording pages as both Enigma2 web interfaces write them, the addresses that
// ask for them, and the names copies get on the PC.
#include "receiver/SimpleResult.h"
#include "recordings/CopyTarget.h"
#include "recordings/MovieList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One recording as the newer web interface lists it (tabs as it writes them), with an "&" in
// its title, umlauts and a long length.
const QByteArray NewerList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2movielist>\n"
    "\t\t<e2movie>\n"
    "\t\t\t<e2servicereference>1:0:0:0:0:0:0:0:0:0:/media/hdd/movie/20241108 2012 - 3sat HD - "
    "Berg &amp; Tal.ts</e2servicereference>\n"
    "\t\t\t<e2title>Berg &amp; Tal: Österreich</e2title>\n"
    "\t\t\t<e2description>Dokumentation</e2description>\n"
    "\t\t\t<e2descriptionextended>Vom Großglockner &amp; mehr</e2descriptionextended>\n"
    "\t\t\t<e2servicename>3sat HD</e2servicename>\n"
    "\t\t\t<e2time>1731093120</e2time>\n"
    "\t\t\t<e2length>123:05</e2length>\n"
    "\t\t\t<e2tags>Doku</e2tags>\n"
    "\t\t\t<e2filename>/media/hdd/movie/20241108 2012 - 3sat HD - Berg &amp; Tal.ts</e2filename>\n"
    "\t\t\t<e2filesize>2401239040</e2filesize>\n"
    "\t\t</e2movie>\n"
    "\t<e2locations>\n\t</e2locations>\n</e2movielist>\n";

// Two as the older one does, the second cut off by a broken connection.
const QByteArray OlderList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2movielist>\n"
    "\t<e2movie>\n"
    "\t\t<e2servicereference>1:0:0:0:0:0:0:0:0:0:/media/usb/movie/a.ts</e2servicereference>\n"
    "\t\t<e2title>Tagesschau</e2title>\n"
    "\t\t<e2description></e2description>\n"
    "\t\t<e2descriptionextended></e2descriptionextended>\n"
    "\t\t<e2servicename>Das Erste HD</e2servicename>\n"
    "\t\t<e2time>1731610620</e2time>\n"
    "\t\t<e2length>23:00</e2length>\n"
    "\t\t<e2tags></e2tags>\n"
    "\t\t<e2filename>/media/usb/movie/a.ts</e2filename>\n"
    "\t\t<e2filesize>not a number</e2filesize>\n"
    "\t</e2movie>\n\t\n"
    "\t<e2movie>\n"
    "\t\t<e2servicereference>1:0:0:0:0:0:0:0:0:0:/media/usb/movie/b.ts</e2servicereference>\n"
    "\t\t<e2title>Cut";

} // namespace

class TestMovieList : public QObject
{
    Q_OBJECT

private slots:
    // Entities are decoded in the title, the description and the file name. "123:05" gives 123 ×
    // 60 + 5 = 7385 seconds. The service reference is the fixed prefix followed by the decoded
    // file name.
    void read_newerWebInterface()
    {
        const QList<ReceiverRecording> list = MovieList::read(NewerList);
        QCOMPARE(list.size(), 1);
        const ReceiverRecording &r = list.first();
        QCOMPARE(r.title, QStringLiteral("Berg & Tal: Österreich"));
        QCOMPARE(r.description, QStringLiteral("Dokumentation"));
        QCOMPARE(r.channelName, QStringLiteral("3sat HD"));
        QCOMPARE(r.time, 1731093120);
        QCOMPARE(r.lengthSeconds, 123 * 60 + 5);
        QCOMPARE(r.fileName,
                 QStringLiteral("/media/hdd/movie/20241108 2012 - 3sat HD - Berg & Tal.ts"));
        QCOMPARE(r.serviceReference, QStringLiteral("1:0:0:0:0:0:0:0:0:0:") + r.fileName);
        QCOMPARE(r.size, Q_INT64_C(2401239040)); // beyond 2 GB
    }

    // The second recording, cut off mid-title, is dropped rather than half-read. A file size that
    // is not a number gives -1, and an HTML error page gives an empty list.
    void read_olderWebInterface_cutShortAndBadSize()
    {
        const QList<ReceiverRecording> list = MovieList::read(OlderList);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().title, QStringLiteral("Tagesschau"));
        QCOMPARE(list.first().lengthSeconds, 1380);
        QCOMPARE(list.first().size, -1);
        QCOMPARE(MovieList::read("<html>404</html>").size(), 0);
    }

    // Both whitespace layouts must give the same two folders, in page order; the extra blank and
    // tab-only lines in the second layout are ignored.
    void locations_bothWebInterfaces()
    {
        const QStringList expected{QStringLiteral("/media/hdd/movie/"),
                                   QStringLiteral("/media/usb/movie/")};
        QCOMPARE(MovieList::locations("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2locations>\n"
                                      "\t<e2location>/media/hdd/movie/</e2location>\n"
                                      "\t<e2location>/media/usb/movie/</e2location>\n"
                                      "</e2locations>\n"),
                 expected);
        QCOMPARE(
            MovieList::locations("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2locations>\n\n"
                                 "\t<e2location>/media/hdd/movie/</e2location>\n\t\n"
                                 "\t<e2location>/media/usb/movie/</e2location>\n\t\n"
                                 "</e2locations>\n"),
            expected);
    }

    // "understood" means the page was a simple XML result. "done" follows e2state, and the state
    // text has its entities decoded.
    void result_ofDeleting()
    {
        const SimpleResult done = SimpleResult::read(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<e2simplexmlresult>\n\t<e2state>True"
            "</e2state>\n\t<e2statetext>The movie 'A &amp; B' has been deleted successfully"
            "</e2statetext>\t\n</e2simplexmlresult>\n\n");
        QVERIFY(done.understood);
        QVERIFY(done.done);
        QCOMPARE(done.text, QStringLiteral("The movie 'A & B' has been deleted successfully"));
        const SimpleResult refused = SimpleResult::read(
            "<e2simplexmlresult>\n\t<e2state>False</e2state>\n\t<e2statetext>Could not delete"
            "</e2statetext>\n</e2simplexmlresult>\n");
        QVERIFY(refused.understood && !refused.done);
        QVERIFY(!SimpleResult::read("<html>404</html>").understood);
    }

    // Lengths are read as minutes:seconds or hours:minutes:seconds. Minutes have no upper bound.
    // Seconds need two digits below 60. Any other shape gives -1.
    void lengthSeconds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        QTest::newRow("minutes") << "23:00" << 1380;
        QTest::newRow("past an hour") << "123:05" << 7385;
        // Three fields are hours, minutes and seconds: 1 × 3600 + 2 × 60 + 3 = 3723.
        QTest::newRow("hours") << "1:02:03" << 3723;
        QTest::newRow("zero") << "0:00" << 0;
        QTest::newRow("seconds out of range") << "1:75" << -1;
        QTest::newRow("one digit seconds") << "1:5" << -1;
        QTest::newRow("no colon") << "90" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("words") << "N/A" << -1;
    }
    void lengthSeconds()
    {
        QFETCH(QString, text);
        QFETCH(int, seconds);
        QCOMPARE(MovieList::lengthSeconds(text), seconds);
    }

    // Every character of the receiver's path that could end the value or change the address
    // goes percent-encoded.
    void addresses_encodeTheWholeValue()
    {
        // Worked encoding: "/" becomes %2F, space %20, "&" %26, "#" %23, "+" %2B, "%" %25 and "?"
        // %3F. Letters, digits and the dot stay as they are.
        QCOMPARE(
            MovieList::filePath(QStringLiteral("/media/hdd/movie/A & B #1+2%?.ts")),
            QStringLiteral("/file?file=%2Fmedia%2Fhdd%2Fmovie%2FA%20%26%20B%20%231%2B2%25%3F.ts"));
        QCOMPARE(MovieList::listPath(QStringLiteral("/media/usb/movie/")),
                 QStringLiteral("/web/movielist?dirname=%2Fmedia%2Fusb%2Fmovie%2F"));
        // Colons become %3A, and the non-ASCII "ä" goes as its two UTF-8 bytes, %C3%A4.
        QCOMPARE(
            MovieList::deletePath(QStringLiteral("1:0:0:0:0:0:0:0:0:0:/m/ä.ts")),
            QStringLiteral(
                "/web/moviedelete?sRef=1%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A%2Fm%2F%C3%A4.ts"));
    }

    // Only the last path component is kept, so ".." segments and relative paths cannot lead
    // outside the target folder. A name that is empty, "." or ".." becomes "Recording.ts".
    void localName_data()
    {
        QTest::addColumn<QString>("receiverPath");
        QTest::addColumn<QString>("localName");
        QTest::newRow("plain") << "/media/hdd/movie/20241114 1957 - ARD - Tagesschau.ts"
                               << "20241114 1957 - ARD - Tagesschau.ts";
        QTest::newRow("parent folders") << "/media/hdd/movie/../../x"
                                        << "x";
        QTest::newRow("relative") << "../../etc/passwd"
                                  << "passwd";
        // The literal is split so that "c" is not read as part of the \x01 hex escape. Quotes,
        // control characters and U+200E each become "_".
        QTest::newRow("quotes, control characters") << QStringLiteral("/m/a\"b\x01"
                                                                      "c\x7f\u200e.ts")
                                                    << "a_b_c__.ts";
        // A backslash is not taken as a folder separator here. Along with the colon and the star,
        // it is replaced by "_".
        QTest::newRow("backslashes, colon, star") << "/m/..\\x:y*.ts"
                                                  << ".._x_y_.ts";
        QTest::newRow("dots") << "/m/.."
                              << "Recording.ts";
        QTest::newRow("one dot") << "/m/."
                                 << "Recording.ts";
        QTest::newRow("folder only") << "/m/"
                                     << "Recording.ts";
        QTest::newRow("empty") << ""
                               << "Recording.ts";
        // A leading dot is kept, so hidden names stay unchanged.
        QTest::newRow("hidden stays a name") << "/m/.x.ts"
                                             << ".x.ts";
    }
    void localName()
    {
        QFETCH(QString, receiverPath);
        QFETCH(QString, localName);
        QCOMPARE(CopyTarget::localName(receiverPath), localName);
    }

    // A name of 255 bytes leaves room for a number and the partial ending.
    void localName_longNameCutWholeCharacters()
    {
        // Each Ö is two UTF-8 bytes, so 200 of them make 400 bytes. The cut may leave at most 239
        // bytes, but 239 would split a character, so the name ends at 119 characters (238 bytes).
        const QString name =
            CopyTarget::localName(QStringLiteral("/m/") + QString(200, QChar(0x00d6)));
        QVERIFY(name.toUtf8().size() <= 255 - 16);
        QVERIFY(name.toUtf8().size() >= 255 - 16 - 1);
        QCOMPARE(name, QString(name.size(), QChar(0x00d6)));
    }

    void freePath_skipsFilesPartialFilesAndLinks()
    {
        QTemporaryDir dir;
        // Creates an empty file, which is closed when f goes out of scope.
        auto touch = [&dir](const QString &name) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        const QString folder = dir.path();
        QCOMPARE(CopyTarget::freePath(folder, QStringLiteral("a.ts")), dir.filePath("a.ts"));
        touch(QStringLiteral("a.ts"));
        touch(QStringLiteral("a (2).ts.part"));
        // The link points at a missing target, yet its name must still count as taken.
        QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("a (3).ts")));
        // a.ts, a (2).ts.part and the link a (3).ts all block their numbers, so the first free
        // name is a (4).ts.
        QCOMPARE(CopyTarget::freePath(folder, QStringLiteral("a.ts")), dir.filePath("a (4).ts"));
        touch(QStringLiteral("x"));
        // Without an extension, the number goes at the end of the name.
        QCOMPARE(CopyTarget::freePath(folder, QStringLiteral("x")), dir.filePath("x (2)"));
    }
};

QTEST_MAIN(TestMovieList)
#include "test_movie_list.moc"
