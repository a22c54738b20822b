// Which player runs after starts, stops and channel clicks, with real processes (the stand-in
// player) against the simulated receiver.
#include "PlayerRig.h"

#include "platform/Pidfd.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace playertest;

namespace {

// The requests that got through: an authenticating client asks once without credentials
// and is answered 401 first.
QList<receiversim::ReceivedRequest> answered(const QList<receiversim::ReceivedRequest> &requests)
{
    QList<receiversim::ReceivedRequest> through;
    for (const auto &request : requests)
        if (request.status != 401)
            through << request;
    return through;
}

// When, after a click, the zap request reached the receiver and the next player started.
struct Milestones
{
    QElapsedTimer clicked;
    qint64 zapped = -1;
    qint64 started = -1;
    std::function<void()> update;
    QTimer poll;

    Milestones(PlayerRig &rig, const QString &zapPath)
    {
        const int zapsBefore = rig.sim->requestCount(Service::Web, zapPath);
        const int startsBefore = rig.startCount();
        update = [this, &rig, zapPath, zapsBefore, startsBefore] {
            if (!clicked.isValid())
                return;
            if (zapped < 0 && rig.sim->requestCount(Service::Web, zapPath) > zapsBefore)
                zapped = clicked.elapsed();
            if (started < 0 && rig.startCount() > startsBefore)
                started = clicked.elapsed();
        };
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &poll, [this] { update(); });
        poll.start();
    }

    // Each pause as long as the given one (Qt may end it up to 5 % early) and at most half a
    // second more. Called when the click has returned: the start is its last step.
    void check(qint64 beforeZap, qint64 afterZap)
    {
        update();
        const QString times = QStringLiteral("zap after %1 ms, start %2 ms after it")
                                  .arg(zapped)
                                  .arg(started - zapped);
        QVERIFY2(zapped >= beforeZap * 95 / 100 && zapped < beforeZap + 500, qPrintable(times));
        QVERIFY2(started - zapped >= afterZap * 95 / 100 && started - zapped < afterZap + 500,
                 qPrintable(times));
    }
};

} // namespace

class TestPlayerProcessControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void stopStreaming_endsThePlayerStartedLast_evenWhenItIsLate();
    void startWhileRunning_endsTheOldOneAtOnce();
    void playerClosedByTheUser_isNoError();
    void channelClick_enigma2_withoutZap();
    void channelClick_enigma1_alwaysZapsAndWatches();
    void overlappingClicks_newestWinsAndOnePlayerRuns();
    void closingWindow_startsNothing();
    void closingWindow_endsThePlayerBeingEnded_data();
    void closingWindow_endsThePlayerBeingEnded();
};

void TestPlayerProcessControl::stopStreaming_endsThePlayerStartedLast_evenWhenItIsLate()
{
    PlayerRig rig;
    // The stand-in needs two seconds before it "opens its window".
    rig.setUp(exampleScenario(Firmware::Enigma2), Profile{}, {QStringLiteral("-debug")},
              QStringLiteral("2"));
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    w.Command4_Click();
    QCOMPARE(rig.startCount(), 1);
    QPointer<PlayerProcess> player = rig.desktop.playerStarts.at(0).process;
    QVERIFY(player && player->isRunning());
    QCOMPARE(w.currentPlayer(), player.data());

    const QStringList before = rig.desktop.logLines();
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    QCOMPARE(rig.desktop.logLines().mid(before.size()),
             (QStringList{QStringLiteral("Button pressed: Stop Streaming..!"),
                          QStringLiteral("Stop Streaming command done..!")}));
    QCOMPARE(w.Stream_Running, 0);
    QVERIFY(!w.Timer1->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop.runningPlayers(), 0, 3000);
    QVERIFY(standInArguments(rig.playerFolder(), rig.desktop.playerStarts.at(0).pid).isEmpty());
    QTRY_VERIFY(!w.currentPlayer()); // an ended player is let go
}

void TestPlayerProcessControl::startWhileRunning_endsTheOldOneAtOnce()
{
    PlayerRig rig;
    rig.setUp(exampleScenario(Firmware::Enigma2), Profile{});
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    w.Command4_Click();
    QCOMPARE(rig.startCount(), 1);

    QElapsedTimer clock;
    clock.start();
    w.Command4_Click();
    QVERIFY2(clock.elapsed() < 2000, "Start Streaming closed the old player with a pause");
    QCOMPARE(rig.startCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop.runningPlayers(), 1, 3000);
    QVERIFY(rig.desktop.playerStarts.at(1).process->isRunning());
    QCOMPARE(w.currentPlayer(), rig.desktop.playerStarts.at(1).process.data());

    // Start_VLCStream on its own closes the running player and waits three seconds.
    clock.restart();
    w.Start_VLCStream();
    QVERIFY(clock.elapsed() >= 2850); // Qt may end a wait of seconds up to 5 % early
    QCOMPARE(rig.startCount(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop.runningPlayers(), 1, 3000);
    QVERIFY(rig.desktop.logLines().contains(
        QStringLiteral("Other VLC Streaming found and are closed!")));
}

void TestPlayerProcessControl::playerClosedByTheUser_isNoError()
{
    PlayerRig rig;
    Profile profile;
    profile.recordFolder = rig.desktop.home.path();
    rig.setUp(exampleScenario(Firmware::Enigma2), profile);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    // A program of someone else's that must outlive everything below.
    QProcess foreign;
    foreign.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    QVERIFY(foreign.waitForStarted());

    w.Command4_Click();
    const qint64 pid = rig.desktop.playerStarts.at(0).pid;
    QVERIFY(::kill(pid_t(pid), SIGTERM) == 0); // the user closes the player
    QTRY_VERIFY(!w.currentPlayer());
    QCOMPARE(w.Stream_Running, 1); // not noticed until the next closing step

    w.Command1_Click();
    QCOMPARE(w.Stream_Running, 0);
    QVERIFY(w.Notice->isHidden());
    QVERIFY(rig.desktop.messageBoxes.isEmpty());

    w.Command4_Click();
    w.Command13_Click(); // records into the default folder of the test
    w.Command14_Click();
    QTRY_COMPARE(rig.desktop.runningPlayers(), 0);
    QCOMPARE(foreign.state(), QProcess::Running);
    foreign.kill();
    foreign.waitForFinished();
}

void TestPlayerProcessControl::channelClick_enigma2_withoutZap()
{
    PlayerRig rig;
    Profile profile;
    profile.zapOnChannelChange = false;
    rig.setUp(exampleScenario(Firmware::Enigma2), profile);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    QVERIFY(w.Check5->isChecked());
    showChannels(w, {{QStringLiteral("arte HD"),
                      QStringLiteral("1%3A0%3A19%3A283E%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A")}});
    w.List4->setCurrentRow(0);
    w.List4_Click();
    QCOMPARE(rig.sim->requestCount(Service::Web, QStringLiteral("/web/zap")), 0);
    QCOMPARE(rig.sim->currentChannel(), QStringLiteral("1:0:19:2B8E:3F2:1:C00000:0:0:0:"));
    QCOMPARE(rig.lastArguments().value(0),
             QStringLiteral("http://%1:8001/1%3A0%3A19%3A283E%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A")
                 .arg(rig.host()));
    QCOMPARE(w.Channel_Name, QStringLiteral("arte HD"));
}

void TestPlayerProcessControl::channelClick_enigma1_alwaysZapsAndWatches()
{
    PlayerRig rig;
    Profile profile;
    profile.firmware = QStringLiteral("Enigma1");
    profile.authentication = true;
    profile.zapOnChannelChange = false; // ignored by Enigma1
    rig.setUp(exampleScenario(Firmware::Enigma1, true), profile);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    showChannels(w, {{QStringLiteral("ZDF"),
                      QStringLiteral("/?mode=zap&path=1:0:1:6d66:437:1:c00000:0:0:0:")}});
    Milestones seen(rig, QStringLiteral("/"));
    seen.clicked.start();
    clickChannel(w, 0);
    seen.check(2000, 3000);

    const auto zaps = answered(rig.sim->requests(Service::Web, QStringLiteral("/")));
    QCOMPARE(zaps.size(), 1);
    QCOMPARE(zaps.last().target, QByteArray("/?mode=zap&path=1:0:1:6d66:437:1:c00000:0:0:0:"));
    QVERIFY(zaps.last().authorized);
    QCOMPARE(rig.sim->currentChannel().toLower(), QStringLiteral("1:0:1:6d66:437:1:c00000:0:0:0:"));
    // ZDF: PMT 500, video 110, audio 120, PCR 110.
    QCOMPARE(rig.lastArguments().value(0),
             QStringLiteral("playlist:http://root:dreambox@%1:31339/0,01f4,006e,0078,006e")
                 .arg(rig.host()));
    QCOMPARE(w.Current_APID, QStringLiteral("0078"));
    QVERIFY(w.Timer1->isActive());
    QCOMPARE(w.Channel_Name, QStringLiteral("ZDF"));
    QCOMPARE(rig.desktop.runningPlayers(), 1);
}

void TestPlayerProcessControl::overlappingClicks_newestWinsAndOnePlayerRuns()
{
    PlayerRig rig;
    Profile profile;
    profile.authentication = true;
    rig.setUp(exampleScenario(Firmware::Enigma2, true), profile);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    showChannels(w, {{QStringLiteral("Das Erste HD"),
                      QStringLiteral("1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A")},
                     {QStringLiteral("ZDF HD"),
                      QStringLiteral("1%3A0%3A19%3A2B66%3A3F3%3A1%3AC00000%3A0%3A0%3A0%3A")}});
    w.Command4_Click();
    QCOMPARE(rig.startCount(), 1);

    // The second click comes while the first one waits before its zap.
    Milestones seen(rig, QStringLiteral("/web/zap"));
    QTimer::singleShot(500, &w, [&] {
        seen.clicked.start();
        clickChannel(w, 1);
    });
    clickChannel(w, 0);

    // Only the newer click zapped and started a player; the first one ended at its click.
    QCOMPARE(rig.startCount(), 2);
    QVERIFY(!rig.desktop.playerStarts.at(0).process ||
            !rig.desktop.playerStarts.at(0).process->isRunning());
    QCOMPARE(rig.desktop.runningPlayers(), 1);
    QCOMPARE(w.currentPlayer(), rig.desktop.playerStarts.at(1).process.data());
    const auto zaps = answered(rig.sim->requests(Service::Web, QStringLiteral("/web/zap")));
    QCOMPARE(zaps.size(), 1);
    QCOMPARE(zaps.at(0).rawQuery,
             QByteArray("sRef=1%3A0%3A19%3A2B66%3A3F3%3A1%3AC00000%3A0%3A0%3A0%3A"));
    QVERIFY(zaps.at(0).authorized);
    QCOMPARE(rig.sim->currentChannel(), QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:"));
    // The receiver plays the channel, the player is given the list's reference form.
    QCOMPARE(rig.lastArguments().value(0),
             QStringLiteral("playlist:http://root:dreambox@%1:8001/"
                            "1%3A0%3A19%3A2B66%3A3F3%3A1%3AC00000%3A0%3A0%3A0%3A")
                 .arg(rig.host()));
    QCOMPARE(w.Channel_Name, QStringLiteral("ZDF HD"));
    QCOMPARE(w.Current_Service_Ref,
             QStringLiteral("1%3A0%3A19%3A2B66%3A3F3%3A1%3AC00000%3A0%3A0%3A0%3A"));
    QCOMPARE(w.StatusBar1Panel(2)->text(), QStringLiteral("ZDF HD"));
    QVERIFY(!w.Timer1->isActive());
    // Two seconds from the click to the zap, three from there to the start.
    seen.check(2000, 3000);
}

void TestPlayerProcessControl::closingWindow_startsNothing()
{
    PlayerRig rig;
    rig.setUp(exampleScenario(Firmware::Enigma2), Profile{});
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    showChannels(w, {{QStringLiteral("ZDF HD"),
                      QStringLiteral("1%3A0%3A19%3A2B66%3A3F3%3A1%3AC00000%3A0%3A0%3A0%3A")}});
    w.show();
    QTimer::singleShot(300, &w, [&w] { w.close(); });
    w.List4->setCurrentRow(0);
    w.List4_Click();
    QCOMPARE(rig.sim->requestCount(Service::Web, QStringLiteral("/web/zap")), 0);
    QCOMPARE(rig.startCount(), 0);

    w.Command4_Click();
    w.Start_VLCStream();
    QCOMPARE(rig.startCount(), 0);
}

void TestPlayerProcessControl::closingWindow_endsThePlayerBeingEnded_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("stopped just before closing") << true;
    // The program leaves a player running when it ends, as a detached program.
    QTest::newRow("left running") << false;
}

void TestPlayerProcessControl::closingWindow_endsThePlayerBeingEnded()
{
    QFETCH(bool, stopped);

    PlayerRig rig;
    rig.desktop.testOwnsPlayers = false;
    rig.setUp(exampleScenario(Firmware::Enigma2), Profile{});
    if (QTest::currentTestFailed())
        return;
    // A player that does not end on SIGTERM: only the SIGKILL after the grace period ends it.
    QVERIFY(!writeStandInPlayer(rig.playerFolder(), QStringLiteral("0"), true).isEmpty());
    rig.window->show();
    rig.window->Command4_Click();
    QCOMPARE(rig.startCount(), 1);
    QVERIFY(!rig.argumentsOfStart(0).isEmpty()); // it runs and has set its trap
    const qint64 pid = rig.desktop.playerStarts.at(0).process->pid();
    // The test's own handle, to see the process and to clean up after it.
    const int pidfd = pidfd_open(pid_t(pid), 0);
    QVERIFY(pidfd >= 0);

    if (stopped)
        QTest::mouseClick(rig.window->Command1, Qt::LeftButton);
    QTest::qWait(300);
    rig.window->close();
    rig.window.reset();
    pollfd ended{pidfd, POLLIN, 0};
    const bool gone = ::poll(&ended, 1, 3000) == 1;
    if (!gone || !stopped)
        pidfd_send_signal(pidfd, SIGKILL, nullptr, 0);
    siginfo_t info{};
    ::waitid(idtype_t(P_PIDFD), id_t(pidfd), &info, WEXITED);
    ::close(pidfd);
    QCOMPARE(gone, stopped);
}

QTEST_MAIN(TestPlayerProcessControl)
#include "test_player_process_control.moc"
