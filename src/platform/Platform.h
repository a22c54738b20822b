#pragma once

#include "platform/PlayerProcess.h"
#include "platform/VlcLocator.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

// The services of the desktop that the window uses, one small interface each, so that tests
// can put substitutes in their place.

class MessageBoxes
{
public:
    enum class Icon { Information, Exclamation, Critical };
    virtual ~MessageBoxes() = default;
    // Modal; returns when the user has closed the box.
    virtual void show(QWidget *parent, Icon icon, const QString &title, const QString &text) = 0;
    // Modal, "Yes" and "No" ("No" the default); true for "Yes".
    virtual bool ask(QWidget *parent, const QString &title, const QString &text) = 0;
};

class FolderChooser
{
public:
    virtual ~FolderChooser() = default;
    // The chosen folder, or empty text when the user cancelled.
    virtual QString chooseFolder(QWidget *parent, const QString &title, const QString &start) = 0;
};

class Desktop
{
public:
    virtual ~Desktop() = default;
    // Opens an address with the user's default handler; false when none could be started.
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts a terminal running telnet to `host`, the host passed as an argument of its own.
    virtual bool startTelnet(const QString &host) = 0;
};

class SecretStore
{
public:
    enum class Status { Ok, NotFound, Unavailable };
    struct Result
    {
        Status status = Status::Unavailable;
        QString value;
    };
    virtual ~SecretStore() = default;
    virtual Result read(const QString &key) = 0;
    virtual Status write(const QString &key, const QString &value) = 0;
    // Asks for these keys now; a later read of one of them takes the answer. A store that
    // answers at once has nothing to gain from it.
    virtual void prefetch(const QStringList &keys) { Q_UNUSED(keys); }
};

class PlayerLocator
{
public:
    virtual ~PlayerLocator() = default;
    virtual VlcInstallation locate() = 0;
};

struct Platform
{
    std::unique_ptr<MessageBoxes> messageBoxes;
    std::unique_ptr<FolderChooser> folderChooser;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<PlayerLocator> playerLocator;
    std::unique_ptr<PlayerLauncher> playerLauncher;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};
