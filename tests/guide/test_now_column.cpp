// What each channel shows now, beside it in the channel list: asked for with one request per
// bouquet and kind (running, coming), never per channel; titles decoded, aligned with the
// channels, found by the search box; nothing asked of an Enigma1 receiver.
#include "ReceiverWindowRig.h"

#include "app/ListBox.h"
#include "search/ChannelSearchField.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace receivertest;

namespace {

int requestsFor(const ReceiverSim &sim, const QString &path)
{
    int count = 0;
    for (const receiversim::ReceivedRequest &r : sim.requests(Service::Web, path))
        count += r.status == 200;
    return count;
}

QString detailOf(const Form1 &w, const QString &channel)
{
    for (int row = 0; row < w.List4->count(); ++row)
        if (w.List4->text(row) == channel)
            return w.List4->detailText(row);
    return QStringLiteral("(not listed)");
}

} // namespace

class TestNowColumn : public QObject
{
    Q_OBJECT

private slots:
    void oneRequestPerBouquetFillsEveryRow_data()
    {
        QTest::addColumn<WebInterface>("wi");
        QTest::newRow("newer web interface") << WebInterface::OpenWebif;
        QTest::newRow("older web interface") << WebInterface::DreamWebInterface;
    }
    void oneRequestPerBouquetFillsEveryRow()
    {
        QFETCH(WebInterface, wi);
        Scenario scenario = enigma2Scenario(wi);
        scenario.bouquets[0].channels[3].events = {{QStringLiteral("Sport <live> & mehr"),
                                                    {},
                                                    {},
                                                    QDateTime::currentSecsSinceEpoch() - 1800,
                                                    3600}};
        ReceiverWindow rig;
        rig.open(scenario);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.clickBouquet(0);
        QTRY_COMPARE(detailOf(w, QStringLiteral("Das Erste HD")), QStringLiteral("Tagesschau"));
        QCOMPARE(detailOf(w, QStringLiteral("WDR HD K\u00f6ln")),
                 QStringLiteral("Lokalzeit aus K\u00f6ln"));
        QCOMPARE(detailOf(w, QStringLiteral("Sky Sport & Co")),
                 QStringLiteral("Sport <live> & mehr"));
        QCOMPARE(detailOf(w, QStringLiteral("\u0411\u041d\u0422 2")), QString()); // no programme
        QCOMPARE(w.List4->detailText(0), QString());                              // the heading

        // Two requests for the bouquet, none for a channel.
        QCOMPARE(requestsFor(*rig.sim, "/web/epgnow"), 1);
        QCOMPARE(requestsFor(*rig.sim, "/web/epgnext"), 1);
        QCOMPARE(rig.sim->requests(Service::Web, "/web/epgnow").first().query.value("bRef"),
                 rig.sim->scenario().bouquets.at(0).reference);
        QCOMPARE(requestsFor(*rig.sim, "/web/epgservice"), 0);

        // The row's tool tip: now and next; progress of the running one; read as description.
        const QModelIndex first = w.List4->indexOfRow(1);
        const QString tip = first.data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(QStringLiteral("Now: ")) &&
                     tip.contains(QStringLiteral("Tagesschau")) &&
                     tip.contains(QStringLiteral("\nNext: ")) &&
                     tip.contains(QStringLiteral("Tatort: Sch\u00f6ne Bescherung")),
                 qPrintable(tip));
        const double progress = first.data(ListBox::ProgressRole).toDouble();
        QVERIFY2(progress > 0.2 && progress < 0.5,
                 qPrintable(QString::number(progress))); // 5 of 15 min
        QCOMPARE(first.data(Qt::DisplayRole).toString(), QStringLiteral("Das Erste HD"));
        QCOMPARE(first.data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("Tagesschau"));

        // The minute's refresh asks again, the same two requests (one tick here).
        w.Timer5->setSingleShot(true);
        w.Timer5->start(10);
        QTRY_COMPARE(requestsFor(*rig.sim, "/web/epgnow"), 2);
        QTRY_COMPARE(requestsFor(*rig.sim, "/web/epgnext"), 2);
        QCOMPARE(requestsFor(*rig.sim, "/web/epgservice"), 0);

        // Another bouquet: its own channels' programmes, none of the first one's.
        rig.clickBouquet(1);
        QTRY_COMPARE(requestsFor(*rig.sim, "/web/epgnow"), 3);
        QTRY_COMPARE(requestsFor(*rig.sim, "/web/epgnext"), 3);
        // Row 1 showed "Tagesschau" in the first bouquet; here it is a channel without data.
        QCOMPARE(w.List4->text(1), QStringLiteral("ServusTV \u00d6sterreich"));
        QCOMPARE(w.List4->detailText(1), QString());
    }

    void theSearchBoxFindsWhatRunsNow()
    {
        ReceiverWindow rig;
        rig.openExample(false);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.clickBouquet(0);
        QTRY_COMPARE(detailOf(w, QStringLiteral("Das Erste HD")), QStringLiteral("Tagesschau"));
        w.ChannelSearch->setFocus();
        QTest::keyClicks(w.ChannelSearch, QStringLiteral("lokalzeit"));
        QCOMPARE(rig.visibleItems(w.List4), QStringList({"WDR HD K\u00f6ln"}));
        // A word of the name and one of the title do not make one word across both.
        QTest::keyClick(w.ChannelSearch, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.ChannelSearch, QStringLiteral("hdtagesschau"));
        QCOMPARE(rig.visibleItems(w.List4), QStringList());
    }

    // A 10,000-channel bouquet still costs two requests, and every row gets its own title.
    void aLargeBouquetIsAskedForOnce()
    {
        Scenario scenario = enigma2Scenario();
        scenario.generatedEventDays = 1;
        scenario.addGeneratedBouquet(10000);
        ReceiverWindow rig;
        rig.open(scenario);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.clickBouquet(int(scenario.bouquets.size()) - 1);
        QCOMPARE(w.List4->count(), 10000);
        QTRY_VERIFY(!w.List4->detailText(1).isEmpty());
        int titled = 0;
        for (int row = 0; row < w.List4->count(); ++row)
            titled += !w.List4->detailText(row).isEmpty();
        QCOMPARE(titled, 10000 - 100); // every channel, no marker
        QCOMPARE(requestsFor(*rig.sim, "/web/epgnow"), 1);
        QCOMPARE(requestsFor(*rig.sim, "/web/epgnext"), 1);
    }

    // A page that is empty or holds 100,000 programmes (cut and refused ones: below): the list
    // keeps its channels and their order, a title shown is always the one of its own channel,
    // and the window keeps answering keys.
    void anEmptyOrHugePageLeavesTheListAsItWas_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty") << "empty";
        QTest::newRow("huge") << "huge";
    }
    void anEmptyOrHugePageLeavesTheListAsItWas()
    {
        QFETCH(QString, kind);
        ReceiverWindow rig;
        rig.openExample(false);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        const QString das = QStringLiteral("Das Erste HD");
        const QString wdr = QStringLiteral("WDR HD K\u00f6ln");
        if (kind == QLatin1String("empty")) {
            rig.sim->addFault(Fault::replace(Service::Web, "/web/epgnow", QByteArray()));
        } else {
            // 100,000 programmes of channels not in the list, then the listed one's.
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            QByteArray page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2eventlist>\n";
            auto event = [&](const QByteArray &reference, const QByteArray &title) {
                page += "\t<e2event>\n\t\t<e2eventid>1</e2eventid>\n\t\t<e2eventstart>" +
                        QByteArray::number(now - 60) +
                        "</e2eventstart>\n\t\t<e2eventduration>600</e2eventduration>\n"
                        "\t\t<e2eventtitle>" + title + "</e2eventtitle>\n"
                        "\t\t<e2eventservicereference>" + reference +
                        "</e2eventservicereference>\n\t</e2event>\n";
            };
            for (int i = 0; i < 100000; ++i)
                event("1:0:1:" + QByteArray::number(i, 16) + ":1:1:C00000:0:0:0:", "Elsewhere");
            event("1:0:19:283D:3FB:1:C00000:0:0:0:", "Tagesschau &amp; Wetter");
            page += "</e2eventlist>\n";
            rig.sim->addFault(Fault::replace(Service::Web, "/web/epgnow", page));
        }
        rig.clickBouquet(0);
        const QStringList channels = rig.visibleItems(w.List4);
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(requestsFor(*rig.sim, "/web/epgnext"), 1, 10000);
        // The answers arrive and are shown (or dropped) while the window runs on.
        QTRY_VERIFY_WITH_TIMEOUT(
            !detailOf(w, wdr).isEmpty() || !detailOf(w, das).isEmpty() || clock.elapsed() > 1500,
            5000);
        QTest::qWait(200);
        QCOMPARE(rig.visibleItems(w.List4), channels);
        QCOMPARE(w.List3.size(), w.List4->count());
        for (int row = 0; row < w.List4->count(); ++row) {
            const QString title = w.List4->detailText(row);
            QVERIFY2(title.isEmpty() || (w.List4->text(row) == das &&
                                         title.startsWith(QStringLiteral("Tagesschau"))) ||
                         (w.List4->text(row) == wdr &&
                          title == QStringLiteral("Lokalzeit aus K\u00f6ln")),
                     qPrintable(w.List4->text(row) + QStringLiteral(": ") + title));
        }
        if (kind == QLatin1String("huge"))
            QCOMPARE(detailOf(w, das), QStringLiteral("Tagesschau & Wetter"));
        w.ChannelSearch->setFocus();
        QTest::keyClick(w.ChannelSearch, Qt::Key_X);
        QCOMPARE(w.ChannelSearch->text(), QStringLiteral("x"));
    }

    // The pages are read as they come: one cut short or refused leaves every row with its own
    // programme or none, never another row's.
    void aCutOrRefusedPageLeavesTheRowsAligned_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("someTitles"); // the running titles of the page's whole events
        QTest::addColumn<bool>("allTitles");
        QTest::addColumn<bool>("nextInTips");
        Fault cutQuietly = Fault::truncate(Service::Web, QStringLiteral("/web/epgnow"));
        cutQuietly.announceFullLength = false; // the window cannot tell it is cut
        QTest::newRow("running page cut, length not told") << cutQuietly << true << false << true;
        QTest::newRow("running page cut, length told")
            << Fault::truncate(Service::Web, QStringLiteral("/web/epgnow")) << false << false
            << true;
        QTest::newRow("coming page refused")
            << Fault::httpError(Service::Web, QStringLiteral("/web/epgnext"), 500) << true << true
            << false;
    }
    void aCutOrRefusedPageLeavesTheRowsAligned()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, someTitles);
        QFETCH(bool, allTitles);
        QFETCH(bool, nextInTips);
        // Every channel's programmes named after it, so that a title shows whose it is.
        Scenario scenario = enigma2Scenario();
        scenario.addGeneratedBouquet(1000);
        scenario.faults << fault;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (Channel &c : scenario.bouquets.last().channels)
            if (!c.marker)
                c.events = {{QStringLiteral("Jetzt auf ") + c.name, {}, {}, now - 1800, 3600},
                            {QStringLiteral("Danach auf ") + c.name, {}, {}, now + 1800, 3600}};
        ReceiverWindow rig;
        rig.open(scenario);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        QSignalSpy shown(w.List4, &ListBox::detailsChanged);
        w.Command2->click();
        rig.clickBouquet(int(scenario.bouquets.size()) - 1);
        QCOMPARE(w.List4->count(), 1000);
        QTRY_VERIFY(!shown.isEmpty());

        int titled = 0, lastTitled = -1;
        for (int row = 0; row < w.List4->count(); ++row) {
            const QString name = w.List4->text(row);
            const QString title = w.List4->detailText(row);
            const QString tip = w.List4->indexOfRow(row).data(Qt::ToolTipRole).toString();
            if (w.List4->isHeading(row)) {
                QVERIFY(title.isEmpty() && tip.isEmpty());
                continue;
            }
            if (!title.isEmpty()) {
                ++titled;
                lastTitled = row;
                QCOMPARE(title, QStringLiteral("Jetzt auf ") + name);
                QVERIFY2(tip.startsWith(QStringLiteral("Now: ")), qPrintable(tip));
            }
            QCOMPARE(tip.contains(QStringLiteral("Next: ")), nextInTips);
            if (nextInTips)
                QVERIFY2(tip.endsWith(QStringLiteral(" Danach auf ") + name), qPrintable(tip));
        }
        QCOMPARE(titled > 0, someTitles);
        QCOMPARE(titled == 1000 - 10, allTitles);
        if (someTitles && !allTitles) // a cut page: the rows before the cut
            QCOMPARE(titled, lastTitled + 1 - (lastTitled + 1) / 100); // markers every 100th
    }

    void enigma1IsNotAsked()
    {
        ReceiverWindow rig;
        rig.openExample(true);
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.clickBouquet(0);
        QTest::qWait(300);
        for (const receiversim::ReceivedRequest &r : rig.sim->requests(Service::Web))
            QVERIFY2(!r.path.contains(QStringLiteral("epg")), qPrintable(r.path));
        QCOMPARE(w.List4->detailText(0), QString());
    }
};

QTEST_MAIN(TestNowColumn)
#include "test_now_column.moc"
