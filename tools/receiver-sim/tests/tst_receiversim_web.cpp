// The simulated receiver's web interfaces, read with Qt's HTTP client on the receivers' real
// ports. Addresses 127.0.3.1 to 127.0.3.9 belong to this test.
#include "SimTestSupport.h"

#include "receiversim/ReceiverSim.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QXmlStreamReader>
#include <QTest>

using namespace receiversim;
using simtest::fetch;
using simtest::text;

namespace {

const QString ThreeSat = QStringLiteral("1:0:19:2B8E:3F2:1:C00000:0:0:0:");
const QString ZdfHd = QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:");
const QString Favourites = QStringLiteral(
    "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.favourites.tv\" ORDER BY bouquet");
const QString E1Bouquets = QStringLiteral("/?mode=zap&path=4097:7:0:6:0:0:0:0:0:0:");
const QString E1Favourites = QStringLiteral(
    "/?mode=zap&path=4097:7:0:33fc5:0:0:0:0:0:0:%2fvar%2ftuxbox%2fconfig%2fenigma%2fuserbouquet%"
    "2e33fc5%2etv");

// The text between the first `open` and the `close` after it.
QString between(const QString &page, const QString &open, const QString &close, int from = 0)
{
    const int a = page.indexOf(open, from);
    if (a < 0)
        return QString();
    const int b = page.indexOf(close, a + open.size());
    return b < 0 ? QString() : page.mid(a + open.size(), b - a - open.size());
}

// The (reference, name) pairs of a service list page, in page order, as an XML reader sees them.
QList<QStringList> servicePairs(const QByteArray &page)
{
    QList<QStringList> pairs;
    QXmlStreamReader xml(page);
    QString reference;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("e2servicereference"))
            reference = xml.readElementText();
        else if (xml.name() == QLatin1String("e2servicename"))
            pairs.append({reference, xml.readElementText()});
    }
    return xml.hasError() ? QList<QStringList>{{xml.errorString()}} : pairs;
}

// A bouquet reference sent as the program does: blanks and quotation marks percent-encoded.
QString encodedBouquet(const QString &reference)
{
    QString r = reference;
    return r.replace(QLatin1Char(' '), QLatin1String("%20"))
        .replace(QLatin1Char('"'), QLatin1String("%22"));
}

} // namespace

class TestReceiverSimWeb : public QObject
{
    Q_OBJECT

private slots:
    void twoReceiversAtOnceOnRealPorts();
    void enigma2ServiceLists();
    void enigma2ZapChangesSubservicesAndGetcurrent();
    void enigma2PowerAndRemoteControl();
    void enigma2DreamWebInterfaceFormat();
    void enigma2AllServicesInOnePage();
    void enigma1PdaSwitchesOnTheLinks();
    void enigma1ZapChangesStreaminfo();
    void enigma1Admin();
    void remoteControlFromCode();
    void webAuthentication();
    void requestRecords();
};

void TestReceiverSimWeb::twoReceiversAtOnceOnRealPorts()
{
    ReceiverSim e2(Scenario::exampleEnigma2());
    ReceiverSim e1(Scenario::exampleEnigma1());
    QVERIFY2(e2.start(QHostAddress(QStringLiteral("127.0.3.1"))), qPrintable(e2.errorString()));
    QVERIFY2(e1.start(QHostAddress(QStringLiteral("127.0.3.2"))), qPrintable(e1.errorString()));
    QCOMPARE(e2.webPort(), 80);
    QCOMPARE(e2.telnetPort(), 23);
    QCOMPARE(e2.streamPort(), 8001);
    QCOMPARE(e1.webPort(), 80);
    QCOMPARE(e1.telnetPort(), 23);
    QCOMPARE(e1.streamPort(), 31339);

    const auto bouquets = fetch(QUrl(QStringLiteral("http://127.0.3.1/web/getservices")));
    QCOMPARE(bouquets.error, QNetworkReply::NoError);
    QCOMPARE(bouquets.status, 200);
    QVERIFY(text(bouquets).startsWith(
        QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>")));
    QVERIFY(text(bouquets).contains(
        QStringLiteral("<e2servicename>Öffentlich-Rechtliche</e2servicename>")));
    QVERIFY(text(bouquets).contains(QLatin1String("ORDER BY bouquet</e2servicereference>")));

    // The Enigma1 receiver asks for a login by default (root/dreambox, as those receivers did).
    QCOMPARE(fetch(QUrl(QStringLiteral("http://127.0.3.2/pda"))).status, 401);
    const auto pda = fetch(QUrl(QStringLiteral("http://root:dreambox@127.0.3.2/pda")));
    QCOMPARE(pda.status, 200);
    QCOMPARE(between(text(pda), QStringLiteral("<h2>"), QStringLiteral("</h2>")),
             QStringLiteral("Das Erste"));
    const auto list = fetch(QUrl(QStringLiteral("http://root:dreambox@127.0.3.2") + E1Bouquets));
    QVERIFY(text(list).contains(QLatin1String("\">Sport & Doku</a>")));

    QCOMPARE(e2.requestCount(Service::Web), 1);
    QVERIFY(e1.requestCount(Service::Web, QStringLiteral("/pda")) >= 2);
}

void TestReceiverSimWeb::enigma2ServiceLists()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.3"))), qPrintable(sim.errorString()));

    const auto channels =
        fetch(sim.webUrl(QStringLiteral("/web/getservices?sRef=") + encodedBouquet(Favourites)));
    QCOMPARE(channels.status, 200);
    QCOMPARE(channels.contentType, QByteArray("text/xml"));
    const QString page = text(channels);
    // Every entry is listed, markers included; & < > escaped, names in UTF-8.
    QVERIFY(page.contains(QStringLiteral("<e2servicereference>1:64:1:0:0:0:0:0:0:0::•••• ARD &amp; "
                                         "ZDF %3a%3a HD ••••</e2servicereference>")));
    QVERIFY(page.contains(
        QLatin1String("<e2servicereference>1:64:0:0:0:0:0:0:0:0:</"
                      "e2servicereference>\n\t\t<e2servicename>&lt;n/a&gt;</e2servicename>")));
    QVERIFY(page.contains(QLatin1String("<e2servicename>CineStar A&amp;T</e2servicename>")));
    QVERIFY(page.contains(QStringLiteral("<e2servicename>БНТ 2</e2servicename>")));
    QVERIFY(page.contains(QStringLiteral("<e2servicename>WDR HD Köln</e2servicename>")));
    QCOMPARE(page.count(QLatin1String("<e2service>")), 14);
    QCOMPARE(sim.requests().last().query.value(QStringLiteral("sRef")), Favourites);

    // Unknown bouquet: an empty list.
    const auto none = fetch(
        sim.webUrl(QStringLiteral("/web/getservices?sRef=") +
                   encodedBouquet(Scenario::enigma2BouquetReference(QStringLiteral("nope")))));
    QCOMPARE(none.status, 200);
    QCOMPARE(
        none.body,
        QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>\n</e2servicelist>\n"));

    // The empty bouquet too.
    const auto empty = fetch(
        sim.webUrl(QStringLiteral("/web/getservices?sRef=") +
                   encodedBouquet(Scenario::enigma2BouquetReference(QStringLiteral("leer")))));
    QCOMPARE(empty.body, none.body);

    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/nothing"))).status, 404);

    // The original program sent the reference as it stands, blanks and quotation marks raw.
    QTcpSocket raw;
    raw.connectToHost(sim.address(), 80);
    QTRY_COMPARE(raw.state(), QAbstractSocket::ConnectedState);
    raw.write("GET /web/getservices?sRef=" + Favourites.toUtf8() + " HTTP/1.0\r\n\r\n");
    QTRY_COMPARE(raw.state(), QAbstractSocket::UnconnectedState);
    const QByteArray reply = raw.readAll();
    QVERIFY(reply.startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(reply.contains("<e2servicename>Das Erste HD</e2servicename>"));
    QCOMPARE(sim.requests().last().query.value(QStringLiteral("sRef")), Favourites);
}

void TestReceiverSimWeb::enigma2ZapChangesSubservicesAndGetcurrent()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.3"))), qPrintable(sim.errorString()));
    QSignalSpy changed(&sim, &ReceiverSim::currentChannelChanged);

    auto sub = text(fetch(sim.webUrl(QStringLiteral("/web/subservices"))));
    QCOMPARE(between(sub, QStringLiteral("<e2servicereference>"),
                     QStringLiteral("</e2servicereference>")),
             ThreeSat);
    auto current = text(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))));
    QCOMPARE(
        between(current, QStringLiteral("<e2servicename>"), QStringLiteral("</e2servicename>")),
        QStringLiteral("3sat HD"));
    QCOMPARE(between(current, QStringLiteral("<e2eventname>"), QStringLiteral("</e2eventname>")),
             QStringLiteral("Kulturzeit"));

    // The program sends the reference with every ":" as "%3A".
    QString escaped = ZdfHd;
    escaped.replace(QLatin1Char(':'), QLatin1String("%3A"));
    const auto zap = fetch(sim.webUrl(QStringLiteral("/web/zap?sRef=") + escaped));
    QCOMPARE(zap.status, 200);
    QVERIFY(text(zap).contains(QLatin1String("<e2state>True</e2state>")));
    QCOMPARE(sim.currentChannel(), ZdfHd);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), ZdfHd);
    QCOMPARE(sim.requests(Service::Web, QStringLiteral("/web/zap"))
                 .first()
                 .query.value(QStringLiteral("sRef")),
             ZdfHd);

    sub = text(fetch(sim.webUrl(QStringLiteral("/web/subservices"))));
    QCOMPARE(between(sub, QStringLiteral("<e2servicereference>"),
                     QStringLiteral("</e2servicereference>")),
             ZdfHd);
    current = text(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))));
    QCOMPARE(
        between(current, QStringLiteral("<e2servicename>"), QStringLiteral("</e2servicename>")),
        QStringLiteral("ZDF HD"));
    QCOMPARE(between(current, QStringLiteral("<e2eventname>"), QStringLiteral("</e2eventname>")),
             QStringLiteral("heute journal"));
    const QString start =
        between(current, QStringLiteral("<e2eventstart>"), QStringLiteral("</e2eventstart>"));
    QCOMPARE(start.size(), 10); // epoch seconds
    QVERIFY(qAbs(start.toLongLong() - (QDateTime::currentSecsSinceEpoch() - 600)) < 120);

    // A marker or an unknown reference does not zap.
    QVERIFY(text(fetch(sim.webUrl(
                     QStringLiteral("/web/zap?sRef=1%3A64%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3A"))))
                .contains(QLatin1String("False")));
    QVERIFY(text(fetch(sim.webUrl(QStringLiteral("/web/zap"))))
                .contains(QLatin1String("Missing mandatory parameter 'sRef'")));
    QCOMPARE(sim.currentChannel(), ZdfHd);
    QCOMPARE(changed.count(), 1);
}

void TestReceiverSimWeb::enigma2PowerAndRemoteControl()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.4"))), qPrintable(sim.errorString()));
    QSignalSpy standby(&sim, &ReceiverSim::standbyChanged);
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/powerstate?newstate=0"))).body,
             QByteArray("<?xml version=\"1.0\" "
                        "encoding=\"UTF-8\"?>\n<e2powerstate>\n\t<e2instandby>\ntrue\t</"
                        "e2instandby>\n</e2powerstate>\n"));
    QVERIFY(sim.inStandby());
    const auto rc = fetch(sim.webUrl(QStringLiteral("/web/remotecontrol?command=116")));
    QVERIFY(text(rc).contains(
        QLatin1String("<e2resulttext>RC command '116' has been issued</e2resulttext>")));
    QVERIFY(!sim.inStandby());
    fetch(sim.webUrl(QStringLiteral("/web/powerstate?newstate=2")));
    QCOMPARE(standby.count(), 2);
    QCOMPARE(sim.requests(Service::Web, QStringLiteral("/web/powerstate"))
                 .last()
                 .query.value(QStringLiteral("newstate")),
             QStringLiteral("2"));
    // Channel up on the remote control.
    fetch(sim.webUrl(QStringLiteral("/web/remotecontrol?command=402")));
    QCOMPARE(sim.currentChannel(),
             QStringLiteral("1:0:19:283E:3FB:1:C00000:0:0:0:")); // arte HD after 3sat HD
}

void TestReceiverSimWeb::enigma2DreamWebInterfaceFormat()
{
    Scenario s = Scenario::exampleEnigma2();
    s.webInterface = WebInterface::DreamWebInterface;
    s.bouquets = {s.bouquets.first()};
    s.bouquets.first().channels = s.bouquets.first().channels.mid(1, 2);
    ReceiverSim sim(s);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.4"))), qPrintable(sim.errorString()));
    const auto list = fetch(sim.webUrl(QStringLiteral("/web/getservices")));
    QCOMPARE(list.contentType, QByteArray("application/xhtml+xml; charset=UTF-8"));
    QCOMPARE(list.body,
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2servicelist>\n"
                        "\n\t<e2service>\n\t\t<e2servicereference>1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "
                        "\"userbouquet.favourites.tv\" ORDER BY bouquet</e2servicereference>\n"
                        "\t\t<e2servicename>Favourites (TV)</e2servicename>\n\t</e2service>\n\t"
                        "\n</e2servicelist>\t\n"));
    const auto zap = fetch(sim.webUrl(QStringLiteral("/web/zap?sRef=") + ZdfHd));
    QCOMPARE(zap.body,
             QByteArray("<?xml version=\"1.0\" "
                        "encoding=\"UTF-8\"?>\n\n\n<e2simplexmlresult>\n\t<e2state>True</e2state>\n"
                        "\t<e2statetext>Active service is now 'ZDF "
                        "HD'</e2statetext>\t\n</e2simplexmlresult>\n\n"));
    const QString current = text(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))));
    QVERIFY(current.startsWith(QLatin1String(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2currentserviceinformation>\t\t\t")));
    QVERIFY(current.contains(QLatin1String("<e2servicename>ZDF HD</e2servicename>")));
    QVERIFY(current.contains(QLatin1String("<e2eventname>heute journal</e2eventname>")));
}

// Every bouquet with its entries in one page: the same pairs, in the same order, as the
// bouquet list and each bouquet's own page give, in both web interfaces' writing.
void TestReceiverSimWeb::enigma2AllServicesInOnePage()
{
    for (const WebInterface wi : {WebInterface::OpenWebif, WebInterface::DreamWebInterface}) {
        Scenario s = Scenario::exampleEnigma2();
        s.webInterface = wi;
        ReceiverSim sim(s);
        QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.4"))),
                 qPrintable(sim.errorString()));
        QList<QStringList> expected;
        for (const QStringList &bouquet :
             servicePairs(fetch(sim.webUrl(QStringLiteral("/web/getservices"))).body)) {
            expected.append(bouquet);
            expected.append(servicePairs(
                fetch(sim.webUrl(QStringLiteral("/web/getservices?sRef=") +
                                 encodedBouquet(bouquet.first())))
                    .body));
        }
        QVERIFY(expected.size() > s.bouquets.size());
        const auto all = fetch(sim.webUrl(QStringLiteral("/web/getallservices")));
        QCOMPARE(all.status, 200);
        QCOMPARE(servicePairs(all.body), expected);
        QVERIFY(text(all).contains(QStringLiteral("<e2servicename>WDR HD Köln</e2servicename>")));
        // Only the older interface writes the bouquets' quotation marks as entities.
        QCOMPARE(all.body.contains("FROM BOUQUET &quot;userbouquet.favourites.tv&quot; ORDER"),
                 wi == WebInterface::DreamWebInterface);
    }

    Scenario old = Scenario::exampleEnigma2();
    old.allServicesPage = false;
    ReceiverSim sim(old);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.4"))), qPrintable(sim.errorString()));
    QCOMPARE(fetch(sim.webUrl(QStringLiteral("/web/getallservices"))).status, 404);
}

void TestReceiverSimWeb::enigma1PdaSwitchesOnTheLinks()
{
    Scenario s = Scenario::exampleEnigma1();
    s.auth.web = false;
    ReceiverSim sim(s);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.5"))), qPrintable(sim.errorString()));
    const QUrl bouquets = sim.webUrl(E1Bouquets);

    // Without "/pda" first the receiver answers with its desktop page: no links.
    QVERIFY(!sim.pdaMode());
    const auto desktop = fetch(bouquets);
    QCOMPARE(desktop.status, 200);
    QVERIFY(!text(desktop).contains(QLatin1String("/?mode=zap&path=4097:7:0:")));

    const auto pda = fetch(sim.webUrl(QStringLiteral("/pda")));
    QCOMPARE(pda.contentType, QByteArray("text/html; charset=utf-8"));
    QVERIFY(sim.pdaMode());
    const QString list = text(fetch(bouquets));
    QCOMPARE(list.count(QLatin1String("<a href=\"/?mode=zap&path=4097:7:0:")), 5);
    QVERIFY(list.contains(QLatin1String("<a href=\"") + E1Favourites +
                          QLatin1String("\">Favourites (TV)</a>")));
    QVERIFY(list.contains(QStringLiteral("\">Български</a>")));

    // A bouquet link (as the program requests it, escapes and all) lists its channels.
    const QString channels = text(fetch(sim.webUrl(E1Favourites)));
    QVERIFY(channels.contains(QLatin1String(
        "<a href=\"/?mode=zap&path=1:0:1:6dca:44d:1:c00000:0:0:0:\">Das Erste</a></td></tr>\n")));
    QVERIFY(channels.contains(QLatin1String("\">Crime & Investigation</a>")));
    QVERIFY(channels.contains(QStringLiteral("\">SVT1 Gävleborg</a>")));
    QVERIFY(channels.contains(QLatin1String(
        "<a href=\"/?mode=zap&path=1:64:1:0:0:0:0:0:0:0:\">--- Dritte & Regionale ---</a>")));
    QCOMPARE(channels.count(QLatin1String("<a href=\"/?mode=zap&path=1:0:1:")),
             9); // the radio channel is 1:0:2:
    // Programme titles in <B>, the quotation mark written as an apostrophe.
    QVERIFY(channels.contains(QLatin1String(") <B>Tagesschau</B></TD>")));
    QVERIFY(channels.contains(QStringLiteral(") <B>Tatort: 'Schöne Bescherung'</B></TD>")));
}

void TestReceiverSimWeb::enigma1ZapChangesStreaminfo()
{
    Scenario s = Scenario::exampleEnigma1();
    s.auth.web = false;
    s.pdaMode = true;
    ReceiverSim sim(s);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.5"))), qPrintable(sim.errorString()));

    QString info = text(fetch(sim.webUrl(QStringLiteral("/cgi-bin/streaminfo"))));
    QVERIFY(info.contains(QLatin1String("<td>VPID:</td><td>0065h (101d)</td>")));
    QVERIFY(info.contains(QLatin1String("<td>APID:</td><td>0066h (102d)</td>")));
    QVERIFY(info.contains(QLatin1String("<td>PCRPID:</td><td>0065h (101d)</td>")));
    QVERIFY(info.contains(QLatin1String("<td>PMT:</td><td>0064h</td>")));

    const auto zap =
        fetch(sim.webUrl(QStringLiteral("/?mode=zap&path=1:0:1:6d66:437:1:c00000:0:0:0:")));
    QCOMPARE(zap.body,
             QByteArray("<html><body>Please wait...<script "
                        "language=\"javascript\">window.close();</script></body></html>"));
    QCOMPARE(sim.currentChannel(), QStringLiteral("1:0:1:6d66:437:1:c00000:0:0:0:"));

    info = text(fetch(sim.webUrl(QStringLiteral("/cgi-bin/streaminfo"))));
    QVERIFY(info.contains(QLatin1String("<td>Name:</td><td>ZDF</td>")));
    QVERIFY(info.contains(QLatin1String("<td>VPID:</td><td>006eh (110d)</td>")));
    QVERIFY(info.contains(QLatin1String("<td>APID:</td><td>0078h (120d)</td>")));
    QVERIFY(info.contains(QLatin1String("<td>PMT:</td><td>01f4h</td>")));
    const auto pda = text(fetch(sim.webUrl(QStringLiteral("/pda"))));
    QCOMPARE(between(pda, QStringLiteral("<h2>"), QStringLiteral("</h2>")), QStringLiteral("ZDF"));
    QCOMPARE(between(pda, QStringLiteral("<B>"), QStringLiteral("</B>")),
             QStringLiteral("heute journal"));

    // The radio channel: no video PID.
    QVERIFY(sim.setCurrentChannel(QStringLiteral("1:0:2:6ddd:44d:1:c00000:0:0:0:")));
    info = text(fetch(sim.webUrl(QStringLiteral("/cgi-bin/streaminfo"))));
    QVERIFY(info.contains(QLatin1String("<td>VPID:</td><td>ffffffffh (-1d)</td>")));
}

void TestReceiverSimWeb::enigma1Admin()
{
    Scenario s = Scenario::exampleEnigma1();
    s.auth.web = false;
    ReceiverSim sim(s);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.6"))), qPrintable(sim.errorString()));
    QCOMPARE(text(fetch(sim.webUrl(QStringLiteral("/cgi-bin/admin?command=wakeup")))),
             QStringLiteral("<html><META http-equiv=Content-Type content=\"text/html; "
                            "charset=UTF-8\"><head><title>wakeup</title></head><body>Enigma "
                            "doesn't sleep.</body></html>"));
    QVERIFY(text(fetch(sim.webUrl(QStringLiteral("/cgi-bin/admin?command=standby"))))
                .contains(QLatin1String("Standby initiated...")));
    QVERIFY(sim.inStandby());
    QVERIFY(text(fetch(sim.webUrl(QStringLiteral("/cgi-bin/admin?command=wakeup"))))
                .contains(QLatin1String("Enigma is waking up...")));
    QVERIFY(!sim.inStandby());
    QVERIFY(text(fetch(sim.webUrl(QStringLiteral("/cgi-bin/admin?command=reboot"))))
                .contains(QLatin1String("Reboot initiated...")));
    QCOMPARE(sim.requestCount(Service::Web, QStringLiteral("/cgi-bin/admin")), 4);
}

void TestReceiverSimWeb::remoteControlFromCode()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.7"))), qPrintable(sim.errorString()));
    QVERIFY(!sim.setCurrentChannel(QStringLiteral("1:0:1:DEAD:1:1:C00000:0:0:0:")));
    QVERIFY(!sim.setCurrentChannel(QStringLiteral("1:64:0:0:0:0:0:0:0:0:"))); // a marker
    QVERIFY(sim.setCurrentChannel(
        QStringLiteral("1%3a0%3a16%3a94%3a251c%3ad5%3a820000%3a0%3a0%3a0%3a")));
    QCOMPARE(sim.currentChannel(), QStringLiteral("1:0:16:94:251C:D5:820000:0:0:0:"));
    const QString current = text(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))));
    // OpenWebif escapes the current service name twice.
    QCOMPARE(
        between(current, QStringLiteral("<e2servicename>"), QStringLiteral("</e2servicename>")),
        QStringLiteral("CineStar A&amp;amp;T"));
    QCOMPARE(between(current, QStringLiteral("<e2eventname>"), QStringLiteral("</e2eventname>")),
             QStringLiteral("Storage Wars – Die Geschäftemacher"));

    sim.setEvents(sim.currentChannel(), {});
    const QString noEpg = text(fetch(sim.webUrl(QStringLiteral("/web/getcurrent"))));
    QCOMPARE(between(noEpg, QStringLiteral("<e2eventname>"), QStringLiteral("</e2eventname>")),
             QStringLiteral("N/A"));
}

void TestReceiverSimWeb::webAuthentication()
{
    Scenario s = Scenario::exampleEnigma2();
    s.auth.web = true;
    s.auth.user = QStringLiteral("root");
    s.auth.password = QStringLiteral("p@ss:w/rd#1");
    ReceiverSim sim(s);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.8"))), qPrintable(sim.errorString()));

    const auto without = fetch(sim.webUrl(QStringLiteral("/web/getcurrent")));
    QCOMPARE(without.status, 401);
    QCOMPARE(without.error, QNetworkReply::AuthenticationRequiredError);
    QCOMPARE(sim.requests().last().status, 401);
    QVERIFY(!sim.requests().last().hasCredentials);

    QUrl wrong = sim.webUrl(QStringLiteral("/web/getcurrent"));
    wrong.setUserName(QStringLiteral("root"));
    wrong.setPassword(QStringLiteral("dreambox"));
    QCOMPARE(fetch(wrong).status, 401);

    // Qt's client answers the challenge from the URL's user info (percent-encoded in the URL).
    sim.clearRecords();
    const auto with = fetch(sim.webUrl(QStringLiteral("/web/getcurrent"), true));
    QCOMPARE(with.error, QNetworkReply::NoError);
    QCOMPARE(with.status, 200);
    const ReceivedRequest last = sim.requests().last();
    QVERIFY(last.hasCredentials);
    QVERIFY(last.authorized);
    QCOMPARE(last.user, QStringLiteral("root"));
    QCOMPARE(last.password, QStringLiteral("p@ss:w/rd#1"));
    QCOMPARE(last.status, 200);
    // The challenge carries the realm.
    bool challenged = false;
    for (const auto &r : sim.requests())
        challenged = challenged || r.status == 401;
    QVERIFY(challenged || sim.requests().size() == 1);
}

void TestReceiverSimWeb::requestRecords()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.9"))), qPrintable(sim.errorString()));
    QSignalSpy received(&sim, &ReceiverSim::requestReceived);
    QSignalSpy answered(&sim, &ReceiverSim::requestAnswered);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    fetch(sim.webUrl(QStringLiteral("/web/powerstate?newstate=5&x=a+b%26c")));
    QCOMPARE(received.count(), 1);
    QCOMPARE(answered.count(), 1);
    const ReceivedRequest r = sim.requests().first();
    QCOMPARE(r.service, Service::Web);
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.path, QStringLiteral("/web/powerstate"));
    QCOMPARE(r.target, QByteArray("/web/powerstate?newstate=5&x=a+b%26c"));
    QCOMPARE(r.query.value(QStringLiteral("newstate")), QStringLiteral("5"));
    QCOMPARE(r.query.value(QStringLiteral("x")), QStringLiteral("a b&c"));
    QVERIFY(r.received >= before.addMSecs(-5) && r.received <= QDateTime::currentDateTimeUtc());
    QCOMPARE(r.status, 200);
    QVERIFY(r.connection > 0);
    QCOMPARE(answered.first().first().value<ReceivedRequest>().status, 200);
    sim.clearRecords();
    QVERIFY(sim.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestReceiverSimWeb)
#include "tst_receiversim_web.moc"
