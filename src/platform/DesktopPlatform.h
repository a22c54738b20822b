/*
 * Declares the Qt and Linux implementations of the Platform interfaces that makeDesktopPlatform
 * assembles.
 */
#pragma once

#include "platform/Platform.h"

// The real services of a Linux desktop.
Platform makeDesktopPlatform();

class QtMessageBoxes : public MessageBoxes
{
public:
    void show(QWidget *parent, Icon icon, const QString &title, const QString &text) override;
    bool ask(QWidget *parent, const QString &title, const QString &text) override;
};

class QtFolderChooser : public FolderChooser
{
public:
    QString chooseFolder(QWidget *parent, const QString &title, const QString &start) override;
};

class LinuxDesktop : public Desktop
{
public:
    bool openUrl(const QUrl &url) override;
    bool startTelnet(const QString &host) override;
};

class PathPlayerLocator : public PlayerLocator
{
public:
    // Has no members, so no result is kept between calls. Each call forwards to locateVlcOnPath.
    VlcInstallation locate() override { return locateVlcOnPath(); }
};
