// The simulated receiver's timers in both Enigma2 web interfaces: the list in the receivers'
// element order, adding from a programme (with the receivers' margins) and by hand, conflicts
// beyond the tuner count naming the timers involved, changing, deleting, and timers from a
// scenario file. Addresses 127.0.21.1 to 127.0.21.9 belong to this test.
#include "SimTestSupport.h"

#include "receiversim/ReceiverSim.h"

#include <QRegularExpression>
#include <QTest>

using namespace receiversim;
using simtest::fetch;
using simtest::text;
using simtest::values;

namespace {

const qint64 Now = 1731697650; // a fixed clock: 2024-11-15 19:07:30 UTC
const QString Zdf = QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:");
const QString Sat = QStringLiteral("1:0:19:2B8E:3F2:1:C00000:0:0:0:");
const QString Erste = QStringLiteral("1:0:19:283D:3FB:1:C00000:0:0:0:");

Channel channel(const QString &name, const QString &reference, const QList<Event> &events)
{
    Channel c;
    c.name = name;
    c.reference = reference;
    c.events = events;
    return c;
}

// Three channels whose evening programmes overlap: heute-show 22:30-23:00 on ZDF, a film
// 22:25-23:55 on 3sat, a talk 22:45-23:45 on Das Erste.
Scenario timerScenario(WebInterface wi, int tuners)
{
    Scenario s;
    s.webInterface = wi;
    s.fixedNow = Now;
    s.tuners = tuners;
    const qint64 evening = Now - Now % 86400 + 22 * 3600;
    Bouquet b;
    b.name = QStringLiteral("Favourites");
    b.reference = Scenario::enigma2BouquetReference(QStringLiteral("favourites"));
    b.channels = {
        channel(QStringLiteral("ZDF HD"), Zdf,
                {{QStringLiteral("Bettys Diagnose"), {}, {}, Now - 600, 3000},
                 {QStringLiteral("heute-show"), QStringLiteral("Satire"),
                  QStringLiteral("Mit Oliver Welke & Team"), evening + 1800, 1800}}),
        channel(QStringLiteral("3sat HD"), Sat,
                {{QStringLiteral("Kulturzeit"), {}, {}, Now - 600, 3000},
                 {QStringLiteral("Der Sommer nach dem Abitur"),
                  QStringLiteral("Film"),
                  {},
                  evening + 1500,
                  5400}}),
        channel(QStringLiteral("Das Erste HD"), Erste,
                {{QStringLiteral("Tagesschau"), {}, {}, Now - 600, 900},
                 {QStringLiteral("Talk um elf"), {}, {}, evening + 2700, 3600}}),
    };
    s.bouquets = {b};
    return s;
}

struct Receiver
{
    ReceiverSim sim;
    QString host;

    Receiver(const Scenario &s, int host) : sim(s), host(QStringLiteral("127.0.21.%1").arg(host)) {}
    bool start() { return sim.start(QHostAddress(host)); }
    QString get(const QString &pathAndQuery)
    {
        return text(
            fetch(QUrl(QStringLiteral("http://%1%2").arg(host, pathAndQuery), QUrl::TolerantMode)));
    }
    // The id the guide pages give the channel's second programme.
    QString nextEventId(const QString &reference)
    {
        return values(get("/web/epgservice?sRef=" + reference), "e2eventid").value(1);
    }
    QString addByEvent(const QString &reference)
    {
        return get("/web/timeraddbyeventid?sRef=" + reference +
                   "&eventid=" + nextEventId(reference));
    }
};

} // namespace

class TestReceiverSimTimers : public QObject
{
    Q_OBJECT

private slots:
    void timerFromAProgramme_data()
    {
        QTest::addColumn<WebInterface>("wi");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("extended");
        // The newer web interface takes the long text, the older the short one.
        QTest::newRow("newer") << WebInterface::OpenWebif << "Mit Oliver Welke &amp; Team"
                               << "Mit Oliver Welke &amp; Team";
        QTest::newRow("older") << WebInterface::DreamWebInterface << "Satire"
                               << "Satire";
    }
    void timerFromAProgramme()
    {
        QFETCH(WebInterface, wi);
        QFETCH(QString, description);
        QFETCH(QString, extended);
        Receiver r(timerScenario(wi, 1), wi == WebInterface::OpenWebif ? 1 : 2);
        QVERIFY2(r.start(), qPrintable(r.sim.errorString()));
        QCOMPARE(r.get("/web/timerlist"),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2timerlist>\n"
                                "</e2timerlist>\n"));

        const QString added = r.addByEvent(QString(Zdf).replace(":", "%3A"));
        QCOMPARE(values(added, "e2state"), QStringList{"True"});
        QCOMPARE(values(added, "e2statetext"), QStringList{"Timer 'heute-show' added"});
        // The older web interface's blank line and tab.
        QCOMPARE(added.contains("</e2statetext>\t\n"), wi == WebInterface::DreamWebInterface);

        const QString list = r.get("/web/timerlist");
        const Event show = r.sim.scenario().bouquets.at(0).channels.at(0).events.at(1);
        QCOMPARE(values(list, "e2name"), QStringList{"heute-show"});
        QCOMPARE(values(list, "e2servicereference"), QStringList{Zdf});
        QCOMPARE(values(list, "e2servicename"), QStringList{"ZDF HD"});
        QCOMPARE(values(list, "e2eit"), QStringList{r.nextEventId(Zdf)});
        QCOMPARE(values(list, "e2timebegin"), QStringList{QString::number(show.start - 180)});
        QCOMPARE(values(list, "e2timeend"),
                 QStringList{QString::number(show.start + show.durationSeconds + 300)});
        QCOMPARE(values(list, "e2duration"), QStringList{"2280"});
        QCOMPARE(values(list, "e2description"), QStringList{description});
        QCOMPARE(values(list, "e2descriptionextended"), QStringList{extended});
        QCOMPARE(values(list, "e2state"), QStringList{"0"});
        QCOMPARE(values(list, "e2disabled"), QStringList{"0"});

        // Each timer's elements in the order the receivers write them.
        QStringList tags;
        const QRegularExpression open(QStringLiteral("<(e2[a-z]+)>"));
        for (auto it = open.globalMatch(list.section("<e2timer>", 1, 1)); it.hasNext();)
            tags << it.next().captured(1);
        QStringList expected{"e2servicereference",
                             "e2servicename",
                             "e2eit",
                             "e2name",
                             "e2description",
                             "e2descriptionextended",
                             "e2disabled",
                             "e2timebegin",
                             "e2timeend",
                             "e2duration",
                             "e2startprepare",
                             "e2justplay",
                             "e2afterevent",
                             "e2location",
                             "e2tags",
                             "e2logentries",
                             "e2filename",
                             "e2backoff",
                             "e2nextactivation",
                             "e2firsttryprepare",
                             "e2state",
                             "e2repeated",
                             "e2dontsave",
                             "e2cancled",
                             "e2toggledisabled",
                             "e2toggledisabledimg"};
        if (wi == WebInterface::OpenWebif)
            expected << "e2alwayszap"
                     << "e2pipzap";
        QCOMPARE(tags, expected);

        // An id the channel does not have adds nothing.
        QCOMPARE(values(r.get("/web/timeraddbyeventid?sRef=" + Zdf + "&eventid=99999"), "e2state"),
                 QStringList{"False"});
        QCOMPARE(r.sim.scenario().timers.size(), 1);
    }

    // Overlapping timers beyond the tuner count are refused, naming the new timer first and
    // then the ones in its way, in each web interface's words.
    void conflictsBeyondTheTuners_data()
    {
        QTest::addColumn<WebInterface>("wi");
        QTest::addColumn<int>("tuners");
        QTest::addColumn<QStringList>("refusals"); // of the three added in turn
        QTest::addColumn<int>("kept");
        QTest::newRow("one tuner, newer")
            << WebInterface::OpenWebif << 1
            << QStringList{"Conflicting Timer(s) detected! Der Sommer nach dem Abitur / heute-show",
                           "Conflicting Timer(s) detected! Talk um elf / heute-show"}
            << 1;
        QTest::newRow("one tuner, older")
            << WebInterface::DreamWebInterface << 1
            << QStringList{"Conflicting Timer(s) detected!  / Der Sommer nach dem Abitur / "
                           "heute-show",
                           "Conflicting Timer(s) detected!  / Talk um elf / heute-show"}
            << 1;
        QTest::newRow("two tuners: the third is one too many")
            << WebInterface::OpenWebif << 2
            << QStringList{"Conflicting Timer(s) detected! Talk um elf / heute-show / Der Sommer "
                           "nach dem Abitur"}
            << 2;
        QTest::newRow("three tuners") << WebInterface::OpenWebif << 3 << QStringList() << 3;
    }
    void conflictsBeyondTheTuners()
    {
        QFETCH(WebInterface, wi);
        QFETCH(int, tuners);
        QFETCH(QStringList, refusals);
        QFETCH(int, kept);
        Receiver r(timerScenario(wi, tuners), 3);
        QVERIFY2(r.start(), qPrintable(r.sim.errorString()));
        QStringList answers;
        for (const QString &reference : {Zdf, Sat, Erste}) {
            const QString answer = r.addByEvent(reference);
            if (values(answer, "e2state") == QStringList{"False"})
                answers << values(answer, "e2statetext");
        }
        QCOMPARE(answers, refusals);
        QCOMPARE(r.sim.scenario().timers.size(), kept);
    }

    // A disabled timer takes no tuner; enabling it again is refused while another one is in
    // its way. Deleting finds the timer by channel, begin and end, once.
    void changeAndDelete()
    {
        Receiver r(timerScenario(WebInterface::OpenWebif, 1), 4);
        QVERIFY2(r.start(), qPrintable(r.sim.errorString()));
        r.addByEvent(Zdf);
        const Timer show = r.sim.scenario().timers.at(0);
        const QString key = QStringLiteral("sRef=%1&begin=%2&end=%3")
                                .arg(show.reference)
                                .arg(show.begin)
                                .arg(show.end);
        const QString old = QStringLiteral("&channelOld=%1&beginOld=%2&endOld=%3")
                                .arg(show.reference)
                                .arg(show.begin)
                                .arg(show.end);
        QString answer = r.get("/web/timerchange?" + key + "&name=heute-show&disabled=1" + old);
        QCOMPARE(values(answer, "e2statetext"), QStringList{"Timer 'heute-show' changed"});
        QVERIFY(r.sim.scenario().timers.at(0).disabled);
        QCOMPARE(values(r.get("/web/timerlist"), "e2toggledisabled"), QStringList{"0"});

        // By hand, overlapping the disabled one: there is a tuner for it.
        answer =
            r.get(QStringLiteral("/web/timeradd?sRef=%1&begin=%2&end=%3&name=Film%20%26%20Mehr")
                      .arg(Sat)
                      .arg(show.begin + 60)
                      .arg(show.end + 600));
        QCOMPARE(values(answer, "e2statetext"), QStringList{"Timer 'Film &amp; Mehr' added"});

        answer = r.get("/web/timerchange?" + key + "&name=heute-show&disabled=0" + old);
        QCOMPARE(values(answer, "e2statetext"),
                 QStringList{"Conflicting Timer(s) detected! heute-show / Film &amp; Mehr"});
        QVERIFY(r.sim.scenario().timers.at(0).disabled);

        answer = r.get("/web/timerchange?" + key + "&name=x&disabled=0" +
                       QStringLiteral("&channelOld=%1&beginOld=1&endOld=2").arg(Zdf));
        QCOMPARE(values(answer, "e2state"), QStringList{"False"});

        QCOMPARE(values(r.get("/web/timerdelete?" + key), "e2statetext"),
                 QStringList{"The timer 'heute-show' has been deleted successfully"});
        QCOMPARE(values(r.get("/web/timerdelete?" + key), "e2statetext"),
                 QStringList{"No matching Timer found"});
        QCOMPARE(values(r.get("/web/timerlist"), "e2name"), QStringList{"Film &amp; Mehr"});
        QCOMPARE(values(r.get("/web/timeradd?sRef=" + Zdf + "&begin=1&end=2"), "e2statetext"),
                 QStringList{"Missing mandatory parameter 'name'"});
    }

    void timersFromAScenarioFile()
    {
        const Scenario s = Scenario::fromJson(R"({
            "firmware": "enigma2", "now": 1731697650, "tuners": 2,
            "bouquets": [{"name": "Fav", "id": "fav", "channels": [
                {"name": "ZDF HD", "reference": "1:0:19:2B66:3F3:1:C00000:0:0:0:"}]}],
            "timers": [
                {"reference": "1:0:19:2B66:3F3:1:C00000:0:0:0:", "name": "Done",
                 "begin": 1731610620, "end": 1731612000},
                {"reference": "1:0:19:2B66:3F3:1:C00000:0:0:0:", "name": "Now",
                 "beginOffset": -60, "duration": 600, "repeated": 31},
                {"reference": "1:0:19:2B66:3F3:1:C00000:0:0:0:", "name": "Later",
                 "beginOffset": 3600, "endOffset": 7200, "disabled": true}]})");
        QVERIFY2(s.isValid(), qPrintable(s.loadError));
        QCOMPARE(s.tuners, 2);
        Receiver r(s, 5);
        QVERIFY2(r.start(), qPrintable(r.sim.errorString()));
        const QString list = r.get("/web/timerlist");
        QCOMPARE(values(list, "e2name"), QStringList({"Done", "Now", "Later"}));
        QCOMPARE(values(list, "e2state"), QStringList({"3", "2", "0"}));
        QCOMPARE(values(list, "e2timebegin"), QStringList({"1731610620", QString::number(Now - 60),
                                                           QString::number(Now + 3600)}));
        QCOMPARE(values(list, "e2timeend").at(1), QString::number(Now + 540));
        QCOMPARE(values(list, "e2repeated"), QStringList({"0", "31", "0"}));
        QCOMPARE(values(list, "e2disabled"), QStringList({"0", "0", "1"}));
        QCOMPARE(values(list, "e2eit"), QStringList({"None", "None", "None"}));
    }
};

QTEST_GUILESS_MAIN(TestReceiverSimTimers)
#include "tst_receiversim_timers.moc"
