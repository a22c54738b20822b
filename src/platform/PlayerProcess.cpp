#include "platform/PlayerProcess.h"

#include "platform/Pidfd.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

extern char **environ;

PlayerProcess::PlayerProcess(int pidfd, qint64 pid, QObject *parent)
    : QObject(parent), m_pidfd(pidfd), m_pid(pid),
      m_exitNotifier(new QSocketNotifier(pidfd, QSocketNotifier::Read, this)),
      m_killTimer(new QTimer(this))
{
    // A pidfd turns readable when its process ends; collecting the status at once keeps
    // no zombie around while the window lives on.
    connect(m_exitNotifier, &QSocketNotifier::activated, this, [this] { collectIfEnded(); });
    m_killTimer->setSingleShot(true);
    m_killTimer->setTimerType(Qt::PreciseTimer); // the grace period is a promise, not a hint
    connect(m_killTimer, &QTimer::timeout, this, [this] {
        if (!collectIfEnded())
            pidfd_send_signal(m_pidfd, SIGKILL, nullptr, 0);
    });
}

PlayerProcess::~PlayerProcess()
{
    delete m_exitNotifier;
    // A player we were ending must not outlive this object (it dies with the window): it gets
    // the rest of its grace period, then SIGKILL, here and now. One nobody was ending runs on.
    if (!m_ended && m_killTimer->isActive()) {
        pollfd ready{m_pidfd, POLLIN, 0};
        if (::poll(&ready, 1, std::max(0, m_killTimer->remainingTime())) <= 0) {
            pidfd_send_signal(m_pidfd, SIGKILL, nullptr, 0);
            ::poll(&ready, 1, 1000);
        }
        siginfo_t info{};
        ::waitid(idtype_t(P_PIDFD), id_t(m_pidfd), &info, WEXITED | WNOHANG);
    }
    ::close(m_pidfd);
}

bool PlayerProcess::collectIfEnded()
{
    if (m_ended)
        return true;
    pollfd ready{m_pidfd, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & (POLLIN | POLLHUP | POLLERR)))
        return false;
    m_ended = true;
    m_exitNotifier->setEnabled(false);
    m_killTimer->stop();
    // Our own child: collect its status. ECHILD (already collected elsewhere) changes nothing.
    siginfo_t info{};
    ::waitid(idtype_t(P_PIDFD), id_t(m_pidfd), &info, WEXITED | WNOHANG);
    // Told from the event loop, whichever call noticed the end first.
    QTimer::singleShot(0, this, [this] { emit ended(); });
    return true;
}

bool PlayerProcess::isRunning()
{
    return !collectIfEnded();
}

bool PlayerProcess::terminate(std::chrono::milliseconds grace)
{
    if (collectIfEnded())
        return false;
    if (m_killTimer->isActive()) // already on its way out; its grace period is not extended
        return true;
    // The pidfd names exactly the process we started; an ended one gives ESRCH, never another.
    if (pidfd_send_signal(m_pidfd, SIGTERM, nullptr, 0) != 0)
        return false;
    m_killTimer->start(grace);
    return true;
}

bool PlayerProcess::waitForEnded(int milliseconds)
{
    if (collectIfEnded())
        return true;
    pollfd ready{m_pidfd, POLLIN, 0};
    ::poll(&ready, 1, milliseconds);
    return collectIfEnded();
}

namespace {

// posix_spawn's attribute and file-action objects, released on every path.
struct SpawnSetup
{
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

} // namespace

PlayerLauncher::Result PosixPlayerLauncher::start(const QString &program,
                                                  const QStringList &arguments, QObject *owner)
{
    const QByteArray path = QFile::encodeName(program);
    QList<QByteArray> encoded{path};
    for (const QString &argument : arguments)
        encoded << argument.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    // Its own session: a terminal's hang-up or Ctrl+C aimed at us does not reach the player.
    // Signals start at their defaults and unblocked, whatever this program set up.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);

    const QByteArray output =
        m_outputFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(m_outputFile);
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, output.constData(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);

    pid_t pid = 0;
    const int failure = posix_spawn(&pid, path.constData(), &setup.actions, &setup.attributes,
                                    argv.data(), environ);
    if (failure != 0)
        return {nullptr,
                program + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(failure))};

    // Until we collect its status, the child's id cannot be given to anyone else, so opening
    // the pidfd now is free of races.
    const int pidfd = pidfd_open(pid, 0);
    if (pidfd < 0) {
        const int error = errno;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return {nullptr, program + QStringLiteral(": the started process cannot be tracked: ") +
                             QString::fromLocal8Bit(std::strerror(error))};
    }
    return {new PlayerProcess(pidfd, pid, owner), {}};
}
