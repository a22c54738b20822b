#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>

class QSocketNotifier;
class QTimer;

// A player process this program started. It is held by a pidfd, so asking about it and
// signalling it can never reach another process that later got the same process id.
// Destroying the object forgets a process that is not being ended: that player keeps running.
// One being ended is finished first (the destructor waits out its grace period).
class PlayerProcess : public QObject
{
    Q_OBJECT

public:
    ~PlayerProcess() override;

    qint64 pid() const { return m_pid; }
    // False once the process has ended, whoever ended it.
    bool isRunning();
    // Ends this process: SIGTERM now, so that a recording can write its last packets, and
    // SIGKILL when it still runs after `grace`. False when it had already ended.
    bool terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
    // Blocks up to `milliseconds` for the end; true when the process has ended.
    bool waitForEnded(int milliseconds);

signals:
    // Emitted once, from the event loop, after the end of the process was first noticed.
    void ended();

private:
    friend class PosixPlayerLauncher;
    PlayerProcess(int pidfd, qint64 pid, QObject *parent);
    // Collects the ended process's exit status; true when it has ended.
    bool collectIfEnded();

    int m_pidfd;
    qint64 m_pid;
    bool m_ended = false;
    QSocketNotifier *m_exitNotifier;
    QTimer *m_killTimer;
};

// Starts the player.
class PlayerLauncher
{
public:
    struct Result
    {
        PlayerProcess *process = nullptr; // a child of the owner given; null on failure
        QString error;                    // why it could not be started
    };
    virtual ~PlayerLauncher() = default;
    // Starts `program` with `arguments`, each passed as it is (no shell), in a session of its
    // own, detached: it keeps running when this program ends.
    virtual Result start(const QString &program, const QStringList &arguments, QObject *owner) = 0;
};

// posix_spawn with standard input from /dev/null and standard output and error appended to
// `outputFile` (/dev/null when empty), so the player never writes to this program's terminal.
class PosixPlayerLauncher : public PlayerLauncher
{
public:
    explicit PosixPlayerLauncher(QString outputFile = {}) : m_outputFile(std::move(outputFile)) {}
    Result start(const QString &program, const QStringList &arguments, QObject *owner) override;

private:
    QString m_outputFile;
};
