#pragma once

// Substitutes for the desktop services, so that window tests run unattended and can see what
// the window asked of the desktop.

#include "app/Form1.h"
#include "app/ListBox.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

struct RecordedMessageBox
{
    MessageBoxes::Icon icon;
    QString title;
    QString text;
};

class RecordingMessageBoxes : public MessageBoxes
{
public:
    RecordingMessageBoxes(QList<RecordedMessageBox> *shown, QStringList *questions, bool *answer)
        : m_shown(shown), m_questions(questions), m_answer(answer)
    {
    }
    void show(QWidget *, Icon icon, const QString &title, const QString &text) override
    {
        m_shown->append({icon, title, text});
    }
    bool ask(QWidget *, const QString &, const QString &text) override
    {
        m_questions->append(text);
        return *m_answer;
    }

private:
    QList<RecordedMessageBox> *m_shown;
    QStringList *m_questions;
    bool *m_answer;
};

class FixedFolderChooser : public FolderChooser
{
public:
    explicit FixedFolderChooser(QString *answer) : m_answer(answer) {}
    QString chooseFolder(QWidget *, const QString &, const QString &) override { return *m_answer; }

private:
    QString *m_answer;
};

class RecordingDesktop : public Desktop
{
public:
    RecordingDesktop(QList<QUrl> *urls, QStringList *telnetHosts, bool *succeed)
        : m_urls(urls), m_telnetHosts(telnetHosts), m_succeed(succeed)
    {
    }
    bool openUrl(const QUrl &url) override
    {
        m_urls->append(url);
        return *m_succeed;
    }
    bool startTelnet(const QString &host) override
    {
        m_telnetHosts->append(host);
        return *m_succeed;
    }

private:
    QList<QUrl> *m_urls;
    QStringList *m_telnetHosts;
    bool *m_succeed;
};

// A secret store kept in memory; `available` false makes it behave like a desktop without one.
class MemorySecretStore : public SecretStore
{
public:
    MemorySecretStore(QHash<QString, QString> *secrets, bool *available)
        : m_secrets(secrets), m_available(available)
    {
    }
    Result read(const QString &key) override
    {
        if (!*m_available)
            return {};
        if (!m_secrets->contains(key))
            return {Status::NotFound, {}};
        return {Status::Ok, m_secrets->value(key)};
    }
    Status write(const QString &key, const QString &value) override
    {
        if (!*m_available)
            return Status::Unavailable;
        m_secrets->insert(key, value);
        return Status::Ok;
    }

private:
    QHash<QString, QString> *m_secrets;
    bool *m_available;
};

class FixedPlayerLocator : public PlayerLocator
{
public:
    explicit FixedPlayerLocator(VlcInstallation *answer) : m_answer(answer) {}
    VlcInstallation locate() override { return *m_answer; }

private:
    VlcInstallation *m_answer;
};

// One start of the player as the window asked for it.
struct PlayerStart
{
    QString program;
    QStringList arguments;
    QPointer<PlayerProcess> process; // null when the start failed or the process was deleted
    qint64 pid = 0;
    QString error;
};

// Starts the player for real (tests put a stand-in or the real VLC at `Label4`), records every
// start, and keeps the processes owned by the test so that they can be ended after the window.
class RecordingPlayerLauncher : public PlayerLauncher
{
public:
    // `owner` null: the processes belong to the window, as in the program.
    RecordingPlayerLauncher(QList<PlayerStart> *starts, QObject *owner, QString outputFile)
        : m_starts(starts), m_owner(owner), m_real(std::move(outputFile))
    {
    }
    Result start(const QString &program, const QStringList &arguments, QObject *window) override
    {
        const Result result = m_real.start(program, arguments, m_owner ? m_owner : window);
        m_starts->append({program, arguments, result.process,
                          result.process ? result.process->pid() : 0, result.error});
        return result;
    }

private:
    QList<PlayerStart> *m_starts;
    QObject *m_owner;
    PosixPlayerLauncher m_real;
};

// Everything a window test needs around one Form1: temporary files, the substitutes and what
// they recorded. Set the answers before calling makeWindow().
struct TestDesktop
{
    QTemporaryDir home;
    QList<RecordedMessageBox> messageBoxes;
    QStringList questions; // asked with "Yes" and "No", answered with `answer`
    bool answer = false;
    QString folderAnswer;
    QList<QUrl> openedUrls;
    QStringList telnetHosts;
    bool desktopSucceeds = true;
    QHash<QString, QString> secrets;
    bool secretStoreAvailable = true;
    VlcInstallation vlc{QStringLiteral("/usr/bin"), QStringLiteral("3.0.24")};
    QDateTime fixedNow; // invalid: the real clock
    QList<PlayerStart> playerStarts;
    QObject playerOwner;
    // False: the started players belong to the window and go with it, as in the program.
    bool testOwnsPlayers = true;

    ~TestDesktop() { endPlayers(); }

    // Where the started players' standard output and error go.
    QString playerOutputFile() const { return home.path() + QStringLiteral("/player-output.log"); }

    // The started players that still run.
    int runningPlayers() const
    {
        int running = 0;
        for (const PlayerStart &start : playerStarts)
            running += start.process && start.process->isRunning() ? 1 : 0;
        return running;
    }

    // Ends every player the tests started, so none outlives the test.
    void endPlayers()
    {
        for (const PlayerStart &start : playerStarts)
            if (start.process)
                start.process->terminate(std::chrono::milliseconds(500));
        const QDeadlineTimer deadline(5000);
        while (runningPlayers() > 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    }

    Form1Files files() const
    {
        const QString root = home.path();
        return {root + QStringLiteral("/config/Kestrova/Kestrova.conf"),
                root + QStringLiteral("/state/Kestrova/Kestrova_debug.log"),
                root + QStringLiteral("/cache/Kestrova"), root + QStringLiteral("/Videos/"),
                root + QStringLiteral("/runtime/Kestrova")};
    }

    Platform platform()
    {
        Platform p;
        p.messageBoxes =
            std::make_unique<RecordingMessageBoxes>(&messageBoxes, &questions, &answer);
        p.folderChooser = std::make_unique<FixedFolderChooser>(&folderAnswer);
        p.desktop = std::make_unique<RecordingDesktop>(&openedUrls, &telnetHosts, &desktopSucceeds);
        p.secrets = std::make_unique<MemorySecretStore>(&secrets, &secretStoreAvailable);
        p.playerLocator = std::make_unique<FixedPlayerLocator>(&vlc);
        p.playerLauncher = std::make_unique<RecordingPlayerLauncher>(
            &playerStarts, testOwnsPlayers ? &playerOwner : nullptr, playerOutputFile());
        if (fixedNow.isValid()) {
            const QDateTime now = fixedNow;
            p.now = [now] { return now; };
        }
        return p;
    }

    // A window as the program makes it, before Form_Load.
    std::unique_ptr<Form1> makeWindow(const QStringList &arguments = {})
    {
        return std::make_unique<Form1>(platform(), arguments, files());
    }

    QStringList logLines() const;
};

#include <QFile>

inline QStringList TestDesktop::logLines() const
{
    QFile file(files().debugLogFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        if (raw.isEmpty())
            continue;
        QString line = QString::fromUtf8(raw);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only the text after the date and time prefix.
        const qsizetype mark = line.indexOf(QStringLiteral(" ### "));
        lines << (mark >= 0 ? line.mid(mark + 5) : line);
    }
    return lines;
}
