/*
 * Builds per-user paths from XDG variables, each read afresh. A variable that is unset, empty or
 * relative falls back to a folder under the home folder, so XDG_CONFIG_HOME=config gives
 * $HOME/.config/Kestrova/Kestrova.conf.
 */
#include "platform/Locations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString xdgFolder(const char *variable, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
}
} // namespace

namespace Locations {

QString settingsFile()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))
           + QStringLiteral("/Kestrova/Kestrova.conf");
}

QString debugLogFile()
{
    return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state"))
           + QStringLiteral("/Kestrova/Kestrova_debug.log");
}

QString cacheFolder()
{
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache")) + QStringLiteral("/Kestrova");
}

QString defaultRecordFolder()
{
    // MoviesLocation may come back empty, and then the home folder stands in. A trailing slash is
    // added only when it is missing.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString privateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The runtime folder must also exist as a directory; otherwise the cache folder is used.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/Kestrova");
    return cacheFolder();
}

} // namespace Locations
