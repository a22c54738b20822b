// The timers against the simulated receiver: start-up loads with and without "AutoStart", the
// Enigma1 channel-change watch and the programme refresh.
#include "PlayerRig.h"

#include <QCheckBox>
#include <QLabel>

using namespace playertest;
using receiversim::Fault;

namespace {
// The receiver's colon form of the ZDF reference. setCurrentChannel takes this form to simulate a
// switch made on the receiver itself, and the Enigma1 channel-list link below appends it after the
// zap query.
const QString ZdfReference = QStringLiteral("1:0:1:6d66:437:1:c00000:0:0:0:");
// The Enigma1 list entry for ZDF, in the link form that showChannels is given for that firmware.
const QString ZdfLink = QStringLiteral("/?mode=zap&path=") + ZdfReference;
// The Enigma1 PID page. Tests count requests to it, and startWatchingSlowReceiver delays it.
const QString StreamInfo = QStringLiteral("/cgi-bin/streaminfo");

// What the user does while the window waits for the receiver.
enum class UserAction {
    StartRecording,
    ClickChannel,
    StopStreaming,
    StopRecording,
    StartStreaming
};

// Acts as the user would, with a mouse click on the button; the channel click goes through
// clickChannel on the list's first row. The tests call it from single-shot timers, so it runs
// inside another handler's wait for the receiver.
void press(Form1 &w, UserAction action)
{
    switch (action) {
    case UserAction::StartRecording:
        QTest::mouseClick(w.Command13, Qt::LeftButton);
        break;
    case UserAction::ClickChannel:
        clickChannel(w, 0);
        break;
    case UserAction::StopStreaming:
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        break;
    case UserAction::StopRecording:
        QTest::mouseClick(w.Command14, Qt::LeftButton);
        break;
    case UserAction::StartStreaming:
        QTest::mouseClick(w.Command4, Qt::LeftButton);
        break;
    }
}

// An Enigma1 window watching the receiver's first channel (audio PID 0066), with the watch on
// and ZDF in the channel list; stream info is answered 1.5 s late from here on.
void startWatchingSlowReceiver(PlayerRig &rig)
{
    Profile profile;
    profile.firmware = QStringLiteral("Enigma1");
    profile.recordFolder = rig.desktop.home.path();
    rig.setUp(exampleScenario(Firmware::Enigma1), profile);
    // A failed setUp reports through QTest, and returning here does not end the caller. Every
    // caller must test currentTestFailed again before it uses the window.
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    showChannels(w, {{QStringLiteral("ZDF"), ZdfLink}});
    w.Command4_Click();
    QCOMPARE(rig.startCount(), 1);
    // The first start read the audio PID while the receiver still answered at once. That value is
    // the one later watch ticks compare against.
    QCOMPARE(w.Current_APID, QStringLiteral("0066"));
    QVERIFY(w.Timer1->isActive());
    // The fault comes only after the first start. Every later stream-info read, from a watch tick
    // or a new start, waits 1.5 s, which leaves the tests room to act during it.
    rig.sim->addFault(Fault::delay(Service::Web, StreamInfo, 1500));
}
} // namespace

// Registers UserAction so that it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(UserAction)

class TestPlayerTimers : public QObject
{
    Q_OBJECT

private slots:
    void autoStart_startsThePlayerAfterStartup_data();
    void autoStart_startsThePlayerAfterStartup();
    void startupLoad_withoutAutoStart_startsNothing_data();
    void startupLoad_withoutAutoStart_startsNothing();
    void channelChangeOnEnigma1_restartsWithNewPids_data();
    void channelChangeOnEnigma1_restartsWithNewPids();
    void sameAudioPid_ticksLogNothing();
    void watchTickWaiting_givesWayToANewerAction_data();
    void watchTickWaiting_givesWayToANewerAction();
    void stopWhileAStartWaits_cancelsTheStart_data();
    void stopWhileAStartWaits_cancelsTheStart();
    void watchRestartWithoutPlayer_endsWithoutItsClosingLines();
    void programmeRefresh_data();
    void programmeRefresh();
};

void TestPlayerTimers::autoStart_startsThePlayerAfterStartup_data()
{
    QTest::addColumn<QString>("firmware");
    // The placeholder is replaced by rig.host() before comparing, because the address is only
    // known once the simulator runs.
    QTest::addColumn<QString>("url");          // %H% the receiver's address
    // Order and repeats count: Enigma1 lists the stream-info page twice because the load and the
    // start each read it.
    QTest::addColumn<QStringList>("requests"); // made by the load, in this order
    // Enigma1 reads the PIDs in the load and again in the start.
    QTest::newRow("Enigma1") << QStringLiteral("Enigma1")
                             << QStringLiteral("http://%H%:31339/0,0064,0065,0066,0065")
                             << QStringList{QStringLiteral("/pda"),
                                            QStringLiteral("/cgi-bin/streaminfo"),
                                            QStringLiteral("/cgi-bin/streaminfo")};
    // The Enigma2 load asks for the current service and its subservices, and reads no PIDs.
    QTest::newRow("Enigma2") << QStringLiteral("Enigma2")
                             << QStringLiteral("http://%H%:8001/1:0:19:2B8E:3F2:1:C00000:0:0:0:")
                             << QStringList{QStringLiteral("/web/getcurrent"),
                                            QStringLiteral("/web/subservices")};
}

void TestPlayerTimers::autoStart_startsThePlayerAfterStartup()
{
    QFETCH(QString, firmware);
    QFETCH(QString, url);
    QFETCH(QStringList, requests);

    PlayerRig rig;
    Profile profile;
    profile.firmware = firmware;
    profile.autostart = true;
    rig.setUp(exampleScenario(firmware == QLatin1String("Enigma1") ? Firmware::Enigma1
                                                                   : Firmware::Enigma2),
              profile);
    if (QTest::currentTestFailed())
        return;
    // The autostart follows start-up through the event loop rather than inside setUp, so the test
    // waits up to five seconds for it.
    QTRY_COMPARE_WITH_TIMEOUT(rig.startCount(), 1, 5000);
    // replace changes the string in place. The copy leaves the fetched url as it was.
    QCOMPARE(rig.lastArguments().value(0), QString(url).replace(QStringLiteral("%H%"), rig.host()));
    QCOMPARE(rig.window->Stream_Running, 1);
    QVERIFY(rig.window->Command4->isEnabled());
    // An automatic start does not switch the channel-change watch on.
    QVERIFY(!rig.window->Timer1->isActive());

    // Keeps only the expected paths, in the order they were requested. Other requests of the load
    // don't matter, but a missing, repeated or reordered listed request makes the comparison fail.
    QStringList paths;
    for (const auto &request : rig.sim->requests(Service::Web))
        if (requests.contains(request.path))
            paths << request.path;
    QCOMPARE(paths, requests);
    const QStringList log = rig.desktop.logLines();
    const qsizetype autoStart = log.indexOf(QStringLiteral("AutoStart of VLC Streaming set..!"));
    // indexOf gives -1 when the line is missing. Testing for more than zero also asks that some
    // line came before it.
    QVERIFY(autoStart > 0);
    // The search starts at the autostart line, so only a launch logged after it counts.
    const qsizetype launch = log.indexOf(QStringLiteral("Calling Start VLC Streaming:"), autoStart);
    QVERIFY(launch > autoStart);
    // The Enigma2 load asks for the current service between the two.
    if (firmware == QLatin1String("Enigma2"))
        QVERIFY(log.mid(autoStart, launch - autoStart)
                    .contains(QStringLiteral("Calling Get Current Program Ref. E2 Image:")));
}

void TestPlayerTimers::startupLoad_withoutAutoStart_startsNothing_data()
{
    QTest::addColumn<QString>("firmware");
    // An empty notAsked skips the check for a request that must not happen.
    QTest::addColumn<QString>("asked");    // asked for by the load
    QTest::addColumn<QString>("notAsked"); // not asked for
    QTest::newRow("Enigma1 reads the PIDs")
        << QStringLiteral("Enigma1") << QStringLiteral("/cgi-bin/streaminfo") << QString();
    QTest::newRow("Enigma2 asks for no service")
        << QStringLiteral("Enigma2") << QStringLiteral("/web/getcurrent")
        << QStringLiteral("/web/subservices");
}

void TestPlayerTimers::startupLoad_withoutAutoStart_startsNothing()
{
    QFETCH(QString, firmware);
    QFETCH(QString, asked);
    QFETCH(QString, notAsked);

    PlayerRig rig;
    Profile profile;
    profile.firmware = firmware;
    rig.setUp(exampleScenario(firmware == QLatin1String("Enigma1") ? Firmware::Enigma1
                                                                   : Firmware::Enigma2),
              profile);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(rig.window->Command4->isEnabled());
    QCOMPARE(rig.sim->requestCount(Service::Web, asked), 1);
    if (!notAsked.isEmpty())
        QCOMPARE(rig.sim->requestCount(Service::Web, notAsked), 0);
    // A short wait gives any start queued on the event loop the chance to show up before the count
    // is checked.
    QTest::qWait(200);
    QCOMPARE(rig.startCount(), 0);
    QVERIFY(!rig.desktop.logLines().contains(QStringLiteral("AutoStart of VLC Streaming set..!")));
}

void TestPlayerTimers::channelChangeOnEnigma1_restartsWithNewPids_data()
{
    QTest::addColumn<bool>("killStream");
    QTest::newRow("-killstream") << true;
    QTest::newRow("without -killstream") << false;
}

void TestPlayerTimers::channelChangeOnEnigma1_restartsWithNewPids()
{
    QFETCH(bool, killStream);

    PlayerRig rig;
    Profile profile;
    profile.firmware = QStringLiteral("Enigma1");
    QStringList switches{QStringLiteral("-debug")};
    // With -killstream the program logs in to the receiver over telnet before it restarts the
    // player. Without it, no telnet line may appear.
    if (killStream)
        switches << QStringLiteral("-killstream");
    rig.setUp(exampleScenario(Firmware::Enigma1), profile, switches);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    w.Command4_Click();
    QVERIFY(w.Timer1->isActive());
    QCOMPARE(rig.startCount(), 1);

    // The user switches the receiver with its own remote control.
    QElapsedTimer clock;
    // The clock starts right before the simulated remote-control switch, so every milestone is
    // measured from the channel change.
    clock.start();
    QVERIFY(rig.sim->setCurrentChannel(ZdfReference));
    // Polled by a timer of its own, which also runs inside the watch's waits.
    qint64 detected = -1, killed = -1, restarted = -1;
    QTimer poll;
    poll.setInterval(10);
    // Each milestone keeps the time it was first seen. -1 means not seen yet.
    connect(&poll, &QTimer::timeout, &poll, [&] {
        // 0078 is ZDF's audio PID. The watch has noticed the change once it holds this value.
        if (detected < 0 && w.Current_APID == QLatin1String("0078"))
            detected = clock.elapsed();
        if (killed < 0 && !rig.sim->telnetLines().isEmpty())
            killed = clock.elapsed();
        if (restarted < 0 && rig.startCount() == 2)
            restarted = clock.elapsed();
    });
    poll.start();
    // The bound allows for waiting for the next watch tick plus the closing and restarting steps.
    QTRY_VERIFY_WITH_TIMEOUT(restarted >= 0, 16000);
    qInfo("channel change seen after %lld ms, telnet login after %lld ms, player restarted after "
          "%lld ms",
          detected, killed, restarted);
    // The watch ticks every five seconds, so a change is read within about one interval. 5500 ms
    // leaves half a second for the read itself.
    QVERIFY2(detected >= 0 && detected <= 5500, qPrintable(QString::number(detected)));
    QVERIFY2(restarted >= 0, "the player was not restarted");
    if (killStream) {
        QVERIFY2(killed >= detected && killed < restarted,
                 qPrintable(QStringLiteral("%1 %2").arg(killed).arg(restarted)));
    } else {
        QCOMPARE(killed, -1);
    }
    // ZDF: PMT 500, video 110, audio 120, PCR 110.
    QCOMPARE(rig.lastArguments().value(0),
             QStringLiteral("http://%1:31339/0,01f4,006e,0078,006e").arg(rig.host()));
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop.runningPlayers(), 1, 3000);
    QVERIFY(rig.desktop.playerStarts.at(1).process->isRunning());
    QVERIFY(w.Timer1->isActive());

    const QStringList log = rig.desktop.logLines();
    const qsizetype from =
        log.indexOf(QStringLiteral("Detected Channel change on Dreambox running E1 Image!"));
    QVERIFY(from > 0);
    // from - 1 takes in the "****" frame line before the detection line. The check at 596 makes
    // that index valid, and the four lines after it are the fixed restart sequence.
    QCOMPARE(log.mid(from - 1, 5),
             (QStringList{
                 QStringLiteral("****"),
                 QStringLiteral("Detected Channel change on Dreambox running E1 Image!"),
                 QStringLiteral("Restarting VLC Player on PC!"),
                 QStringLiteral("Checking if KillStream are set.."),
                 killStream ? QStringLiteral(
                                  "KillStream turned on... send Kill Streaming prosess to DB...")
                            : QStringLiteral("KillStream turned off... continuing as normal..")}));
    // Both searches start at the detection line, so the launch and the end belong to this restart
    // and not to the first start.
    const qsizetype launch = log.indexOf(QStringLiteral("Calling Start VLC Streaming:"), from);
    const qsizetype end =
        log.indexOf(QStringLiteral("End of VLC Player Restart because of Channel change..!"), from);
    QVERIFY(launch > from && end > launch);
    // value() gives an empty string past the end, so a missing frame line fails the comparison
    // instead of reading out of range.
    QCOMPARE(log.value(end + 1), QStringLiteral("****"));
    // The restart's own start closes the old player, and it logs this between its launch line and
    // the restart's end line.
    QVERIFY(log.mid(launch, end - launch)
                .contains(QStringLiteral("Other VLC Streaming found and are closed!")));
}

void TestPlayerTimers::sameAudioPid_ticksLogNothing()
{
    PlayerRig rig;
    Profile profile;
    profile.firmware = QStringLiteral("Enigma1");
    rig.setUp(exampleScenario(Firmware::Enigma1), profile);
    if (QTest::currentTestFailed())
        return;
    rig.window->Command4_Click();
    const QStringList before = rig.desktop.logLines();
    const int reads = rig.sim->requestCount(Service::Web, QStringLiteral("/cgi-bin/streaminfo"));

    // The ticks are called directly and not left to the timer. Each makes exactly one stream-info
    // read, and an unchanged audio PID leaves the log and the player alone.
    rig.window->Timer1_Timer();
    rig.window->Timer1_Timer();
    QCOMPARE(rig.sim->requestCount(Service::Web, QStringLiteral("/cgi-bin/streaminfo")), reads + 2);
    QCOMPARE(rig.desktop.logLines(), before);
    QCOMPARE(rig.startCount(), 1);
}

void TestPlayerTimers::watchTickWaiting_givesWayToANewerAction_data()
{
    QTest::addColumn<UserAction>("action");
    // Compared to 1 + starts, because the player from startWatchingSlowReceiver is always the
    // first start.
    QTest::addColumn<int>("starts");     // player starts after the first one
    QTest::addColumn<bool>("recording"); // the last start records
    QTest::addColumn<int>("switchAt");   // ms: the receiver goes to ZDF
    // The tick's answer (the first channel, at 1.5 s) comes while the recording or the click
    // still runs; they read the PIDs after the switch: the tick's reading is stale.
    QTest::newRow("Start Recording") << UserAction::StartRecording << 1 << true << 2000;
    // The click is on ZDF, so the player it starts reads ZDF's PIDs. The tick's older reading of
    // the first channel must not bring about a second restart.
    QTest::newRow("channel click") << UserAction::ClickChannel << 1 << false << 2000;
    // The tick's answer shows a change, but the watch was switched off meanwhile.
    QTest::newRow("Stop Streaming") << UserAction::StopStreaming << 0 << false << 600;
}

void TestPlayerTimers::watchTickWaiting_givesWayToANewerAction()
{
    QFETCH(UserAction, action);
    QFETCH(int, starts);
    QFETCH(bool, recording);
    QFETCH(int, switchAt);

    PlayerRig rig;
    startWatchingSlowReceiver(rig);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    // The tick asks for the PIDs and waits; the user acts meanwhile. The watch's own next
    // tick is five seconds away.
    w.Timer1->start();
    // At 300 ms the tick is still waiting for its 1.5 s stream-info answer.
    QTimer::singleShot(300, &w, [&] { press(w, action); });
    // With Stop Streaming the switch comes at 600 ms, before the tick's answer at about 1.5 s, so
    // that answer shows a change the stopped watch must ignore.
    QTimer::singleShot(switchAt, &w, [&] { rig.sim->setCurrentChannel(ZdfReference); });
    bool tickDone = false;
    // Run from a zero-delay timer inside QTRY's event processing. tickDone becomes true only when
    // the handler returns, after all its nested waits.
    QTimer::singleShot(0, &w, [&] {
        w.Timer1_Timer();
        tickDone = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(tickDone, 20000);
    // Gives players that started or were ended near the tick's return time to settle before they
    // are counted.
    QTest::qWait(200);

    QCOMPARE(rig.startCount(), 1 + starts);
    const QStringList log = rig.desktop.logLines();
    QVERIFY(!log.contains(QStringLiteral("Detected Channel change on Dreambox running E1 Image!")));
    if (starts == 0) {
        QCOMPARE(rig.desktop.runningPlayers(), 0);
        QCOMPARE(w.Stream_Running, 0);
        return;
    }
    // The player the user's action started is the one that runs.
    QCOMPARE(rig.desktop.runningPlayers(), 1);
    QCOMPARE(w.currentPlayer(), rig.desktop.playerStarts.last().process.data());
    const QStringList arguments = rig.lastArguments();
    // A recording start's second player argument names a Recording_ target. A plain stream's does
    // not.
    QCOMPARE(arguments.value(1).contains(QLatin1String("Recording_")), recording);
    QCOMPARE(w.Stream_Running, 1);
}

void TestPlayerTimers::stopWhileAStartWaits_cancelsTheStart_data()
{
    QTest::addColumn<UserAction>("start");
    QTest::addColumn<UserAction>("stop");
    QTest::newRow("Start Streaming, Stop Streaming")
        << UserAction::StartStreaming << UserAction::StopStreaming;
    QTest::newRow("Start Recording, Stop Recording")
        << UserAction::StartRecording << UserAction::StopRecording;
    QTest::newRow("channel click, Stop Streaming")
        << UserAction::ClickChannel << UserAction::StopStreaming;
    QTest::newRow("Start Streaming, Stop Recording")
        << UserAction::StartStreaming << UserAction::StopRecording;
}

void TestPlayerTimers::stopWhileAStartWaits_cancelsTheStart()
{
    QFETCH(UserAction, start);
    QFETCH(UserAction, stop);

    PlayerRig rig;
    startWatchingSlowReceiver(rig);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    // Ends the first player and switches the watch off, so the start under test begins from a
    // stopped window.
    w.Command1_Click();
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop.runningPlayers(), 0, 5000);

    // The stop comes while the start waits for the receiver (the PIDs take 1.5 s).
    QTimer::singleShot(300, &w, [&] { press(w, stop); });
    bool startDone = false;
    QTimer::singleShot(0, &w, [&] {
        press(w, start);
        startDone = true;
    });
    // startDone waits for the whole start handler, including the stop that ran inside its 1.5 s
    // wait.
    QTRY_VERIFY_WITH_TIMEOUT(startDone, 20000);
    QTest::qWait(200);

    // Only the first player from startWatchingSlowReceiver was ever launched. The cancelled start
    // launched nothing.
    QCOMPARE(rig.startCount(), 1);
    QCOMPARE(rig.desktop.runningPlayers(), 0);
    QCOMPARE(w.Stream_Running, 0);
    QVERIFY(!w.Timer1->isActive());
    // A cancelled start shows no notice, so the user sees no error for it.
    QVERIFY(w.Notice->text().isEmpty());
}

void TestPlayerTimers::watchRestartWithoutPlayer_endsWithoutItsClosingLines()
{
    PlayerRig rig;
    startWatchingSlowReceiver(rig);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    // Without the delay the tick's PID read returns at once, so the whole restart happens within
    // this one call.
    rig.sim->clearFaults();
    // The player was removed since it was found at start-up.
    w.Label4 = rig.desktop.home.path() + QStringLiteral("/uninstalled");
    QVERIFY(rig.sim->setCurrentChannel(ZdfReference));
    const qsizetype before = rig.desktop.logLines().size();

    w.Timer1_Timer();
    const QStringList log = rig.desktop.logLines().mid(before);
    const qsizetype detected =
        log.indexOf(QStringLiteral("Detected Channel change on Dreambox running E1 Image!"));
    // The detection line is not the first of the tick's output; the frame line logged before it
    // comes first.
    QVERIFY(detected > 0);
    QVERIFY(log.contains(QStringLiteral("Calling Start VLC Streaming:")));
    // The start failed: neither the launch's nor the restart's closing lines.
    QVERIFY(!log.contains(QStringLiteral("End of Start VLC Streaming..!")));
    QVERIFY(
        !log.contains(QStringLiteral("End of VLC Player Restart because of Channel change..!")));
    // Nothing after the failed start: the tick ended there.
    QCOMPARE(log.last(), QStringLiteral("Transcoding NOT selected!"));
    // The failed launch is reported in the notice and not in a message box.
    QVERIFY2(w.Notice->text().startsWith(QStringLiteral("VLC could not be started")),
             qPrintable(w.Notice->text()));
    // The failed attempt still counts as a start, but it holds no process because nothing ran.
    QCOMPARE(rig.startCount(), 2);
    QVERIFY(!rig.desktop.playerStarts.last().process);
}

void TestPlayerTimers::programmeRefresh_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("page");
    // When empty, the refresh logs no firmware line and asks for no page.
    QTest::addColumn<QString>("selected"); // empty: only the frame lines
    QTest::newRow("Enigma1") << QStringLiteral("Enigma1") << QStringLiteral("/pda")
                             << QStringLiteral("Enigma1 Image selected!");
    QTest::newRow("Enigma2") << QStringLiteral("Enigma2") << QStringLiteral("/web/getcurrent")
                             << QStringLiteral("Enigma2 Image selected!");
    // "Choose" names neither firmware. It runs against the Enigma2 scenario, and the refresh must
    // leave that scenario's page alone.
    QTest::newRow("no type") << QStringLiteral("Choose") << QStringLiteral("/web/getcurrent")
                             << QString();
}

void TestPlayerTimers::programmeRefresh()
{
    QFETCH(QString, firmware);
    QFETCH(QString, page);
    QFETCH(QString, selected);

    PlayerRig rig;
    Profile profile;
    profile.firmware = firmware;
    rig.setUp(exampleScenario(firmware == QLatin1String("Enigma1") ? Firmware::Enigma1
                                                                   : Firmware::Enigma2),
              profile);
    if (QTest::currentTestFailed())
        return;
    // setUp already started the refresh at a one-minute interval. The test calls the handler
    // directly instead of waiting for it.
    QVERIFY(rig.window->Timer5->isActive());
    QCOMPARE(rig.window->Timer5->interval(), 60000);
    const int asked = rig.sim->requestCount(Service::Web, page);
    const qsizetype lines = rig.desktop.logLines().size();

    rig.window->Timer5_Timer();
    QStringList expected{QStringLiteral("****"),
                         QStringLiteral("Getting EPG Info from current channel:")};
    if (!selected.isEmpty())
        expected << selected;
    expected << QStringLiteral("End of Getting EPG Info from current channel..!")
             << QStringLiteral("****");
    QCOMPARE(rig.desktop.logLines().mid(lines), expected);
    // The page is asked for one more time only when a firmware type was selected.
    QCOMPARE(rig.sim->requestCount(Service::Web, page), asked + (selected.isEmpty() ? 0 : 1));
}

// Creates the application object the window needs and runs each private slot with its data rows.
// The moc include is required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPlayerTimers)
#include "test_player_timers.moc"
