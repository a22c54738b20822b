// Start-up, shut-down, command-line switches and the window's own small handlers.
#include "TestPlatform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// Each slot builds a fresh TestDesktop and window, so settings, log and recorded message boxes
// start empty for every case.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void firstStartWithDebug_logsTheStartupSequence();
    void withoutDebug_noLogFileRemains();
    void switches_data();
    void switches();
    void missingPlayer_showsMessageAndOpens();
    void controlsAfterStartup();
    void storedFirmware_armsItsStartupLoad_data();
    void storedFirmware_armsItsStartupLoad();
    void firmwarePick_setsDefaultPort_data();
    void firmwarePick_setsDefaultPort();
    void profileNameEditor_data();
    void profileNameEditor();
    void linkLabel_opensMakerAddress();
    void unwritableFolders_windowStillOpens();
};

// Every line that a first start with "-debug" logs, without their date prefixes, in order. "%REC%"
// is a placeholder that the caller replaces with the default record folder.
static QStringList startupSequence()
{
    const QStringList profile = {
        QStringLiteral("****"), QStringLiteral("Calling Get Streaming settings:"),
        QStringLiteral("Profile 1 selected"), QStringLiteral("Dreambox Name: # Dreambox1"),
        QStringLiteral("Dreambox IP setting: "), QStringLiteral("Dreambox Port setting: "),
        QStringLiteral("Dreambox Username setting: "),
        QStringLiteral("Dreambox Password setting: Removed...."), QStringLiteral("Enigma selected: "),
        QStringLiteral("Dreambox WEBIF Auth. On/Off: "), QStringLiteral("Dreambox Enigma setting: Choose"),
        QStringLiteral("VLC Transcode On/Off: "), QStringLiteral("Autostart setting: "),
        QStringLiteral("Change Channel setting: "), QStringLiteral("Rec Path setting: %REC%"),
        QStringLiteral("NoPCRPID from reg: 0"), QStringLiteral("Killstream from reg: 0"),
        QStringLiteral("End of Get Streaming settings..!"), QStringLiteral("****")};
    // The log opens with a separator, the start line and the line for the "-debug" switch.
    QStringList lines = {QStringLiteral("****"), QStringLiteral("Starting up the application...."),
                         QStringLiteral("Debuglog turned on via command line")};
    // The streaming settings are logged twice in the sequence: once here and once again after the
    // language block.
    lines << profile;
    // With no saved language settings, English is saved for all four audio languages and then set
    // for each of them.
    lines << QStringList{
        QStringLiteral("****"), QStringLiteral("Calling Get Language settings:"),
        QStringLiteral("No saved settings found.. Setting Audio Language to default value and Save!"),
        QStringLiteral("****"), QStringLiteral("Calling Save Language settings:"),
        QStringLiteral("Save First Audio Language: English"),
        QStringLiteral("Save Secound Audio Language: English"),
        QStringLiteral("Save Third Audio Language: English"),
        QStringLiteral("Save Forth Audio Language: English"),
        QStringLiteral("End of Save Language settings..!"), QStringLiteral("****"),
        QStringLiteral("First Language set to: English"), QStringLiteral("Secound Language set to: English"),
        QStringLiteral("Third Language set to: English"), QStringLiteral("Forth Language set to: English"),
        QStringLiteral("End of Get Language settings..!"), QStringLiteral("****")};
    lines << profile;
    // The transcoding block logs each output parameter, the player check follows, and the sequence
    // closes with the firmware check and "Initial startup done.!".
    lines << QStringList{
        QStringLiteral("****"), QStringLiteral("Calling Get Transcoding settings:"),
        QStringLiteral("****"), QStringLiteral("Calling Set Parameter settings: "),
        QStringLiteral("Set Output methode: http"), QStringLiteral("Set Output IP: "),
        QStringLiteral("Set Output Port: 8080"), QStringLiteral("Set Encapsulation: asf"),
        QStringLiteral("Set Output Video Codec: DIV3"), QStringLiteral("Set Output Video Bitrate: 2048"),
        QStringLiteral("Set Output Video Scale: 1"), QStringLiteral("Set Output Audio Codec: mp3"),
        QStringLiteral("Set Output Audio Bitrate: 256"), QStringLiteral("Set Output Audio Channels: 2"),
        QStringLiteral("Caching set to (ms): 1200"), QStringLiteral("First Audio Language set to: en"),
        QStringLiteral("Secound Audio Language set to: en"), QStringLiteral("Third Audio Language set to: en"),
        QStringLiteral("Forth Audio Language set to: en"), QStringLiteral("End of Set Parameter settings..!"),
        QStringLiteral("****"), QStringLiteral("End of Get Transcoding settings..!"), QStringLiteral("****"),
        QStringLiteral("Check if VLC Player are installed.."),
        QStringLiteral("VLC Player found.. Something less to worry about.. :-)"),
        QStringLiteral("VLC version: 3.0.24"), QStringLiteral("Check if E1 or E2 are selected.."),
        QStringLiteral("Initial startup done.!"), QStringLiteral("****")};
    return lines;
}

void TestStartup::firstStartWithDebug_logsTheStartupSequence()
{
    TestDesktop desktop;
    QStringList expected = startupSequence();
    // The record path line can only be matched once the placeholder holds the folder of this test
    // desktop.
    expected.replaceInStrings(QStringLiteral("%REC%"), desktop.files().defaultRecordFolder);
    {
        // The window lives inside this block, so its close, and the lines that close logs, happen
        // at the closing brace.
        auto window = desktop.makeWindow({QStringLiteral("-debug")});
        window->Form_Load();
        QCOMPARE(desktop.logLines(), expected);
        // Every line carries the date and time prefix.
        QFile raw(desktop.files().debugLogFile);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray first = raw.readLine();
        // The first raw line must be a date, " - ", hh:mm:ss, " ### ****" and a CR LF line end.
        QVERIFY2(QRegularExpression(QStringLiteral("^.+ - \\d\\d:\\d\\d:\\d\\d ### \\*\\*\\*\\*\\r\\n$"))
                     .match(QString::fromUtf8(first)).hasMatch(), first.constData());
        // The mask 0x0077 covers the group and other permission bits, so the log may carry
        // permissions for its owner only.
        QCOMPARE(QFile::permissions(desktop.files().debugLogFile) & 0x0077, QFile::Permissions());
    }
    // A normal close frames "Program Closed!".
    expected << QStringLiteral("****") << QStringLiteral("Program Closed!") << QStringLiteral("****");
    QCOMPARE(desktop.logLines(), expected);
}

void TestStartup::withoutDebug_noLogFileRemains()
{
    TestDesktop desktop;
    const QString log = desktop.files().debugLogFile;
    // A log left from an earlier run is put in place first. Starting without "-debug" must remove
    // it, and no log may be present during or after the window's life.
    QDir().mkpath(QFileInfo(log).absolutePath());
    QFile old(log);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("from an earlier run\r\n");
    old.close();
    {
        auto window = desktop.makeWindow({QStringLiteral("-nopcrpid")});
        window->Form_Load();
        QVERIFY(!QFile::exists(log));
    }
    QVERIFY(!QFile::exists(log));
}

void TestStartup::switches_data()
{
    // killStream is a string column ("0" or "1"), while debug and noPcrPid are ints.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("debug");
    QTest::addColumn<int>("noPcrPid");
    QTest::addColumn<QString>("killStream");
    QTest::addColumn<QStringList>("switchLines");

    const QString debugOn = QStringLiteral("Debuglog turned on via command line");
    const QString pcrOn = QStringLiteral("NoPCRPID turned on via command line");
    const QString killOn = QStringLiteral("KillStream turned on via command line");
    QTest::newRow("capitals are recognised")
        << QStringList{QStringLiteral("-DEBUG"), QStringLiteral("-KillStream")} << 1 << 0
        << QStringLiteral("1") << QStringList{debugOn, killOn};
    // "-nopcrpid" still takes effect (noPcrPid is 1), but its line is not logged, because logging
    // is only on once "-debug" has been read.
    QTest::newRow("switch before -debug is not logged")
        << QStringList{QStringLiteral("-nopcrpid"), QStringLiteral("-debug")} << 1 << 1
        << QStringLiteral("0") << QStringList{debugOn};
    // One argument holding two switches separated by two blanks counts as both switches.
    QTest::newRow("doubled blank in one argument")
        << QStringList{QStringLiteral("-debug  -killstream")} << 1 << 0 << QStringLiteral("1")
        << QStringList{debugOn, killOn};
    QTest::newRow("all three") << QStringList{QStringLiteral("-debug"), QStringLiteral("-nopcrpid"),
                                              QStringLiteral("-killstream")}
                               << 1 << 1 << QStringLiteral("1") << QStringList{debugOn, pcrOn, killOn};
    // A switch with a value, a doubled dash and a plain word all fail to match, so only "-debug"
    // takes effect.
    QTest::newRow("values and unknown switches are ignored")
        << QStringList{QStringLiteral("-debug"), QStringLiteral("-nopcrpid=1"), QStringLiteral("--killstream"),
                       QStringLiteral("x")}
        << 1 << 0 << QStringLiteral("0") << QStringList{debugOn};
    QTest::newRow("no switches") << QStringList{} << 0 << 0 << QStringLiteral("0") << QStringList{};
}

void TestStartup::switches()
{
    QFETCH(QStringList, arguments);
    TestDesktop desktop;
    auto window = desktop.makeWindow(arguments);
    window->Form_Load();
    // Debug_Flag is cast to int so that it compares with the int column.
    QTEST(int(window->Debug_Flag), "debug");
    QTEST(window->NoPCRPID_Flag, "noPcrPid");
    QTEST(window->KillStream_Flag, "killStream");
    QStringList switchLines;
    // Only lines ending in "via command line" are kept, which gives each logged switch in argument
    // order.
    for (const QString &line : desktop.logLines())
        if (line.endsWith(QLatin1String("via command line")))
            switchLines << line;
    QTEST(switchLines, "switchLines");
}

void TestStartup::missingPlayer_showsMessageAndOpens()
{
    TestDesktop desktop;
    // With the player emptied, no player is found at start-up.
    desktop.vlc = {};
    auto window = desktop.makeWindow({QStringLiteral("-debug")});
    window->Form_Load();
    // Exactly one exclamation box is shown, and start-up still runs to its end: the version fields
    // stay empty and the log still closes with the startup-done line and a separator.
    QCOMPARE(desktop.messageBoxes.size(), 1);
    const RecordedMessageBox box = desktop.messageBoxes.first();
    QCOMPARE(box.icon, MessageBoxes::Icon::Exclamation);
    QCOMPARE(box.title, QStringLiteral("Kestrova"));
    QVERIFY(box.text.startsWith(QStringLiteral("Could not find VLC Player on your PC, please install it!\r\n"
                                               "Can be downloaded from ")));
    QVERIFY(window->Label4.isEmpty());
    QVERIFY(window->VLC_Version.isEmpty());
    const QStringList lines = desktop.logLines();
    QVERIFY(lines.contains(QStringLiteral("Could not find VLC Player.. Error message sent.!")));
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("Initial startup done.!"), QStringLiteral("****")}));
}

void TestStartup::controlsAfterStartup()
{
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Form_Load();
    window->show();
    QCOMPARE(window->Command2->text(), QStringLiteral("Fill\nBouquets"));
    QCOMPARE(window->Command4->text(), QStringLiteral("Start Streaming\n(current ch.)"));
    QCOMPARE(window->Command1->text(), QStringLiteral("Stop\nStreaming"));
    // Command4 stays disabled after start-up; picking a firmware in Combo1 enables it, as
    // firmwarePick_setsDefaultPort checks.
    QVERIFY(!window->Command4->isEnabled());
    QVERIFY(window->Label23->isVisible());
    QVERIFY(!window->Text8->isVisible());
    QCOMPARE(window->Text5->echoMode(), QLineEdit::Password);
    const QStringList tabs = {QStringLiteral("Streaming"),  QStringLiteral("Transcoding"),
                              QStringLiteral("Language"),   QStringLiteral("Recording"),
                              QStringLiteral("Connection"), QStringLiteral("Receiver recordings"),
                              QStringLiteral("Timers")};
    QCOMPARE(window->SSTab1->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        QCOMPARE(window->SSTab1->tabText(i), tabs.at(i));
    // Five profiles are offered, and "Dreambox1" is current when nothing has been saved.
    QCOMPARE(window->Combo14->count(), 5);
    QCOMPARE(window->Combo14->currentText(), QStringLiteral("Dreambox1"));
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Choose"));
    QCOMPARE(window->Label28->text(), QStringLiteral("The recording are saved with the filename: "));
    QCOMPARE(window->Label29->text(), QStringLiteral("\"Recording + Channel Name + date + time .ts\""));
    // Status panels 1 to 6 alternate a caption with an empty panel; panels 7 and 8 carry some
    // text.
    const QStringList panels = {QStringLiteral("Channel:"), {}, QStringLiteral("Now:"), {}, QStringLiteral("Next:"), {}};
    for (int i = 0; i < panels.size(); ++i)
        QCOMPARE(window->StatusBar1Panel(i + 1)->text(), panels.at(i));
    QVERIFY(!window->StatusBar1Panel(7)->text().isEmpty());
    QVERIFY(!window->StatusBar1Panel(8)->text().isEmpty());
    // After start-up, Timer5 runs and Timer1 does not.
    QVERIFY(window->Timer5->isActive());
    QVERIFY(!window->Timer1->isActive());
    // Controls are found by name, as tests and tools know them.
    QCOMPARE(window->findChild<QPushButton *>(QStringLiteral("Command11"))->toolTip(),
             QStringLiteral("Kill hanging Streaming prosess on your Dreambox (Enigma1)"));
}

// The stored "Enigma" value decides which load is armed: "Enigma1" starts Timer3, "Enigma2" starts
// Timer4, and an empty value starts neither and logs no selection line.
void TestStartup::storedFirmware_armsItsStartupLoad_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("timer3");
    QTest::addColumn<bool>("timer4");
    QTest::addColumn<QString>("line");
    QTest::newRow("Enigma1") << QStringLiteral("Enigma1") << true << false << QStringLiteral("Enigma1 selected..!");
    QTest::newRow("Enigma2") << QStringLiteral("Enigma2") << false << true << QStringLiteral("Enigma2 selected..!");
    QTest::newRow("none") << QString() << false << false << QString();
}

void TestStartup::storedFirmware_armsItsStartupLoad()
{
    QFETCH(QString, stored);
    QFETCH(QString, line);
    TestDesktop desktop;
    {
        SettingsStore settings(desktop.files().settingsFile);
        settings.setValue(QStringLiteral("Enigma"), stored);
        // The settings are written out before the window reads them.
        QVERIFY(settings.sync());
    }
    auto window = desktop.makeWindow({QStringLiteral("-debug")});
    window->Form_Load();
    QTEST(window->Timer3->isActive(), "timer3");
    QTEST(window->Timer4->isActive(), "timer4");
    const QStringList lines = desktop.logLines();
    const qsizetype check = lines.lastIndexOf(QStringLiteral("Check if E1 or E2 are selected.."));
    QVERIFY(check >= 0);
    // The line after the firmware check is the selection line or, with nothing stored, directly
    // the startup-done line.
    QCOMPARE(lines.at(check + 1), line.isEmpty() ? QStringLiteral("Initial startup done.!") : line);
}

// Picking a firmware overwrites the typed port 12345: Enigma1 gives 31339 and Enigma2 gives 8001.
// The lowercase "enigma2" does not count as Enigma2 and also gets 31339.
void TestStartup::firmwarePick_setsDefaultPort_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("port");
    QTest::newRow("Enigma1") << QStringLiteral("Enigma1") << QStringLiteral("31339");
    QTest::newRow("Enigma2") << QStringLiteral("Enigma2") << QStringLiteral("8001");
    QTest::newRow("typed text") << QStringLiteral("enigma2") << QStringLiteral("31339");
}

void TestStartup::firmwarePick_setsDefaultPort()
{
    QFETCH(QString, type);
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Form_Load();
    window->Text3->setText(QStringLiteral("12345"));
    window->Combo1->setEditText(type);
    window->Combo1_Click();
    QTEST(window->Text3->text(), "port");
    QVERIFY(window->Command4->isEnabled());
}

// A name typed without a leading "#" is shown with "# " in front of it. A name already starting
// with "#" is shown as typed, and an empty name becomes "# ".
void TestStartup::profileNameEditor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain name") << QStringLiteral("Living room") << QStringLiteral("# Living room");
    QTest::newRow("leading # without blank") << QStringLiteral("#Attic") << QStringLiteral("#Attic");
    QTest::newRow("empty") << QString() << QStringLiteral("# ");
}

void TestStartup::profileNameEditor()
{
    QFETCH(QString, typed);
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Form_Load();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A double-click swaps the profile label for the Text8 editor, which holds the current name.
    QTest::mouseDClick(window->Label31, Qt::LeftButton);
    QVERIFY(window->Text8->isVisible());
    QVERIFY(!window->Label31->isVisible());
    QCOMPARE(window->Text8->text(), QStringLiteral("# Dreambox1"));
    window->Text8->setText(typed);
    QTest::keyClick(window->Text8, Qt::Key_A, Qt::ControlModifier); // other keys do not commit
    QVERIFY(window->Text8->isVisible());
    // Return commits the edit, hides the editor and shows the label again with the new name.
    QTest::keyClick(window->Text8, Qt::Key_Return);
    QVERIFY(!window->Text8->isVisible());
    QVERIFY(window->Label31->isVisible());
    QTEST(window->Label31->text(), "shown");
}

void TestStartup::linkLabel_opensMakerAddress()
{
    TestDesktop desktop;
    auto window = desktop.makeWindow({QStringLiteral("-debug")});
    window->Form_Load();
    window->show();
    QTest::mouseClick(window->Label22, Qt::LeftButton);
    QCOMPARE(desktop.openedUrls, QList<QUrl>{QUrl(QStringLiteral("http://") + Form1::makerAddress())});
    const QStringList lines = desktop.logLines();
    QCOMPARE(lines.mid(lines.size() - 4),
             (QStringList{QStringLiteral("****"), QStringLiteral("Link to ") + Form1::makerAddress() + QStringLiteral(" pressed..!!"),
                          QStringLiteral("Address ") + Form1::makerAddress() + QStringLiteral(" opened in Default WEB Browser..!"),
                          QStringLiteral("****")}));
    // A browser that cannot be started is said in the window.
    desktop.desktopSucceeds = false;
    window->Label22_Click();
    QVERIFY(!window->Notice->isHidden());
}

// Blockers are placed where the settings and log folders would go, so neither can be created; the
// window must still open, keep its defaults and say that saving failed.
void TestStartup::unwritableFolders_windowStillOpens()
{
    TestDesktop desktop;
    // Files where the settings and log folders should be: nothing can be created below them.
    const QStringList blocked = {desktop.home.path() + QStringLiteral("/config"), desktop.home.path() + QStringLiteral("/state")};
    for (const QString &path : blocked) {
        // Opening for writing creates an empty file at the path, which is enough to block the
        // folder.
        QFile blocker(path);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    auto window = desktop.makeWindow({QStringLiteral("-debug")});
    window->Form_Load();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Combo9 still shows its default "http" although no settings file could be read.
    QCOMPARE(window->Combo9->currentText(), QStringLiteral("http"));
    // Saving cannot write the settings file, so the Notice label must be shown with the "could not
    // be saved" text.
    window->Command10_Click();
    QVERIFY(!window->Notice->isHidden());
    QVERIFY(window->Notice->text().contains(QStringLiteral("could not be saved")));
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
