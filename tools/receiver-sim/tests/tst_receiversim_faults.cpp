// Every fault mode of the simulated receiver, as a client sees it.
// Addresses 127.0.3.30 to 127.0.3.39 belong to this test.
#include "SimTestSupport.h"

#include "receiversim/ReceiverSim.h"

#include <QTcpSocket>
#include <QTest>

using namespace receiversim;
using simtest::fetch;
using simtest::text;

namespace {

// ThreeSat is the example scenario's current channel at start. A test that still finds it current
// after a zap shows that the zap did not happen.
const QString ZdfHd = QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:");
const QString ThreeSat = QStringLiteral("1:0:19:2B8E:3F2:1:C00000:0:0:0:");
// Every test starts its own simulator on this address. Each simulator is destroyed when its slot
// returns, so the next slot can bind the same ports.
const QHostAddress Address(QStringLiteral("127.0.3.30"));

// Connects a raw TCP client and waits (with the event loop running) for the outcome.
QAbstractSocket::SocketError connectRaw(const QHostAddress &address, int port, int waitMs,
                                        QByteArray *received = nullptr)
{
    // The lambdas capture these locals by reference. Both connections use the socket as context,
    // so they end with it when the function returns.
    QTcpSocket socket;
    QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
    bool connected = false;
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] { connected = true; });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket,
                     [&](QAbstractSocket::SocketError e) { error = e; });
    socket.connectToHost(address, quint16(port));
    QElapsedTimer t;
    t.start();
    // The loop ends on the first error or on the timeout, not on connecting. A socket that
    // connects therefore waits the full waitMs, giving a refusal or a close time to arrive.
    while (t.elapsed() < waitMs && error == QAbstractSocket::UnknownSocketError)
        QTest::qWait(10);
    // The bytes the server sent during the wait are handed back here.
    if (received)
        *received = socket.readAll();
    // Returns -2 when the socket connected and saw no error. A socket that neither connected nor
    // failed yields UnknownSocketError.
    return connected && error == QAbstractSocket::UnknownSocketError
               ? QAbstractSocket::SocketError(-2) // still connected, no error
               : error;
}

// It has the same value that connectRaw returns for a socket that connected without error.
constexpr auto StillConnected = QAbstractSocket::SocketError(-2);

} // namespace

class TestReceiverSimFaults : public QObject
{
    Q_OBJECT

private slots:
    void refuseWholeService();
    void refuseOnePath();
    void hangEndedByClientTimeout();
    void delay();
    void truncateAnnounced();
    void truncateUnannounced();
    void httpErrorStatus();
    void replaceBody();
    void countedFaultAndQueryMatch();
    void streamFaults();
    void telnetFaults();
    void faultsFromScenarioFile();
};

void TestReceiverSimFaults::refuseWholeService()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    // Refusing a whole service closes its listening port, so the request never reaches the
    // simulator and the request count stays 0.
    sim.addFault(Fault::refuse(Service::Web));
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    const auto refused = fetch(sim.webUrl(QStringLiteral("/web/getcurrent")));
    QCOMPARE(refused.error, QNetworkReply::ConnectionRefusedError);
    QCOMPARE(sim.requestCount(Service::Web), 0);
    // The other services still answer.
    QCOMPARE(fetch(sim.streamUrl(QLatin1Char('/') + ZdfHd), 0, 188, 3000).status, 200);
    // Clearing the fault opens the port again.
    sim.clearFaults();
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))).status, 200);
    // ... and adding it closes it while running.
    sim.addFault(Fault::refuse(Service::Web, QStringLiteral("*")));
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))).error,
             QNetworkReply::ConnectionRefusedError);

    // With port 0 the simulator still reserves a (refusing) port number.
    ReceiverSim other(Scenario::exampleEnigma2());
    other.addFault(Fault::refuse(Service::Telnet));
    QVERIFY(other.start(QHostAddress(QStringLiteral("127.0.3.31")), Ports{0, 0, 0}));
    // Even though it is refused, the telnet service still reports a real port number.
    QVERIFY(other.telnetPort() > 0);
    // Connecting to that port number is refused outright.
    QCOMPARE(connectRaw(other.address(), other.telnetPort(), 2000),
             QAbstractSocket::ConnectionRefusedError);
}

void TestReceiverSimFaults::refuseOnePath()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    // A fault for one path is only known once the request has been read, so the connection is
    // first accepted and then closed, or refused.
    sim.addFault(Fault::refuse(Service::Web, QStringLiteral("/web/zap")));
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    const auto reset = fetch(sim.webUrl(QStringLiteral("/web/zap?sRef=") + ZdfHd));
    QVERIFY2(reset.error == QNetworkReply::RemoteHostClosedError ||
                 reset.error == QNetworkReply::ConnectionRefusedError,
             qPrintable(reset.errorString));
    QCOMPARE(reset.status, 0);
    // The count only has to reach 1, which allows the client to send the request more than once.
    QVERIFY(sim.requestCount(Service::Web, QStringLiteral("/web/zap")) >= 1);
    QCOMPARE(sim.currentChannel(), ThreeSat); // the request did not take effect
    // Paths without a fault are answered as usual.
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))).status, 200);
}

void TestReceiverSimFaults::hangEndedByClientTimeout()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    sim.addFault(Fault::hang(Service::Web, QStringLiteral("/web/getcurrent")));
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    // 300 is the client's transfer time-out in milliseconds. The simulator never answers, so only
    // that time-out ends the request.
    const auto hung = fetch(sim.webUrl(QStringLiteral("/web/getcurrent")), 300);
    QVERIFY(hung.finished);
    QCOMPARE(hung.error, QNetworkReply::OperationCanceledError); // Qt's transfer time-out
    QVERIFY2(hung.elapsedMs >= 250 && hung.elapsedMs < 3000,
             qPrintable(QString::number(hung.elapsedMs)));
    QCOMPARE(sim.requests().last().path, QStringLiteral("/web/getcurrent"));
    // The hung request is recorded with status 0 because no reply was ever sent.
    QCOMPARE(sim.requests().last().status, 0);
    // A hanging zap does not zap.
    sim.addFault(Fault::hang(Service::Web, QStringLiteral("/web/*")));
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/zap?sRef=") + ZdfHd), 200).error,
             QNetworkReply::OperationCanceledError);
    QCOMPARE(sim.currentChannel(), ThreeSat);
}

void TestReceiverSimFaults::delay()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    // The zap reply is held back for 400 ms.
    sim.addFault(Fault::delay(Service::Web, QStringLiteral("/web/zap"), 400));
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    // The window tests wait in nested event loops; the simulator keeps serving meanwhile.
    QNetworkAccessManager manager;
    QElapsedTimer t;
    t.start();
    QNetworkReply *reply =
        manager.get(QNetworkRequest(sim.webUrl(QStringLiteral("/web/zap?sRef=") + ZdfHd)));
    // The request is counted as soon as it arrives, before its delayed reply and effect.
    QTRY_COMPARE_WITH_TIMEOUT(sim.requestCount(Service::Web, QStringLiteral("/web/zap")), 1, 2000);
    QCOMPARE(sim.currentChannel(), ThreeSat);                                    // not yet
    // A second request is answered while the zap is still waiting, so the delay does not block the
    // simulator.
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/subservices"))).status, 200); // others go on
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 3000);
    // The reply takes at least the 400 ms delay; 380 leaves room for timer slack.
    QVERIFY(t.elapsed() >= 380);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QVERIFY(reply->readAll().contains("<e2state>True</e2state>"));
    QCOMPARE(sim.currentChannel(), ZdfHd);
    // The reply comes from manager.get, and this test deletes it.
    delete reply;

    // A client that gives up before the answer: the zap still happens, as on a real receiver.
    const auto gaveUp = fetch(sim.webUrl(QStringLiteral("/web/zap?sRef=") + ThreeSat), 100);
    QCOMPARE(gaveUp.error, QNetworkReply::OperationCanceledError);
    // Right after the client's time-out the delay has not run out, so the old channel is still
    // current. The QTRY below waits for the zap to land later.
    QCOMPARE(sim.currentChannel(), ZdfHd);
    QTRY_COMPARE_WITH_TIMEOUT(sim.currentChannel(), ThreeSat, 2000);
}

void TestReceiverSimFaults::truncateAnnounced()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    // Only the first 100 bytes of the page are sent.
    sim.addFault(Fault::truncate(Service::Web, QStringLiteral("/web/getservices"), 100));
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    const auto cut = fetch(sim.webUrl(QStringLiteral("/web/getservices")));
    // Content-Length announces the whole page; the client notices the early close.
    QVERIFY2(cut.error != QNetworkReply::NoError, qPrintable(cut.errorString));
    // The body may be shorter than 100 bytes, since the client can discard data on error.
    QVERIFY(cut.body.size() <= 100);
}

void TestReceiverSimFaults::truncateUnannounced()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    Fault f = Fault::truncate(Service::Web, QStringLiteral("/web/getservices"), 100);
    // With this flag off, the reply omits the full Content-Length.
    f.announceFullLength = false;
    sim.addFault(f);
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    const auto cut = fetch(sim.webUrl(QStringLiteral("/web/getservices")));
    // Without Content-Length the client takes the short page for the whole one.
    QCOMPARE(cut.error, QNetworkReply::NoError);
    QCOMPARE(cut.status, 200);
    // The client sees exactly the 100 bytes the fault let through.
    QCOMPARE(cut.body.size(), 100);
    QVERIFY(cut.body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>"));
}

void TestReceiverSimFaults::httpErrorStatus()
{
    ReceiverSim sim(Scenario::exampleEnigma1());
    sim.addFault(Fault::httpError(Service::Web, QStringLiteral("/cgi-bin/streaminfo"), 503));
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    // The second argument asks for a URL with login details. A 503 status appears in Qt as
    // ServiceUnavailableError.
    const auto error = fetch(sim.webUrl(QStringLiteral("/cgi-bin/streaminfo"), true));
    QCOMPARE(error.status, 503);
    QCOMPARE(error.error, QNetworkReply::ServiceUnavailableError);
    QCOMPARE(sim.requests().last().status, 503);
    // The error comes before the authentication check and the page.
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/cgi-bin/streaminfo"))).status, 503);
}

void TestReceiverSimFaults::replaceBody()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    // The body is sent byte for byte as given, including the 0xff byte and the unclosed tag.
    Fault f = Fault::replace(Service::Web, QStringLiteral("/web/getcurrent"),
                             QByteArray("<e2servicename>Kaputt\xff</e2"));
    f.contentType = "text/plain";
    sim.addFault(f);
    // An empty replacement body still produces a 200 reply, and the zap still takes effect.
    sim.addFault(Fault::replace(Service::Web, QStringLiteral("/web/zap"), QByteArray()));
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    const auto replaced = fetch(sim.webUrl(QStringLiteral("/web/getcurrent")));
    QCOMPARE(replaced.status, 200);
    QCOMPARE(replaced.contentType, QByteArray("text/plain"));
    QCOMPARE(replaced.body, QByteArray("<e2servicename>Kaputt\xff</e2"));
    // A replaced reply still lets the request take effect.
    const auto zap = fetch(sim.webUrl(QStringLiteral("/web/zap?sRef=") + ZdfHd));
    QCOMPARE(zap.status, 200);
    QVERIFY(zap.body.isEmpty());
    QCOMPARE(sim.currentChannel(), ZdfHd);
}

void TestReceiverSimFaults::countedFaultAndQueryMatch()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    Fault once = Fault::httpError(Service::Web, QStringLiteral("/web/getservices"), 500);
    // The fault only matches a request whose sRef query value equals this bouquet reference.
    once.query.insert(QStringLiteral("sRef"),
                      Scenario::enigma2BouquetReference(QStringLiteral("favourites")));
    // A remaining count of 1 lets the fault fire once; after that it is removed.
    once.remaining = 1;
    sim.addFault(once);
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    // The encoded sRef in this path decodes to the bouquet reference above, so the query match
    // compares decoded values.
    const QString list = QStringLiteral("/web/"
                                        "getservices?sRef=1:7:1:0:0:0:0:0:0:0:FROM%20BOUQUET%20%"
                                        "22userbouquet.favourites.tv%22%20ORDER%20BY%20bouquet");
    // A request without sRef does not match, so it gets the real page and leaves the count
    // untouched.
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/getservices"))).status, 200); // query differs
    QCOMPARE(fetch(sim.webUrl(list)).status, 500);
    QCOMPARE(fetch(sim.webUrl(list)).status, 200); // used up
    // A fault whose count is used up is removed from the list.
    QVERIFY(sim.faults().isEmpty());
}

void TestReceiverSimFaults::streamFaults()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    // Stream faults match on the service reference in the path, so each of these channels fails in
    // its own way.
    sim.addFault(Fault::httpError(Service::Stream, QLatin1Char('/') + ThreeSat, 503));
    sim.addFault(Fault::hang(Service::Stream, QLatin1Char('/') + ZdfHd));
    sim.addFault(Fault::truncate(Service::Stream,
                                 QStringLiteral("/1:0:19:283E:3FB:1:C00000:0:0:0:"), 188 * 20));
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    QCOMPARE(fetch(sim.streamUrl(QLatin1Char('/') + ThreeSat)).status, 503);
    QCOMPARE(fetch(sim.streamUrl(QLatin1Char('/') + ZdfHd), 300).error,
             QNetworkReply::OperationCanceledError);
    const auto cut =
        fetch(sim.streamUrl(QStringLiteral("/1:0:19:283E:3FB:1:C00000:0:0:0:")), 0, 0, 5000);
    QVERIFY(cut.finished);
    QCOMPARE(cut.status, 200);
    // The stream stops after exactly 188 * 20 = 3760 bytes.
    QCOMPARE(cut.body.size(), 188 * 20);
}

void TestReceiverSimFaults::telnetFaults()
{
    ReceiverSim sim(Scenario::exampleEnigma1());
    // Telnet faults without a path apply per connection. Each of these two has a count of 1, so
    // each acts on only one connection.
    Fault hang = Fault::hang(Service::Telnet);
    hang.remaining = 1;
    sim.addFault(hang);
    Fault slow = Fault::delay(Service::Telnet, QString(), 300);
    slow.remaining = 1;
    sim.addFault(slow);
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));

    // First connection: the delay (added last, so first in the list).
    QTcpSocket first;
    QElapsedTimer t;
    t.start();
    first.connectToHost(Address, 23);
    QTRY_VERIFY_WITH_TIMEOUT(first.bytesAvailable() > 0, 3000);
    // The greeting arrives only after the 300 ms delay; 280 leaves room for timer slack.
    QVERIFY(t.elapsed() >= 280);
    QVERIFY(first.readAll().endsWith("dreambox login: "));

    // Second: connected, but nothing ever comes; lines are still recorded.
    QTcpSocket second;
    second.connectToHost(Address, 23);
    QTRY_COMPARE(second.state(), QAbstractSocket::ConnectedState);
    second.write("root\n");
    // A hung telnet session still records the lines it receives.
    QTRY_COMPARE(sim.telnetLines().size(), 1);
    QTest::qWait(200);
    // After 200 ms of waiting, still nothing has been sent back.
    QCOMPARE(second.bytesAvailable(), 0);

    // Refused.
    sim.addFault(Fault::refuse(Service::Telnet));
    // Both counted faults are used up, so the refuse fault added while running is what now
    // applies.
    QCOMPARE(connectRaw(Address, 23, 2000), QAbstractSocket::ConnectionRefusedError);
}

void TestReceiverSimFaults::faultsFromScenarioFile()
{
    // The fault kinds "status", "replace", "delay" and "refuse" map to FaultKind values, and
    // "count" sets remaining.
    const QByteArray json = R"({
        "firmware": "enigma2",
        "bouquets": [{"name": "Test", "id": "test", "channels": [
            {"name": "Eins", "reference": "1:0:1:1:1:1:C00000:0:0:0:"},
            {"name": "Zwei", "reference": "1:0:1:2:1:1:C00000:0:0:0:"}]}],
        "faults": [
            {"service": "web", "path": "/web/getcurrent", "kind": "status", "status": 404},
            {"service": "web", "path": "/web/subservices", "kind": "replace", "body": "kaputt", "count": 1},
            {"service": "web", "path": "/web/zap", "kind": "delay", "delayMs": 50},
            {"service": "stream", "kind": "refuse"}
        ]})";
    Scenario s = Scenario::fromJson(json);
    QVERIFY2(s.isValid(), qPrintable(s.loadError));
    // The faults are kept in file order, so index 2 is the delay fault and index 1 the replace
    // fault.
    QCOMPARE(s.faults.size(), 4);
    QCOMPARE(s.faults[2].kind, FaultKind::Delay);
    QCOMPARE(s.faults[2].delayMs, 50);
    QCOMPARE(s.faults[1].remaining, 1);
    ReceiverSim sim(s);
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))).status, 404);
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/subservices"))).body, QByteArray("kaputt"));
    // The replace fault had a count of 1, so this second request gets the real page, which
    // includes Eins's reference.
    QVERIFY(text(fetch(sim.webUrl(QStringLiteral("/web/subservices"))))
                .contains(QLatin1String("1:0:1:1:1:1:C00000:0:0:0:")));
    // A stream fault without a path refuses the whole stream port.
    QCOMPARE(fetch(sim.streamUrl(QStringLiteral("/1:0:1:1:1:1:C00000:0:0:0:"))).error,
             QNetworkReply::ConnectionRefusedError);
    // Although refused, the stream service keeps its default port 8001.
    QCOMPARE(sim.streamPort(), 8001);
}

QTEST_GUILESS_MAIN(TestReceiverSimFaults)
#include "tst_receiversim_faults.moc"
