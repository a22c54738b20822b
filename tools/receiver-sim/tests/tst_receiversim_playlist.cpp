// The stream address a receiver gives out (/web/stream.m3u) and what its stream port then
// accepts, read with Qt's HTTP client. Addresses 127.0.3.70 to 127.0.3.79 belong to this test.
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

QTEST_GUILESS_MAIN(TestReceiverSimPlaylist)
#include "tst_receiversim_playlist.moc"
