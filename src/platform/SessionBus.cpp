/*
 * Reports whether a session bus can be reached without starting one: an address in the
 * environment, or a runtime-folder socket.
 */
#include "platform/SessionBus.h"

#include <QFile>
#include <QtGlobal>

#include <sys/stat.h>

bool sessionBusReachable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    struct stat info;
    return ::stat(QFile::encodeName(runtime + QStringLiteral("/bus")).constData(), &info) == 0 &&
           S_ISSOCK(info.st_mode);
}
