// The programme guide window against the simulated receiver: search in both Enigma2 web
// interfaces, times in the PC's time zone, a running programme watched, one channel's coming
// programmes from the channel list's menu, and pages that are cut, empty or huge.
#include "ReceiverWindowRig.h"

#include "app/ListBox.h"
#include "guide/ProgrammeGuide.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QTableView>
#include <QTimeZone>

#include <ctime>

using namespace receivertest;

namespace {

// The PC's time zone in these tests: 5:45 east of UTC all year, written as a POSIX rule so
// that no time-zone database is needed.
constexpr qint64 ZoneOffset = 5 * 3600 + 45 * 60;

// Adds the fixed ZoneOffset to the epoch seconds and formats the result as UTC. This gives the
// wall clock the guide should show under the TZ that main sets, without asking Qt about the system
// zone. For example, 0 gives "05:45".
QString localClock(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch + ZoneOffset, QTimeZone::utc())
        .toString(QStringLiteral("HH:mm"));
}

// Clicks the guide button and looks for the ProgrammeGuide among the window's children. It returns
// null if there is none or if it never gets exposed, so every caller wraps the result in QVERIFY.
ProgrammeGuide *openGuide(Form1 &w)
{
    QTest::mouseClick(w.GuideButton, Qt::LeftButton);
    auto *guide = w.findChild<ProgrammeGuide *>();
    return guide && QTest::qWaitForWindowExposed(guide) ? guide : nullptr;
}

// selectAll comes before typing so that the new words replace the previous search rather than
// being appended to it. Return then starts the search.
void searchFor(ProgrammeGuide *guide, const QString &words)
{
    guide->searchField()->setFocus();
    guide->searchField()->selectAll();
    QTest::keyClicks(guide->searchField(), words);
    QTest::keyClick(guide->searchField(), Qt::Key_Return);
}

// Scans the guide's model and returns the first row whose channel name and title both match. It
// returns -1 when none does, which callers reject with row >= 0.
int rowOf(const ProgrammeGuide *guide, const QString &channel, const QString &title)
{
    const GuideModel &m = guide->events();
    for (int row = 0; row < m.rowCount(); ++row)
        if (m.event(row).channelName == channel && m.event(row).title == title)
            return row;
    return -1;
}

// scrollTo comes first so that the row's visualRect lies inside the viewport, where the clicks can
// land. The single click gives the view the press and release that come before a real double
// click.
void doubleClickRow(ProgrammeGuide *guide, int row)
{
    QTableView *table = guide->table();
    const QModelIndex index = table->model()->index(row, GuideModel::Title);
    table->scrollTo(index);
    const QPoint at = table->visualRect(index).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

// The usual Enigma2 scenario, with generated programmes over two days so that a search finds
// several broadcasts of a series.
Scenario guideScenario(WebInterface wi)
{
    Scenario s = enigma2Scenario(wi);
    s.generatedEventDays = 2;
    return s;
}

} // namespace

class TestProgrammeGuide : public QObject
{
    Q_OBJECT

private slots:
    // Each row runs the same search against one of the two web interfaces.
    void searchShowsProgrammesInLocalTime_data()
    {
        QTest::addColumn<WebInterface>("wi");
        QTest::newRow("newer web interface") << WebInterface::OpenWebif;
        QTest::newRow("older web interface") << WebInterface::DreamWebInterface;
    }
    void searchShowsProgrammesInLocalTime()
    {
        QFETCH(WebInterface, wi);
        ReceiverWindow rig;
        rig.open(guideScenario(wi));
        if (QTest::currentTestFailed())
            return;
        ProgrammeGuide *guide = openGuide(*rig.window);
        QVERIFY(guide);
        // Lower case on purpose: the rows must still start with "Tatort", so matching ignores
        // letter case.
        searchFor(guide, QStringLiteral("tatort"));

        const GuideModel &m = guide->events();
        QVERIFY(m.rowCount() > 1);
        for (int row = 0; row < m.rowCount(); ++row)
            QVERIFY2(m.event(row).title.startsWith(QStringLiteral("Tatort: Schöne")),
                     qPrintable(m.event(row).title));
        // The channel's own next programme, at the PC's clock.
        const Event tatort = rig.sim->scenario().bouquets.at(0).channels.at(1).events.at(1);
        // Bouquet 0, channel 1, event 1 is the channel's second programme, so its time is not the
        // running one.
        const int row = rowOf(guide, QStringLiteral("Das Erste HD"), tatort.title);
        QVERIFY(row >= 0);
        // The When column ends in "start–end" joined by an en dash. A time shown in UTC, or in any
        // zone but the one main sets, would differ by 5:45 and fail here.
        const QString when = m.index(row, GuideModel::When).data().toString();
        QVERIFY2(when.endsWith(localClock(tatort.start) + QChar(0x2013) +
                               localClock(tatort.start + tatort.durationSeconds)),
                 qPrintable(when));
        // The receiver gets the words exactly as typed, still in lower case.
        QCOMPARE(rig.sim->requests(Service::Web, "/web/epgsearch").last().query.value("search"),
                 QStringLiteral("tatort"));

        // Titles with markup characters arrive as the receiver means them.
        searchFor(guide, QStringLiteral("<5 Jahre>"));
        // Searching with markup characters: the receiver's escaped title must come back decoded,
        // "<", ">" and "&" included.
        QVERIFY(m.rowCount() > 0);
        QCOMPARE(m.event(0).title, QStringLiteral("Kinder <5 Jahre> & Eltern"));

        // A search with no match empties the model and names the words in the status text.
        searchFor(guide, QStringLiteral("xyzzy"));
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(guide->statusText(), QStringLiteral("No programme found for \"xyzzy\"."));
    }

    // A running programme plays its channel through the zap; a later one only says when.
    void aRunningProgrammeIsWatched()
    {
        ReceiverWindow rig;
        // Points the player's directory at a path under the temporary home that the test never
        // creates. The only sign of watching left to check is the zap request to the simulated
        // receiver.
        rig.desktop.vlc.directory = rig.desktop.home.path() + QStringLiteral("/no-player");
        rig.open(guideScenario(WebInterface::OpenWebif));
        if (QTest::currentTestFailed())
            return;
        ProgrammeGuide *guide = openGuide(*rig.window);
        QVERIFY(guide);
        searchFor(guide, QStringLiteral("Tatort"));
        const int later = rowOf(guide, QStringLiteral("Das Erste HD"),
                                QStringLiteral("Tatort: Schöne Bescherung"));
        QVERIFY(later >= 0);
        // Forgets earlier requests, so zappedReferences below sees only what the double click and
        // the Enter cause.
        rig.sim->clearRecords();
        doubleClickRow(guide, later);
        QVERIFY2(guide->statusText().contains(QStringLiteral("starts at")),
                 qPrintable(guide->statusText()));
        // An empty zap list after this wait shows that the later programme caused no zap at all,
        // not merely a delayed one.
        QTest::qWait(2500); // as long as a channel click waits before its zap
        QCOMPARE(zappedReferences(*rig.sim, false), QStringList());

        searchFor(guide, QStringLiteral("Lokalzeit"));
        // Event 0 of channel 2 is the running Lokalzeit, so this row must zap.
        const Channel &wdr = rig.sim->scenario().bouquets.at(0).channels.at(2);
        const int running = rowOf(guide, wdr.name, wdr.events.at(0).title);
        QVERIFY(running >= 0);
        // By keyboard: the row made current, then Enter.
        guide->table()->setFocus();
        // Keyboard path: the row is made current without a mouse, then Enter activates it.
        guide->table()->setCurrentIndex(guide->events().index(running, 0));
        QTest::keyClick(guide->table(), Qt::Key_Return);
        // Up to 10 s, because the zap comes only after the channel click's delay.
        QTRY_COMPARE_WITH_TIMEOUT(zappedReferences(*rig.sim, false), QStringList{wdr.reference}, 10000);
    }

    // The channel list's menu, opened with the keyboard, shows one channel's programmes.
    void comingProgrammesOfAChannel()
    {
        ReceiverWindow rig;
        rig.open(guideScenario(WebInterface::DreamWebInterface));
        if (QTest::currentTestFailed())
            return;
        Form1 &w = *rig.window;
        w.Command2->click();
        rig.clickBouquet(0);
        const Channel &sky = rig.sim->scenario().bouquets.at(0).channels.at(3);
        QCOMPARE(w.List4->text(3), sky.name);
        // The window must be active so that the context menu can open as a popup and receive the
        // keys sent to it.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.List4->setFocus();
        w.List4->setCurrentRow(3);
        // The zero timer fires inside the menu's own event loop, after the popup has appeared, and
        // picks the entry that Down reaches. If no popup is open it does nothing, and
        // QVERIFY(guide) below then fails.
        QTimer::singleShot(0, [] {
            QWidget *menu = QApplication::activePopupWidget();
            if (!menu)
                return;
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // What the keyboard's menu key delivers to the focused list.
        const QPoint at = w.List4->visualRect(w.List4->indexOfRow(3)).center();
        // A keyboard-reason event at the centre of row 3, with its local and global position, sent
        // straight to the list.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, w.List4->mapToGlobal(at));
        QApplication::sendEvent(w.List4, &menuKey);

        auto *guide = w.findChild<ProgrammeGuide *>();
        QVERIFY(guide);
        // QTRY, because the channel's programmes arrive after the menu entry is chosen.
        QTRY_VERIFY(guide->events().rowCount() > 3);
        const QList<receiversim::ReceivedRequest> asked =
            rig.sim->requests(Service::Web, "/web/epgservice");
        // Exactly one epgservice request, carrying the channel's reference as sRef, and no search
        // request.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).query.value("sRef"), sky.reference);
        const GuideModel &m = guide->events();
        for (int row = 0; row < m.rowCount(); ++row)
            QCOMPARE(m.event(row).channelName, sky.name);
        // The running programme first, then each one after the one before.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The first row is running now or still to come. Each later row starts where the one
        // before ends, so the list is sorted with no gap or overlap.
        QVERIFY(m.event(0).isRunningAt(now) || m.event(0).start > now);
        for (int row = 1; row < m.rowCount(); ++row)
            QCOMPARE(m.event(row).start, m.event(row - 1).end());
    }

    void badPagesLeaveTheGuideCalm_data()
    {
        QTest::addColumn<int>("kind"); // 0 cut, 1 empty, 2 huge, 3 silent
        QTest::newRow("cut") << 0;
        QTest::newRow("empty") << 1;
        QTest::newRow("huge") << 2;
        QTest::newRow("error status") << 3;
    }
    void badPagesLeaveTheGuideCalm()
    {
        QFETCH(int, kind);
        ReceiverWindow rig;
        rig.open(guideScenario(WebInterface::OpenWebif));
        if (QTest::currentTestFailed())
            return;
        ProgrammeGuide *guide = openGuide(*rig.window);
        QVERIFY(guide);
        // A good search first: its row count is the yardstick the cut page must stay below.
        searchFor(guide, QStringLiteral("Tagesschau"));
        const int whole = guide->events().rowCount();
        QVERIFY(whole > 2);

        // Rows expected after the bad page: 0 for the empty page and the error status, 60000 for
        // the huge one; the cut page is checked separately below.
        int expected = 0;
        if (kind == 0) {
            rig.sim->addFault(Fault::truncate(Service::Web, "/web/epgsearch", 1500));
        } else if (kind == 1) {
            rig.sim->addFault(Fault::replace(Service::Web, "/web/epgsearch", QByteArray()));
        } else if (kind == 2) {
            // 60,000 programmes one minute apart on one channel, each title holding an escaped
            // ampersand.
            QByteArray events;
            const qint64 start = QDateTime::currentSecsSinceEpoch();
            for (int i = 0; i < 60000; ++i)
                events += "\t<e2event>\n\t\t<e2eventstart>" + QByteArray::number(start + i * 60) +
                          "</e2eventstart>\n\t\t<e2eventduration>60</e2eventduration>\n"
                          "\t\t<e2eventtitle>Tagesschau &amp; Wetter</e2eventtitle>\n"
                          "\t\t<e2eventservicereference>1:0:19:283D:3FB:1:C00000:0:0:0:"
                          "</e2eventservicereference>\n\t\t<e2eventservicename>Das Erste HD"
                          "</e2eventservicename>\n\t</e2event>\n";
            rig.sim->addFault(
                Fault::replace(Service::Web, "/web/epgsearch",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e2eventlist>\n" +
                                   events + "</e2eventlist>\n"));
            expected = 60000;
        } else {
            rig.sim->addFault(Fault::httpError(Service::Web, "/web/epgsearch", 500));
        }
        // The timer covers both the request and the handling of the page; the 5-second bound
        // checks that a bad page does not stall the window.
        QElapsedTimer clock;
        clock.start();
        searchFor(guide, QStringLiteral("Tagesschau"));
        qInfo("answered in %lld ms", clock.elapsed());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));

        const GuideModel &m = guide->events();
        if (kind == 0) {
            // Only whole entries, each complete.
            QVERIFY(m.rowCount() < whole);
            for (int row = 0; row < m.rowCount(); ++row)
                QVERIFY(!m.event(row).channelName.isEmpty() && m.event(row).durationSeconds > 0);
        } else {
            QCOMPARE(m.rowCount(), expected);
        }
        if (kind == 3)
            QVERIFY2(guide->statusText().contains(QStringLiteral("did not answer")),
                     qPrintable(guide->statusText()));
        // The last of the 60,000 rows is still decoded.
        if (kind == 2)
            QCOMPARE(m.event(59999).title, QStringLiteral("Tagesschau & Wetter"));
        // The window goes on: a key still reaches the search field at once.
        QTest::keyClick(guide->searchField(), Qt::Key_X);
        QVERIFY(guide->searchField()->text().endsWith(QLatin1Char('x')));
    }

    // Against an Enigma1 receiver the guide still opens, but its search field is disabled and the
    // status text tells why.
    void enigma1HasNoGuide()
    {
        ReceiverWindow rig;
        rig.openExample(true);
        if (QTest::currentTestFailed())
            return;
        ProgrammeGuide *guide = openGuide(*rig.window);
        QVERIFY(guide);
        QVERIFY(!guide->searchField()->isEnabled());
        QCOMPARE(guide->statusText(),
                 QStringLiteral("The programme guide needs an Enigma2 receiver."));
    }
};

// Its own main instead of QTEST_MAIN, so that the time zone is set before QApplication and Qt
// start.
int main(int argc, char **argv)
{
    // In a POSIX TZ rule the offset's sign counts west of UTC, so "-5:45" is 5:45 east. tzset
    // makes the C library read the new value at once.
    qputenv("TZ", "XKT-5:45");
    tzset();
    QApplication app(argc, argv);
    TestProgrammeGuide test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_programme_guide.moc"
