// The simulated receiver's web interface over HTTPS, with certificates made here by openssl
// and read with Qt's HTTP client. Addresses 127.0.3.80 to 127.0.3.89 belong to this test.
#include "SimTestSupport.h"

#include "receiversim/ReceiverSim.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace receiversim;
using simtest::fetch;
using simtest::text;

namespace {

const QString DasErste = QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:");

// The file paths go into scenarios and program options, while the loaded certificate serves as a
// client trust anchor and for comparisons.
struct Certificate
{
    QString certificateFile;
    QString keyFile;
    QSslCertificate certificate;
};

// A self-signed certificate for `address`, as a receiver makes its own.
Certificate makeCertificate(const QString &folder, const QString &name, const QString &address)
{
    // The files are written into `folder` as <name>.pem and <name>.key.
    Certificate c;
    c.certificateFile = folder + QLatin1Char('/') + name + QStringLiteral(".pem");
    c.keyFile = folder + QLatin1Char('/') + name + QStringLiteral(".key");
    QProcess openssl;
    // -nodes leaves the key without a passphrase, so the simulator can load it directly. The IP
    // subjectAltName lets a client that connects by IP address accept the certificate for that
    // address.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   c.keyFile, QStringLiteral("-out"), c.certificateFile, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + address,
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:") + address});
    // On failure this only warns. The certificate then stays null, which initTestCase checks.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        qWarning("openssl: %s", openssl.readAllStandardError().constData());
    // Only the first certificate found in the PEM file is kept.
    const auto list = QSslCertificate::fromPath(c.certificateFile);
    if (!list.isEmpty())
        c.certificate = list.first();
    return c;
}

// A request that trusts only `trusted` (none: only what the system trusts).
QNetworkRequest trusting(const QUrl &url, const QList<QSslCertificate> &trusted)
{
    QNetworkRequest request(url);
    // setCaCertificates replaces the whole trusted list, so a non-empty `trusted` drops the
    // system's authorities. An empty list leaves the default configuration untouched.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!trusted.isEmpty())
        tls.setCaCertificates(trusted);
    request.setSslConfiguration(tls);
    return request;
}

QUrl playlistUrl(QUrl url)
{
    // Only the path and query are replaced; scheme, host, port and login details come from `url`
    // unchanged.
    url.setPath(QStringLiteral("/web/stream.m3u"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ref"), DasErste);
    query.addQueryItem(QStringLiteral("name"), QStringLiteral("Das Erste HD"));
    url.setQuery(query);
    return url;
}

} // namespace

class TestReceiverSimHttps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void httpsPages_data();
    void httpsPages();
    void httpsBesidePlainWebAndItsAddresses();
    void httpsNeedsItsFiles();
    void scenarioFileFields();
    void programOptions_data();
    void programOptions();

private:
    // The folder and its certificate files live as long as the test object, so every slot can use
    // them.
    QTemporaryDir folder;
    Certificate receiver; // the simulator's certificate, for 127.0.3.80 and .81
    Certificate other;    // another self-signed one for the same address
    Certificate second;
};

void TestReceiverSimHttps::initTestCase()
{
    // initTestCase runs once before all slots and makes every certificate they use.
    QVERIFY(folder.isValid());
    receiver =
        makeCertificate(folder.path(), QStringLiteral("receiver"), QStringLiteral("127.0.3.80"));
    other = makeCertificate(folder.path(), QStringLiteral("other"), QStringLiteral("127.0.3.80"));
    second = makeCertificate(folder.path(), QStringLiteral("second"), QStringLiteral("127.0.3.81"));
    QVERIFY(!receiver.certificate.isNull());
    QVERIFY(!other.certificate.isNull());
    QVERIFY(!second.certificate.isNull());
    QVERIFY(receiver.certificate.digest(QCryptographicHash::Sha256) !=
            other.certificate.digest(QCryptographicHash::Sha256));
}

void TestReceiverSimHttps::httpsPages_data()
{
    QTest::addColumn<QString>("trust"); // "receiver", "other" or "" (the system's only)
    QTest::addColumn<bool>("loginAsked");
    QTest::addColumn<bool>("withLogin");
    QTest::addColumn<int>("status"); // 0: no TLS connection
    QTest::newRow("trusted, login given") << "receiver" << true << true << 200;
    QTest::newRow("trusted, no login") << "receiver" << true << false << 401;
    QTest::newRow("trusted, login off") << "receiver" << false << false << 200;
    QTest::newRow("not trusted") << "" << false << true << 0;
    QTest::newRow("another certificate trusted") << "other" << false << true << 0;
}

// loginAsked turns on the login requirement for HTTPS, and withLogin decides whether the URL
// carries credentials. Asked for but not given, the result is 401.
void TestReceiverSimHttps::httpsPages()
{
    QFETCH(QString, trust);
    QFETCH(bool, loginAsked);
    QFETCH(bool, withLogin);
    QFETCH(int, status);

    Scenario scenario = Scenario::exampleEnigma2();
    scenario.https.certificateFile = receiver.certificateFile;
    scenario.https.keyFile = receiver.keyFile;
    scenario.https.login = loginAsked;
    ReceiverSim sim(scenario);
    // With every port set to 0, the simulator picks its ports, and httpsPort() reports the one it
    // got.
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.80")), Ports{0, 0, 0, 0, 0}),
             qPrintable(sim.errorString()));
    QVERIFY(sim.httpsPort() > 0);
    QCOMPARE(sim.httpsUrl().scheme(), QStringLiteral("https"));

    QList<QSslCertificate> trusted;
    if (trust == QLatin1String("receiver"))
        trusted = {receiver.certificate};
    else if (trust == QLatin1String("other"))
        trusted = {other.certificate};
    const auto page = fetch(
        trusting(sim.httpsUrl(QStringLiteral("/web/getcurrent"), withLogin), trusted), 0, 0, 5000);
    QCOMPARE(page.status, status);
    // A failed handshake means no HTTP request was ever made, so the simulator records none.
    if (status == 0) {
        QCOMPARE(page.error, QNetworkReply::SslHandshakeFailedError);
        QCOMPARE(sim.requestCount(Service::Web), 0);
        return;
    }
    // The client saw the simulator's own certificate, not some other.
    QCOMPARE(page.peerCertificate, receiver.certificate);
    const ReceivedRequest last = sim.requests(Service::Web).constLast();
    // Requests that came over TLS are marked secure in the simulator's record.
    QVERIFY(last.secure);
    QCOMPARE(last.status, status);
    if (status == 200)
        QCOMPARE(page.body, fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))).body);
}

// Both ports at their receiver defaults; every page writes the simulator's own addresses.
void TestReceiverSimHttps::httpsBesidePlainWebAndItsAddresses()
{
    Scenario scenario = Scenario::exampleEnigma2();
    scenario.https.certificateFile = second.certificateFile;
    scenario.https.keyFile = second.keyFile;
    ReceiverSim sim(scenario);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.81"))), qPrintable(sim.errorString()));
    // Without Ports, the web services bind 80 and 443. The HTTPS URL therefore omits the port,
    // since 443 is the scheme default.
    QCOMPARE(sim.webPort(), 80);
    QCOMPARE(sim.httpsPort(), 443);
    QCOMPARE(sim.httpsUrl(QStringLiteral("/web/getcurrent")).toString(),
             QStringLiteral("https://127.0.3.81/web/getcurrent"));

    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))).status, 200);
    // The empty path plus true gives a base URL with login details; playlistUrl then adds the path
    // and query.
    const auto playlist =
        fetch(trusting(playlistUrl(sim.httpsUrl({}, true)), {second.certificate}));
    QCOMPARE(playlist.status, 200);
    // Although the playlist was fetched over HTTPS, its stream line is plain HTTP on port 8001 at
    // the simulator's own address.
    QVERIFY2(text(playlist).endsWith(QStringLiteral("\nhttp://127.0.3.81:8001/") + DasErste +
                                     QLatin1Char('\n')),
             playlist.body.constData());

    // Faults on the web service apply over HTTPS too: a page that hangs.
    sim.addFault(Fault::hang(Service::Web, QStringLiteral("/web/stream.m3u")));
    const auto hung =
        fetch(trusting(playlistUrl(sim.httpsUrl({}, true)), {second.certificate}), 0, 0, 500);
    // The fetch gives up after its wait, so it never finishes.
    QVERIFY(!hung.finished);
    // QTRY waits for the hung request to show up in the record, and then checks that it came over
    // TLS.
    QTRY_VERIFY(sim.requests(Service::Web, QStringLiteral("/web/stream.m3u")).constLast().secure);

    // The plain web port on another port: the playlist still names the stream port.
    sim.stop();
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.81")), Ports{0, 0, -1, -1, 0}),
             qPrintable(sim.errorString()));
    // The web service no longer sits on port 80, while the playlist below still names stream port
    // 8001.
    QVERIFY(sim.webPort() != 80);
    // Without this, the hang fault would still catch the plain playlist request below.
    sim.clearFaults();
    const auto other = fetch(playlistUrl(sim.webUrl()));
    QVERIFY2(text(other).endsWith(QStringLiteral("\nhttp://127.0.3.81:8001/") + DasErste +
                                  QLatin1Char('\n')),
             other.body.constData());
}

void TestReceiverSimHttps::httpsNeedsItsFiles()
{
    // The key file does not exist. start() then fails as a whole, names HTTPS in its error and
    // leaves nothing running.
    Scenario missing = Scenario::exampleEnigma2();
    missing.https.certificateFile = receiver.certificateFile;
    missing.https.keyFile = folder.filePath(QStringLiteral("none.key"));
    ReceiverSim broken(missing);
    QVERIFY(!broken.start(QHostAddress(QStringLiteral("127.0.3.82")), Ports{0, 0, 0, 0, 0}));
    QVERIFY2(broken.errorString().contains(QLatin1String("HTTPS")),
             qPrintable(broken.errorString()));
    QVERIFY(!broken.isRunning());

    Scenario swapped = Scenario::exampleEnigma2();
    // Certificate and key files are swapped, so neither can be read as what it should be, and
    // start() fails.
    swapped.https.certificateFile = receiver.keyFile;
    swapped.https.keyFile = receiver.certificateFile;
    ReceiverSim wrong(swapped);
    QVERIFY(!wrong.start(QHostAddress(QStringLiteral("127.0.3.82")), Ports{0, 0, 0, 0, 0}));

    // Enigma1 had no HTTPS.
    Scenario e1 = Scenario::exampleEnigma1();
    // Enigma1 gets the same broken HTTPS files yet starts. HTTPS is not set up for it, so
    // httpsPort() stays 0.
    e1.https = missing.https;
    ReceiverSim old(e1);
    QVERIFY2(old.start(QHostAddress(QStringLiteral("127.0.3.82")), Ports{0, 0, 0, 0, 0}),
             qPrintable(old.errorString()));
    QCOMPARE(old.httpsPort(), 0);
}

// The new fields as a scenario file names them; its files are relative to it.
void TestReceiverSimHttps::scenarioFileFields()
{
    const QString path = folder.filePath(QStringLiteral("receiver.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The certificate and key paths are relative. Loaded from this file, they resolve against its
    // folder, which is why they equal receiver's paths.
    file.write(R"json({"firmware": "enigma2", "streamPlaylist": false,
        "relayWhitelist": ["1:0:19:283D:3FB:1:C00000:0:0:0:"],
        "https": {"certificate": "receiver.pem", "key": "receiver.key", "login": false},
        "auth": {"web": false, "stream": true, "relay": true,
                 "streamUser": "streamer", "streamPassword": "s3cret"},
        "bouquets": [{"name": "Favourites (TV)", "id": "favourites", "channels": [
            {"name": "Das Erste HD", "alternatives": [
                {"name": "Das Erste HD", "reference": "1:0:19:283D:3FB:1:C00000:0:0:0:"},
                {"name": "Kabelio Das Erste", "reference": "1:0:19:84:1644:13E:820000:0:0:0:"}]}]}],
        "faults": [{"service": "relay", "kind": "status", "status": 503}]})json");
    file.close();

    const Scenario s = Scenario::fromFile(path);
    QVERIFY2(s.isValid(), qPrintable(s.loadError));
    QVERIFY(!s.streamPlaylist);
    QCOMPARE(s.relayWhitelist, QStringList{DasErste});
    QCOMPARE(s.https.certificateFile, receiver.certificateFile);
    QCOMPARE(s.https.keyFile, receiver.keyFile);
    QVERIFY(!s.https.login);
    QVERIFY(s.auth.relay);
    QCOMPARE(s.auth.streamLoginUser(), QStringLiteral("streamer"));
    QCOMPARE(s.auth.streamLoginPassword(), QStringLiteral("s3cret"));
    QCOMPARE(s.faults.first().service, Service::Relay);
    const Channel &group = s.bouquets.first().channels.first();
    QVERIFY(group.isAlternativeGroup());
    // A group's reference names an alternatives bouquet built from its first alternative's
    // reference, with colons turned into underscores: 1:0:19:283D:... becomes
    // alternatives.1_0_19_283D_....tv.
    QCOMPARE(
        group.reference,
        QStringLiteral("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET "
                       "\"alternatives.1_0_19_283D_3FB_1_C00000_0_0_0_.tv\" ORDER BY bouquet"));
    // The file names no current channel, yet the current channel is Das Erste HD's own reference.
    QCOMPARE(s.currentChannel, DasErste);
    // Resolving the group reference gives the channel named Das Erste HD.
    QCOMPARE(s.resolveChannel(group.reference)->name, QStringLiteral("Das Erste HD"));

    ReceiverSim sim(s);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.80")), Ports{0, 0, 0, 0, 0}),
             qPrintable(sim.errorString()));
    const auto playlist =
        fetch(trusting(sim.httpsUrl(QStringLiteral("/web/stream.m3u")), {receiver.certificate}));
    // With streamPlaylist off, the playlist page answers 404, over HTTPS as well.
    QCOMPARE(playlist.status, 404);
    // The relay fault with status 503 applies to the relay URL, requested here with login details.
    QCOMPARE(fetch(sim.relayUrl(QLatin1Char('/') + DasErste, true)).status, 503);
}

void TestReceiverSimHttps::programOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // in the output; "usage: ..." = exit status 1
    QTest::newRow("all ports")
        << QStringList{QStringLiteral("--https-port"),  QStringLiteral("0"),
                       QStringLiteral("--relay-port"),  QStringLiteral("0"),
                       QStringLiteral("--stream-auth"), QStringLiteral("streamer:s3cret"),
                       QStringLiteral("--tls-cert"),    QStringLiteral("CERT"),
                       QStringLiteral("--tls-key"),     QStringLiteral("KEY")}
        << "web interface over HTTPS on port ";
    QTest::newRow("certificate without key")
        << QStringList{QStringLiteral("--tls-cert"), QStringLiteral("CERT")}
        << "usage: --tls-cert and --tls-key go together";
    QTest::newRow("stream login without user")
        << QStringList{QStringLiteral("--stream-auth"), QStringLiteral(":x")}
        << "usage: --stream-auth takes USER:PASSWORD";
}

void TestReceiverSimHttps::programOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    // replaceInStrings swaps CERT and KEY for the paths of the receiver certificate's files.
    arguments.replaceInStrings(QStringLiteral("CERT"), receiver.certificateFile);
    arguments.replaceInStrings(QStringLiteral("KEY"), receiver.keyFile);
    // The test fixes its own address and sets the web, telnet and stream ports to 0, so the
    // program needs none of the default ports.
    arguments << QStringLiteral("--example") << QStringLiteral("enigma2")
              << QStringLiteral("--address") << QStringLiteral("127.0.3.83")
              << QStringLiteral("--web-port") << QStringLiteral("0")
              << QStringLiteral("--telnet-port") << QStringLiteral("0")
              << QStringLiteral("--stream-port") << QStringLiteral("0");
    QProcess program;
    // The merged channels let readAll see both ordinary output and usage errors.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(RECEIVER_SIM_PROGRAM), arguments);
    const bool usage = expected.startsWith(QLatin1String("usage: "));
    if (usage) {
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 1);
        // mid(7) drops the 7 characters of "usage: " and searches the output for the rest of the
        // message.
        QVERIFY2(program.readAll().contains(expected.mid(7).toUtf8()), qPrintable(expected));
        return;
    }
    QByteArray output;
    // readAll consumes what it returns, so the output is gathered with += until "ready" appears.
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll()).contains("ready"), 10000);
    // Once ready, the program is terminated, and the collected output is checked for the expected
    // line.
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QVERIFY2(output.contains(expected.toUtf8()), output.constData());
}

QTEST_GUILESS_MAIN(TestReceiverSimHttps)
#include "tst_receiversim_https.moc"
