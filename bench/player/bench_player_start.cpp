// How long the window takes to start the player (a benchmark, not a test).
//
//   bench_player_start RECEIVER_SIM RUNS
//
// For an Enigma2 and an Enigma1 simulated receiver (the receiver-sim program in its own process,
// as a receiver is its own machine), RUNS times each:
//   - a channel click while a player runs: from the click to the new player's start, split at
//     the zap's arrival on the receiver (its log's time stamps), against the click's pauses of
//     2 s before the zap and 3 s after it;
//   - "Start Streaming" while a player runs: from the click to the new player's start;
//   - the receiver's answers alone: the same requests fetched one after the other with a plain
//     HTTP client.
// Enigma2 is measured twice: with "Ask the receiver for the stream address" off (the addresses
// built from the profile) and on (one more request, /web/stream.m3u, before each start).
// The player is a stand-in that only stays running; its start is the moment the window's
// launcher returns from starting it.
#include "TestPlatform.h"

#include "settings/SettingsStore.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

void out(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString summary(QList<double> values)
{
    if (values.isEmpty())
        return QStringLiteral("-");
    std::sort(values.begin(), values.end());
    const double median =
        values.size() % 2 ? values.at(values.size() / 2)
                          : (values.at(values.size() / 2 - 1) + values.at(values.size() / 2)) / 2;
    return QStringLiteral("median %1 ms (min %2, max %3)")
        .arg(median, 0, 'f', 1)
        .arg(values.first(), 0, 'f', 1)
        .arg(values.last(), 0, 'f', 1);
}

// The real launcher, noting when each start returned.
class TimedLauncher : public PlayerLauncher
{
public:
    explicit TimedLauncher(QObject *owner) : m_owner(owner) {}
    Result start(const QString &program, const QStringList &arguments, QObject *) override
    {
        const Result result = m_real.start(program, arguments, m_owner);
        if (result.process) {
            started.append(QDateTime::currentDateTime());
            processes.append(result.process);
        }
        return result;
    }
    QList<QDateTime> started;
    QList<QPointer<PlayerProcess>> processes;

private:
    QObject *m_owner;
    PosixPlayerLauncher m_real;
};

// The simulated receiver as a program of its own, on the first loopback address it can have.
struct Receiver
{
    QProcess process;
    QString address; // as typed into the profile ("127.0.0.N" or "127.0.0.N:PORT")
    QString log;     // what it has printed so far

    bool start(const QString &program, const QString &firmware)
    {
        const bool root = ::geteuid() == 0;
        for (int host = 150; host < 200; ++host) {
            const QString ip = QStringLiteral("127.0.0.%1").arg(host);
            QStringList arguments{QStringLiteral("--example"), firmware,
                                  QStringLiteral("--address"), ip};
            if (!root)
                arguments << QStringLiteral("--web-port") << QStringLiteral("8080")
                          << QStringLiteral("--telnet-port") << QStringLiteral("2323");
            process.setProgram(program);
            process.setArguments(arguments);
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start();
            process.waitForStarted();
            log.clear();
            QElapsedTimer waited;
            waited.start();
            while (!log.contains(QStringLiteral("receiver-sim: ready")) &&
                   process.state() == QProcess::Running && waited.elapsed() < 5000) {
                process.waitForReadyRead(100);
                log += QString::fromUtf8(process.readAll());
            }
            if (log.contains(QStringLiteral("receiver-sim: ready"))) {
                address = root ? ip : ip + QStringLiteral(":8080");
                return true;
            }
            process.kill();
            process.waitForFinished();
        }
        return false;
    }

    // The local time of day at which the receiver logged the last request for `path` so far.
    QTime lastRequest(const QString &path)
    {
        log += QString::fromUtf8(process.readAll());
        const QRegularExpression line(
            QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d) web #\\d+ GET ") +
                QRegularExpression::escape(path),
            QRegularExpression::MultilineOption);
        QTime last;
        for (auto it = line.globalMatch(log); it.hasNext();)
            last = QTime::fromString(it.next().captured(1), QStringLiteral("HH:mm:ss.zzz"));
        return last;
    }

    ~Receiver()
    {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
    }
};

double fetchAll(QNetworkAccessManager &manager, const QStringList &urls)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString &url : urls) {
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        reply->readAll();
        reply->deleteLater();
    }
    return clock.nsecsElapsed() / 1e6;
}

void benchFirmware(const QString &receiverSim, const QString &firmware, bool askStreamAddress,
                   int runs, const QString &standIn)
{
    const bool e1 = firmware == QLatin1String("enigma1");
    Receiver receiver;
    if (!receiver.start(receiverSim, firmware)) {
        out(QStringLiteral("%1: the simulated receiver did not start:\n%2")
                .arg(firmware, receiver.log));
        return;
    }

    TestDesktop desktop;
    desktop.vlc = {standIn, QStringLiteral("3.0.24")};
    {
        SettingsStore store(desktop.files().settingsFile);
        store.setValue(QStringLiteral("DB IP"), receiver.address);
        store.setValue(QStringLiteral("DB Streaming Port"),
                       e1 ? QStringLiteral("31339") : QStringLiteral("8001"));
        store.setValue(QStringLiteral("DB Username"), QStringLiteral("root"));
        store.setValue(QStringLiteral("Enigma"),
                       e1 ? QStringLiteral("Enigma1") : QStringLiteral("Enigma2"));
        store.setValue(QStringLiteral("WebIF auth"),
                       e1 ? QStringLiteral("on") : QStringLiteral("off"));
        store.setValue(QStringLiteral("Change Channel"), QStringLiteral("on"));
        store.setValue(QStringLiteral("DB Stream Address"),
                       askStreamAddress ? QStringLiteral("on") : QStringLiteral("off"));
        store.sync();
        desktop.secrets.insert(QStringLiteral("DB Password"), QStringLiteral("dreambox"));
    }
    QObject owner;
    Platform platform = desktop.platform();
    auto *launcher = new TimedLauncher(&owner);
    platform.playerLauncher.reset(launcher);
    Form1 window(std::move(platform), {}, desktop.files());
    window.Form_Load();
    QElapsedTimer loading;
    loading.start();
    while (!window.Command4->isEnabled() && loading.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // Two channels to click in turn, references as the bouquet lists hold them.
    const QList<std::pair<QString, QString>> channels =
        e1 ? QList<std::pair<QString,
                             QString>>{{QStringLiteral("ZDF"),
                                        QStringLiteral(
                                            "/?mode=zap&path=1:0:1:6d66:437:1:c00000:0:0:0:")},
                                       {QStringLiteral("Das Erste"),
                                        QStringLiteral(
                                            "/?mode=zap&path=1:0:1:6dca:44d:1:c00000:0:0:0:")}}
           : QList<std::pair<QString, QString>>{
                 {QStringLiteral("ZDF HD"),
                  QStringLiteral("1%3A0%3A19%3A2B66%3A3F3%3A1%3AC00000%3A0%3A0%3A0%3A")},
                 {QStringLiteral("Das Erste HD"),
                  QStringLiteral("1%3A0%3A19%3A283D%3A3FB%3A1%3AC00000%3A0%3A0%3A0%3A")}};
    for (const auto &[name, reference] : channels) {
        window.List4->addItem(name);
        window.List3 << reference;
    }
    const QString zapPath = e1 ? QStringLiteral("/?mode=zap") : QStringLiteral("/web/zap");

    window.Command4_Click(); // a player runs from here on
    QList<double> clickTotal, clickBeforeZap, clickAfterZap, startStreaming;
    for (int run = 0; run < runs; ++run) {
        window.List4->setCurrentRow(run % 2);
        const QDateTime clicked = QDateTime::currentDateTime();
        window.List4_Click();
        const QDateTime started = launcher->started.last();
        const QTime zapped = receiver.lastRequest(zapPath);
        clickTotal << clicked.msecsTo(started);
        clickBeforeZap << clicked.time().msecsTo(zapped);
        clickAfterZap << zapped.msecsTo(started.time());
    }
    for (int run = 0; run < runs * 4; ++run) {
        QElapsedTimer clock;
        clock.start();
        const qsizetype before = launcher->started.size();
        window.Command4_Click();
        if (launcher->started.size() > before)
            startStreaming << clock.nsecsElapsed() / 1e6;
    }

    // The same requests with a plain client.
    QNetworkAccessManager manager;
    const QString base = QStringLiteral("http://") +
                         (e1 ? QStringLiteral("root:dreambox@") : QString()) + receiver.address;
    QStringList clickRequests =
        e1 ? QStringList{base + channels.at(0).second, base + QStringLiteral("/cgi-bin/streaminfo"),
                         base + QStringLiteral("/pda"),
                         base + QStringLiteral("/cgi-bin/streaminfo")}
           : QStringList{base + QStringLiteral("/web/zap?sRef=") + channels.at(0).second,
                         base + QStringLiteral("/web/getcurrent")};
    QStringList startRequests = e1 ? QStringList{base + QStringLiteral("/cgi-bin/streaminfo"),
                                                 base + QStringLiteral("/cgi-bin/streaminfo")}
                                   : QStringList{base + QStringLiteral("/web/subservices")};
    const QString streamPage = base + QStringLiteral("/web/stream.m3u?ref=") +
                               channels.at(0).second + QStringLiteral("&name=ZDF%20HD");
    if (askStreamAddress && !e1) {
        clickRequests << streamPage;
        startRequests << streamPage;
    }
    QList<double> clickFetches, startFetches;
    for (int run = 0; run < runs * 4; ++run) {
        clickFetches << fetchAll(manager, clickRequests);
        startFetches << fetchAll(manager, startRequests);
    }

    const QString name = e1 ? QStringLiteral("Enigma1")
                         : askStreamAddress
                             ? QStringLiteral("Enigma2, asking for the stream address")
                             : QStringLiteral("Enigma2");
    out(QStringLiteral("%1, channel click to player start: %2").arg(name, summary(clickTotal)));
    out(QStringLiteral("    click to zap on the receiver:    %1").arg(summary(clickBeforeZap)));
    out(QStringLiteral("    zap to player start:             %1").arg(summary(clickAfterZap)));
    out(QStringLiteral("    the receiver's answers alone:    %1  (%2)")
            .arg(summary(clickFetches),
                 e1                 ? QStringLiteral("zap, stream info, programme, stream info")
                 : askStreamAddress ? QStringLiteral("zap, programme, stream address")
                                    : QStringLiteral("zap, programme")));
    out(QStringLiteral("%1, Start Streaming to player start: %2")
            .arg(name, summary(startStreaming)));
    out(QStringLiteral("    the receiver's answers alone:    %1  (%2)")
            .arg(summary(startFetches), e1 ? QStringLiteral("stream info twice")
                                        : askStreamAddress
                                            ? QStringLiteral("current service, stream address")
                                            : QStringLiteral("current service")));

    for (const QPointer<PlayerProcess> &process : launcher->processes)
        if (process)
            process->terminate(std::chrono::milliseconds(500));
    QElapsedTimer ending;
    ending.start();
    while (ending.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        out(QStringLiteral("usage: bench_player_start RECEIVER_SIM RUNS"));
        return 1;
    }
    const int runs = std::max(1, arguments.at(2).toInt());

    QTemporaryDir playerDir;
    QFile standIn(playerDir.filePath(QStringLiteral("vlc")));
    if (!standIn.open(QIODevice::WriteOnly))
        return 1;
    standIn.write("#!/bin/sh\nexec sleep 120\n");
    standIn.close();
    standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    benchFirmware(arguments.at(1), QStringLiteral("enigma2"), false, runs, playerDir.path());
    benchFirmware(arguments.at(1), QStringLiteral("enigma2"), true, runs, playerDir.path());
    benchFirmware(arguments.at(1), QStringLiteral("enigma1"), false, runs, playerDir.path());
    return 0;
}
