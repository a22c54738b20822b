// End to end with Debian's VLC: the window's own "Start Recording" and "Start Streaming" make
// the real player read the simulated receiver's stream. VLC refuses to run as root, so when
// the tests run as root it is started as user nobody by a "vlc" wrapper first on PATH; it gets
// a display of its own from Xvfb.
#include "PlayerRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>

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

} // namespace

class TestPlayerVlc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startRecording_recordsTheStreamIntoTheFolder();
    void startStreaming_playerReadsTheStreamWithCredentials();

private:
    void setUpRig(PlayerRig &rig, const QString &recordFolder);

    QProcess m_xvfb;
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
        run = "setpriv --reuid=nobody --regid=nogroup --clear-groups " + run;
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
    const QString file = folder + QStringLiteral("Recording_.._3sat _HD____.._24092009_171305.ts");
    // Three seconds of stream, at least 100 kB of the sample.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > 100000, 20000);
    QTest::qWait(1000);
    QVERIFY(rig.desktop.runningPlayers() == 1);

    rig.window->Command14_Click();
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop.runningPlayers(), 0, 5000);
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

    rig.window->Command1_Click();
    QTRY_COMPARE_WITH_TIMEOUT(rig.desktop.runningPlayers(), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(rig.sim->activeStreamCount(), 0, 5000);
}

QTEST_MAIN(TestPlayerVlc)
#include "test_player_vlc.moc"
