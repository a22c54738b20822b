// The stream address the receiver names, asked before each player start, against the simulated
// receiver's web interfaces; the player is the stand-in that writes down its arguments.
#include "../player/PlayerRig.h"

#include "connection/ConnectionTab.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

using namespace playertest;
using receiversim::Fault;
using receiversim::WebInterface;

namespace {

const QString StreamPage = QStringLiteral("/web/stream.m3u");
// The arguments that follow the address on every start, joined by '|' so split() turns them back
// into three.
const QString Tail =
    QStringLiteral("--no-qt-system-tray|--audio-language=en,en,en,en|:http-caching=1200");

// This program's receivers: 127.0.10.x.
SimulatorPlace place(receiversim::Ports ports = {})
{
    // Ports stay at their defaults unless a test passes its own.
    return {QStringLiteral("127.0.10.%1"), 1, ports};
}

QString listForm(QString reference)
{
    // Every ':' becomes "%3A", so "1:0:1" becomes "1%3A0%3A1", the form the channel list holds;
    // the argument is a copy, so the caller's reference is unchanged.
    return reference.replace(QLatin1Char(':'), QStringLiteral("%3A"));
}

// The receiver's current channel in decimal, as its page writes the program number.
QString programOf(const QString &reference)
{
    // The fourth colon-separated field read as hexadecimal: in "1:0:1:2B66:..." it is 2B66,
    // written as "11110"; a field that is not hex gives "0".
    return QString::number(reference.section(QLatin1Char(':'), 3, 3).toInt(nullptr, 16));
}

QStringList split(const QString &joined)
{
    return joined.split(QLatin1Char('|'));
}

} // namespace

class TestStreamAddressWindow : public QObject
{
    Q_OBJECT

private slots:
    void channelClick_asksThePageAndAddsTheProgramNumber();
    void todaysAddressFromThePage_givesTodaysCommandLine_data();
    void todaysAddressFromThePage_givesTodaysCommandLine();
    void sessionUserPart_replacedByTheProfilesStreamLogin_data();
    void sessionUserPart_replacedByTheProfilesStreamLogin();
    void hangingPage_costsAtMostThreeSeconds();
    void streamPortAsksForALogin_theWindowSaysSo_data();
    void streamPortAsksForALogin_theWindowSaysSo();
    void settingOffOrEnigma1_asksNothing_data();
    void settingOffOrEnigma1_asksNothing();
    void recording_usesTheSameAddress();
    void alternative_playsItsFirstService_data();
    void alternative_playsItsFirstService();
    void webPort_reachesTheWebInterface_streamUsesTheHostAlone_data();
    void webPort_reachesTheWebInterface_streamUsesTheHostAlone();
};

void TestStreamAddressWindow::channelClick_asksThePageAndAddsTheProgramNumber()
{
    PlayerRig rig;
    rig.place = place();
    Profile profile;
    profile.askStreamAddress = true;
    rig.setUp(exampleScenario(Firmware::Enigma2), profile);
    if (QTest::currentTestFailed())
        return;
    // The second channel of the first bouquet; it must be a real channel, not a marker.
    const receiversim::Channel &zdf = rig.sim->scenario().bouquets.at(0).channels.at(1);
    QVERIFY(!zdf.marker);
    // One list row holding the reference in list form, then a click on it.
    showChannels(*rig.window, {{zdf.name, listForm(zdf.reference)}});
    clickChannel(*rig.window, 0);
    // The start follows network round trips, so the check waits up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(rig.startCount(), 1, 10000);

    const QList<receiversim::ReceivedRequest> asked = rig.sim->requests(Service::Web, StreamPage);
    QCOMPARE(asked.size(), 1);
    // The page gets the reference with plain colons, decoded from the list form.
    QCOMPARE(asked.first().query.value(QStringLiteral("ref")), zdf.reference);
    QCOMPARE(asked.first().query.value(QStringLiteral("name")), zdf.name);
    // Asked after the zap, before the player started.
    QVERIFY(asked.first().elapsedMs >
            rig.sim->requests(Service::Web, QStringLiteral("/web/zap")).last().elapsedMs);
    // The player's address carries the reference in list form, followed by the tail and the
    // program number, while the log line below shows it with colons.
    QCOMPARE(
        rig.lastArguments(),
        QStringList{QStringLiteral("http://%1:8001/").arg(rig.host()) + listForm(zdf.reference)} +
            split(Tail) + QStringList{QStringLiteral("--program=") + programOf(zdf.reference)});

    const QStringList log = rig.desktop.logLines();
    // routineLines cuts out the log block between the two markers.
    const QStringList step = routineLines(log, QStringLiteral("Calling Get Stream Address:"),
                                          QStringLiteral("End of Get Stream Address..!"));
    // The whole block, "****" lines included, must match line for line: the question asked, the
    // answer and the program number.
    QCOMPARE(step,
             (QStringList{QStringLiteral("****"), QStringLiteral("Calling Get Stream Address:"),
                          QStringLiteral("Asking the receiver for the stream address: http://%1")
                                  .arg(rig.host()) +
                              asked.first().target,
                          QStringLiteral("Stream address from the receiver: http://%1:8001/%2")
                              .arg(rig.host(), zdf.reference),
                          QStringLiteral("Program number: ") + programOf(zdf.reference),
                          QStringLiteral("End of Get Stream Address..!"), QStringLiteral("****")}));
    // Inside the stream start, right before the player.
    const QStringList start = routineLines(log, QStringLiteral("Calling Start VLC Streaming:"),
                                           QStringLiteral("End of Start VLC Streaming..!"));
    QVERIFY(start.indexOf(QStringLiteral("Calling Get Stream Address:")) <
            start.indexOf(QStringLiteral("VLC Streaming started for VLC Player > v0.9.0")));
}

void TestStreamAddressWindow::todaysAddressFromThePage_givesTodaysCommandLine_data()
{
    QTest::addColumn<bool>("pagePresent");
    QTest::addColumn<bool>("olderWebInterface");
    QTest::addColumn<QString>("logged");
    // The 404 page gives the usual address, with the status in the log.
    QTest::newRow("no page (404)")
        << false << false
        << "No stream address from the receiver (HTTP status 404 Not Found), using the usual one";
    // The older interface answers, and its address is logged, but it is the usual one, so no
    // --program follows.
    QTest::newRow("older web interface")
        << true << true << "Stream address from the receiver: http://%1:8001/%2";
}

void TestStreamAddressWindow::todaysAddressFromThePage_givesTodaysCommandLine()
{
    QFETCH(bool, pagePresent);
    QFETCH(bool, olderWebInterface);
    QFETCH(QString, logged);
    PlayerRig rig;
    rig.place = place();
    Profile profile;
    profile.askStreamAddress = true;
    Scenario scenario = exampleScenario(Firmware::Enigma2);
    scenario.streamPlaylist = pagePresent;
    if (olderWebInterface)
        scenario.webInterface = WebInterface::DreamWebInterface;
    rig.setUp(scenario, profile);
    if (QTest::currentTestFailed())
        return;
    rig.window->Command4_Click();
    // Both rows ask the page exactly once, and neither gives the player a --program argument.
    QCOMPARE(rig.sim->requestCount(Service::Web, StreamPage), 1);
    const QString current = rig.sim->currentChannel();
    QCOMPARE(rig.lastArguments(),
             QStringList{QStringLiteral("http://%1:8001/%2").arg(rig.host(), current)} +
                 split(Tail));
    // Only the row whose text holds %1 gets the host and channel filled in.
    const QString line =
        logged.contains(QLatin1String("%1")) ? logged.arg(rig.host(), current) : logged;
    QVERIFY2(rig.desktop.logLines().contains(line), qPrintable(line));
}

void TestStreamAddressWindow::sessionUserPart_replacedByTheProfilesStreamLogin_data()
{
    QTest::addColumn<bool>("ownLogin");
    QTest::addColumn<QString>("userInfo");
    // Without a stream login of its own, the page's user part is replaced with the web login.
    QTest::newRow("the web login") << false << "root:dreambox@";
    // With an own login, the '@' in the password is written as %40 inside the user part.
    QTest::newRow("a stream login of its own") << true << "tv:s%40cret@";
}

void TestStreamAddressWindow::sessionUserPart_replacedByTheProfilesStreamLogin()
{
    QFETCH(bool, ownLogin);
    QFETCH(QString, userInfo);
    PlayerRig rig;
    rig.place = place();
    Profile profile;
    profile.askStreamAddress = true;
    profile.authentication = true;
    profile.ownStreamLogin = ownLogin;
    profile.streamUser = QStringLiteral("tv");
    profile.streamPassword = QStringLiteral("s@cret");
    Scenario scenario = exampleScenario(Firmware::Enigma2, true);
    // The receiver's stream port also asks for a login.
    scenario.auth.stream = true;
    rig.setUp(scenario, profile);
    if (QTest::currentTestFailed())
        return;
    rig.window->Command4_Click();
    QCOMPARE(rig.startCount(), 1);
    // The page named the web session as the user part; the player gets the profile's login,
    // and only in its owner-only playlist.
    const QString current = rig.sim->currentChannel();
    QCOMPARE(
        rig.lastArguments(),
        QStringList{
            QStringLiteral("playlist:http://%1%2:8001/%3").arg(userInfo, rig.host(), current)} +
            split(Tail) + QStringList{QStringLiteral("--program=") + programOf(current)});
    // The raw arguments of the last player start hold neither password's text nor "-sid".
    for (const QString &argument : rig.desktop.playerStarts.last().arguments) {
        QVERIFY2(!argument.contains(QLatin1String("dreambox")) &&
                     !argument.contains(QLatin1String("cret")),
                 qPrintable(argument));
        QVERIFY(!argument.contains(QLatin1String("-sid")));
    }
    // The log holds no password and not the simulator's session id.
    for (const QString &line : rig.desktop.logLines()) {
        QVERIFY2(!line.contains(QLatin1String("dreambox")) &&
                     !line.contains(QLatin1String("cret")) && !line.contains(rig.sim->sessionId()),
                 qPrintable(line));
    }
    QFile settings(rig.desktop.files().settingsFile);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // The stream password is kept out of the settings file.
    QVERIFY(!settings.readAll().contains("cret"));
}

void TestStreamAddressWindow::hangingPage_costsAtMostThreeSeconds()
{
    PlayerRig rig;
    rig.place = place();
    Profile profile;
    profile.askStreamAddress = true;
    rig.setUp(exampleScenario(Firmware::Enigma2), profile);
    if (QTest::currentTestFailed())
        return;
    // An answered page first, to measure how long a normal start takes on this machine.
    QElapsedTimer quick;
    quick.start();
    rig.window->Command4_Click();
    const qint64 answered = quick.elapsed();
    QCOMPARE(rig.startCount(), 1);

    // From now on the page never answers.
    rig.sim->addFault(Fault::hang(Service::Web, StreamPage));
    QElapsedTimer slow;
    slow.start();
    rig.window->Command4_Click();
    const qint64 hanging = slow.elapsed();
    QCOMPARE(rig.startCount(), 2);
    // "Start Streaming" ends the running player without waiting: the page's three seconds are
    // all the start waits for.
    QVERIFY2(hanging >= 2900 && hanging < 3000 + answered + 700,
             qPrintable(QStringLiteral("%1 ms, %2 ms with an answer").arg(hanging).arg(answered)));
    const QString current = rig.sim->currentChannel();
    QCOMPARE(rig.lastArguments(),
             QStringList{QStringLiteral("http://%1:8001/%2").arg(rig.host(), current)} +
                 split(Tail));
    // After the timeout the usual address is used.
    QVERIFY(rig.desktop.logLines().contains(QStringLiteral(
        "No stream address from the receiver (no answer within 3 seconds), using the usual one")));
}

void TestStreamAddressWindow::streamPortAsksForALogin_theWindowSaysSo_data()
{
    QTest::addColumn<bool>("ownLogin");
    QTest::addColumn<QString>("streamPassword");
    QTest::addColumn<bool>("told");
    // Rows: no stream login sent, a wrong password, and the receiver's own pair, which gets
    // through.
    QTest::newRow("no stream login") << false << "" << true;
    QTest::newRow("a wrong one") << true << "wrong" << true;
    QTest::newRow("the right one") << true << "s@cret" << false;
}

void TestStreamAddressWindow::streamPortAsksForALogin_theWindowSaysSo()
{
    QFETCH(bool, ownLogin);
    QFETCH(QString, streamPassword);
    QFETCH(bool, told);
    PlayerRig rig;
    rig.place = place();
    Profile profile;
    profile.askStreamAddress = true;
    profile.ownStreamLogin = ownLogin;
    profile.streamUser = QStringLiteral("tv");
    profile.streamPassword = streamPassword;
    Scenario scenario = exampleScenario(Firmware::Enigma2);
    scenario.auth.stream = true; // its own accounts, the web port asks for none
    scenario.auth.streamUser = QStringLiteral("tv");
    scenario.auth.streamPassword = QStringLiteral("s@cret");
    rig.setUp(scenario, profile);
    if (QTest::currentTestFailed())
        return;
    rig.window->Command4_Click();
    QCOMPARE(rig.startCount(), 1);
    const QString words = QStringLiteral("the receiver asks for a stream login");
    // A refused login shows in the notice line, not in a message box.
    if (told) {
        QTRY_VERIFY_WITH_TIMEOUT(rig.window->Notice->text().contains(words), 5000);
        QVERIFY(rig.desktop.messageBoxes.isEmpty());
    } else {
        // The stream port answered 200; the extra 100 ms gives a late notice the chance to appear
        // before the check.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.sim->requests(Service::Stream).isEmpty() &&
                                     rig.sim->requests(Service::Stream).last().status == 200,
                                 5000);
        QTest::qWait(100);
        QVERIFY2(!rig.window->Notice->text().contains(words),
                 qPrintable(rig.window->Notice->text()));
    }
}

void TestStreamAddressWindow::settingOffOrEnigma1_asksNothing_data()
{
    QTest::addColumn<bool>("enigma1");
    QTest::addColumn<bool>("ask");
    QTest::newRow("Enigma2, off") << false << false;
    // Enigma1 with asking ticked: the box shows ticked, yet nothing is asked.
    QTest::newRow("Enigma1, on") << true << true;
}

void TestStreamAddressWindow::settingOffOrEnigma1_asksNothing()
{
    QFETCH(bool, enigma1);
    QFETCH(bool, ask);
    PlayerRig rig;
    rig.place = place();
    Profile profile;
    profile.firmware = enigma1 ? QStringLiteral("Enigma1") : QStringLiteral("Enigma2");
    profile.askStreamAddress = ask;
    rig.setUp(exampleScenario(enigma1 ? Firmware::Enigma1 : Firmware::Enigma2), profile);
    if (QTest::currentTestFailed())
        return;
    // The box shows the profile's setting.
    QCOMPARE(rig.window->Connection->askStreamAddress->isChecked(), ask);
    rig.window->Command4_Click();
    QCOMPARE(rig.startCount(), 1);
    // No page request, no log block and no --program argument.
    QCOMPARE(rig.sim->requestCount(Service::Web, StreamPage), 0);
    QVERIFY(!rig.desktop.logLines().contains(QStringLiteral("Calling Get Stream Address:")));
    QVERIFY(!rig.lastArguments().join(QLatin1Char(' ')).contains(QLatin1String("--program")));
    // Nor is the stream port asked whether it wants a login: it sees only what it always saw.
    QTest::qWait(300);
    QVERIFY(rig.sim->requests(Service::Stream).isEmpty());
}

void TestStreamAddressWindow::recording_usesTheSameAddress()
{
    PlayerRig rig;
    rig.place = place();
    Profile profile;
    profile.askStreamAddress = true;
    // Recordings go to the temporary home folder.
    profile.recordFolder = rig.desktop.home.path();
    rig.setUp(exampleScenario(Firmware::Enigma2), profile);
    if (QTest::currentTestFailed())
        return;
    rig.window->Command4_Click();
    const QStringList watching = rig.lastArguments();
    // Command13 starts a recording of the same channel, which asks the page again.
    rig.window->Command13_Click();
    QCOMPARE(rig.startCount(), 2);
    QCOMPARE(rig.sim->requestCount(Service::Web, StreamPage), 2);
    const QStringList recording = rig.lastArguments();
    // Same address and same program number as when watching.
    QCOMPARE(recording.first(), watching.first());
    QCOMPARE(recording.last(), watching.last());
    QVERIFY(recording.last().startsWith(QLatin1String("--program=")));
}

void TestStreamAddressWindow::alternative_playsItsFirstService_data()
{
    QTest::addColumn<bool>("ask");
    QTest::addColumn<bool>("pagePresent");
    QTest::addColumn<bool>("olderWebInterface");
    QTest::addColumn<bool>("resolvedByThePage");
    // Only the newer page resolves the group to its first service; the older page echoes it, a
    // missing page gives nothing, and with asking off the page is never asked.
    QTest::newRow("newer page resolves it") << true << true << false << true;
    QTest::newRow("older page echoes it") << true << true << true << false;
    QTest::newRow("no page") << true << false << false << false;
    QTest::newRow("not asking") << false << true << false << false;
}

void TestStreamAddressWindow::alternative_playsItsFirstService()
{
    QFETCH(bool, ask);
    QFETCH(bool, pagePresent);
    QFETCH(bool, olderWebInterface);
    QFETCH(bool, resolvedByThePage);
    PlayerRig rig;
    rig.place = place();
    Profile profile;
    profile.askStreamAddress = ask;
    Scenario scenario = exampleScenario(Firmware::Enigma2);
    scenario.streamPlaylist = pagePresent;
    if (olderWebInterface)
        scenario.webInterface = WebInterface::DreamWebInterface;
    rig.setUp(scenario, profile);
    if (QTest::currentTestFailed())
        return;
    // The first alternative group in any bouquet.
    const receiversim::Channel *group = nullptr;
    for (const receiversim::Bouquet &bouquet : rig.sim->scenario().bouquets)
        for (const receiversim::Channel &channel : bouquet.channels)
            if (!group && channel.isAlternativeGroup())
                group = &channel;
    QVERIFY2(group, "the example receiver has an alternative");
    const QString first = group->alternatives.first().reference;
    showChannels(*rig.window, {{group->name, listForm(group->reference)}});
    clickChannel(*rig.window, 0);
    QTRY_COMPARE_WITH_TIMEOUT(rig.startCount(), 1, 10000);

    int servicesAsked = 0;
    for (const auto &request : rig.sim->requests(Service::Web, QStringLiteral("/web/getservices")))
        servicesAsked += request.query.value(QStringLiteral("sRef")) == group->reference ? 1 : 0;
    // The window fetches the group's services once, and only when the page did not resolve it.
    QCOMPARE(servicesAsked, resolvedByThePage ? 0 : 1);
    const QStringList arguments = rig.lastArguments();
    // The page's address of the service, or the usual one built with the service from the list.
    QCOMPARE(arguments.first(), QStringLiteral("http://%1:8001/%2")
                                    .arg(rig.host(), resolvedByThePage ? first : listForm(first)));
    // --program comes only with the page's answer.
    QCOMPARE(arguments.last().startsWith(QLatin1String("--program=")), resolvedByThePage);
    QVERIFY(rig.desktop.logLines().contains(
        resolvedByThePage
            ? QStringLiteral("Stream address from the receiver: http://%1:8001/%2")
                  .arg(rig.host(), first)
            : QStringLiteral("Alternative plays its first service: ") + listForm(first)));
}

void TestStreamAddressWindow::webPort_reachesTheWebInterface_streamUsesTheHostAlone_data()
{
    QTest::addColumn<QString>("addressSuffix");
    QTest::addColumn<QString>("webPort");
    QTest::newRow("typed with the address") << ":8080"
                                            << "";
    QTest::newRow("on the Connection tab") << ""
                                           << "8080";
}

void TestStreamAddressWindow::webPort_reachesTheWebInterface_streamUsesTheHostAlone()
{
    QFETCH(QString, addressSuffix);
    QFETCH(QString, webPort);
    PlayerRig rig;
    // The simulated web interface listens on 8080.
    rig.place = place({8080, 0, -1});
    Profile profile;
    profile.addressSuffix = addressSuffix;
    profile.webPort = webPort;
    rig.setUp(exampleScenario(Firmware::Enigma2), profile);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rig.sim->webPort(), 8080);
    rig.window->Command4_Click();
    // The window reached the web interface on port 8080.
    QVERIFY(rig.sim->requestCount(Service::Web, QStringLiteral("/web/subservices")) >= 1);
    // The stream address carries the host alone with the stream port 8001, never 8080.
    QCOMPARE(rig.lastArguments().first(),
             QStringLiteral("http://%1:8001/%2").arg(rig.host(), rig.sim->currentChannel()));
}

QTEST_MAIN(TestStreamAddressWindow)
#include "test_stream_address_window.moc"
