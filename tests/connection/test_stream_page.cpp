// The receiver's stream address page, as the web interfaces write it, and the player address
// made from it.
#include "connection/StreamPage.h"
#include "player/PlayerCommandLine.h"

#include <QTest>

namespace {

// The newer web interface: blanks after "#EXTM3U" and "=true", the channel and program lines.
const QByteArray Newer = "#EXTM3U \n#EXTVLCOPT:http-reconnect=true \n#EXTINF:-1,Das Erste HD\n"
                         "#EXTVLCOPT:program=10301\n"
                         "http://10.0.0.5:8001/1:0:19:283D:3FB:1:C00000:0:0:0:\n";

PlayerInputs enigma2Inputs()
{
    PlayerInputs in;
    in.firmware = QStringLiteral("Enigma2");
    in.address = QStringLiteral("10.0.0.5");
    in.port = QStringLiteral("8001");
    in.user = QStringLiteral("root");
    in.password = QStringLiteral("web");
    in.serviceRef = QStringLiteral("1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A");
    in.playerVersion = QStringLiteral("3.0.24");
    in.audioCodes = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("en"),
                     QStringLiteral("en")};
    in.outputMethod = QStringLiteral("http");
    in.cachingValue = QStringLiteral("1200");
    return in;
}

} // namespace

class TestStreamPage : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void playerAddress_data();
    void playerAddress();
    void commandLine_addsOnlyTheProgramNumber();
    void requestPath_keepsTheReferenceWhole_data();
    void requestPath_keepsTheReferenceWhole();
    void alternatives_data();
    void alternatives();
};

void TestStreamPage::read_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("program");
    const QString plain = QStringLiteral("http://10.0.0.5:8001/1:0:19:283D:3FB:1:C00000:0:0:0:");
    QTest::newRow("newer web interface") << Newer << true << plain << "10301";
    QTest::newRow("no service name: no program line")
        << QByteArray("#EXTM3U \n#EXTVLCOPT:http-reconnect=true \nhttp://10.0.0.5:8001/"
                      "1:0:19:283D:3FB:1:C00000:0:0:0:\n")
        << true << plain << "";
    QTest::newRow("older web interface")
        << QByteArray("#EXTM3U \n#EXTVLCOPT--http-reconnect=true \nhttp://10.0.0.5:8001/"
                      "1:0:19:283D:3FB:1:C00000:0:0:0:\n")
        << true << plain << "";
    QTest::newRow("session user part")
        << QByteArray("#EXTM3U \n#EXTINF:-1,X\n#EXTVLCOPT:program=10301\n"
                      "http://-sid:c9a4b1e07d3f@10.0.0.5:8001/1:0:19:283D:3FB:1:C00000:0:0:0:\n")
        << true
        << QStringLiteral("http://-sid:c9a4b1e07d3f@10.0.0.5:8001/1:0:19:283D:3FB:1:C00000:0:0:0:")
        << "10301";
    QTest::newRow("stream relay")
        << QByteArray(
               "#EXTM3U "
               "\n#EXTVLCOPT:program=148\nhttp://10.0.0.5:17999/1:0:16:94:251C:D5:820000:0:0:0:\n")
        << true << QStringLiteral("http://10.0.0.5:17999/1:0:16:94:251C:D5:820000:0:0:0:") << "148";
    QTest::newRow("CR LF lines")
        << QByteArray(
               "#EXTM3U\r\n#EXTVLCOPT:program=7\r\nhttp://10.0.0.5:8001/1:0:1:7:1:1:0:0:0:0:\r\n")
        << true << QStringLiteral("http://10.0.0.5:8001/1:0:1:7:1:1:0:0:0:0:") << "7";
    QTest::newRow("the first address wins")
        << QByteArray("#EXTM3U\nhttp://10.0.0.5:8001/a\nhttp://10.0.0.5:8001/b\n") << true
        << QStringLiteral("http://10.0.0.5:8001/a") << "";
    QTest::newRow("program number that is not a number is left out")
        << QByteArray("#EXTM3U\n#EXTVLCOPT:program=1 --sout=x\nhttp://10.0.0.5:8001/a\n") << true
        << QStringLiteral("http://10.0.0.5:8001/a") << "";
    QTest::newRow("an HTML error page")
        << QByteArray("<html><body>404 Not Found</body></html>") << false << ""
        << "";
    QTest::newRow("an XML page") << QByteArray("<?xml version=\"1.0\"?>\n<e2simplexmlresult/>")
                                 << false << ""
                                 << "";
    QTest::newRow("empty") << QByteArray() << false << ""
                           << "";
    QTest::newRow("playlist without an address")
        << QByteArray("#EXTM3U\n#EXTINF:-1,X\n") << false << ""
        << "";
    QTest::newRow("not http") << QByteArray("#EXTM3U\nhttpx:/10.0.0.5/a\n") << false << ""
                              << "";
    QTest::newRow("address with a blank")
        << QByteArray("#EXTM3U\nhttp://10.0.0.5:8001/a b\n") << false << ""
        << "";
}

void TestStreamPage::read()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, found);
    QFETCH(QString, url);
    QFETCH(QString, program);
    const StreamPage page = StreamPages::read(body);
    QCOMPARE(page.found, found);
    QCOMPARE(page.url, url);
    QCOMPARE(page.program, program);
}

void TestStreamPage::playerAddress_data()
{
    QTest::addColumn<QString>("pageUrl");
    QTest::addColumn<bool>("webAuthentication");
    QTest::addColumn<bool>("ownLogin");
    QTest::addColumn<QString>("streamUser");
    QTest::addColumn<QString>("streamPassword");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("forLog");
    const QString ref = QStringLiteral("/1:0:19:283D:3FB:1:C00000:0:0:0:");
    QTest::newRow("no login: as the receiver wrote it")
        << "http://10.0.0.5:8001" + ref << false << false << ""
        << ""
        << "http://10.0.0.5:8001" + ref << "http://10.0.0.5:8001" + ref;
    QTest::newRow("session user part dropped without a login")
        << "http://-sid:c9a4b1@10.0.0.5:8001" + ref << false << false << ""
        << ""
        << "http://10.0.0.5:8001" + ref << "http://10.0.0.5:8001" + ref;
    QTest::newRow("session user part replaced by the web login")
        << "http://-sid:c9a4b1@10.0.0.5:8001" + ref << true << false << ""
        << ""
        << "http://root:web@10.0.0.5:8001" + ref << "http://root:XXX@10.0.0.5:8001" + ref;
    QTest::newRow("own stream login, encoded")
        << "http://-sid:c9a4b1@10.0.0.5:8001" + ref << true << true << "tv"
        << "p@ss/1"
        << "http://tv:p%40ss%2F1@10.0.0.5:8001" + ref << "http://tv:XXX@10.0.0.5:8001" + ref;
    QTest::newRow("own stream login left empty: none")
        << "http://root:clear@10.0.0.5:8001" + ref << true << true << ""
        << ""
        << "http://10.0.0.5:8001" + ref << "http://10.0.0.5:8001" + ref;
    QTest::newRow("relay port and path kept")
        << "http://10.0.0.5:17999/1:0:16:94:251C:D5:820000:0:0:0:" << true << false << ""
        << ""
        << "http://root:web@10.0.0.5:17999/1:0:16:94:251C:D5:820000:0:0:0:"
        << "http://root:XXX@10.0.0.5:17999/1:0:16:94:251C:D5:820000:0:0:0:";
    // A page naming another host (an IPTV entry, say) plays from there, but never with our login.
    QTest::newRow("another host gets no login")
        << "http://10.9.9.9:8080/live.ts" << true << false << ""
        << ""
        << "http://10.9.9.9:8080/live.ts"
        << "http://10.9.9.9:8080/live.ts";
    QTest::newRow("host with an @ in the path") << "http://10.0.0.5:8001/a@b" << true << false << ""
                                                << ""
                                                << "http://root:web@10.0.0.5:8001/a@b"
                                                << "http://root:XXX@10.0.0.5:8001/a@b";
}

void TestStreamPage::playerAddress()
{
    QFETCH(QString, pageUrl);
    QFETCH(bool, webAuthentication);
    QFETCH(bool, ownLogin);
    QFETCH(QString, streamUser);
    QFETCH(QString, streamPassword);
    QFETCH(QString, address);
    QFETCH(QString, forLog);
    PlayerInputs in = enigma2Inputs();
    // An alternative the page resolved: the address it names is not the one the fields give.
    in.serviceRef =
        QStringLiteral("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.x.tv\" ORDER BY bouquet");
    in.authentication = webAuthentication;
    in.ownStreamLogin = ownLogin;
    in.streamUser = streamUser;
    in.streamPassword = streamPassword;
    in.receiverStreamUrl = pageUrl;
    QCOMPARE(watchStreamUrl(in), address);
    QCOMPARE(recordStreamUrl(in), address);
    QCOMPARE(StreamPages::forLog(address, QStringLiteral("XXX")), forLog);
}

void TestStreamPage::commandLine_addsOnlyTheProgramNumber()
{
    // The page that names the address built from the fields gives today's command line, and the
    // program number at its end.
    PlayerInputs in = enigma2Inputs();
    const QStringList today = watchArguments(in);
    QCOMPARE(today.first(), QStringLiteral("http://10.0.0.5:8001/") + in.serviceRef);
    in.receiverStreamUrl = StreamPages::read(Newer).url;
    in.program = StreamPages::read(Newer).program;
    QStringList expected = today;
    QCOMPARE(watchArguments(in), expected << QStringLiteral("--program=10301"));
    // With the session user part replaced by the login, still the same address.
    in.authentication = true;
    in.receiverStreamUrl =
        QStringLiteral("http://-sid:c9a4@10.0.0.5:8001/1:0:19:283D:3FB:1:C00000:0:0:0:");
    QCOMPARE(watchArguments(in).first(),
             QStringLiteral("http://root:web@10.0.0.5:8001/") + in.serviceRef);
    in.authentication = false;
    QCOMPARE(recordArguments(in).last(), QStringLiteral("--program=10301"));
    // Enigma1 never plays an address from a page.
    in.firmware = QStringLiteral("Enigma1");
    QVERIFY(watchArguments(in).first().startsWith(QStringLiteral("http://10.0.0.5:8001/0,")));
}

void TestStreamPage::requestPath_keepsTheReferenceWhole_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("list form") << "1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A"
                               << "Das Erste HD"
                               << "/web/"
                                  "stream.m3u?ref=1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%"
                                  "3A&name=Das%20Erste%20HD";
    QTest::newRow("plain form") << "1:0:19:283D:3FB:1:C00000:0:0:0:"
                                << "A&T"
                                << "/web/stream.m3u?ref=1:0:19:283D:3FB:1:C00000:0:0:0:&name=A%26T";
    QTest::newRow("alternative")
        << "1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.x.tv\" ORDER BY bouquet"
        << "Ä"
        << "/web/"
           "stream.m3u?ref=1:134:1:0:0:0:0:0:0:0:FROM%20BOUQUET%20%22alternatives.x.tv%22%20ORDER%"
           "20BY%20bouquet&name=%C3%84";
    QTest::newRow("characters that would end the value")
        << "1:0:1:&name=x#y"
        << ""
        << "/web/stream.m3u?ref=1:0:1:%26name%3Dx%23y&name=";
}

void TestStreamPage::requestPath_keepsTheReferenceWhole()
{
    QFETCH(QString, reference);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(StreamPages::requestPath(reference, name), path);
}

void TestStreamPage::alternatives_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("unresolved");
    QTest::newRow("resolved") << "http://10.0.0.5:8001/1:0:19:283D:3FB:1:C00000:0:0:0:" << false;
    QTest::newRow("echoed as sent") << "http://10.0.0.5:8001/1:134:1:0:0:0:0:0:0:0:FROM BOUQUET "
                                       "\"alternatives.x.tv\" ORDER BY bouquet"
                                    << true;
    QTest::newRow("echoed in list form") << "http://10.0.0.5:8001/1%3A134%3A1%3A0%3A0" << true;
    QTest::newRow("echoed, encoded") << "http://10.0.0.5:8001/1%3a134%3a1:0:0" << true;
}

void TestStreamPage::alternatives()
{
    QFETCH(QString, url);
    QFETCH(bool, unresolved);
    QCOMPARE(StreamPages::isAlternative(StreamPages::referenceOf(url)), unresolved);
}

QTEST_GUILESS_MAIN(TestStreamPage)
#include "test_stream_page.moc"
