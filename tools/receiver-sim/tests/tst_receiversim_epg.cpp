// The simulated receiver's programme guide pages in both Enigma2 web interfaces. Addresses
// 127.0.3.100 to 127.0.3.109 belong to this test.
#include "SimTestSupport.h"

#include "receiversim/ReceiverSim.h"

#include <QRegularExpression>
#include <QTest>

using namespace receiversim;
using simtest::fetch;
using simtest::text;
using simtest::values;

namespace {

// Event times below are offsets from this clock: the first event starts 300 s before it and lasts
// 900 s, so it is running at Now; the second starts 600 s after it.
const qint64 Now = 1731697650; // a fixed clock: 2024-11-15 19:07:30 UTC

// A bouquet of a marker, a channel with its own two events, one with none and one with the
// made-up schedule.
Scenario guideScenario(WebInterface wi, int generatedDays)
{
    // The generatedDays argument goes to generatedEventDays; the bouquet-page test passes 0 and
    // the schedule and search tests pass 3.
    Scenario s;
    s.webInterface = wi;
    s.fixedNow = Now;
    s.generatedEventDays = generatedDays;
    Bouquet b;
    b.name = QStringLiteral("Favourites");
    b.reference = Scenario::enigma2BouquetReference(QStringLiteral("favourites"));
    Channel marker;
    marker.marker = true;
    marker.name = QStringLiteral("--- News ---");
    marker.reference = QStringLiteral("1:64:1:0:0:0:0:0:0:0::--- News ---");
    Channel own;
    own.name = QStringLiteral("Das Erste HD");
    own.reference = QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:");
    // The fourth and fifth values are the start and the duration in seconds. The & and < in the
    // titles make the pages show their escaping, as &amp; and &lt;.
    own.events = {{QStringLiteral("Tagesschau & Wetter"), {}, {}, Now - 300, 900},
                  {QStringLiteral("Tatort <Köln>"), {}, {}, Now + 600, 5400}};
    // Copying `own` and then clearing its events leaves a channel that differs from it only in
    // name, reference and events.
    Channel none = own;
    none.name = QStringLiteral("ZDF HD");
    none.reference = QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:");
    none.events.clear();
    // Copied from `none`, so it also has no events of its own and differs only in name and
    // reference.
    Channel made = none;
    made.name = QStringLiteral("3sat HD");
    made.reference = QStringLiteral("1:0:19:2B8E:3F2:1:C00000:0:0:0:");
    // The pages list their entries in this order, marker first, which the expected service-name
    // lists below follow.
    b.channels = {marker, own, none, made};
    s.bouquets = {b};
    return s;
}

QUrl page(const QString &host, const QString &pathAndQuery)
{
    // No port is given, so the request goes to port 80, the HTTP default. TolerantMode accepts the
    // raw colons, quotes and spaces in the path and query as written.
    return QUrl(QStringLiteral("http://%1%2").arg(host, pathAndQuery), QUrl::TolerantMode);
}

} // namespace

class TestReceiverSimEpg : public QObject
{
    Q_OBJECT

private slots:
    // Each row runs the test once against one of the two web interfaces.
    void bouquetPagesHaveAnEventForEveryEntry_data()
    {
        QTest::addColumn<WebInterface>("wi");
        QTest::newRow("newer") << WebInterface::OpenWebif;
        QTest::newRow("older") << WebInterface::DreamWebInterface;
    }
    void bouquetPagesHaveAnEventForEveryEntry()
    {
        QFETCH(WebInterface, wi);
        // With 0 generated days, the channels without events of their own have nothing on air, so
        // their entries show "None".
        const Scenario scenario = guideScenario(wi, 0);
        ReceiverSim sim(scenario);
        QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.100"))),
                 qPrintable(sim.errorString()));
        // The bouquet reference is percent-encoded so that it arrives as the single value of bRef.
        const QString bRef =
            QString::fromLatin1(QUrl::toPercentEncoding(scenario.bouquets.at(0).reference));

        const QString now = text(fetch(page("127.0.3.100", "/web/epgnow?bRef=" + bRef)));
        // There is one entry for each bouquet entry, the marker included, so all four names
        // appear.
        QCOMPARE(values(now, "e2eventservicename"),
                 QStringList({"--- News ---", "Das Erste HD", "ZDF HD", "3sat HD"}));
        QCOMPARE(values(now, "e2eventtitle"),
                 QStringList({"None", "Tagesschau &amp; Wetter", "None", "None"}));
        QCOMPARE(values(now, "e2eventstart").at(1), QString::number(Now - 300));
        // The current time is the scenario's fixedNow. value(0) yields an empty string instead of
        // failing when the element is missing.
        QCOMPARE(values(now, "e2eventcurrenttime").value(0), QString::number(Now));
        // Only the newer interface writes a genre element.
        QCOMPARE(now.contains(QStringLiteral("<e2eventgenre")), wi == WebInterface::OpenWebif);

        const QString next = text(fetch(page("127.0.3.100", "/web/epgnext?bRef=" + bRef)));
        QCOMPARE(values(next, "e2eventtitle"),
                 QStringList({"None", "Tatort &lt;Köln&gt;", "None", "None"}));

        // Only the newer interface serves the combined now/next page; the older one answers 404.
        const auto both = fetch(page("127.0.3.100", "/web/epgnownext?bRef=" + bRef));
        if (wi == WebInterface::OpenWebif) {
            QCOMPARE(both.status, 200);
            // Each service gives two entries, now and next. The marker's pair comes first, so Das
            // Erste HD's two events are at positions 2 and 3.
            QCOMPARE(values(text(both), "e2eventtitle").mid(2, 2),
                     QStringList({"Tagesschau &amp; Wetter", "Tatort &lt;Köln&gt;"}));
        } else {
            QCOMPARE(both.status, 404);
        }
    }

    void madeUpScheduleCoversTheDaysWithoutGaps()
    {
        // Three generated days for the channels without events of their own.
        const Scenario scenario = guideScenario(WebInterface::OpenWebif, 3);
        ReceiverSim sim(scenario);
        QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.101"))),
                 qPrintable(sim.errorString()));
        const QString schedule = text(
            fetch(page("127.0.3.101", "/web/epgservice?sRef=1:0:19:2B8E:3F2:1:C00000:0:0:0:")));
        const QStringList starts = values(schedule, "e2eventstart");
        const QStringList durations = values(schedule, "e2eventduration");
        // A three-day made-up schedule has many events. More than 20 rules out a page carrying
        // only one or two.
        QVERIFY(starts.size() > 20);
        // The running event first, then one after the other up to the third day.
        QVERIFY(starts.at(0).toLongLong() <= Now);
        QVERIFY(starts.at(0).toLongLong() + durations.at(0).toLongLong() > Now);
        // Each start must equal the previous start plus its duration, so there is neither a gap
        // nor an overlap anywhere in the list.
        for (qsizetype i = 1; i < starts.size(); ++i)
            QCOMPARE(starts.at(i).toLongLong(),
                     starts.at(i - 1).toLongLong() + durations.at(i - 1).toLongLong());
        // The last start only has to lie beyond one day after Now. The bound is looser than the
        // three generated days.
        QVERIFY(starts.last().toLongLong() > Now + 86400);
        // Unlike the now and next pages, the service schedule reports the current time as "0".
        QCOMPARE(values(schedule, "e2eventcurrenttime").value(0), QStringLiteral("0"));
        // A channel with events of its own keeps them.
        const QString own = text(
            fetch(page("127.0.3.101", "/web/epgservice?sRef=1:0:19:283D:3FB:1:C00000:0:0:0:")));
        QCOMPARE(values(own, "e2eventtitle"),
                 QStringList({"Tagesschau &amp; Wetter", "Tatort &lt;Köln&gt;"}));
    }

    void searchFindsTitlesInAnyLetterCase_data()
    {
        QTest::addColumn<WebInterface>("wi");
        QTest::newRow("newer") << WebInterface::OpenWebif;
        QTest::newRow("older") << WebInterface::DreamWebInterface;
    }
    void searchFindsTitlesInAnyLetterCase()
    {
        QFETCH(WebInterface, wi);
        // With generated schedules on, titles starting with Tatort can come from the made-up
        // events as well as from the channel's own, so more than two are expected.
        ReceiverSim sim(guideScenario(wi, 3));
        QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.102"))),
                 qPrintable(sim.errorString()));
        // The search text is upper case, while the titles are stored as "Tatort ...".
        const QString found = text(fetch(page("127.0.3.102", "/web/epgsearch?search=TATORT")));
        const QStringList titles = values(found, "e2eventtitle");
        QVERIFY(titles.size() > 2);
        for (const QString &title : titles)
            QVERIFY2(title.startsWith(QStringLiteral("Tatort")), qPrintable(title));
        QVERIFY(titles.contains(QStringLiteral("Tatort &lt;Köln&gt;")));
        // The first hit is on Das Erste HD, the channel that has its own Tatort event.
        QCOMPARE(values(found, "e2eventservicename").first(), QStringLiteral("Das Erste HD"));
        // The newer interface writes "None" for the current time in search results; the older one
        // writes an empty element.
        if (wi == WebInterface::OpenWebif)
            QCOMPARE(values(found, "e2eventcurrenttime").first(), QStringLiteral("None"));
        else
            QVERIFY(found.contains(QStringLiteral("<e2eventcurrenttime/>")));
        // Nothing found is an empty list, not an error.
        const auto none = fetch(page("127.0.3.102", "/web/epgsearch?search=xyzzy"));
        QCOMPARE(none.status, 200);
        // An empty result still has status 200 and simply contains no event elements.
        QVERIFY(!text(none).contains(QStringLiteral("<e2event>")));
    }
};

QTEST_MAIN(TestReceiverSimEpg)
#include "tst_receiversim_epg.moc"
