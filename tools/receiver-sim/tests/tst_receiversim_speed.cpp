// The generated 10,000-channel bouquet is served well under a second.
// Addresses 127.0.3.50 to 127.0.3.59 belong to this test.
#include "SimTestSupport.h"

#include "receiversim/ReceiverSim.h"

#include <QTest>

using namespace receiversim;
using simtest::fetch;
using simtest::text;

class TestReceiverSimSpeed : public QObject
{
    Q_OBJECT

private slots:
    void enigma2TenThousandChannels();
    void enigma1TenThousandChannels();
    void generatorFromScenarioFile();
};

void TestReceiverSimSpeed::enigma2TenThousandChannels()
{
    Scenario s = Scenario::exampleEnigma2();
    // addGeneratedBouquet returns the new bouquet's reference, which getservices takes as sRef.
    const QString bouquet = s.addGeneratedBouquet(10000);
    ReceiverSim sim(s);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.50"))), qPrintable(sim.errorString()));
    // The reference contains spaces and double quotes, and only these are escaped by hand. The
    // colons stay as they are.
    QString encoded = bouquet;
    encoded.replace(QLatin1Char(' '), QLatin1String("%20"))
        .replace(QLatin1Char('"'), QLatin1String("%22"));
    const auto page = fetch(sim.webUrl(QStringLiteral("/web/getservices?sRef=") + encoded));
    QCOMPARE(page.status, 200);
    qInfo("10,000 channels (Enigma2, %lld bytes) served in %lld ms", qint64(page.body.size()),
          page.elapsedMs);
    // The limit of 500 ms is half the "under a second" the test promises, which leaves room for
    // slow machines while still catching a slow page.
    QVERIFY2(page.elapsedMs < 500, qPrintable(QString::number(page.elapsedMs)));
    const QString body = text(page);
    // All 10,000 generated entries are e2service elements, and the group separators such as "---
    // Gruppe 1 ---" are among them.
    QCOMPARE(body.count(QLatin1String("<e2service>")), 10000);
    // The "&" in generated names must arrive as "&amp;", and the Cyrillic name checks that
    // non-Latin text survives the encoding.
    QVERIFY(body.contains(QLatin1String("<e2servicename>Sport &amp; Doku 00003</e2servicename>")));
    QVERIFY(body.contains(QStringLiteral("<e2servicename>Канал 00004</e2servicename>")));
    QVERIFY(body.contains(QLatin1String("<e2servicename>--- Gruppe 1 ---</e2servicename>")));
    // The bouquet list names it.
    QVERIFY(text(fetch(sim.webUrl(QStringLiteral("/web/getservices"))))
                .contains(QLatin1String("Alle Sender (10000)")));
    // Its channels zap and stream like the others.
    QVERIFY(sim.setCurrentChannel(QStringLiteral("1:0:19:9328:38C:1:C00000:0:0:0:")));
}

void TestReceiverSimSpeed::enigma1TenThousandChannels()
{
    Scenario s = Scenario::exampleEnigma1();
    // Without the web login and with the PDA page form, the bouquet page is fetched directly as a
    // list of zap links.
    s.auth.web = false;
    s.pdaMode = true;
    const QString bouquet = s.addGeneratedBouquet(10000);
    ReceiverSim sim(s);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.51"))), qPrintable(sim.errorString()));
    const auto page = fetch(sim.webUrl(QStringLiteral("/?mode=zap&path=") + bouquet));
    QCOMPARE(page.status, 200);
    qInfo("10,000 channels (Enigma1, %lld bytes) served in %lld ms", qint64(page.body.size()),
          page.elapsedMs);
    QVERIFY2(page.elapsedMs < 500, qPrintable(QString::number(page.elapsedMs)));
    // The 10,000 entries come out as 9,900 links with one reference prefix and 100 with the other,
    // so the counts check both kinds of entry.
    QCOMPARE(text(page).count(QLatin1String("<a href=\"/?mode=zap&path=1:0:1:")), 9900);
    QCOMPARE(text(page).count(QLatin1String("<a href=\"/?mode=zap&path=1:64:")), 100);
}

void TestReceiverSimSpeed::generatorFromScenarioFile()
{
    // The empty bouquet list plus "generate" leaves exactly the one generated bouquet, named by
    // "bouquet" and holding "channels" entries. Its first channel becomes the current channel.
    const Scenario s = Scenario::fromJson(R"({"firmware": "enigma2", "bouquets": [],
                                              "generate": {"channels": 250, "bouquet": "Viele"}})");
    QVERIFY2(s.isValid(), qPrintable(s.loadError));
    QCOMPARE(s.bouquets.size(), 1);
    QCOMPARE(s.bouquets.first().name, QStringLiteral("Viele"));
    QCOMPARE(s.bouquets.first().channels.size(), 250);
    QCOMPARE(s.currentChannel, s.bouquets.first().channels.first().reference);
    // Generating zero channels makes the scenario invalid.
    QVERIFY(
        !Scenario::fromJson(R"({"firmware": "enigma2", "generate": {"channels": 0}})").isValid());
}

QTEST_GUILESS_MAIN(TestReceiverSimSpeed)
#include "tst_receiversim_speed.moc"
