// A long run of the real window against the simulated receiver (a benchmark, not a test).
//
//   soak_window RECEIVER_SIM PLAYER_FOLDER WORK_FOLDER
//
// The window (offscreen) watches, switches and records for about twenty minutes: CLICKS channel
// clicks (150), CYCLES "Start Streaming"/"Stop Streaming" cycles (100) and RECORDINGS
// "Start Recording"/"Stop Recording" pairs (50), in a shuffled order (SEED), while the receiver
// (receiver-sim in its own process) refuses, hangs, cuts short or slows down its answers now
// and then, and its remote control changes the channel. The player is the stand-in at
// PLAYER_FOLDER/vlc. Afterwards it checks and prints:
//   - processes: none of ours left (this program is their subreaper, so players, terminals
//     and bus daemons that anything here started end up as its children);
//   - open file descriptors and memory of the window's process from the end of the warm-up to
//     the end, with the growth;
//   - the settings file: readable, owner-only, the values it had after the first "Save";
//   - every recording: a transport stream, a sync byte 0x47 at every 188th byte.
// Exit status 0 when every check holds.
#include "ChildProcesses.h"
#include "TestPlatform.h"

#include "platform/KeychainSecretStore.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void out(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Keeps the window's event loop running for `milliseconds`, as a user's pause does.
void pause(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Resident memory of this process in KiB.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The simulated receiver as a program of its own, told what to do on its standard input.
struct Receiver
{
    QProcess process;
    QString address; // as typed into the profile
    QString logFile;

    bool start(const QString &program, const QString &folder)
    {
        logFile = folder + QStringLiteral("/receiver-sim.log");
        const bool root = ::geteuid() == 0;
        for (int host = 200; host < 250; ++host) {
            const QString ip = QStringLiteral("127.0.0.%1").arg(host);
            QStringList arguments{QStringLiteral("--example"), QStringLiteral("enigma2"),
                                  QStringLiteral("--address"), ip};
            if (!root)
                arguments << QStringLiteral("--web-port") << QStringLiteral("8080")
                          << QStringLiteral("--telnet-port") << QStringLiteral("2323");
            process.setStandardOutputFile(logFile);
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(program, arguments);
            process.waitForStarted();
            QElapsedTimer waited;
            waited.start();
            while (process.state() == QProcess::Running && waited.elapsed() < 5000 &&
                   !log().contains("receiver-sim: ready"))
                QThread::msleep(50);
            if (log().contains("receiver-sim: ready")) {
                address = root ? ip : ip + QStringLiteral(":8080");
                return true;
            }
            process.kill();
            process.waitForFinished();
        }
        return false;
    }
    QByteArray log() const
    {
        QFile file(logFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void command(const QString &line) { process.write((line + QLatin1Char('\n')).toUtf8()); }
    void stop()
    {
        command(QStringLiteral("quit"));
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }
};

// The faults switched on now and then, as the receiver's command line writes them. Hangs are
// kept to requests the window gives up on after its 15 s, and few, so the run keeps its length.
const QStringList Faults{
    QStringLiteral("fault refuse web"),
    QStringLiteral("fault refuse web /web/zap"),
    QStringLiteral("fault refuse stream"),
    QStringLiteral("fault hang web /web/getcurrent"),
    QStringLiteral("fault hang stream"),
    QStringLiteral("fault truncate web /web/getcurrent 300"),
    QStringLiteral("fault truncate web /web/subservices 100"),
    QStringLiteral("fault truncate stream * 150000"),
    QStringLiteral("fault delay web * 1500"),
    QStringLiteral("fault delay stream * 2000"),
};

// The program's own launcher, counting starts and nothing more, so that the memory figures are
// the window's alone.
class CountingLauncher : public PlayerLauncher
{
public:
    Result start(const QString &program, const QStringList &arguments, QObject *owner) override
    {
        const Result result = m_real.start(program, arguments, owner);
        if (result.process) {
            ++starts;
            for (const QString &argument : arguments)
                recordings += argument.contains(QLatin1String("access=file")) ? 1 : 0;
        }
        return result;
    }
    int starts = 0;
    int recordings = 0;

private:
    PosixPlayerLauncher m_real;
};

bool validTransportStream(const QString &path, qint64 *size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    *size = data.size();
    if (data.isEmpty() || data.size() % 188 != 0)
        return false;
    for (qsizetype i = 0; i < data.size(); i += 188)
        if (data.at(i) != 0x47)
            return false;
    return true;
}

QMap<QString, QString> settingsValues(const QString &file)
{
    QSettings settings(file, QSettings::NativeFormat);
    QMap<QString, QString> values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key).toString());
    return values;
}

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Orphans of anything started here become this process's children, so none escapes the
    // count at the end.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        out(QStringLiteral("usage: soak_window RECEIVER_SIM PLAYER_FOLDER WORK_FOLDER"));
        return 2;
    }
    const QString work = arguments.at(3);
    const QString recordings = work + QStringLiteral("/recordings/");
    QDir().mkpath(recordings);
    const int clicks = envNumber("CLICKS", 150), cycles = envNumber("CYCLES", 100),
              records = envNumber("RECORDINGS", 50);
    std::mt19937 random(quint32(envNumber("SEED", 9)));
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    auto between = [&](int low, int high) { return low + int(random() % quint32(high - low + 1)); };

    Receiver receiver;
    if (!receiver.start(arguments.at(1), work)) {
        out(QStringLiteral("the simulated receiver did not start:\n") +
            QString::fromUtf8(receiver.log()));
        return 2;
    }

    TestDesktop desktop;
    desktop.vlc = {arguments.at(2), QStringLiteral("3.0.24")};
    {
        SettingsStore store(desktop.files().settingsFile);
        store.setValue(QStringLiteral("DB IP"), receiver.address);
        store.setValue(QStringLiteral("DB Streaming Port"), QStringLiteral("8001"));
        store.setValue(QStringLiteral("DB Username"), QStringLiteral("root"));
        store.setValue(QStringLiteral("Enigma"), QStringLiteral("Enigma2"));
        store.setValue(QStringLiteral("WebIF auth"), QStringLiteral("off"));
        store.setValue(QStringLiteral("Change Channel"), QStringLiteral("on"));
        store.setValue(QStringLiteral("Rec Path"), recordings);
        store.sync();
    }
    Platform platform = desktop.platform();
    auto *launcher = new CountingLauncher;
    platform.playerLauncher.reset(launcher);
    // The desktop's own secret store, as the program uses it (with the environment's bus, or
    // none).
    platform.secrets = std::make_unique<KeychainSecretStore>(QStringLiteral("Kestrova-soak"));
    auto window = std::make_unique<Form1>(std::move(platform),
                                          QStringList{QStringLiteral("-debug")}, desktop.files());
    window->Form_Load();
    window->show();
    pause(500);

    // "Save" once; from then on the file must keep these values.
    window->Command10->click();
    const QMap<QString, QString> savedSettings = settingsValues(desktop.files().settingsFile);

    window->Command2->click(); // "Fill Bouquets"
    window->List2->setCurrentRow(0);
    window->List2_Click();
    QList<int> channels; // rows that play (markers left out)
    for (int row = 0; row < window->List4->count(); ++row)
        if (!window->List3.value(row)
                 .replace(QStringLiteral("%3A"), QStringLiteral(":"))
                 .startsWith(QLatin1String("1:64:")))
            channels << row;
    if (channels.isEmpty()) {
        out(QStringLiteral("no channels listed; the receiver's log:\n") +
            QString::fromUtf8(receiver.log()));
        return 2;
    }
    out(QStringLiteral("%1 channels in bouquet \"%2\"; %3 clicks, %4 start/stop cycles, %5 "
                       "recordings")
            .arg(channels.size())
            .arg(window->List2->item(0)->text())
            .arg(clicks)
            .arg(cycles)
            .arg(records));

    enum class Step { Click, Cycle, Record };
    QList<Step> steps;
    steps.fill(Step::Click, clicks);
    for (int i = 0; i < cycles; ++i)
        steps << Step::Cycle;
    for (int i = 0; i < records; ++i)
        steps << Step::Record;
    std::shuffle(steps.begin(), steps.end(), random);

    const int warmUp = std::clamp(int(steps.size()) / 10, 1, 20);
    int descriptorsAfterWarmUp = 0, descriptorsMax = 0;
    qint64 memoryAfterWarmUp = 0, memoryMax = 0;
    QList<qint64> clickTimes, faultFreeClickTimes;
    int faultsSwitchedOn = 0, remoteChanges = 0, hangs = 0, saves = 1, faultFreeRecordings = 0;
    QString activeFault;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < steps.size(); ++i) {
        // Faults: now and then one is switched on for a few steps, then off again.
        if (activeFault.isEmpty() && chance(15)) {
            activeFault = Faults.at(int(random() % quint32(Faults.size())));
            if (activeFault.contains(QLatin1String(" hang ")) && hangs >= 8)
                activeFault = QStringLiteral("fault delay web * 1500");
            hangs += activeFault.contains(QLatin1String(" hang ")) ? 1 : 0;
            receiver.command(activeFault);
            ++faultsSwitchedOn;
        } else if (!activeFault.isEmpty() && chance(50)) {
            receiver.command(QStringLiteral("clear-faults"));
            activeFault.clear();
        }
        const bool faultFree = activeFault.isEmpty();

        switch (steps.at(i)) {
        case Step::Click: {
            window->List4->setCurrentRow(channels.at(int(random() % quint32(channels.size()))));
            QElapsedTimer clock;
            clock.start();
            window->List4_Click();
            clickTimes << clock.elapsed();
            if (faultFree)
                faultFreeClickTimes << clock.elapsed();
            pause(between(100, 600));
            break;
        }
        case Step::Cycle:
            window->Command4->click(); // "Start Streaming"
            pause(between(300, 1500));
            if (chance(20)) { // the remote control changes the channel while the player runs
                receiver.command(chance(50) ? QStringLiteral("up") : QStringLiteral("down"));
                ++remoteChanges;
                pause(between(1000, 6000));
            }
            window->Command1->click(); // "Stop Streaming"
            pause(between(100, 400));
            break;
        case Step::Record:
            window->List4->setCurrentRow(channels.at(int(random() % quint32(channels.size()))));
            window->Command13->click(); // "Start Recording"
            faultFreeRecordings += faultFree ? 1 : 0;
            pause(between(1500, 4000));
            window->Command14->click(); // "Stop Recording"
            pause(between(100, 400));
            break;
        }
        if (i % 25 == 24) {
            window->Command10->click(); // "Save" now and then
            ++saves;
        }

        const int descriptors = openDescriptors();
        const qint64 memory = residentKiB();
        if (i + 1 == warmUp) {
            descriptorsAfterWarmUp = descriptors;
            memoryAfterWarmUp = memory;
        }
        descriptorsMax = std::max(descriptorsMax, descriptors);
        memoryMax = std::max(memoryMax, memory);
        if ((i + 1) % 30 == 0)
            out(QStringLiteral("  %1/%2 steps, %3 s: %4 descriptors, %5 KiB resident%6")
                    .arg(i + 1)
                    .arg(steps.size())
                    .arg(total.elapsed() / 1000)
                    .arg(descriptors)
                    .arg(memory)
                    .arg(activeFault.isEmpty() ? QString()
                                               : QStringLiteral(", receiver: ") + activeFault));
    }
    receiver.command(QStringLiteral("clear-faults"));

    // The window's own end: the last player stopped, then the window closed as a user does.
    window->Command1->click();
    pause(500);
    const int descriptorsAtEnd = openDescriptors();
    const qint64 memoryAtEnd = residentKiB();
    const int playerStarts = launcher->starts, recordingStarts = launcher->recordings;
    window->close();
    window.reset(); // the launcher goes with the window
    pause(3000);    // a player that ignores SIGTERM gets SIGKILL after 2 s
    receiver.stop();
    pause(500);
    const qint64 elapsed = total.elapsed();

    bool good = true;
    out(QString());
    out(QStringLiteral("%1 steps in %2 min %3 s; %4 player starts (%5 recordings); %6 faults "
                       "switched on (%7 hangs); %8 remote-control channel changes; %9 saves")
            .arg(steps.size())
            .arg(elapsed / 60000)
            .arg(elapsed / 1000 % 60)
            .arg(playerStarts)
            .arg(recordingStarts)
            .arg(faultsSwitchedOn)
            .arg(hangs)
            .arg(remoteChanges)
            .arg(saves));
    std::sort(clickTimes.begin(), clickTimes.end());
    std::sort(faultFreeClickTimes.begin(), faultFreeClickTimes.end());
    if (!faultFreeClickTimes.isEmpty())
        out(QStringLiteral("channel clicks without a fault: %1, %2 ms shortest, %3 ms median, %4 "
                           "ms longest; with faults on, %5 ms the longest")
                .arg(faultFreeClickTimes.size())
                .arg(faultFreeClickTimes.first())
                .arg(faultFreeClickTimes.at(faultFreeClickTimes.size() / 2))
                .arg(faultFreeClickTimes.last())
                .arg(clickTimes.last()));
    if (!faultFreeClickTimes.isEmpty() && faultFreeClickTimes.first() < 5000) {
        out(QStringLiteral(
            "FAIL: a channel click without a fault took less than its 5 s of pauses"));
        good = false;
    }

    QStringList left; // ended but uncollected ones too: nothing may be left unattended
    for (const ChildProcess &child : childProcesses())
        left << child.describe();
    out(QStringLiteral("processes of ours left: %1")
            .arg(left.isEmpty() ? QStringLiteral("none") : left.join(QStringLiteral(", "))));
    good = good && left.isEmpty();

    out(QStringLiteral("open file descriptors: %1 after %2 warm-up steps, %3 at the end (growth "
                       "%4), %5 at most")
            .arg(descriptorsAfterWarmUp)
            .arg(warmUp)
            .arg(descriptorsAtEnd)
            .arg(descriptorsAtEnd - descriptorsAfterWarmUp)
            .arg(descriptorsMax));
    out(QStringLiteral("resident memory: %1 KiB after the warm-up, %2 KiB at the end (growth %3 "
                       "KiB), %4 KiB at most")
            .arg(memoryAfterWarmUp)
            .arg(memoryAtEnd)
            .arg(memoryAtEnd - memoryAfterWarmUp)
            .arg(memoryMax));
    if (descriptorsAtEnd > descriptorsAfterWarmUp) {
        out(QStringLiteral("FAIL: file descriptors grew"));
        good = false;
    }

    const QString settingsFile = desktop.files().settingsFile;
    const bool settingsKept = settingsValues(settingsFile) == savedSettings;
    const bool ownerOnly = (QFile::permissions(settingsFile) & 0x0077) == QFile::Permissions();
    out(QStringLiteral("settings file: %1 values, %2, %3")
            .arg(savedSettings.size())
            .arg(settingsKept ? QStringLiteral("as saved") : QStringLiteral("CHANGED"),
                 ownerOnly ? QStringLiteral("owner-only") : QStringLiteral("READABLE BY OTHERS")));
    good = good && settingsKept && ownerOnly && !savedSettings.isEmpty();

    int valid = 0;
    qint64 bytes = 0;
    QStringList invalid;
    const QFileInfoList files = QDir(recordings).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files) {
        qint64 size = 0;
        if (validTransportStream(file.filePath(), &size)) {
            ++valid;
            bytes += size;
        } else {
            invalid << QStringLiteral("%1 (%2 bytes)").arg(file.fileName()).arg(size);
        }
    }
    out(QStringLiteral("recordings: %1 started (%7 without a fault), %2 files, %3 valid transport "
                       "streams (%4 KiB), %5 invalid%6")
            .arg(recordingStarts)
            .arg(files.size())
            .arg(valid)
            .arg(bytes / 1024)
            .arg(invalid.size())
            .arg(invalid.isEmpty() ? QString()
                                   : QStringLiteral(": ") + invalid.join(QStringLiteral(", ")))
            .arg(faultFreeRecordings));
    // A recording started while the receiver answered must have left its file.
    if (files.size() < faultFreeRecordings) {
        out(QStringLiteral("FAIL: fewer recording files than recordings started without a fault"));
        good = false;
    }
    good = good && invalid.isEmpty() && valid > 0;

    out(good ? QStringLiteral("soak run: every check holds") : QStringLiteral("soak run: FAILED"));
    return good ? 0 : 1;
}
