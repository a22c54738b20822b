// End to end with Debian's VLC: the window's own "Start Recording" and "Start Streaming" make
// the real player read the simulated receiver's stream. VLC refuses to run as root, so when
// the tests run as root it is started as user nobody by a "vlc" wrapper first on PATH (which
// hands it a copy of the owner-only playlist); it gets a display of its own from Xvfb.
#include "PlayerRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

using namespace playertest;

namespace {

const QString Reference = QStringLiteral("1:0:19:2B8E:3F2:1:C00000:0:0:0:");
// A password that would move the URL to another host if it went in unencoded.
const QString Password = QStringLiteral("s3cr@t:/x#y");

QFileDevice::Permissions everyone()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
           QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
           QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
}

// The running player's command line as every local user can read it.
QByteArray processCommandLine(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray();
}

// The password in every form it could take on a command line: as typed, percent-encoded, and
// both forms of the credentials in Basic authentication.
QList<QByteArray> passwordForms()
{
    return {Password.toUtf8(), QUrl::toPercentEncoding(Password),
            QByteArrayLiteral("s3cr%40t%3A%2Fx%23y"),
            QByteArray("root:" + Password.toUtf8()).toBase64()};
}

} // namespace

class TestPlayerVlc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startRecording_recordsTheStreamIntoTheFolder();
    void startStreaming_playerReadsTheStreamWithCredentials();
    void relayChannel_recordedFromTheRelayWithItsProgramNumber();

private:
    // The started player was given an owner-only playlist in the runtime folder, and no form of
    // the password stands on its command line.
    void checkPasswordIsOffTheCommandLine(PlayerRig &rig, const QString &playlist);

    void setUpRig(PlayerRig &rig, const QString &recordFolder);

    QProcess m_xvfb;
    QString m_vlc;                           // the real player's program file
    std::unique_ptr<QTemporaryDir> m_shared; // reachable for the user the player runs as
    QString m_oldPath;
};

void TestPlayerVlc::initTestCase()
{
    const QString vlc = QStandardPaths::findExecutable(QStringLiteral("vlc"));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (vlc.isEmpty() || xvfb.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        QSKIP("needs vlc, Xvfb and ffprobe (scripts/setup.sh installs them)");

    m_vlc = QFileInfo(vlc).canonicalFilePath();
    m_shared = std::make_unique<QTemporaryDir>();
    QVERIFY(m_shared->isValid());
    QVERIFY(QFile::setPermissions(m_shared->path(), everyone()));
    const QString home = m_shared->filePath(QStringLiteral("home"));
    const QString bin = m_shared->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(bin));
    QVERIFY(QFile::setPermissions(home, everyone()));

    // The wrapper execs, so the process id the window holds is the player's own.
    QFile wrapper(bin + QStringLiteral("/vlc"));
    QVERIFY(wrapper.open(QIODevice::WriteOnly));
    QByteArray run = "env -u QT_QPA_PLATFORM HOME='" + QFile::encodeName(home) + "' '" +
                     QFile::encodeName(vlc) + "' \"$@\"\n";
    if (::geteuid() == 0)
        run = "'" KESTROVA_PLAYER_AS_NOBODY "' '" + QFile::encodeName(home) + "' " + run;
    wrapper.write("#!/bin/sh\nexec " + run);
    wrapper.close();
    QVERIFY(
        wrapper.setPermissions(everyone() & ~(QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    m_oldPath = qEnvironmentVariable("PATH");
    qputenv("PATH", QFile::encodeName(bin + QLatin1Char(':') + m_oldPath));

    m_xvfb.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("640x480x24")});
    QVERIFY(m_xvfb.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_xvfb.canReadLine(), 10000);
    const QByteArray display = m_xvfb.readLine().trimmed();
    qputenv("DISPLAY", ":" + display);
}

void TestPlayerVlc::cleanupTestCase()
{
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }
    if (!m_oldPath.isEmpty())
        qputenv("PATH", m_oldPath.toLocal8Bit());
}

void TestPlayerVlc::setUpRig(PlayerRig &rig, const QString &recordFolder)
{
    // The player found as the program finds it: the first vlc on PATH, its version from it.
    rig.desktop.vlc = locateVlcOnPath();
    QVERIFY(rig.desktop.vlc.directory.startsWith(m_shared->path()));
    QVERIFY2(rig.desktop.vlc.version.startsWith(QLatin1String("3.")),
             qPrintable(rig.desktop.vlc.version));

    Scenario scenario = exampleScenario(Firmware::Enigma2, true);
    scenario.auth.stream = true;
    scenario.auth.password = Password;
    rig.sim = startSimulator(scenario);
    QVERIFY(rig.sim);
    Profile profile;
    profile.authentication = true;
    profile.password = Password;
    profile.recordFolder = recordFolder;
    writeProfile(rig.desktop, *rig.sim, profile);
    rig.window = rig.desktop.makeWindow({QStringLiteral("-debug")});
    loadWindow(*rig.window);
}

void TestPlayerVlc::checkPasswordIsOffTheCommandLine(PlayerRig &rig, const QString &playlist)
{
    const PlayerStart &start = rig.desktop.playerStarts.last();
    QVERIFY(start.process);
    // Read once VLC itself runs, not one of the wrappers that exec it.
    const QString exe = QStringLiteral("/proc/%1/exe").arg(start.pid);
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(exe).symLinkTarget(), m_vlc, 10000);
    const QByteArray commandLine = processCommandLine(start.pid);
    for (const QByteArray &form : passwordForms())
        QVERIFY2(!commandLine.contains(form), commandLine.constData());
    QVERIFY(!start.arguments.join(QLatin1Char(' ')).contains(QStringLiteral("s3cr")));

    const QFileInfo file(playlist);
    QCOMPARE(file.absolutePath(), rig.desktop.files().runtimeFolder);
    QCOMPARE(file.permissions() & 0x7777,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QCOMPARE(QFileInfo(file.absolutePath()).permissions() & 0x7777,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                 QFile::WriteUser | QFile::ExeUser);
}

void TestPlayerVlc::startRecording_recordsTheStreamIntoTheFolder()
{
    PlayerRig rig;
    rig.desktop.fixedNow = QDateTime(QDate(2009, 9, 24), QTime(17, 13, 5));
    // A folder name that the player's option parser has to take as it is.
    const QString folder = m_shared->filePath(QStringLiteral("Meine \"Aufnahmen\" {1}/"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, everyone()));
    setUpRig(rig, folder);
    if (QTest::currentTestFailed())
        return;
    // A channel name that tries to leave the folder and to end the player's option.
    rig.window->List4->addItem(QStringLiteral("../3sat \"HD\"}}/.."));
    rig.window->List3 = {QStringLiteral("1%3A0%3A19%3A2B8E%3A3F2%3A1%3AC00000%3A0%3A0%3A0%3A")};
    rig.window->List4->setCurrentRow(0);
    const QStringList besideFolder =
        QDir(m_shared->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    rig.window->Command13_Click();
    QCOMPARE(rig.startCount(), 1);
    QVERIFY2(rig.desktop.playerStarts.at(0).process,
             qPrintable(rig.desktop.playerStarts.at(0).error));
    const QString playlist = rig.desktop.playerStarts.at(0).arguments.value(0);
    checkPasswordIsOffTheCommandLine(rig, playlist);
    if (QTest::currentTestFailed())
        return;
    const QString file = folder + QStringLiteral("Recording_.._3sat _HD____.._24092009_171305.ts");
    // Three seconds of stream, at least 100 kB of the sample.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > 100000, 20000);
    QTest::qWait(1000);
    QVERIFY(rig.desktop.runningPlayers() == 1);

    rig.window->Command14_Click();
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop.runningPlayers(), 0, 5000);
    // The playlist goes with its player.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(playlist), 2000);
    const qint64 stopped = QFileInfo(file).size();
    QTest::qWait(1500);
    QCOMPARE(QFileInfo(file).size(), stopped);
    // Nothing else was written, neither beside it nor above it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(file).fileName()});
    QCOMPARE(QDir(m_shared->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             besideFolder);

    QFile ts(file);
    QVERIFY(ts.open(QIODevice::ReadOnly));
    const QByteArray bytes = ts.readAll();
    QVERIFY2(bytes.size() % 188 == 0, qPrintable(QString::number(bytes.size())));
    for (qsizetype at = 0; at < bytes.size(); at += 188)
        QVERIFY2(bytes.at(at) == 0x47, qPrintable(QStringLiteral("no sync byte at %1").arg(at)));

    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("json"),
                 file});
    QVERIFY(probe.waitForFinished(20000));
    QStringList types;
    const QJsonArray streams = QJsonDocument::fromJson(probe.readAllStandardOutput())
                                   .object()
                                   .value(QStringLiteral("streams"))
                                   .toArray();
    for (const QJsonValue &stream : streams)
        types << stream.toObject().value(QStringLiteral("codec_type")).toString();
    types.sort();
    QCOMPARE(types, (QStringList{QStringLiteral("audio"), QStringLiteral("audio"),
                                 QStringLiteral("video")}));

    bool credentialsSeen = false;
    for (const auto &request : rig.sim->requests(Service::Stream))
        credentialsSeen |= request.path == QLatin1Char('/') + Reference && request.authorized &&
                           request.password == Password;
    QVERIFY(credentialsSeen);
}

void TestPlayerVlc::startStreaming_playerReadsTheStreamWithCredentials()
{
    PlayerRig rig;
    setUpRig(rig, m_shared->path());
    if (QTest::currentTestFailed())
        return;

    rig.window->Command4_Click();
    QCOMPARE(rig.startCount(), 1);
    QVERIFY(rig.desktop.playerStarts.at(0).process);
    const QString playlist = rig.desktop.playerStarts.at(0).arguments.value(0);
    checkPasswordIsOffTheCommandLine(rig, playlist);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(rig.sim->activeStreamCount() == 1, 20000);
    const auto requests = rig.sim->requests(Service::Stream);
    QVERIFY(!requests.isEmpty());
    const auto &last = requests.last();
    QCOMPARE(last.path, QLatin1Char('/') + Reference);
    QVERIFY(last.authorized);
    QCOMPARE(last.user, QStringLiteral("root"));
    QCOMPARE(last.password, Password);
    QTest::qWait(1000);
    QCOMPARE(rig.desktop.runningPlayers(), 1);

    // The user leaves the player running and closes the program: the playlist goes with it,
    // the player stays (it read the playlist at its start).
    rig.window->close();
    rig.window.reset();
    QVERIFY(!QFile::exists(playlist));
    QTest::qWait(500);
    QCOMPARE(rig.desktop.runningPlayers(), 1);
    QCOMPARE(rig.sim->activeStreamCount(), 1);
}

void TestPlayerVlc::relayChannel_recordedFromTheRelayWithItsProgramNumber()
{
    PlayerRig rig;
    rig.desktop.vlc = locateVlcOnPath();
    Scenario scenario = exampleScenario(Firmware::Enigma2);
    // The receiver shows an encrypted channel that only its stream relay descrambles. Its
    // service id is the sample's program number, as a receiver's stream carries the channel's.
    receiversim::Channel &encrypted = scenario.bouquets[0].channels[1];
    QVERIFY(!encrypted.marker);
    encrypted.reference = QStringLiteral("1:0:19:1:3F2:1:C00000:0:0:0:");
    scenario.currentChannel = encrypted.reference;
    scenario.relayWhitelist = {encrypted.reference};
    rig.sim = startSimulator(scenario);
    QVERIFY(rig.sim);
    QVERIFY(rig.sim->relayPort() > 0);
    Profile profile;
    profile.askStreamAddress = true;
    profile.recordFolder = m_shared->path() + QLatin1Char('/');
    writeProfile(rig.desktop, *rig.sim, profile);
    rig.window = rig.desktop.makeWindow({QStringLiteral("-debug")});
    loadWindow(*rig.window);
    const QString reference = rig.sim->currentChannel();

    rig.window->Command13_Click();
    QCOMPARE(rig.startCount(), 1);
    const QStringList arguments = rig.desktop.playerStarts.at(0).arguments;
    QCOMPARE(
        arguments.first(),
        QStringLiteral("http://%1:%2/%3").arg(rig.host()).arg(rig.sim->relayPort()).arg(reference));
    QCOMPARE(arguments.last(), QStringLiteral("--program=1"));
    // The player reads the relay; the stream port sees nothing.
    QTRY_VERIFY_WITH_TIMEOUT(rig.sim->activeStreamCount() == 1, 20000);
    bool relayed = false;
    for (const auto &request : rig.sim->requests(Service::Relay))
        relayed |= request.path == QLatin1Char('/') + reference && request.status == 200;
    QVERIFY(relayed);
    QVERIFY(rig.sim->requests(Service::Stream).isEmpty());
    QString file;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(file = QDir(m_shared->path()).entryList({QStringLiteral("Recording_*.ts")}).value(0))
                .isEmpty() &&
            QFileInfo(m_shared->filePath(file)).size() > 100000,
        20000);
    rig.window->Command14_Click();
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop.runningPlayers(), 0, 5000);
    QFile::remove(m_shared->filePath(file));
}

QTEST_MAIN(TestPlayerVlc)
#include "test_player_vlc.moc"
