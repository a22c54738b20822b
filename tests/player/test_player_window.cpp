// The window starting the player: the command lines it builds from its controls and from what
// the simulated receiver reports, recording, and bad input. The player is a stand-in that
// writes down its arguments.
#include "PlayerRig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QStatusBar>

using namespace playertest;

namespace {

// Compared as one whole argument, so any change in the order or spelling of its parameters fails
// every transcoding row; it differs from SilentTranscode only by the audio parameters acodec, ab
// and channels.
const QString DefaultTranscode =
    QStringLiteral(":sout=#transcode{vcodec=DIV3,vb=2048,scale=1,acodec=mp3,ab=256,channels=2}"
                   ":duplicate{dst=std{access=http,mux=asf,dst=:8080}}");
// Expected when transcoding with the no-audio box (Check2) ticked: the same chain without any
// audio parameter.
const QString SilentTranscode = QStringLiteral(":sout=#transcode{vcodec=DIV3,vb=2048,scale=1}:"
                                               "duplicate{dst=std{access=http,mux=asf,dst=:8080}}");
// What the simulated receivers show at start: Das Erste (Enigma1) and 3sat HD (Enigma2).
const QString E1Pids = QStringLiteral("/0,0064,0065,0066,0065");
// Carries its leading slash so it appends straight after host and port, as in e2 below.
const QString E2Reference = QStringLiteral("/1:0:19:2B8E:3F2:1:C00000:0:0:0:");

// Filled positionally, as in Case{E1, true} or Case{E1, false, true, true}, so reordering these
// fields would silently shift every row's meaning. The defaults make a plain row: no
// authentication, no transcoding, http output, version 3.0.24, no extra switches, stored
// languages.
struct Case
{
    // "Enigma1" selects the Enigma1 simulator and the port-31339 URL; any other text is treated as
    // Enigma2 (see startStreaming_commandLine).
    QString firmware;
    bool authentication = false;
    bool transcode = false;
    bool noAudio = false;
    QString outputMethod = QStringLiteral("http");
    // An empty version is a case of its own: row "E2 version empty" expects the older tail and an
    // older log line.
    QString version = QStringLiteral("3.0.24");
    // Window switches added after -debug when the rig builds the window.
    QStringList switches = {};
    QStringList languages = {}; // empty: the stored defaults
};

// The recording's file name inside its stream-output option.
QString recordedPath(const QString &soutArgument)
{
    // Takes the quoted dst value at the very end of the argument, followed by the two closing
    // braces of std{…} and duplicate{…}; inside the quotes only escaped characters or non-quote,
    // non-backslash characters match, so an unescaped quote from a channel name makes the match
    // fail.
    static const QRegularExpression dst(QStringLiteral("dst=\"((?:[^\"\\\\]|\\\\.)*)\"\\}\\}$"));
    const auto match = dst.match(soutArgument);
    // An empty result makes the later path comparison fail with a readable value.
    if (!match.hasMatch())
        return {};
    // Escaped once for each of the two nested chains, as the player reads it.
    static const QRegularExpression escape(QStringLiteral("\\\\(.)"));
    // Each pass turns every backslash pair into its second character, left to right without
    // overlap: a quotation mark written as \\\" becomes \" after the first pass and " after the
    // second.
    QString path = match.captured(1);
    for (int level = 0; level < 2; ++level)
        path.replace(escape, QStringLiteral("\\1"));
    return path;
}

} // namespace

// Lets Case serve as a QTest data column for addColumn<Case> and QFETCH.
Q_DECLARE_METATYPE(Case)

class TestPlayerWindow : public QObject
{
    Q_OBJECT

private slots:
    // QtTest feeds the rows of each *_data slot to the slot of the same name without the suffix.
    void startStreaming_commandLine_data();
    void startStreaming_commandLine();
    void startStreaming_logSequence_data();
    void startStreaming_logSequence();
    void recording_fileNameFromFolderChannelDateAndTime_data();
    void recording_fileNameFromFolderChannelDateAndTime();
    void recording_enigma2WithoutReference_asksTheReceiverFirst();
    void recording_logSequenceAndNoTranscoding();
    void recording_channelNamesCannotLeaveTheFolder_data();
    void recording_channelNamesCannotLeaveTheFolder();
    void recording_unwritableFolder_saysSoAndKeepsThePlayer_data();
    void recording_unwritableFolder_saysSoAndKeepsThePlayer();
    void recording_switchesTheChannelWatchOff();
    void folderChooser_addsSlashAndSaves();
    void emptyPidsAndReference_goIntoTheUrlAsTheyAre();
    void missingPlayer_noticeAndNothingRunning_data();
    void missingPlayer_noticeAndNothingRunning();
};

// Each row pairs a Case with the whole expected command line, split later at blanks, and with one
// log line the window must write.
void TestPlayerWindow::startStreaming_commandLine_data()
{
    QTest::addColumn<Case>("c");
    QTest::addColumn<QString>("commandLine"); // %P% the player, %H% the receiver's address
    QTest::addColumn<QString>("startLine");

    const QString E1 = QStringLiteral("Enigma1"), E2 = QStringLiteral("Enigma2"),
                  http = QStringLiteral("http");
    // The http tail; oldTail lacks --no-qt-system-tray and is expected for the old and empty
    // versions, noCaching for the other output methods, which add their own caching option or
    // none.
    const QString tail =
        QStringLiteral(" --no-qt-system-tray --audio-language=en,en,en,en :http-caching=1200");
    const QString oldTail = QStringLiteral(" --audio-language=en,en,en,en :http-caching=1200");
    const QString noCaching = QStringLiteral(" --no-qt-system-tray --audio-language=en,en,en,en");
    // The started-line text varies with firmware, version and options, as the rows show; older()
    // builds its variants.
    const QString newer = QStringLiteral("VLC Streaming started for VLC Player > v0.9.0");
    auto older = [](const char *which) -> QString {
        return QStringLiteral("VLC Streaming started for VLC Player ") + QLatin1String(which);
    };
    const QString e1 = QStringLiteral("%P% http://%H%:31339") + E1Pids;
    // With authentication the URL gets the playlist: prefix and the credentials inside it.
    const QString e1Auth = QStringLiteral("%P% playlist:http://root:dreambox@%H%:31339") + E1Pids;
    const QString e2 = QStringLiteral("%P% http://%H%:8001") + E2Reference;
    const QString e2Auth =
        QStringLiteral("%P% playlist:http://root:dreambox@%H%:8001") + E2Reference;

    QTest::newRow("E1") << Case{E1} << e1 + tail << newer;
    // The -nopcrpid switch drops the last PID field: /0,0064,0065,0066,0065 becomes
    // /0,0064,0065,0066.
    QTest::newRow("E1 -nopcrpid") << Case{E1,
                                          false,
                                          false,
                                          false,
                                          http,
                                          QStringLiteral("3.0.24"),
                                          {QStringLiteral("-nopcrpid")}}
                                  << QStringLiteral("%P% http://%H%:31339/0,0064,0065,0066") + tail
                                  << newer;
    QTest::newRow("E1 authentication") << Case{E1, true} << e1Auth + tail << newer;
    QTest::newRow("E1 transcode") << Case{E1, false, true}
                                  << e1 + QLatin1Char(' ') + DefaultTranscode + tail << newer;
    // No audio on Enigma1 changes the fourth URL field from 0066 to 0000 as well as the transcode
    // chain; on Enigma2 only the chain changes (row "E2 transcode, no audio").
    QTest::newRow("E1 transcode, no audio")
        << Case{E1, false, true, true}
        << QStringLiteral("%P% http://%H%:31339/0,0064,0065,0000,0065 ") + SilentTranscode + tail
        << newer;
    QTest::newRow("E1 version 0.8.6i, authentication")
        << Case{E1, true, false, false, http, QStringLiteral("0.8.6i")} << e1Auth + oldTail
        << older("< v0.8.6");
    QTest::newRow("E1 version 0.8.6i, transcode")
        << Case{E1, false, true, false, http, QStringLiteral("0.8.6i")}
        << e1 + QLatin1Char(' ') + DefaultTranscode + oldTail << older("> v0.8.6i");
    QTest::newRow("E1 version 1.0.2")
        << Case{E1, false, false, false, http, QStringLiteral("1.0.2")} << e1 + tail << newer;

    QTest::newRow("E2") << Case{E2} << e2 + tail << newer;
    QTest::newRow("E2 authentication, transcode")
        << Case{E2, true, true} << e2Auth + QLatin1Char(' ') + DefaultTranscode + tail << newer;
    QTest::newRow("E2 transcode, no audio")
        << Case{E2, false, true, true} << e2 + QLatin1Char(' ') + SilentTranscode + tail << newer;
    // An empty version is taken as old: oldTail and an older started line.
    QTest::newRow("E2 version empty")
        << Case{E2, false, false, false, http, QString()} << e2 + oldTail << older("< v0.8.6i");
    QTest::newRow("E2 version 0.8.6i, authentication")
        << Case{E2, true, false, false, http, QStringLiteral("0.8.6i")} << e2Auth + oldTail
        << older("< v0.9.0");
    QTest::newRow("E2 version 0.9.0")
        << Case{E2, false, false, false, http, QStringLiteral("0.9.0")} << e2 + tail << newer;

    // Upper-case "HTTP" gets no :http-caching option while "http" does, so the method text is
    // matched as typed.
    QTest::newRow("method HTTP") << Case{E2, false, false, false, QStringLiteral("HTTP")}
                                 << e2 + noCaching << newer;
    QTest::newRow("method mmsh") << Case{E2, false, false, false, QStringLiteral("mmsh")}
                                 << e2 + noCaching + QStringLiteral(" :mms-caching=1200") << newer;
    QTest::newRow("method udp") << Case{E1, false, false, false, QStringLiteral("udp")}
                                << e1 + noCaching + QStringLiteral(" :udp-caching=1200") << newer;
    QTest::newRow("method rtp") << Case{E2, false, false, false, QStringLiteral("rtp")}
                                << e2 + noCaching + QStringLiteral(" :rtp-caching=1200") << newer;
    QTest::newRow("method file") << Case{E2, false, false, false, QStringLiteral("file")}
                                 << e2 + noCaching << newer;

    // The four names map in order to es,pl,de,da in --audio-language.
    QTest::newRow("languages")
        << Case{E2,
                false,
                false,
                false,
                http,
                QStringLiteral("3.0.24"),
                {},
                {QStringLiteral("Spanish"), QStringLiteral("Polish"), QStringLiteral("German"),
                 QStringLiteral("Danish")}}
        << e2 + QStringLiteral(
                    " --no-qt-system-tray --audio-language=es,pl,de,da :http-caching=1200")
        << newer;
}

// Sets up the rig from the row, clicks "Start Streaming" and compares the recorded start with the
// expected line after filling in the player path and the host.
void TestPlayerWindow::startStreaming_commandLine()
{
    QFETCH(Case, c);
    QFETCH(QString, commandLine);
    QFETCH(QString, startLine);

    PlayerRig rig;
    // Set before setUp so the window is built with this version.
    rig.desktop.vlc.version = c.version;
    Profile profile;
    profile.firmware = c.firmware;
    profile.authentication = c.authentication;
    profile.transcode = c.transcode;
    const Firmware firmware =
        c.firmware == QLatin1String("Enigma1") ? Firmware::Enigma1 : Firmware::Enigma2;
    // The row's switches come after -debug.
    rig.setUp(exampleScenario(firmware, c.authentication), profile,
              QStringList{QStringLiteral("-debug")} + c.switches);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    // Combo9's text is the output method and Check2 the no-audio box.
    w.Combo9->setEditText(c.outputMethod);
    w.Check2->setChecked(c.noAudio);
    // A non-empty list must hold four names, since at(0) to at(3) are read.
    if (!c.languages.isEmpty()) {
        w.Audio_Language1 = c.languages.at(0);
        w.Audio_Language2 = c.languages.at(1);
        w.Audio_Language3 = c.languages.at(2);
        w.Audio_Language4 = c.languages.at(3);
    }

    // A real mouse click, so the button's connection is exercised and not only the slot.
    QTest::mouseClick(w.Command4, Qt::LeftButton);
    QCOMPARE(rig.startCount(), 1);
    // The expected line is split at blanks, so no expected argument may contain one; the player
    // path and host here hold none.
    commandLine.replace(QStringLiteral("%P%"), rig.playerFolder() + QStringLiteral("/vlc"));
    commandLine.replace(QStringLiteral("%H%"), rig.host());
    const QStringList expected = commandLine.split(QLatin1Char(' '));
    // The first word is the program, the rest the argument list.
    QCOMPARE(rig.desktop.playerStarts.at(0).program, expected.first());
    QCOMPARE(rig.lastArguments(), expected.mid(1));
    QVERIFY(rig.desktop.logLines().contains(startLine));
    QCOMPARE(w.Stream_Running, 1);
    // Timer1 runs after a stream start only for Enigma1.
    QCOMPARE(w.Timer1->isActive(), c.firmware == QLatin1String("Enigma1"));
}

// middle holds the lines between the fixed opening and closing lines; they are compared exactly,
// spelling included.
void TestPlayerWindow::startStreaming_logSequence_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("authentication");
    QTest::addColumn<bool>("transcode");
    QTest::addColumn<QStringList>("middle");

    QTest::newRow("E1") << QStringLiteral("Enigma1") << false << false
                        << QStringList{QStringLiteral("Enigma1 Image seleted!"),
                                       QStringLiteral("New Streaming info is:"),
                                       QStringLiteral("VPID = 0065"),
                                       QStringLiteral("APID = 0066"),
                                       QStringLiteral("PMT = 0064"),
                                       QStringLiteral("VPPID = 0065"),
                                       QStringLiteral("PCRPID on/off = 0"),
                                       QStringLiteral("WEBIF Authentication NOT selected!"),
                                       QStringLiteral("Transcoding NOT selected!")};
    QTest::newRow("E1 authentication, transcode")
        << QStringLiteral("Enigma1") << true << true
        << QStringList{QStringLiteral("Enigma1 Image seleted!"),
                       QStringLiteral("New Streaming info is:"),
                       QStringLiteral("VPID = 0065"),
                       QStringLiteral("APID = 0066"),
                       QStringLiteral("PMT = 0064"),
                       QStringLiteral("VPPID = 0065"),
                       QStringLiteral("PCRPID on/off = 0"),
                       QStringLiteral("WEBIF Authentication selected!"),
                       QStringLiteral("Transcoding selected!")};
    QTest::newRow("E2 authentication") << QStringLiteral("Enigma2") << true << false
                                       << QStringList{QStringLiteral("Enigma2 Image seleted!"),
                                                      QStringLiteral("HTTP Authentication ON..!"),
                                                      QStringLiteral("Transocing not selected")};
    QTest::newRow("E2 authentication, transcode")
        << QStringLiteral("Enigma2") << true << true
        << QStringList{QStringLiteral("Enigma2 Image seleted!"),
                       QStringLiteral("HTTP Authentication ON..!"),
                       QStringLiteral("Transcoding_selected!")};
    QTest::newRow("E2 transcode") << QStringLiteral("Enigma2") << false << true
                                  << QStringList{QStringLiteral("Enigma2 Image seleted!"),
                                                 QStringLiteral("HTTP Authentication OFF..!"),
                                                 QStringLiteral("Transcoding selected!")};
}

void TestPlayerWindow::startStreaming_logSequence()
{
    QFETCH(QString, firmware);
    QFETCH(bool, authentication);
    QFETCH(bool, transcode);
    QFETCH(QStringList, middle);

    PlayerRig rig;
    Profile profile;
    profile.firmware = firmware;
    profile.authentication = authentication;
    profile.transcode = transcode;
    rig.setUp(exampleScenario(firmware == QLatin1String("Enigma1") ? Firmware::Enigma1
                                                                   : Firmware::Enigma2,
                              authentication),
              profile);
    if (QTest::currentTestFailed())
        return;
    rig.window->Command4_Click();
    QCOMPARE(rig.startCount(), 1);

    // A separator line stands before the opening marker and after the closing one.
    QStringList expected{QStringLiteral("****"), QStringLiteral("Calling Start VLC Streaming:"),
                         QStringLiteral("Checking if other VLC Streaming are running..."),
                         QStringLiteral("No other VLC Streaming are found, continuing..")};
    expected << middle << QStringLiteral("VLC Streaming started for VLC Player > v0.9.0")
             << QStringLiteral("End of Start VLC Streaming..!") << QStringLiteral("****");
    QCOMPARE(routineLines(rig.desktop.logLines(), QStringLiteral("Calling Start VLC Streaming:"),
                          QStringLiteral("End of Start VLC Streaming..!")),
             expected);
}

// selectedChannel empty leaves the list without a selection; clearPanel empties the status bar's
// channel panel.
void TestPlayerWindow::recording_fileNameFromFolderChannelDateAndTime_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("selectedChannel"); // empty: none selected in the list
    QTest::addColumn<bool>("clearPanel");
    QTest::addColumn<QString>("fileName");

    // The name comes from the selected list entry, else from status bar panel 2, else it stays
    // empty and leaves "Recording__".
    QTest::newRow("E2, selected channel")
        << QStringLiteral("Enigma2") << QStringLiteral("ZDF HD") << false
        << QStringLiteral("Recording_ZDF HD_24092009_171305.ts");
    QTest::newRow("E2, the status bar's channel")
        << QStringLiteral("Enigma2") << QString() << false
        << QStringLiteral("Recording_3sat HD_24092009_171305.ts");
    QTest::newRow("E1, the status bar's channel")
        << QStringLiteral("Enigma1") << QString() << false
        << QStringLiteral("Recording_Das Erste_24092009_171305.ts");
    QTest::newRow("no channel at all") << QStringLiteral("Enigma2") << QString() << true
                                       << QStringLiteral("Recording__24092009_171305.ts");
}

void TestPlayerWindow::recording_fileNameFromFolderChannelDateAndTime()
{
    QFETCH(QString, firmware);
    QFETCH(QString, selectedChannel);
    QFETCH(bool, clearPanel);
    QFETCH(QString, fileName);

    PlayerRig rig;
    // A fixed clock makes the suffix day-month-year then hours-minutes-seconds: 24 Sep 2009
    // 17:13:05 gives _24092009_171305.
    rig.desktop.fixedNow = QDateTime(QDate(2009, 9, 24), QTime(17, 13, 5));
    // The trailing slash means the file name is appended directly.
    const QString folder = rig.desktop.home.path() + QStringLiteral("/Aufnahmen/");
    QVERIFY(QDir().mkpath(folder));
    Profile profile;
    profile.firmware = firmware;
    profile.recordFolder = folder;
    rig.setUp(exampleScenario(firmware == QLatin1String("Enigma1") ? Firmware::Enigma1
                                                                   : Firmware::Enigma2),
              profile);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    if (!selectedChannel.isEmpty()) {
        // List4 names and List3 references are parallel; row 1 picks "ZDF HD" with the second
        // reference.
        w.List4->addItems({QStringLiteral("3sat HD"), selectedChannel});
        w.List3 = {QStringLiteral("1:0:19:2B8E:3F2:1:C00000:0:0:0:"),
                   QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:")};
        w.List4->setCurrentRow(1);
    }
    if (clearPanel)
        w.StatusBar1Panel(2)->clear();

    QTest::mouseClick(w.Command13, Qt::LeftButton);
    QCOMPARE(rig.startCount(), 1);
    const QStringList arguments = rig.lastArguments();
    // Argument 1 is the stream-output option with the path in quotation marks.
    QCOMPARE(arguments.value(1),
             QStringLiteral(":sout=#duplicate{dst=std{access=file,mux=ts,dst=\"") + folder +
                 fileName + QStringLiteral("\"}}"));
    QCOMPARE(w.Stream_Running, 1);
    // A successful start shows no message box.
    QVERIFY(rig.desktop.messageBoxes.isEmpty());
}

void TestPlayerWindow::recording_enigma2WithoutReference_asksTheReceiverFirst()
{
    PlayerRig rig;
    Profile profile;
    profile.recordFolder = rig.desktop.home.path();
    rig.setUp(exampleScenario(Firmware::Enigma2), profile);
    if (QTest::currentTestFailed())
        return;
    // The receiver moved on since start-up; nothing was clicked or started.
    QVERIFY(rig.window->Current_Service_Ref.isEmpty());
    // Changed after load, so the URL below can only hold this reference if the window asks the
    // receiver at the click.
    QVERIFY(rig.sim->setCurrentChannel(QStringLiteral("1:0:19:283E:3FB:1:C00000:0:0:0:")));
    // Baseline so only requests made by the click are counted.
    const int asked = rig.sim->requestCount(Service::Web, QStringLiteral("/web/subservices"));

    rig.window->Command13_Click();
    // Exactly one request, and the URL holds the channel the receiver reported.
    QCOMPARE(rig.sim->requestCount(Service::Web, QStringLiteral("/web/subservices")), asked + 1);
    QCOMPARE(rig.lastArguments().value(0),
             QStringLiteral("http://%1:8001/1:0:19:283E:3FB:1:C00000:0:0:0:").arg(rig.host()));
    QVERIFY(rig.desktop.logLines().contains(
        QStringLiteral("No Channel Referance selected.. Getting current Channel Ref.")));

    // Known now: the next recording asks nothing.
    rig.window->Command14_Click();
    // The reference learned by the first recording is kept, so the count stays at asked + 1.
    rig.window->Command13_Click();
    QCOMPARE(rig.sim->requestCount(Service::Web, QStringLiteral("/web/subservices")), asked + 1);
}

void TestPlayerWindow::recording_logSequenceAndNoTranscoding()
{
    PlayerRig rig;
    // 1 Mar 2024 08:05:09 gives the suffix _01032024_080509.
    rig.desktop.fixedNow = QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9));
    Profile profile;
    profile.firmware = QStringLiteral("Enigma1");
    profile.authentication = true;
    profile.transcode = true; // a recording never transcodes
    // Without a trailing slash the expected path puts "/" between folder and file name, while the
    // log line keeps the folder as given.
    profile.recordFolder = rig.desktop.home.path() + QStringLiteral("/rec"); // no trailing "/"
    QVERIFY(QDir().mkpath(profile.recordFolder));
    rig.setUp(exampleScenario(Firmware::Enigma1, true), profile);
    if (QTest::currentTestFailed())
        return;
    // Ticked no-audio box, yet the expected URL keeps 0066 and no transcode chain appears: a
    // recording ignores both settings.
    rig.window->Check2->setChecked(true);
    rig.window->Command13_Click();

    // Five arguments: URL, stream-output option, tray switch, languages, caching.
    QCOMPARE(
        rig.lastArguments(),
        (QStringList{
            QStringLiteral("playlist:http://root:dreambox@%1:31339/0,0064,0065,0066,0065")
                .arg(rig.host()),
            QStringLiteral(":sout=#duplicate{dst=std{access=file,mux=ts,dst=\"%1/Recording_Das "
                           "Erste_01032024_080509.ts\"}}")
                .arg(profile.recordFolder),
            QStringLiteral("--no-qt-system-tray"), QStringLiteral("--audio-language=en,en,en,en"),
            QStringLiteral(":http-caching=1200")}));
    const QStringList log = rig.desktop.logLines();
    const QStringList button{QStringLiteral("****"),
                             QStringLiteral("Button pressed: Start Recording..")};
    // The button line must be preceded directly by a separator.
    const qsizetype pressed = log.indexOf(button.at(1));
    QVERIFY(pressed > 0);
    QCOMPARE(log.mid(pressed - 1, 2), button);
    QCOMPARE(routineLines(log, QStringLiteral("Calling Recording VLC Stream:"),
                          QStringLiteral("End of Recording VLC Stream..!")),
             (QStringList{
                 QStringLiteral("****"), QStringLiteral("Calling Recording VLC Stream:"),
                 QStringLiteral("Checking if other VLC Streaming are running..."),
                 QStringLiteral("No other VLC Streaming are found, continuing.."),
                 QStringLiteral("Enigma1 Image seleted!"), QStringLiteral("New Streaming info is:"),
                 QStringLiteral("VPID = 0065"), QStringLiteral("APID = 0066"),
                 QStringLiteral("PMT = 0064"), QStringLiteral("VPPID = 0065"),
                 QStringLiteral("PCRPID on/off = 0"), QStringLiteral("Caching = 1200"),
                 QStringLiteral("WEBIF Authentication selected!"),
                 QStringLiteral("Saving location is set to: ") + profile.recordFolder,
                 QStringLiteral("Recording Stream from Channel: Das Erste"),
                 QStringLiteral("VLC Streaming/Recording started for VLC Player > v0.9.0"),
                 QStringLiteral("End of Recording VLC Stream..!"), QStringLiteral("****")}));
    // Skips the closing marker and its separator to reach the button's own closing lines.
    QCOMPARE(
        log.mid(log.indexOf(QStringLiteral("End of Recording VLC Stream..!")) + 2, 2),
        (QStringList{QStringLiteral("End of Start Recording button..!"), QStringLiteral("****")}));

    // Stopping adds exactly two log lines.
    rig.window->Command14_Click();
    QCOMPARE(log.size() + 2, rig.desktop.logLines().size());
    QCOMPARE(rig.desktop.logLines().mid(log.size()),
             (QStringList{QStringLiteral("Button pressed: Stop Recording..!"),
                          QStringLiteral("Stop Recording command done..!")}));
    // Waits because the player ends asynchronously.
    QTRY_COMPARE(rig.desktop.runningPlayers(), 0);
    QCOMPARE(rig.window->Stream_Running, 0);
}

// Slashes, quotation marks, braces, colons, backslashes and control characters each become "_"
// while dots, "=" and "#" stay: "Film \"Der Pate\"}}:sout=#x{" gives "Film _Der Pate____sout=#x_".
void TestPlayerWindow::recording_channelNamesCannotLeaveTheFolder_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("slashes and dots")
        << QStringLiteral("../../etc/cron.d/x")
        << QStringLiteral("Recording_.._.._etc_cron.d_x_24092009_171305.ts");
    QTest::newRow("quotation marks and braces")
        << QStringLiteral("Film \"Der Pate\"}}:sout=#x{")
        << QStringLiteral("Recording_Film _Der Pate____sout=#x__24092009_171305.ts");
    QTest::newRow("backslash and control characters")
        << QStringLiteral("A\\B\tC\x01"
                          "D")
        << QStringLiteral("Recording_A_B_C_D_24092009_171305.ts");
    // ".." stays as it is; it only follows "Recording_" and so names no folder.
    QTest::newRow("only dots") << QStringLiteral("..")
                               << QStringLiteral("Recording_.._24092009_171305.ts");
}

void TestPlayerWindow::recording_channelNamesCannotLeaveTheFolder()
{
    QFETCH(QString, channel);
    QFETCH(QString, fileName);

    PlayerRig rig;
    rig.desktop.fixedNow = QDateTime(QDate(2009, 9, 24), QTime(17, 13, 5));
    // A folder whose own name holds a blank, a quotation mark and a backslash.
    const QString folder = rig.desktop.home.path() + QStringLiteral("/My \"TV\" \\ rec/");
    QVERIFY(QDir().mkpath(folder));
    Profile profile;
    profile.recordFolder = folder;
    rig.setUp(exampleScenario(Firmware::Enigma2), profile);
    if (QTest::currentTestFailed())
        return;
    rig.window->List4->addItem(channel);
    rig.window->List3 = {QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:")};
    rig.window->List4->setCurrentRow(0);
    rig.window->Command13_Click();

    const QStringList arguments = rig.lastArguments();
    // The same five arguments as any recording.
    QCOMPARE(arguments.size(), 5);
    // Decoding both escape levels and comparing the parent folder shows the name added no folder
    // level and did not end the quoted path.
    const QString path = recordedPath(arguments.at(1));
    QCOMPARE(path, folder + fileName);
    QCOMPARE(QFileInfo(path).absolutePath() + QLatin1Char('/'), folder);
    // The log keeps the channel name as shown, not the cleaned one.
    QVERIFY(rig.desktop.logLines().contains(QStringLiteral("Recording Stream from Channel: ") +
                                            channel));
}

void TestPlayerWindow::recording_unwritableFolder_saysSoAndKeepsThePlayer_data()
{
    // isFile puts an empty file at the path; the missing-folder row creates nothing.
    QTest::addColumn<QString>("folder"); // below the test's home
    QTest::addColumn<bool>("isFile");
    QTest::newRow("missing folder") << QStringLiteral("/gone/") << false;
    QTest::newRow("a file, not a folder") << QStringLiteral("/plain-file") << true;
    // Exists and is writable, yet must be refused like the others.
    QTest::newRow("unpaired brace") << QStringLiteral("/a}b{/") << false;
}

void TestPlayerWindow::recording_unwritableFolder_saysSoAndKeepsThePlayer()
{
    QFETCH(QString, folder);
    QFETCH(bool, isFile);

    PlayerRig rig;
    Profile profile;
    profile.recordFolder = rig.desktop.home.path() + folder;
    if (isFile) {
        QFile file(profile.recordFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (folder.contains(QLatin1Char('{'))) {
        QVERIFY(QDir().mkpath(profile.recordFolder)); // there and writable, but not usable
    }
    rig.setUp(exampleScenario(Firmware::Enigma2), profile);
    if (QTest::currentTestFailed())
        return;
    // A viewer runs first, so the test can show the refused recording leaves it alone.
    rig.window->Command4_Click();
    QCOMPARE(rig.startCount(), 1);
    const QStringList before = rig.desktop.logLines();

    rig.window->Command13_Click();
    // No second start: the viewer still runs and Stream_Running stays 1.
    QCOMPARE(rig.startCount(), 1);
    QCOMPARE(rig.desktop.runningPlayers(), 1);
    QCOMPARE(rig.window->Stream_Running, 1);
    // Exactly one message box, naming the folder.
    QCOMPARE(rig.desktop.messageBoxes.size(), 1);
    QVERIFY(rig.desktop.messageBoxes.at(0).text.contains(profile.recordFolder));
    const QStringList after = rig.desktop.logLines().mid(before.size());
    // The refusal comes before the check for running players and before the button's closing line.
    QVERIFY(!after.contains(QStringLiteral("Checking if other VLC Streaming are running...")));
    QVERIFY(!after.contains(QStringLiteral("End of Start Recording button..!")));
}

void TestPlayerWindow::recording_switchesTheChannelWatchOff()
{
    PlayerRig rig;
    Profile profile;
    profile.firmware = QStringLiteral("Enigma1");
    profile.recordFolder = rig.desktop.home.path();
    rig.setUp(exampleScenario(Firmware::Enigma1), profile);
    if (QTest::currentTestFailed())
        return;
    rig.window->Command4_Click();
    // Streaming on Enigma1 starts the watch timer; the recording stops it.
    QVERIFY(rig.window->Timer1->isActive());
    QElapsedTimer clock;
    clock.start();
    rig.window->Command13_Click();
    QVERIFY(!rig.window->Timer1->isActive());
    // The recording closed the viewer and waited for it before starting (Qt may end a wait of
    // seconds up to 5 % early).
    QVERIFY(clock.elapsed() >= 2850);
    // Two starts, viewer and recording, of which only the recording remains running.
    QCOMPARE(rig.startCount(), 2);
    QTRY_COMPARE(rig.desktop.runningPlayers(), 1);
    QVERIFY(rig.desktop.playerStarts.at(1).process->isRunning());
    QVERIFY(rig.desktop.logLines().contains(
        QStringLiteral("Other VLC Streaming found and are closed!")));
}

// The chosen folder goes to Label27 with "/" added and is saved as "Rec Path"; a cancelled choice
// changes neither.
void TestPlayerWindow::folderChooser_addsSlashAndSaves()
{
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Form_Load();
    const QString before = window->Label27->text();

    // An empty answer stands for a cancelled dialog.
    desktop.folderAnswer.clear(); // cancelled
    window->Command15_Click();
    QCOMPARE(window->Label27->text(), before);
    QVERIFY(
        SettingsStore(desktop.files().settingsFile).value(QStringLiteral("Rec Path")).isEmpty());

    desktop.folderAnswer = desktop.home.path() + QStringLiteral("/Filme");
    QTest::mouseClick(window->Command15, Qt::LeftButton);
    QCOMPARE(window->Label27->text(), desktop.folderAnswer + QLatin1Char('/'));
    QCOMPARE(SettingsStore(desktop.files().settingsFile).value(QStringLiteral("Rec Path")),
             desktop.folderAnswer + QLatin1Char('/'));

    // The double-click on the folder does the same; a root stays as it is.
    desktop.folderAnswer = QStringLiteral("/");
    // The double-click on Label27 runs the same choice; "/" gets no second slash.
    QTest::mouseDClick(window->Label27, Qt::LeftButton);
    QCOMPARE(window->Label27->text(), QStringLiteral("/"));
    QCOMPARE(SettingsStore(desktop.files().settingsFile).value(QStringLiteral("Rec Path")),
             QStringLiteral("/"));
    // A path already ending in "/" comes back unchanged.
    QCOMPARE(Form1::AddBackslash(QStringLiteral("/srv/tv/")), QStringLiteral("/srv/tv/"));
}

void TestPlayerWindow::emptyPidsAndReference_goIntoTheUrlAsTheyAre()
{
    // Enigma1: the stream-info page fails, so no PIDs are known.
    {
        PlayerRig rig;
        Scenario scenario = exampleScenario(Firmware::Enigma1);
        // With the stream-info page failing, all four PID fields stay empty: "0,,,,".
        scenario.faults << receiversim::Fault::httpError(
            Service::Web, QStringLiteral("/cgi-bin/streaminfo"), 500);
        Profile profile;
        profile.firmware = QStringLiteral("Enigma1");
        rig.setUp(scenario, profile);
        if (QTest::currentTestFailed())
            return;
        rig.window->Command4_Click();
        QCOMPARE(rig.lastArguments().value(0),
                 QStringLiteral("http://%1:31339/0,,,,").arg(rig.host()));
    }
    // Enigma2: no current service known.
    {
        PlayerRig rig;
        Scenario scenario = exampleScenario(Firmware::Enigma2);
        // Without a current service the URL ends at "/" and the player is still started.
        scenario.faults << receiversim::Fault::httpError(Service::Web,
                                                         QStringLiteral("/web/subservices"), 404);
        rig.setUp(scenario, Profile{});
        if (QTest::currentTestFailed())
            return;
        rig.window->Command4_Click();
        QCOMPARE(rig.lastArguments().value(0), QStringLiteral("http://%1:8001/").arg(rig.host()));
        QCOMPARE(rig.desktop.runningPlayers(), 1);
    }
}

void TestPlayerWindow::missingPlayer_noticeAndNothingRunning_data()
{
    QTest::addColumn<bool>("playerFound");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no player found at start-up")
        << false << QStringLiteral("VLC Player was not found");
    // Label4 names a folder with no player in it, so the start itself fails with the system's
    // error text.
    QTest::newRow("player gone since") << true << QStringLiteral("No such file or directory");
}

void TestPlayerWindow::missingPlayer_noticeAndNothingRunning()
{
    QFETCH(bool, playerFound);
    QFETCH(QString, notice);

    PlayerRig rig;
    Profile profile;
    profile.recordFolder = rig.desktop.home.path();
    rig.setUp(exampleScenario(Firmware::Enigma2), profile);
    if (QTest::currentTestFailed())
        return;
    Form1 &w = *rig.window;
    // Label4 holds the player folder; empty stands for no player found at start-up.
    w.Label4 = playerFound ? rig.desktop.home.path() + QStringLiteral("/uninstalled") : QString();
    // Baselines, so only what the two clicks do is counted.
    const int boxes = int(rig.desktop.messageBoxes.size());
    const int starts = rig.startCount();

    w.Command4_Click();
    QVERIFY2(w.Notice->text().contains(notice), qPrintable(w.Notice->text()));
    QVERIFY(w.Notice->text().startsWith(QStringLiteral("VLC could not be started")));
    QCOMPARE(w.Stream_Running, 0);
    QVERIFY(!rig.desktop.logLines().contains(QStringLiteral("End of Start VLC Streaming..!")));

    // The recording fails the same way and adds no message box.
    w.Command13_Click();
    QCOMPARE(w.Stream_Running, 0);
    QVERIFY(!rig.desktop.logLines().contains(QStringLiteral("End of Start Recording button..!")));
    QCOMPARE(rig.desktop.messageBoxes.size(), boxes);
    QCOMPARE(rig.desktop.runningPlayers(), 0);
    // Without a player folder nothing is tried (no "/vlc", nor any other path).
    QCOMPARE(rig.startCount(), starts + (playerFound ? 2 : 0));

    // Installed again: the next start works and the notice goes.
    w.Label4 = rig.playerFolder();
    // With the folder restored the start works and clears Notice.
    w.Command4_Click();
    QCOMPARE(w.Stream_Running, 1);
    QVERIFY(w.Notice->text().isEmpty());
    QCOMPARE(rig.desktop.runningPlayers(), 1);
}

QTEST_MAIN(TestPlayerWindow)
#include "test_player_window.moc"
