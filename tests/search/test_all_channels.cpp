// The channels of all bouquets: read from Enigma2's one page, or bouquet by bouquet from an
// older Enigma2 and from Enigma1, over real HTTP from the simulated receiver (127.0.22.x);
// and the file they are kept in between runs.
#include "receiver/E2Lists.h"
#include "receiver/HttpTransfer.h"
#include "receiversim/ReceiverSim.h"
#include "search/AllChannels.h"
#include "search/AllChannelsLoader.h"

#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTest>

using namespace receiversim;

namespace {

// What the list must hold for a scenario: every channel that is no marker, in bouquet order,
// with its bouquet's name. The receiver's own data, not what a reader made of a page.
QStringList expectedRows(const Scenario &scenario, bool enigma1)
{
    QStringList rows;
    for (const Bouquet &b : scenario.bouquets)
        for (const Channel &c : b.channels) {
            // Enigma1's bouquet pages link television channels only.
            if (c.marker || (enigma1 && !c.reference.startsWith(QLatin1String("1:0:1:"))))
                continue;
            // References as the channel list keeps them: the page's "&amp;" undone, nothing else
            // (they go back to the receiver as they came).
            QString reference = c.reference;
            reference.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
            rows << c.name + QStringLiteral(" | ") + b.name + QStringLiteral(" | ") + reference;
        }
    return rows;
}

// The same three values of what was read; references back in the receiver's ":" form (an
// Enigma1 reference is the channel's zap link, which ends in it).
QStringList rowsOf(const AllChannels &channels, bool enigma1)
{
    QStringList rows;
    for (qsizetype i = 0; i < channels.size(); ++i) {
        QString reference = channels.reference(i);
        if (enigma1) {
            if (!reference.startsWith(QLatin1String("/?mode=zap&path=")))
                return {QStringLiteral("not a zap link: ") + reference};
            reference = reference.mid(16);
        } else {
            reference.replace(QStringLiteral("%3A"), QStringLiteral(":"));
        }
        rows << channels.name(i) + QStringLiteral(" | ") + channels.bouquet(i) +
                    QStringLiteral(" | ") + reference;
    }
    return rows;
}

// The receiver's web address without a path, for paths and queries as the program sends them.
QString webBase(const ReceiverSim &sim)
{
    QUrl url = sim.webUrl();
    url.setPath(QString());
    return url.toString();
}

QList<ListEntry> bouquetsOf(const Scenario &scenario)
{
    QList<ListEntry> bouquets;
    for (const Bouquet &b : scenario.bouquets)
        bouquets.append({b.name,
                         scenario.firmware == Firmware::Enigma1
                             ? QStringLiteral("/?mode=zap&path=") + b.reference
                             : b.reference});
    return bouquets;
}

ListColumns columns(const QList<ListEntry> &entries)
{
    ListColumns c;
    for (const ListEntry &e : entries) {
        c.names.append(e.name);
        c.references.append(e.reference);
    }
    return c;
}

} // namespace

class TestAllChannels : public QObject
{
    Q_OBJECT

private slots:
    void loadsFromTheReceiver_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("newer web interface: one page") << "openwebif";
        QTest::newRow("older web interface: one page") << "webinterface";
        QTest::newRow("without the page: bouquet by bouquet") << "no page";
        QTest::newRow("Enigma1: bouquet by bouquet") << "enigma1";
    }
    void loadsFromTheReceiver()
    {
        QFETCH(QString, kind);
        const bool enigma1 = kind == QLatin1String("enigma1");
        const bool onePage = !enigma1 && kind != QLatin1String("no page");
        Scenario scenario = enigma1 ? Scenario::exampleEnigma1() : Scenario::exampleEnigma2();
        if (kind == QLatin1String("webinterface"))
            scenario.webInterface = WebInterface::DreamWebInterface;
        scenario.allServicesPage = kind != QLatin1String("no page");
        scenario.auth.web = false;
        // An entry whose reference holds quotation marks (a group of alternatives), as the
        // older interface writes them as entities in the one page.
        Channel group;
        group.name = QStringLiteral("Das Erste \"HD\" & mehr");
        group.alternatives = {scenario.bouquets.first().channels.last()};
        if (!enigma1)
            scenario.bouquets.first().channels.append(group);
        ReceiverSim sim(scenario);
        QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.22.1"))),
                 qPrintable(sim.errorString()));
        scenario = sim.scenario(); // with the references the receiver made up

        HttpTransfer transfer;
        QList<int> progress;
        const AllChannelsLoader::Result result =
            (enigma1 ? AllChannelsLoader::loadEnigma1 : AllChannelsLoader::loadEnigma2)(
                bouquetsOf(scenario),
                [&](const QString &path, const HttpTransfer::Arriving &arriving) {
                    return transfer.OpenURL(webBase(sim) + path, arriving);
                },
                [&](int done, int total) { progress << done << total; });
        QVERIFY2(result.ok, qPrintable(result.failure));
        const QStringList expected = expectedRows(scenario, enigma1);
        QVERIFY(expected.size() > 5);
        QCOMPARE(rowsOf(result.channels, enigma1), expected);
        QCOMPARE(result.channels.bouquetCount(), scenario.bouquets.size());

        // One request, or one per bouquet (after the one page was not found), never one per
        // channel.
        QStringList paths;
        paths << (enigma1 ? QStringLiteral("/pda") : QStringLiteral("/web/getallservices"));
        if (!onePage)
            for (qsizetype i = 0; i < scenario.bouquets.size(); ++i)
                paths << (enigma1 ? QStringLiteral("/") : QStringLiteral("/web/getservices"));
        QStringList seen;
        for (const ReceivedRequest &r : sim.requests(Service::Web))
            seen << r.path;
        QCOMPARE(seen, paths);
        // Progress is told for bouquets read one by one.
        const int bouquets = int(scenario.bouquets.size());
        QList<int> told;
        for (int i = 1; !onePage && i <= bouquets; ++i)
            told << i << bouquets;
        QCOMPARE(progress, told);
    }

    // A receiver that does not answer is asked once; one that fails on a bouquet stops the
    // reading there and names the bouquet.
    void failuresStopTheReading()
    {
        Scenario scenario = Scenario::exampleEnigma2();
        scenario.auth.web = false;
        scenario.allServicesPage = false;
        ReceiverSim sim(scenario);
        QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.22.2"))),
                 qPrintable(sim.errorString()));
        scenario = sim.scenario();
        const QString base = webBase(sim);
        HttpTransfer transfer;
        int asked = 0;
        auto fetch = [&](const QString &path, const HttpTransfer::Arriving &arriving) {
            ++asked;
            return transfer.OpenURL(base + path, arriving);
        };

        // The second bouquet's page is refused.
        QList<ListEntry> bouquets = bouquetsOf(scenario);
        bouquets[1].reference = QStringLiteral("no bouquet");
        sim.stop();
        AllChannelsLoader::Result result = AllChannelsLoader::loadEnigma2(bouquets, fetch, {});
        QVERIFY(!result.ok);
        QVERIFY(!result.cancelled);
        QVERIFY(!result.failure.isEmpty());
        QCOMPARE(asked, 1);

        Scenario e1 = Scenario::exampleEnigma1();
        e1.auth.web = false;
        ReceiverSim enigma1(e1);
        QVERIFY2(enigma1.start(QHostAddress(QStringLiteral("127.0.22.3"))),
                 qPrintable(enigma1.errorString()));
        const QString e1Base = webBase(enigma1);
        asked = 0;
        auto fetchE1 = [&](const QString &path, const HttpTransfer::Arriving &arriving) {
            ++asked;
            return transfer.OpenURL(e1Base + path, arriving);
        };
        bouquets = bouquetsOf(enigma1.scenario());
        bouquets[1].reference = QStringLiteral("/no-such-page");
        result = AllChannelsLoader::loadEnigma1(bouquets, fetchE1, {});
        QVERIFY(!result.ok);
        QCOMPARE(asked, 3); // the small-screen page first, as for the bouquet list
        QVERIFY2(result.failure.startsWith(QStringLiteral("bouquet \"") + bouquets[1].name +
                                           QStringLiteral("\": HTTP status 404")),
                 qPrintable(result.failure));
    }

    void readsTheOnePage_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("rows"); // "name | bouquet | reference" (list form)
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        auto bouquet = [](const QByteArray &reference, const QByteArray &name,
                          const QByteArray &services) -> QByteArray {
            return "\t<e2bouquet>\n\t\t<e2servicereference>" + reference +
                   "</e2servicereference>\n\t\t<e2servicename>" + name +
                   "</e2servicename>\n\t\t<e2servicelist>\n" + services +
                   "\t\t</e2servicelist>\n\t</e2bouquet>\n";
        };
        auto service = [](const QByteArray &reference, const QByteArray &name) -> QByteArray {
            return "\t\t\t<e2service>\n\t\t\t\t<e2servicereference>" + reference +
                   "</e2servicereference>\n\t\t\t\t<e2servicename>" + name +
                   "</e2servicename>\n\t\t\t</e2service>\n";
        };
        const QByteArray favourites =
            bouquet("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET &quot;userbouquet.favourites.tv&quot; "
                    "ORDER BY bouquet",
                    "Favourites &amp; more",
                    service("1:64:1:0:0:0:0:0:0:0::•• News ••", "•• News ••") +
                        service("1:0:16:94:251C:D5:820000:0:0:0:", "CineStar A&amp;T") +
                        service("1:134:1:0:0:0:0:0:0:0:FROM BOUQUET "
                                "&quot;alternatives.das_erste.tv&quot; ORDER BY bouquet",
                                "Das Erste HD") +
                        service("1:0:16:72:251C:D5:820000:0:0:0:", "БНТ 2"));
        const QByteArray empty = bouquet(
            "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.empty.tv\" ORDER BY bouquet",
            "Empty", {});
        const QByteArray last = bouquet(
            "1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.hd.tv\" ORDER BY bouquet", "HD",
            service("1:0:19:2B66:3F3:1:C00000:0:0:0:", "ZDF HD"));
        const QStringList all = {
            "CineStar A&T | Favourites & more | 1%3A0%3A16%3A94%3A251C%3AD5%3A820000%3A0%3A0%3A0%3A",
            "Das Erste HD | Favourites & more | 1%3A134%3A1%3A0%3A0%3A0%3A0%3A0%3A0%3A0%3AFROM "
            "BOUQUET \"alternatives.das_erste.tv\" ORDER BY bouquet",
            "БНТ 2 | Favourites & more | 1%3A0%3A16%3A72%3A251C%3AD5%3A820000%3A0%3A0%3A0%3A",
            "ZDF HD | HD | 1%3A0%3A19%3A2B66%3A3F3%3A1%3AC00000%3A0%3A0%3A0%3A"};
        QTest::newRow("markers left out, entities undone, empty bouquet")
            << head + "<e2servicelistrecursive>\n" + favourites + empty + last +
                   "</e2servicelistrecursive>\n"
            << all;
        const QByteArray marker = service("1:64:2:0:0:0:0:0:0:0::-- more --", "-- more --");
        QTest::newRow("markers first, together, last")
            << head + "<e2servicelistrecursive>\n" +
                   bouquet("1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.radio.tv\" ORDER BY bouquet",
                           "Radio",
                           marker + service("1:0:2:1:1:1:C00000:0:0:0:", "One") + marker + marker +
                               service("1:0:2:2:1:1:C00000:0:0:0:", "Two") + marker) +
                   "</e2servicelistrecursive>\n"
            << QStringList{"One | Radio | 1%3A0%3A2%3A1%3A1%3A1%3AC00000%3A0%3A0%3A0%3A",
                           "Two | Radio | 1%3A0%3A2%3A2%3A1%3A1%3AC00000%3A0%3A0%3A0%3A"};
        QTest::newRow("no bouquets") << head + "<e2servicelistrecursive>\n</e2servicelistrecursive>"
                                     << QStringList{};
        QTest::newRow("cut short")
            << QByteArray(head + "<e2servicelistrecursive>\n" + favourites + empty + last).chopped(40)
            << QStringList{"not read"};
        QTest::newRow("not the list")
            << QByteArray("<html><body>Not found</body></html>") << QStringList{"not read"};
        QTest::newRow("the bouquet page instead")
            << head + "<e2servicelist>\n" + service("1:0:19:2B66:3F3:1:C00000:0:0:0:", "ZDF HD") +
                   "</e2servicelist>\n"
            << QStringList{"not read"};
    }
    void readsTheOnePage()
    {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, rows);
        auto rowsOf = [](const std::optional<AllChannels> &read) {
            QStringList actual{QStringLiteral("not read")};
            if (read) {
                actual.clear();
                for (qsizetype i = 0; i < read->size(); ++i)
                    actual << read->name(i) + QStringLiteral(" | ") + read->bouquet(i) +
                                  QStringLiteral(" | ") + read->reference(i);
            }
            return actual;
        };
        const std::optional<AllChannels> whole = E2AllServices::read(page);
        QCOMPARE(rowsOf(whole), rows);
        // What the list shows of each: "name - bouquet".
        if (whole) {
            QStringList shown;
            for (qsizetype i = 0; i < whole->size(); ++i)
                shown << whole->name(i) + QStringLiteral(" - ") + whole->bouquet(i);
            QCOMPARE(whole->listTexts().toStringList(), shown);
        }
        // The same page read while it arrives, in parts of many sizes from one byte on (tags,
        // "&quot;" and bouquets cut anywhere).
        for (const qsizetype part : {1, 2, 5, 13, 64, 300}) {
            E2AllServices::Reader reader;
            for (qsizetype end = part; end < page.size(); end += part)
                reader.readArrived(page.first(end));
            QCOMPARE(rowsOf(reader.finish(page)), rows);
        }
    }

    // What is saved comes back as it was; a line break in a name cannot split an entry; a file
    // cut in the middle of an entry loses that entry only; no file is no list.
    void theFileKeepsTheList()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cache/") +
                                          AllChannelsFile::fileName(QStringLiteral("Enigma2")));
        QVERIFY(path.endsWith(QLatin1String("/all_ch_e2.lst")));
        QCOMPARE(AllChannelsFile::fileName(QStringLiteral("Enigma1")),
                 QStringLiteral("all_ch_e1.lst"));
        QVERIFY(AllChannelsFile::load(path).isEmpty());

        AllChannels channels;
        channels.addBouquet(QStringLiteral("Favoriten & Mehr"),
                            columns({{QStringLiteral("WDR HD Köln"), QStringLiteral("1%3A0%3A19")},
                                     {QStringLiteral("Two\r\nlines"), QStringLiteral("1%3A0%3A1")}}));
        channels.addBouquet(QStringLiteral("Ελληνικά"),
                            columns({{QStringLiteral("ERT World"), QStringLiteral("1%3A0%3A2")}}));
        channels.addBouquet(QStringLiteral("Favoriten & Mehr"),
                            columns({{QStringLiteral("WDR HD Köln"), QStringLiteral("1%3A0%3A19")}}));
        QString failure;
        QVERIFY2(AllChannelsFile::save(path, channels, &failure), qPrintable(failure));

        const AllChannels loaded = AllChannelsFile::load(path);
        QCOMPARE(loaded.size(), 4);
        QCOMPARE(loaded.name(1), QStringLiteral("Two  lines"));
        QCOMPARE(loaded.bouquet(2), QStringLiteral("Ελληνικά"));
        QCOMPARE(loaded.bouquet(3), QStringLiteral("Favoriten & Mehr"));
        QCOMPARE(loaded.listTexts().toStringList(),
                 QStringList({"WDR HD Köln - Favoriten & Mehr", "Two  lines - Favoriten & Mehr",
                              "ERT World - Ελληνικά", "WDR HD Köln - Favoriten & Mehr"}));
        QCOMPARE(loaded.reference(3), QStringLiteral("1%3A0%3A19"));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("WDR HD K\xc3\xb6ln\r\n1%3A0%3A19\r\nFavoriten & Mehr\r\n"));
        const AllChannels cut = AllChannelsFile::decode(bytes.chopped(20));
        QCOMPARE(cut.size(), 3);
        QCOMPARE(cut.name(2), QStringLiteral("ERT World"));
    }
};

QTEST_MAIN(TestAllChannels)
#include "test_all_channels.moc"
