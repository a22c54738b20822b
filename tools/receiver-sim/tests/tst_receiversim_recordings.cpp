// The simulator's recordings: folders, list and deletion as both Enigma2 web interfaces write
// them, the file address with and without a range, a fault that drops the file half-way, and
// recordings in a scenario file. Addresses 127.0.23.100 to 127.0.23.109 belong to this test.
#include "SimTestSupport.h"

#include "receiversim/ReceiverSim.h"

#include <QTcpSocket>
#include <QTest>

using namespace receiversim;
using namespace simtest;

namespace {

// Full name of the first recording, which the scenario puts in the default folder. FileQuery is
// the same name percent-encoded (slashes as %2F, spaces as %20) into the file address's query. The
// literal is split in the middle of a %20 and joined again by the compiler.
const QString Path =
    QStringLiteral("/media/hdd/movie/20241114 1957 - Das Erste HD - Tagesschau.ts");
const QString FileQuery = QStringLiteral("/file?file=%2Fmedia%2Fhdd%2Fmovie%2F20241114%201957%20-%"
                                         "20Das%20Erste%20HD%20-%20Tagesschau.ts");

// Builds a scenario with two recording folders and one recording in each. The default movie list
// then shows only the first one, and the second can be listed only through its own folder. The
// size of 1,000,000 bytes is what the range and truncation tests count against. The length of 1380
// seconds appears in the list as 23:00.
Scenario recordingScenario(WebInterface wi)
{
    Scenario s = Scenario::exampleEnigma2();
    s.webInterface = wi;
    s.recordingLocations = {QStringLiteral("/media/hdd/movie/"),
                            QStringLiteral("/media/usb/movie/")};
    Recording r;
    r.fileName = Path;
    r.title = QStringLiteral("Tagesschau");
    r.description = QStringLiteral("Die Nachrichten der ARD mit Wetter");
    r.extendedDescription = QStringLiteral("Wetter & mehr");
    r.channelName = QStringLiteral("Das Erste HD");
    r.time = 1731610620;
    r.lengthSeconds = 1380;
    r.size = 1'000'000;
    // The copy keeps every field of the first recording, so the two differ only in file name and
    // title.
    Recording other = r;
    other.fileName = QStringLiteral("/media/usb/movie/other.ts");
    other.title = QStringLiteral("Other");
    s.recordings = {r, other};
    return s;
}

// Joins the base address and the path as text, so an already-encoded query such as FileQuery
// passes through as written; TolerantMode accepts the leftover characters.
QUrl url(const ReceiverSim &sim, const QString &pathAndQuery)
{
    return QUrl(sim.webUrl().toString() + pathAndQuery, QUrl::TolerantMode);
}

// Sends a GET with a raw Range header and runs a local event loop until the reply finishes. It
// returns status, body and error, and writes the reply's Content-Range header to contentRange,
// which must not be null.
Fetched fetchRange(const ReceiverSim &sim, const QByteArray &range, QByteArray *contentRange)
{
    QNetworkRequest request(url(sim, FileQuery));
    request.setRawHeader("Range", range);
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Fetched f;
    f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    f.body = reply->readAll();
    f.error = reply->error();
    *contentRange = reply->rawHeader("Content-Range");
    // The reply is deleted before the local manager goes out of scope at the end of the function.
    delete reply;
    return f;
}

} // namespace

class TestReceiverSimRecordings : public QObject
{
    Q_OBJECT

private slots:
    // The two rows expect the same content laid out differently. They differ in indentation and
    // blank lines, and the newer form also closes the movie list with an empty e2locations
    // element. entryStart stops just before the service reference text, and listEnd is the exact
    // end of the list page.
    void pagesInEachWebInterfacesOwnForm_data()
    {
        QTest::addColumn<WebInterface>("wi");
        QTest::addColumn<QString>("locations");
        QTest::addColumn<QString>("entryStart");
        QTest::addColumn<QString>("listEnd");
        QTest::newRow("newer")
            << WebInterface::OpenWebif
            << "<e2locations>\n\t<e2location>/media/hdd/movie/</e2location>\n"
               "\t<e2location>/media/usb/movie/</e2location>\n</e2locations>\n"
            << "<e2movielist>\n\t\t<e2movie>\n\t\t\t<e2servicereference>"
            << "\t\t</e2movie>\n\t<e2locations>\n\t</e2locations>\n</e2movielist>\n";
        QTest::newRow("older")
            << WebInterface::DreamWebInterface
            << "<e2locations>\n\n\t<e2location>/media/hdd/movie/</e2location>\n\t\n"
               "\t<e2location>/media/usb/movie/</e2location>\n\t\n</e2locations>\n"
            << "<e2movielist>\n\t<e2movie>\n\t\t<e2servicereference>"
            << "\t</e2movie>\n\t\n</e2movielist>\n";
    }
    void pagesInEachWebInterfacesOwnForm()
    {
        QFETCH(WebInterface, wi);
        QFETCH(QString, locations);
        QFETCH(QString, entryStart);
        QFETCH(QString, listEnd);
        // Each test uses its own address from this file's range. The port is read back through
        // webUrl(), not assumed.
        ReceiverSim sim(recordingScenario(wi));
        QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.23.100")), Ports{0, 0, 0, 0, 0}),
                 qPrintable(sim.errorString()));
        const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        QCOMPARE(text(fetch(url(sim, "/web/getlocations"))), declaration + locations);

        // The default folder lists only its own recording.
        const QString list = text(fetch(url(sim, "/web/movielist")));
        // The first entry's service reference is the fixed prefix followed directly by the
        // recording's full path.
        QVERIFY2(list.startsWith(declaration + entryStart + "1:0:0:0:0:0:0:0:0:0:" + Path +
                                 "</e2servicereference>\n"),
                 qPrintable(list));
        QVERIFY2(list.endsWith(listEnd), qPrintable(list));
        // The extended description is checked only up to "<" so that the escaping of "&" as
        // "&amp;" is what gets tested. The length 1380 s shows as minutes and seconds (23:00).
        for (const char *element :
             {"<e2title>Tagesschau</e2title>\n", "<e2descriptionextended>Wetter &amp; mehr<",
              "<e2time>1731610620</e2time>\n", "<e2length>23:00</e2length>\n",
              "<e2filesize>1000000</e2filesize>\n", "<e2tags></e2tags>\n"})
            QVERIFY2(list.contains(QLatin1String(element)), element);
        QVERIFY(!list.contains(QLatin1String("other.ts")));
        // The recording in the second folder is listed when its folder is given as dirname.
        QVERIFY(text(fetch(url(sim, "/web/movielist?dirname=%2Fmedia%2Fusb%2Fmovie")))
                    .contains(QLatin1String("<e2title>Other</e2title>")));

        // Deleting: the result page, and the recording is gone from list and file address.
        const QString deleted =
            text(fetch(url(sim, "/web/moviedelete?sRef=1:0:0:0:0:0:0:0:0:0:%2Fmedia%2Fhdd%2Fmovie"
                                "%2F20241114%201957%20-%20Das%20Erste%20HD%20-%20Tagesschau.ts")));
        // Deletion is addressed by service reference, the same one the list showed. An unknown
        // reference gets the False state instead of an error status.
        QVERIFY2(deleted.contains(QLatin1String("<e2state>True</e2state>")), qPrintable(deleted));
        QVERIFY(text(fetch(url(sim, "/web/moviedelete?sRef=1:0:0:0:0:0:0:0:0:0:/nothing")))
                    .contains(QLatin1String("<e2state>False</e2state>")));
        // Only the recording in the second folder is left.
        QCOMPARE(sim.recordings().size(), 1);
        QVERIFY(!text(fetch(url(sim, "/web/movielist"))).contains(QLatin1String("<e2movie>")));
        // The file address depends on the recording list, so a deleted recording is no longer
        // served.
        QCOMPARE(fetch(url(sim, FileQuery)).status, 404);
    }

    // The test checks the file address against recordingData, both whole and in three ranges, each
    // of which moves a boundary.
    void fileAddress_wholeAndRanges()
    {
        ReceiverSim sim(recordingScenario(WebInterface::OpenWebif));
        QVERIFY(sim.start(QHostAddress(QStringLiteral("127.0.23.101")), Ports{0, 0, 0, 0, 0}));
        const QByteArray whole = sim.recordingData(Path);
        QCOMPARE(whole.size(), 1'000'000);
        // The sample's bytes, repeated: MPEG-TS packets from the first byte.
        QCOMPARE(whole.at(0), char(0x47));

        const Fetched all = fetch(url(sim, FileQuery));
        QCOMPARE(all.status, 200);
        QCOMPARE(all.contentType, QByteArray("video/mp2t"));
        QVERIFY(all.body == whole);

        QByteArray contentRange;
        // An open-ended range from 999000 returns the last 1000 bytes with 206. Content-Range
        // gives inclusive first and last bytes and the total: 999000-999999/1000000.
        Fetched part = fetchRange(sim, "bytes=999000-", &contentRange);
        QCOMPARE(part.status, 206);
        QCOMPARE(contentRange, QByteArray("bytes 999000-999999/1000000"));
        QVERIFY(part.body == whole.mid(999000));
        // Both ends are inclusive, so 10-19 is ten bytes.
        part = fetchRange(sim, "bytes=10-19", &contentRange);
        QCOMPARE(contentRange, QByteArray("bytes 10-19/1000000"));
        QVERIFY(part.body == whole.mid(10, 10));
        // A start equal to the size (1,000,000) is past the last byte. It gets 416, and
        // Content-Range names only the total.
        part = fetchRange(sim, "bytes=1000000-", &contentRange);
        QCOMPARE(part.status, 416);
        QCOMPARE(contentRange, QByteArray("bytes */1000000"));

        // Only paths of scenario recordings are served; any other path gets 404, and recordingData
        // returns an empty array for it.
        QCOMPARE(fetch(url(sim, "/file?file=%2Fetc%2Fpasswd")).status, 404);
        QCOMPARE(sim.recordingData(QStringLiteral("/etc/passwd")), QByteArray());
    }

    // Part of the file, then the connection closes: with the full length announced the client
    // can tell, without it cannot. Read with a bare socket, as Qt's client may send the request
    // again by itself.
    void truncateFault_dropsTheFileHalfWay_data()
    {
        // The rows are: announce (whether the full length is still sent), truncateAt (bytes sent
        // before the drop; -1 for the fault's own default), the optional Range header, the first
        // byte expected, and the Content-Length header line the head must contain (empty means the
        // head must have none).
        QTest::addColumn<bool>("announce");
        QTest::addColumn<int>("truncateAt");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("from");
        QTest::addColumn<QByteArray>("length");
        // With no Range and truncateAt at -1, the server sends half of the 1,000,000 bytes
        // (500,000) and announces the full length.
        QTest::newRow("half, length announced")
            << true << -1 << QByteArray() << 0 << QByteArray("Content-Length: 1000000\r\n");
        // With the range starting at byte 100 and a drop after 1234 bytes, the body must equal
        // bytes 100 to 1333, with no Content-Length in the head.
        QTest::newRow("of a range, no length")
            << false << 1234 << QByteArray("bytes=100-") << 100 << QByteArray();
    }
    void truncateFault_dropsTheFileHalfWay()
    {
        QFETCH(bool, announce);
        QFETCH(int, truncateAt);
        QFETCH(QByteArray, range);
        QFETCH(int, from);
        QFETCH(QByteArray, length);
        ReceiverSim sim(recordingScenario(WebInterface::OpenWebif));
        QVERIFY(sim.start(QHostAddress(QStringLiteral("127.0.23.102")), Ports{0, 0, 0, 0, 0}));
        // The fault applies to the web service's /file path, and it is added after the start.
        Fault drop = Fault::truncate(Service::Web, QStringLiteral("/file"), truncateAt);
        drop.announceFullLength = announce;
        sim.addFault(drop);

        QTcpSocket socket;
        QByteArray received;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
        socket.connectToHost(sim.address(), quint16(sim.webPort()));
        // A minimal HTTP/1.1 request with a Host header. The Range line is inserted only when the
        // row has one.
        socket.write("GET " + FileQuery.toLatin1() + " HTTP/1.1\r\nHost: x\r\n" +
                     (range.isEmpty() ? QByteArray() : "Range: " + range + "\r\n") + "\r\n");
        // The server's close marks the end of the data. The readAll afterwards picks up bytes that
        // arrived without a further readyRead.
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        received += socket.readAll();
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        QVERIFY(headEnd > 0);
        // The head keeps the CR LF of its last header line, and the body starts after the blank
        // line, four bytes past headEnd.
        const QByteArray head = received.left(headEnd + 2);
        const QByteArray body = received.mid(headEnd + 4);
        if (length.isEmpty())
            QVERIFY2(!head.contains("Content-Length"), head.constData());
        else
            QVERIFY2(head.contains(length), head.constData());
        // The -1 row relies on the fault's default of half the file: 500,000 of 1,000,000.
        const qint64 sent = truncateAt < 0 ? 500'000 : truncateAt;
        QVERIFY(body == sim.recordingData(Path).mid(from, sent));
    }

    void fileAddress_asksForTheWebLogin()
    {
        Scenario s = recordingScenario(WebInterface::OpenWebif);
        // With the web login on, the file address needs credentials like the web pages do.
        s.auth.web = true;
        ReceiverSim sim(s);
        QVERIFY(sim.start(QHostAddress(QStringLiteral("127.0.23.103")), Ports{0, 0, 0, 0, 0}));
        QCOMPARE(fetch(url(sim, FileQuery)).status, 401);
        // The true argument gives an address that passes the login, and the whole million bytes
        // then arrive.
        const Fetched with =
            fetch(QUrl(sim.webUrl(QString(), true).toString() + FileQuery, QUrl::TolerantMode));
        QCOMPARE(with.status, 200);
        QCOMPARE(with.body.size(), 1'000'000);
    }

    void scenarioFile_recordings()
    {
        // The second argument is the reference time for timeOffset: 1,000,000 - 60 gives a
        // recording time of 999,940. The keys "channel", "length" and "size" fill channelName, the
        // length and size.
        const Scenario s = Scenario::fromJson(R"({"firmware": "enigma2",
            "recordingLocations": ["/media/hdd/movie/"],
            "recordings": [{"fileName": "/media/hdd/movie/a.ts", "title": "A", "channel": "ZDF HD",
                            "timeOffset": -60, "length": 90, "size": 5000, "tags": "Doku"}]})",
                                              1'000'000);
        QVERIFY2(s.isValid(), qPrintable(s.loadError));
        QCOMPARE(s.recordings.size(), 1);
        QCOMPARE(s.recordings.first().time, 1'000'000 - 60);
        QCOMPARE(s.recordings.first().size, 5000);
        QCOMPARE(s.recordings.first().channelName, QStringLiteral("ZDF HD"));
        // A recording whose file name is only "a.ts", in a scenario without locations, makes the
        // scenario invalid.
        QVERIFY(!Scenario::fromJson(R"({"firmware": "enigma2",
            "recordings": [{"fileName": "a.ts"}]})")
                     .isValid());
        // Other tests take the recordings of the example scenario and need at least two.
        QVERIFY(Scenario::exampleEnigma2().recordings.size() >= 2);
    }
};

QTEST_MAIN(TestReceiverSimRecordings)
#include "tst_receiversim_recordings.moc"
