// The stream address a receiver gives out (/web/stream.m3u) and what its stream port and relay
// then accept; alternatives in bouquets. Read with Qt's HTTP client. Addresses 127.0.3.70 to
// 127.0.3.79 belong to this test.
#include "SimTestSupport.h"

#include "receiversim/ReceiverSim.h"

#include <QTest>
#include <QUrlQuery>

using namespace receiversim;
using simtest::fetch;
using simtest::text;

namespace {

const QHostAddress Address(QStringLiteral("127.0.3.70"));
const QString DasErste = QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:");
const QString CineStar = QStringLiteral("1:0:16:94:251C:D5:820000:0:0:0:");
const QString Kabelio = QStringLiteral("1:0:19:84:1644:13E:820000:0:0:0:");
// The alternative group of the shipped scenario: Das Erste HD, then Kabelio Das Erste.
const QString DasErsteGroup =
    QStringLiteral("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET "
                   "\"alternatives.1_0_19_283D_3FB_1_C00000_0_0_0_.tv\" ORDER BY bouquet");

QUrl pageUrl(const ReceiverSim &sim, const QString &path, const QString &key, const QString &value)
{
    QUrl url = sim.webUrl(path);
    QUrlQuery query;
    query.addQueryItem(key, value);
    url.setQuery(query);
    return url;
}

QUrl playlistUrl(const ReceiverSim &sim, const QString &reference, const QString &name,
                 bool withCredentials = false)
{
    QUrl url = sim.webUrl(QStringLiteral("/web/stream.m3u"), withCredentials);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ref"), reference);
    query.addQueryItem(QStringLiteral("name"), name);
    url.setQuery(query);
    return url;
}

// How the scenario's logins are set for a row.
enum class Logins { None, StreamOnly, WebAsRoot, WebAsOtherUser };

Scenario withLogins(Scenario s, Logins logins)
{
    s.auth.stream = logins != Logins::None;
    s.auth.web = logins == Logins::WebAsRoot || logins == Logins::WebAsOtherUser;
    if (logins == Logins::WebAsOtherUser) {
        s.auth.user = QStringLiteral("viewer");
        s.auth.password = QStringLiteral("tv");
    }
    return s;
}

} // namespace

Q_DECLARE_METATYPE(Logins)
Q_DECLARE_METATYPE(receiversim::WebInterface)

class TestReceiverSimPlaylist : public QObject
{
    Q_OBJECT

private slots:
    void streamPlaylist_data();
    void streamPlaylist();
    void playlistPageAbsent_data();
    void playlistPageAbsent();
    void playlistPageFaults();
    void streamLogin_data();
    void streamLogin();
    void relayPlaylist_data();
    void relayPlaylist();
    void relayServesTheWhitelistOnly_data();
    void relayServesTheWhitelistOnly();
    void relayOnlyWithAWhitelist();
    void alternatives_data();
    void alternatives();
};

void TestReceiverSimPlaylist::streamPlaylist_data()
{
    QTest::addColumn<WebInterface>("dialect");
    QTest::addColumn<Logins>("logins");
    QTest::addColumn<bool>("anyPorts");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("name");
    // "PORT" and "SID" stand for the simulator's stream port and web session.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("contentType");

    const QByteArray owifType("application/x-mpegurl");
    const QByteArray webifType("application/text");
    QTest::newRow("newer: address and program number")
        << WebInterface::OpenWebif << Logins::None << false << DasErste << "Das Erste HD"
        << "#EXTM3U \n#EXTVLCOPT:http-reconnect=true \n#EXTINF:-1,Das Erste HD\n"
           "#EXTVLCOPT:program=10301\nhttp://127.0.3.70:PORT/1:0:19:283D:3FB:1:C00000:0:0:0:\n"
        << owifType;
    QTest::newRow("newer: other ports, the name as sent")
        << WebInterface::OpenWebif << Logins::None << true << CineStar << "Cine & Star"
        << "#EXTM3U \n#EXTVLCOPT:http-reconnect=true \n#EXTINF:-1,Cine & Star\n"
           "#EXTVLCOPT:program=148\nhttp://127.0.3.70:PORT/1:0:16:94:251C:D5:820000:0:0:0:\n"
        << owifType;
    QTest::newRow("newer: stream login, no web login: session")
        << WebInterface::OpenWebif << Logins::StreamOnly << false << DasErste << "Das Erste HD"
        << "#EXTM3U \n#EXTVLCOPT:http-reconnect=true \n#EXTINF:-1,Das Erste HD\n"
           "#EXTVLCOPT:program=10301\n"
           "http://-sid:SID@127.0.3.70:PORT/1:0:19:283D:3FB:1:C00000:0:0:0:\n"
        << owifType;
    QTest::newRow("newer: stream login, root on the web: session")
        << WebInterface::OpenWebif << Logins::WebAsRoot << true << DasErste << "Das Erste HD"
        << "#EXTM3U \n#EXTVLCOPT:http-reconnect=true \n#EXTINF:-1,Das Erste HD\n"
           "#EXTVLCOPT:program=10301\n"
           "http://-sid:SID@127.0.3.70:PORT/1:0:19:283D:3FB:1:C00000:0:0:0:\n"
        << owifType;
    QTest::newRow("newer: stream login, other account: in clear")
        << WebInterface::OpenWebif << Logins::WebAsOtherUser << false << DasErste << "Das Erste HD"
        << "#EXTM3U \n#EXTVLCOPT:http-reconnect=true \n#EXTINF:-1,Das Erste HD\n"
           "#EXTVLCOPT:program=10301\n"
           "http://viewer:tv@127.0.3.70:PORT/1:0:19:283D:3FB:1:C00000:0:0:0:\n"
        << owifType;
    QTest::newRow("older: address only, reference echoed")
        << WebInterface::DreamWebInterface << Logins::StreamOnly << true << DasErste
        << "Das Erste HD"
        << "#EXTM3U \n#EXTVLCOPT--http-reconnect=true \n"
           "http://127.0.3.70:PORT/1:0:19:283D:3FB:1:C00000:0:0:0:\n"
        << webifType;
}

void TestReceiverSimPlaylist::streamPlaylist()
{
    QFETCH(WebInterface, dialect);
    QFETCH(Logins, logins);
    QFETCH(bool, anyPorts);
    QFETCH(QString, reference);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QFETCH(QByteArray, contentType);

    Scenario scenario = withLogins(Scenario::exampleEnigma2(), logins);
    scenario.webInterface = dialect;
    ReceiverSim sim(scenario);
    QVERIFY2(sim.start(Address, anyPorts ? Ports{0, 0, 0} : Ports{}),
             qPrintable(sim.errorString()));
    QCOMPARE(sim.sessionId().size(), 64);

    const auto page = fetch(playlistUrl(sim, reference, name, true));
    QCOMPARE(page.status, 200);
    QCOMPARE(page.contentType, contentType);
    expected.replace(QLatin1String("PORT"), QString::number(sim.streamPort()))
        .replace(QLatin1String("SID"), sim.sessionId());
    QCOMPARE(text(page), expected);
}

void TestReceiverSimPlaylist::playlistPageAbsent_data()
{
    QTest::addColumn<WebInterface>("dialect");
    QTest::newRow("newer") << WebInterface::OpenWebif;
    QTest::newRow("older") << WebInterface::DreamWebInterface;
}

// The oldest receivers have no such page: a 404 as for any unknown page.
void TestReceiverSimPlaylist::playlistPageAbsent()
{
    QFETCH(WebInterface, dialect);
    Scenario scenario = Scenario::exampleEnigma2();
    scenario.webInterface = dialect;
    scenario.streamPlaylist = false;
    ReceiverSim sim(scenario);
    QVERIFY2(sim.start(Address, Ports{0, 0, 0}), qPrintable(sim.errorString()));
    const auto page = fetch(playlistUrl(sim, DasErste, QStringLiteral("Das Erste HD")));
    QCOMPARE(page.status, 404);
    QCOMPARE(text(page), text(fetch(sim.webUrl(QStringLiteral("/web/nosuchpage")))));
}

// What a client test needs from the page: it hangs, or it is missing, on purpose.
void TestReceiverSimPlaylist::playlistPageFaults()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    sim.addFault(Fault::hang(Service::Web, QStringLiteral("/web/stream.m3u")));
    QVERIFY2(sim.start(Address, Ports{0, 0, 0}), qPrintable(sim.errorString()));
    const auto hung = fetch(playlistUrl(sim, DasErste, QStringLiteral("x")), 0, 0, 500);
    QVERIFY(!hung.finished);
    QCOMPARE(sim.requestCount(Service::Web, QStringLiteral("/web/stream.m3u")), 1);
    QCOMPARE(sim.requests(Service::Web).constLast().status, 0);

    sim.clearFaults();
    sim.addFault(Fault::httpError(Service::Web, QStringLiteral("/web/stream.m3u"), 404));
    QCOMPARE(fetch(playlistUrl(sim, DasErste, QStringLiteral("x"))).status, 404);
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))).status, 200);
}

void TestReceiverSimPlaylist::streamLogin_data()
{
    QTest::addColumn<bool>("ownLogin"); // the stream port has its own login
    QTest::addColumn<QString>("user");  // "SID": the playlist's address as written
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");

    QTest::newRow("own login: none given") << true << QString() << QString() << 401;
    QTest::newRow("own login: the web login") << true << "root"
                                              << "dreambox" << 401;
    QTest::newRow("own login: wrong password") << true << "streamer"
                                               << "dreambox" << 401;
    QTest::newRow("own login: the playlist's session") << true << "SID" << QString() << 401;
    QTest::newRow("own login: right") << true << "streamer"
                                      << "s3cret" << 200;
    QTest::newRow("same as web: the web login") << false << "root"
                                                << "dreambox" << 200;
    QTest::newRow("same as web: the stream user") << false << "streamer"
                                                  << "s3cret" << 401;
}

// The address from the playlist, with the user part a client puts in, on the stream port.
void TestReceiverSimPlaylist::streamLogin()
{
    QFETCH(bool, ownLogin);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, status);

    Scenario scenario = withLogins(Scenario::exampleEnigma2(), Logins::WebAsRoot);
    if (ownLogin) {
        scenario.auth.streamUser = QStringLiteral("streamer");
        scenario.auth.streamPassword = QStringLiteral("s3cret");
    }
    ReceiverSim sim(scenario);
    QVERIFY2(sim.start(Address, Ports{0, 0, 0}), qPrintable(sim.errorString()));

    const auto page = fetch(playlistUrl(sim, DasErste, QStringLiteral("Das Erste HD"), true));
    QCOMPARE(page.status, 200);
    QUrl address(text(page).split(QLatin1Char('\n'), Qt::SkipEmptyParts).constLast());
    QCOMPARE(address.userName(), QStringLiteral("-sid"));
    QCOMPARE(address.password(), sim.sessionId());
    if (user != QLatin1String("SID")) {
        address.setUserName(user);
        address.setPassword(password);
    }
    const auto stream = fetch(address, 0, 1000, 5000);
    QCOMPARE(stream.status, status);
    if (status == 200)
        QVERIFY(stream.body.size() >= 1000);
    const ReceivedRequest last = sim.requests(Service::Stream).constLast();
    QCOMPARE(last.path, QLatin1Char('/') + DasErste);
    QCOMPARE(last.authorized, status == 200);
    // The web port keeps its own login whatever the stream port asks for.
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))).status, 401);
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"), true)).status, 200);
}

void TestReceiverSimPlaylist::relayPlaylist_data()
{
    QTest::addColumn<WebInterface>("dialect");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("viaRelay");
    QTest::newRow("newer: whitelisted") << WebInterface::OpenWebif << CineStar << true;
    QTest::newRow("newer: not whitelisted") << WebInterface::OpenWebif << DasErste << false;
    QTest::newRow("older: whitelisted, still port 8001")
        << WebInterface::DreamWebInterface << CineStar << false;
}

// The address the playlist gives is played from the port it names, and only from there.
void TestReceiverSimPlaylist::relayPlaylist()
{
    QFETCH(WebInterface, dialect);
    QFETCH(QString, reference);
    QFETCH(bool, viaRelay);

    Scenario scenario = withLogins(Scenario::exampleEnigma2(), Logins::StreamOnly);
    scenario.webInterface = dialect;
    scenario.relayWhitelist = {CineStar};
    ReceiverSim sim(scenario);
    QVERIFY2(sim.start(Address, Ports{0, 0, 0, 0}), qPrintable(sim.errorString()));
    QVERIFY(sim.relayPort() > 0);
    QVERIFY(sim.relayPort() != sim.streamPort());

    const auto page = fetch(playlistUrl(sim, reference, QStringLiteral("x")));
    QUrl address(text(page).split(QLatin1Char('\n'), Qt::SkipEmptyParts).constLast());
    QCOMPARE(address.port(), viaRelay ? sim.relayPort() : sim.streamPort());
    // The relay asks for no login, so its address carries none.
    QCOMPARE(address.userName().isEmpty(), viaRelay || dialect != WebInterface::OpenWebif);

    // A client puts the stream login in, whatever the address had.
    address.setUserName(scenario.auth.user);
    address.setPassword(scenario.auth.password);
    const auto stream = fetch(address, 0, 1000, 5000);
    QCOMPARE(stream.status, 200);
    QCOMPARE(sim.requestCount(Service::Relay) > 0, viaRelay);
    QCOMPARE(sim.requestCount(Service::Stream) > 0, !viaRelay);
    QCOMPARE(sim.requests(viaRelay ? Service::Relay : Service::Stream).constLast().path,
             QLatin1Char('/') + reference);
}

void TestReceiverSimPlaylist::relayServesTheWhitelistOnly_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("relayLogin"); // the relay asks for the stream login
    QTest::addColumn<bool>("withLogin");
    QTest::addColumn<int>("status");
    const QString cineStar = QLatin1Char('/') + CineStar;
    QTest::newRow("whitelisted") << cineStar << false << false << 200;
    QTest::newRow("whitelisted, encoded")
        << QStringLiteral("/1%3A0%3A16%3A94%3A251C%3AD5%3A820000%3A0%3A0%3A0%3A") << false << false
        << 200;
    QTest::newRow("not whitelisted")
        << QString(QLatin1Char('/') + DasErste) << false << true << 404;
    QTest::newRow("unknown channel")
        << QStringLiteral("/1:0:1:1:1:1:C00000:0:0:0:") << false << false << 404;
    QTest::newRow("relay login, none given") << cineStar << true << false << 401;
    QTest::newRow("relay login given") << cineStar << true << true << 200;
}

void TestReceiverSimPlaylist::relayServesTheWhitelistOnly()
{
    QFETCH(QString, path);
    QFETCH(bool, relayLogin);
    QFETCH(bool, withLogin);
    QFETCH(int, status);

    Scenario scenario = Scenario::exampleEnigma2();
    scenario.relayWhitelist = {QStringLiteral("1:0:19:74:251C:D5:820000:0:0:0:"), CineStar};
    scenario.auth.stream = true;
    scenario.auth.relay = relayLogin;
    scenario.auth.streamUser = QStringLiteral("streamer");
    scenario.auth.streamPassword = QStringLiteral("s3cret");
    ReceiverSim sim(scenario);
    QVERIFY2(sim.start(Address, Ports{0, 0, 0, 0}), qPrintable(sim.errorString()));

    const auto answer = fetch(sim.relayUrl(path, withLogin), 0, 1000, 5000);
    QCOMPARE(answer.status, status);
    QTRY_COMPARE(sim.requests(Service::Relay).constLast().status, status);
    QCOMPARE(sim.requestCount(Service::Stream), 0);
}

void TestReceiverSimPlaylist::relayOnlyWithAWhitelist()
{
    ReceiverSim plain(Scenario::exampleEnigma2());
    QVERIFY2(plain.start(Address, Ports{0, 0, 0, 0}), qPrintable(plain.errorString()));
    QCOMPARE(plain.relayPort(), 0);

    Scenario e1 = Scenario::exampleEnigma1();
    e1.relayWhitelist = {QStringLiteral("1:0:1:6dca:44d:1:c00000:0:0:0:")};
    ReceiverSim old(e1);
    QVERIFY2(old.start(QHostAddress(QStringLiteral("127.0.3.71")), Ports{0, 0, 0, 0}),
             qPrintable(old.errorString()));
    QCOMPARE(old.relayPort(), 0);

    // The relay's default port, as on a receiver.
    Scenario withRelay = Scenario::exampleEnigma2();
    withRelay.relayWhitelist = {CineStar};
    ReceiverSim relay(withRelay);
    QVERIFY2(relay.start(QHostAddress(QStringLiteral("127.0.3.72")), Ports{0, 0, 0}),
             qPrintable(relay.errorString()));
    QCOMPARE(relay.relayPort(), 17999);
}

void TestReceiverSimPlaylist::alternatives_data()
{
    QTest::addColumn<WebInterface>("dialect");
    QTest::addColumn<QByteArray>("entry");   // the group's entry in its bouquet
    QTest::addColumn<QByteArray>("members"); // the page of the group's services
    QTest::addColumn<QString>("playlistAddress");

    const QByteArray entry = "\t<e2service>\n\t\t<e2servicereference>" + DasErsteGroup.toUtf8() +
                             "</e2servicereference>\n\t\t<e2servicename>Das Erste HD "
                             "(Alternativen)</e2servicename>\n\t</e2service>\n";
    QTest::newRow("newer")
        << WebInterface::OpenWebif << entry
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>\n"
                      "\t<e2service>\n\t\t<e2servicereference>1:0:19:283D:3FB:1:C00000:0:0:0:"
                      "</e2servicereference>\n\t\t<e2servicename>Das Erste HD</e2servicename>\n"
                      "\t</e2service>\n"
                      "\t<e2service>\n\t\t<e2servicereference>1:0:19:84:1644:13E:820000:0:0:0:"
                      "</e2servicereference>\n\t\t<e2servicename>Kabelio Das Erste"
                      "</e2servicename>\n\t</e2service>\n</e2servicelist>\n")
        << "http://127.0.3.73:8001/" + DasErste;
    QTest::newRow("older")
        << WebInterface::DreamWebInterface << entry
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>\n\n"
                      "\t<e2service>\n\t\t<e2servicereference>1:0:19:283D:3FB:1:C00000:0:0:0:"
                      "</e2servicereference>\n\t\t<e2servicename>Das Erste HD</e2servicename>\n"
                      "\t</e2service>\n\t\n"
                      "\t<e2service>\n\t\t<e2servicereference>1:0:19:84:1644:13E:820000:0:0:0:"
                      "</e2servicereference>\n\t\t<e2servicename>Kabelio Das Erste"
                      "</e2servicename>\n\t</e2service>\n\t\n</e2servicelist>\t\n")
        << "http://127.0.3.73:8001/" + DasErsteGroup; // echoed, unresolved
}

// The shipped scenario's alternative group in lists, zap, playlist and on the stream port.
void TestReceiverSimPlaylist::alternatives()
{
    QFETCH(WebInterface, dialect);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, members);
    QFETCH(QString, playlistAddress);

    Scenario scenario = Scenario::exampleEnigma2();
    scenario.webInterface = dialect;
    ReceiverSim sim(scenario);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.73"))), qPrintable(sim.errorString()));

    const auto bouquet =
        fetch(pageUrl(sim, QStringLiteral("/web/getservices"), QStringLiteral("sRef"),
                      Scenario::enigma2BouquetReference(QStringLiteral("oeffentlich_rechtliche"))));
    QVERIFY2(bouquet.body.contains(entry), bouquet.body.constData());
    const auto group = fetch(
        pageUrl(sim, QStringLiteral("/web/getservices"), QStringLiteral("sRef"), DasErsteGroup));
    QCOMPARE(group.body, members);

    // Zapping to the group plays its first service.
    QVERIFY(sim.setCurrentChannel(Kabelio));
    const auto zap =
        fetch(pageUrl(sim, QStringLiteral("/web/zap"), QStringLiteral("sRef"), DasErsteGroup));
    QVERIFY2(zap.body.contains("True"), zap.body.constData());
    QCOMPARE(sim.currentChannel(), DasErste);

    const auto playlist = fetch(playlistUrl(sim, DasErsteGroup, QStringLiteral("Das Erste")));
    QCOMPARE(text(playlist).split(QLatin1Char('\n'), Qt::SkipEmptyParts).constLast(),
             playlistAddress);
    if (dialect == WebInterface::OpenWebif)
        QVERIFY(text(playlist).contains(QLatin1String("#EXTVLCOPT:program=10301\n")));

    // The stream port cannot play the group itself, only its services.
    QCOMPARE(fetch(sim.streamUrl(QLatin1Char('/') + DasErsteGroup), 0, 1000, 5000).status, 400);
    QCOMPARE(fetch(sim.streamUrl(QLatin1Char('/') + Kabelio), 0, 1000, 5000).status, 200);
}

QTEST_GUILESS_MAIN(TestReceiverSimPlaylist)
#include "tst_receiversim_playlist.moc"
