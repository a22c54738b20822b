// Starting, watching and ending the player's process, with real processes.
#include "platform/Pidfd.h"
#include "platform/PlayerProcess.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {

using std::chrono::milliseconds;

// A process state letter from /proc, or empty when the id is not in use.
QByteArray processState(qint64 pid)
{
    // The stat file can be opened only while the id is in use. That includes a zombie that has not
    // been collected yet.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command name in parentheses may itself contain spaces or ')', so the last ')' is found.
    // The state letter comes after it and one space, hence close + 2.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 ? QByteArray() : line.mid(close + 2, 1);
}

bool processExists(qint64 pid)
{
    const QByteArray state = processState(pid);
    // A zombie has ended but has not been collected, so it counts as gone here. processState is
    // used on its own where collection matters.
    return !state.isEmpty() && state != "Z";
}

// A signal mask line ("SigBlk", "SigIgn", ...) of /proc/PID/status as a number.
quint64 signalMask(qint64 pid, const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // When the file is unreadable, all bits are returned as set. The tests that expect the SIGTERM
    // bit to be clear then fail instead of passing by default.
    if (!status.open(QIODevice::ReadOnly))
        return ~quint64(0);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().toULongLong(nullptr, 16);
    return ~quint64(0);
}

// In the /proc masks, signal n is bit n - 1.
constexpr quint64 termBit = quint64(1) << (SIGTERM - 1);

} // namespace

// Starts real shell scripts and programs through PosixPlayerLauncher. It checks the arguments, the
// output log, the session, SIGTERM and then SIGKILL after a grace period, that ended processes are
// collected, and the errors reported when a start fails.
class PlayerProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void argumentsArriveExactlyAndOutputIsRedirected();
    void runsDetachedInItsOwnSession();
    void terminateEndsItAndReportsOnce();
    void processThatIgnoresTermIsKilledAfterGrace();
    void secondStop_neitherResendsTermNorDelaysTheKill();
    void playerBeingEnded_doesNotOutliveItsOwner_data();
    void playerBeingEnded_doesNotOutliveItsOwner();
    void signalsStartAtTheirDefaults_whateverThisProgramSetUp_data();
    void signalsStartAtTheirDefaults_whateverThisProgramSetUp();
    void processThatEndedByItselfIsNotSignalled();
    void recycledProcessIdIsNeverSignalled();
    void startFailures_data();
    void startFailures();

private:
    // A fresh folder is made in init() for each test function. Reassigning the pointer deletes the
    // previous folder and its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString writeScript(const QString &name, const QByteArray &body);
};

void PlayerProcessTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Adds a shell line at the top and makes the file executable by its owner. It returns an empty
// path when the file cannot be opened.
QString PlayerProcessTest::writeScript(const QString &name, const QByteArray &body)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void PlayerProcessTest::argumentsArriveExactlyAndOutputIsRedirected()
{
    const QString argsFile = m_dir->filePath(QStringLiteral("args"));
    // Each argument is written to the args file followed by a NUL byte. This keeps empty arguments
    // and arguments with spaces or newlines intact for the byte comparison below.
    const QString script =
        writeScript(QStringLiteral("player"),
                    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" +
                        QFile::encodeName(argsFile) + "'\necho to-stdout\necho to-stderr >&2\n");
    const QString output = m_dir->filePath(QStringLiteral("output.log"));
    PosixPlayerLauncher launcher(output);
    QObject owner;

    // Pieces a shell would split, expand or run must arrive as they are.
    const QStringList arguments{
        QStringLiteral("http://u:p@h:1/0,a,b,c"),
        QStringLiteral(":sout=#duplicate{dst=std{access=file,mux=ts,dst=\"/tmp/a b/R_x.ts\"}}"),
        QStringLiteral("$HOME;echo pwned"),
        QStringLiteral("*"),
        QString(),
        QStringLiteral("Zweites Deutsches \u00e4\u00f6\u00fc")};
    const auto started = launcher.start(script, arguments, &owner);
    QVERIFY2(started.process, qPrintable(started.error));
    // The player must have ended before its files are read, or they could still be incomplete.
    QVERIFY(started.process->waitForEnded(5000));

    QFile args(argsFile);
    QVERIFY(args.open(QIODevice::ReadOnly));
    QByteArray expected;
    // The expected bytes are built the same way the script writes them: UTF-8 text, each argument
    // followed by NUL.
    for (const QString &argument : arguments)
        expected += argument.toUtf8() + '\0';
    QCOMPARE(args.readAll(), expected);

    QFile log(output);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Standard output and standard error both go to the one log file, in the order they were
    // written.
    QCOMPARE(log.readAll(), QByteArray("to-stdout\nto-stderr\n"));
}

void PlayerProcessTest::runsDetachedInItsOwnSession()
{
    PosixPlayerLauncher launcher;
    auto owner = std::make_unique<QObject>();
    const auto started =
        launcher.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, owner.get());
    QVERIFY2(started.process, qPrintable(started.error));
    const qint64 pid = started.process->pid();
    // The session id equals the process id, so the player leads a session of its own.
    QCOMPARE(qint64(getsid(pid_t(pid))), pid);
    QCOMPARE(started.process->parent(), owner.get());

    // Our own handle for cleaning up, taken while the child cannot have been collected yet.
    const int pidfd = pidfd_open(pid_t(pid), 0);
    QVERIFY(pidfd >= 0);
    // Destroying the owner without a stop must leave the player running. The pidfd is then the
    // only way left to end it and collect it.
    owner.reset(); // the window goes away: the player stays
    QTest::qWait(100);
    QVERIFY(processExists(pid));

    pidfd_send_signal(pidfd, SIGKILL, nullptr, 0);
    siginfo_t info{};
    // The process is collected through the pidfd, so the test leaves neither a sleeping process
    // nor a zombie behind.
    QCOMPARE(waitid(idtype_t(P_PIDFD), id_t(pidfd), &info, WEXITED), 0);
    close(pidfd);
}

void PlayerProcessTest::terminateEndsItAndReportsOnce()
{
    // The player gets SIGTERM first, so a recording can close its file.
    const QString marker = m_dir->filePath(QStringLiteral("term"));
    const QString script =
        writeScript(QStringLiteral("player"), "trap 'echo term > \"" + QFile::encodeName(marker) +
                                                  "\"; exit 0' TERM\nsleep 30 &\nwait\n");
    PosixPlayerLauncher launcher;
    QObject owner;
    const auto started = launcher.start(script, {}, &owner);
    QVERIFY2(started.process, qPrintable(started.error));
    PlayerProcess *process = started.process;
    QSignalSpy ended(process, &PlayerProcess::ended);
    QTest::qWait(200); // let the shell set its trap
    QVERIFY(process->isRunning());

    // terminate() returns true when it has sent SIGTERM. The 3000 ms argument is the grace period
    // before SIGKILL.
    QVERIFY(process->terminate(milliseconds(3000)));
    QVERIFY(ended.wait(2000));
    QCOMPARE(ended.count(), 1);
    QVERIFY(!process->isRunning());
    QVERIFY(QFile::exists(marker));
    // Collected: no zombie is left behind.
    QVERIFY(processState(process->pid()) != "Z");
    // A second end finds nothing to signal.
    QVERIFY(!process->terminate());
    QTest::qWait(50);
    QCOMPARE(ended.count(), 1);
}

void PlayerProcessTest::processThatIgnoresTermIsKilledAfterGrace()
{
    // A signal ignored before exec stays ignored after it, so the sleep that replaces the shell
    // ignores SIGTERM too.
    const QString script = writeScript(QStringLiteral("stubborn"), "trap '' TERM\nexec sleep 30\n");
    PosixPlayerLauncher launcher;
    QObject owner;
    const auto started = launcher.start(script, {}, &owner);
    QVERIFY2(started.process, qPrintable(started.error));
    PlayerProcess *process = started.process;
    QTest::qWait(200);
    QSignalSpy ended(process, &PlayerProcess::ended);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(process->terminate(milliseconds(400)));
    QTest::qWait(200);
    // At 200 ms into the 400 ms grace period the process must still run, which shows SIGTERM was
    // ignored and SIGKILL has not come yet.
    QVERIFY(process->isRunning()); // SIGTERM alone does not end it
    QVERIFY(ended.wait(3000));
    QVERIFY2(clock.elapsed() >= 400, "killed before its grace period was over");
    QVERIFY(!processExists(process->pid()));
}

void PlayerProcessTest::secondStop_neitherResendsTermNorDelaysTheKill()
{
    // Counts the SIGTERMs it gets and stays.
    const QString count = m_dir->filePath(QStringLiteral("terms"));
    // Each SIGTERM appends one line to the count file. Short sleeps in a loop let the trap run
    // within about 50 ms, and the script never exits on its own.
    const QString script =
        writeScript(QStringLiteral("stubborn"), "trap 'echo term >> \"" + QFile::encodeName(count) +
                                                    "\"' TERM\nwhile :; do sleep 0.05; done\n");
    PosixPlayerLauncher launcher;
    QObject owner;
    const auto started = launcher.start(script, {}, &owner);
    QVERIFY2(started.process, qPrintable(started.error));
    PlayerProcess *process = started.process;
    QSignalSpy ended(process, &PlayerProcess::ended);
    QTest::qWait(200);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(process->terminate(milliseconds(800)));
    QTest::qWait(400);
    // The user presses "Stop" again while the first stop still waits.
    QVERIFY(process->terminate(milliseconds(800)));
    QVERIFY(ended.wait(3000));
    const qint64 killedAfter = clock.elapsed();
    QVERIFY2(killedAfter >= 800 && killedAfter < 1100,
             qPrintable(QStringLiteral("killed after %1 ms").arg(killedAfter)));
    QFile terms(count);
    QVERIFY(terms.open(QIODevice::ReadOnly));
    // Exactly one line means the second stop sent no second SIGTERM.
    QCOMPARE(terms.readAll(), QByteArray("term\n"));
}

void PlayerProcessTest::playerBeingEnded_doesNotOutliveItsOwner_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("honoursTerm");
    QTest::newRow("ignores SIGTERM") << QByteArray("trap '' TERM\nexec sleep 30\n") << false;
    // $(dirname "$0") is the test's folder, so the trap writes the marker where the test looks for
    // it.
    QTest::newRow("ends on SIGTERM")
        << QByteArray("trap 'echo term > \"$(dirname \"$0\")/term\"; exit 0' TERM\n"
                      "sleep 30 &\nwait\n")
        << true;
}

void PlayerProcessTest::playerBeingEnded_doesNotOutliveItsOwner()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, honoursTerm);
    const QString script = writeScript(QStringLiteral("player"), body);
    PosixPlayerLauncher launcher;
    auto owner = std::make_unique<QObject>();
    const auto started = launcher.start(script, {}, owner.get());
    QVERIFY2(started.process, qPrintable(started.error));
    const qint64 pid = started.process->pid();
    QTest::qWait(200);

    // "Stop", then the window closes well within the grace period.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(started.process->terminate(milliseconds(1000)));
    // The owner is destroyed while the stop is still within its grace period. By the time reset()
    // returns, the player must be gone and collected.
    owner.reset();
    const qint64 gone = clock.elapsed();
    QVERIFY2(!processExists(pid), "the player being ended outlived the window");
    QVERIFY(processState(pid) != "Z"); // collected too
    if (honoursTerm) {
        // It got SIGTERM and its time to end, not an early SIGKILL.
        QVERIFY2(gone < 900, qPrintable(QString::number(gone)));
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("term"))));
    } else {
        // A recording keeps its grace period even while the window goes.
        QVERIFY2(gone >= 950 && gone < 2500, qPrintable(QString::number(gone)));
    }
}

void PlayerProcessTest::signalsStartAtTheirDefaults_whateverThisProgramSetUp_data()
{
    QTest::addColumn<bool>("block");
    QTest::addColumn<bool>("ignore");
    QTest::newRow("SIGTERM blocked") << true << false;
    QTest::newRow("SIGTERM ignored") << false << true;
}

void PlayerProcessTest::signalsStartAtTheirDefaults_whateverThisProgramSetUp()
{
    QFETCH(bool, block);
    QFETCH(bool, ignore);
    // What a desktop session or a signal-handling library may have done to this program.
    sigset_t term, before;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    struct sigaction ignored = {};
    struct sigaction previous = {};
    ignored.sa_handler = SIG_IGN;
    if (block)
        pthread_sigmask(SIG_BLOCK, &term, &before);
    if (ignore)
        sigaction(SIGTERM, &ignored, &previous);
    PosixPlayerLauncher launcher;
    QObject owner;
    const auto started =
        launcher.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, &owner);
    // The old mask and handler are restored right after start(), before any check can return
    // early, so later tests run with normal signals.
    if (block)
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (ignore)
        sigaction(SIGTERM, &previous, nullptr);
    QVERIFY2(started.process, qPrintable(started.error));
    PlayerProcess *process = started.process;
    // The wait gives the child time to reach sleep, so /proc shows the settings it runs with.
    QTest::qWait(100);

    QCOMPARE(signalMask(process->pid(), "SigBlk") & termBit, quint64(0));
    QCOMPARE(signalMask(process->pid(), "SigIgn") & termBit, quint64(0));
    // So a stop ends it at once, without waiting for SIGKILL.
    QSignalSpy ended(process, &PlayerProcess::ended);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(process->terminate(milliseconds(5000)));
    QVERIFY(ended.wait(3000));
    // Ending in well under a second, against a 5000 ms grace period, shows that SIGTERM itself
    // ended it.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
}

void PlayerProcessTest::processThatEndedByItselfIsNotSignalled()
{
    // A player the user closed: nothing to end, nothing reported.
    PosixPlayerLauncher launcher;
    QObject owner;
    const auto started = launcher.start(QStringLiteral("/bin/true"), {}, &owner);
    QVERIFY2(started.process, qPrintable(started.error));
    QSignalSpy ended(started.process, &PlayerProcess::ended);
    QVERIFY(ended.wait(3000));
    QVERIFY(!started.process->isRunning());
    // Once a process has ended by itself, terminate() sends nothing and returns false.
    QVERIFY(!started.process->terminate());
}

void PlayerProcessTest::recycledProcessIdIsNeverSignalled()
{
    // The kernel hands out the next id after ns_last_pid; setting it makes an unrelated process
    // get the id of our ended player, as a busy system eventually would.
    QFile lastPid(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    if (!lastPid.open(QIODevice::WriteOnly))
        QSKIP("ns_last_pid cannot be written here (needs root in the pid namespace)");
    lastPid.close();

    PosixPlayerLauncher launcher;
    QObject owner;
    // Other processes on the system may take the chosen id first, so the test tries up to 50
    // times.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto started = launcher.start(QStringLiteral("/bin/true"), {}, &owner);
        QVERIFY2(started.process, qPrintable(started.error));
        PlayerProcess *ours = started.process;
        QVERIFY(ours->waitForEnded(3000));

        QVERIFY(lastPid.open(QIODevice::WriteOnly));
        // Setting the last id to one below the ended player's id makes the next new process most
        // likely get that id.
        lastPid.write(QByteArray::number(ours->pid() - 1));
        lastPid.close();
        QProcess other;
        other.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
        QVERIFY(other.waitForStarted());
        if (other.processId() != ours->pid()) { // another process took the id first
            other.kill();
            other.waitForFinished();
            continue;
        }
        QVERIFY(!ours->isRunning());
        // Even with no grace period, the ended process is not signalled. The check at 890 that
        // `other` still runs shows that neither SIGTERM nor SIGKILL reached the process that now
        // holds the id.
        QVERIFY(!ours->terminate(milliseconds(0)));
        QTest::qWait(200);
        QCOMPARE(other.state(), QProcess::Running);
        other.kill();
        other.waitForFinished();
        return;
    }
    QFAIL("the ended player's process id was never handed out again");
}

// An empty name means a program path inside a folder that does not exist. "not executable" writes
// a file without the execute bit.
void PlayerProcessTest::startFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing player")
        << QString() << QByteArray() << QStringLiteral("No such file or directory");
    QTest::newRow("not executable")
        << QStringLiteral("vlc") << QByteArray("plain text") << QStringLiteral("Permission denied");
}

void PlayerProcessTest::startFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    QString program = m_dir->filePath(QStringLiteral("nothing-here/vlc"));
    if (!name.isEmpty()) {
        program = m_dir->filePath(name);
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    PosixPlayerLauncher launcher;
    QObject owner;
    const auto started = launcher.start(program, {}, &owner);
    // A failed start returns no process. The error names the program and gives the system's
    // reason, and no child object is left under the owner.
    QVERIFY(!started.process);
    QVERIFY2(started.error.startsWith(program), qPrintable(started.error));
    QVERIFY2(started.error.contains(reason), qPrintable(started.error));
    QVERIFY(owner.children().isEmpty());
}

QTEST_GUILESS_MAIN(PlayerProcessTest)
#include "test_player_process.moc"
