#pragma once

// Substitutes for the desktop services, so that window tests run unattended and can see what
// the window asked of the desktop.

#include "app/Form1.h"
#include "platform/Platform.h"

#include <QStringList>
#include <QTemporaryDir>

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
    explicit RecordingMessageBoxes(QList<RecordedMessageBox> *shown) : m_shown(shown) {}
    void show(QWidget *, Icon icon, const QString &title, const QString &text) override
    {
        m_shown->append({icon, title, text});
    }

private:
    QList<RecordedMessageBox> *m_shown;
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

// Everything a window test needs around one Form1: temporary files, the substitutes and what
// they recorded. Set the answers before calling makeWindow().
struct TestDesktop
{
    QTemporaryDir home;
    QList<RecordedMessageBox> messageBoxes;
    QString folderAnswer;
    QList<QUrl> openedUrls;
    QStringList telnetHosts;
    bool desktopSucceeds = true;
    QHash<QString, QString> secrets;
    bool secretStoreAvailable = true;
    VlcInstallation vlc{QStringLiteral("/usr/bin"), QStringLiteral("3.0.24")};
    QDateTime fixedNow; // invalid: the real clock

    Form1Files files() const
    {
        const QString root = home.path();
        return {root + QStringLiteral("/config/Kestrova/Kestrova.conf"),
                root + QStringLiteral("/state/Kestrova/Kestrova_debug.log"),
                root + QStringLiteral("/cache/Kestrova"), root + QStringLiteral("/Videos/")};
    }

    Platform platform()
    {
        Platform p;
        p.messageBoxes = std::make_unique<RecordingMessageBoxes>(&messageBoxes);
        p.folderChooser = std::make_unique<FixedFolderChooser>(&folderAnswer);
        p.desktop = std::make_unique<RecordingDesktop>(&openedUrls, &telnetHosts, &desktopSucceeds);
        p.secrets = std::make_unique<MemorySecretStore>(&secrets, &secretStoreAvailable);
        p.playerLocator = std::make_unique<FixedPlayerLocator>(&vlc);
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
