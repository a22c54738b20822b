/*
 * Implements the desktop services with Qt and POSIX. Message boxes and the folder dialog are
 * modal, addresses go to Qt's desktop services, and telnet starts in a terminal emulator.
 * makeDesktopPlatform gathers one instance of each service into a Platform, adding the keychain
 * secret store, the PATH player locator and the posix_spawn launcher. The services share no state,
 * and each call stands alone.
 */
#include "platform/DesktopPlatform.h"

#include "platform/KeychainSecretStore.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

void QtMessageBoxes::show(QWidget *parent, Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    // Each Icon value maps to one QMessageBox icon. The box offers only Ok, and exec blocks until
    // it is closed.
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    box.exec();
}

bool QtMessageBoxes::ask(QWidget *parent, const QString &title, const QString &text)
{
    // Any answer other than Yes, including the default No, gives false.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString QtFolderChooser::chooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, title, start);
}

bool LinuxDesktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool LinuxDesktop::startTelnet(const QString &host)
{
    // Terminals are tried in order: x-terminal-emulator, then the program named by $TERMINAL, then
    // xterm. The first that findExecutable resolves is used; with none, nothing starts and the
    // call returns false.
    QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (terminal.isEmpty())
        terminal = QStandardPaths::findExecutable(qEnvironmentVariable("TERMINAL"));
    if (terminal.isEmpty())
        terminal = QStandardPaths::findExecutable(QStringLiteral("xterm"));
    if (terminal.isEmpty())
        return false;
    // The host is an argument of its own, after "--": no shell reads it, and an address that
    // begins with "-" cannot pass for one of telnet's options.
    return QProcess::startDetached(terminal, {QStringLiteral("-e"), QStringLiteral("telnet"),
                                              QStringLiteral("--"), host});
}

// Each call builds fresh instances that the Platform owns through unique_ptr. `now` keeps its
// default, the current time.
Platform makeDesktopPlatform()
{
    Platform platform;
    platform.messageBoxes = std::make_unique<QtMessageBoxes>();
    platform.folderChooser = std::make_unique<QtFolderChooser>();
    platform.desktop = std::make_unique<LinuxDesktop>();
    platform.secrets = std::make_unique<KeychainSecretStore>();
    platform.playerLocator = std::make_unique<PathPlayerLocator>();
    platform.playerLauncher = std::make_unique<PosixPlayerLauncher>();
    return platform;
}
