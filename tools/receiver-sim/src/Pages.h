// The receivers' pages, written in the formats real receivers answer with
// (shared/receiver-pages/ shows them; SOURCES.md there says which server wrote which).
#pragma once

#include "receiversim/Scenario.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace receiversim::detail {

struct ServiceEntry
{
    QString reference;
    QString name;
};

// Enigma2 -------------------------------------------------------------------------------

QByteArray e2ServiceList(WebInterface wi, const QList<ServiceEntry> &entries);
QByteArray e2SubServices(WebInterface wi, const QList<ServiceEntry> &entries);
QByteArray e2CurrentService(WebInterface wi, const Channel *channel, double now);
QByteArray e2SimpleResult(WebInterface wi, bool state, const QString &text);
QByteArray e2PowerState(WebInterface wi, bool inStandby);
QByteArray e2RemoteControl(WebInterface wi, bool result, const QString &text);
QByteArray e2NotFound(WebInterface wi);

// /web/stream.m3u. OpenWebif: the name line and the program number (the service id in decimal)
// before the address, `program` < 0 leaves both out. The older web interface writes the address
// only and ignores both.
QByteArray e2StreamPlaylist(WebInterface wi, const QString &name, int program,
                            const QByteArray &address);
QByteArray e2StreamPlaylistContentType(WebInterface wi);
QByteArray e2ContentType(WebInterface wi);

// Enigma1 -------------------------------------------------------------------------------

struct E1Row
{
    QString path; // service reference as in the link (escaped form)
    QString name;
    enum Kind { Service, Directory, EmptyDirectory } kind = Service;
};

// The small-screen ("PDA") page: the current channel and its now/next programme, then the list.
QByteArray e1PdaPage(const Channel *current, const QList<E1Row> &rows);
// The answer to a zap to a playable service in PDA mode.
QByteArray e1PleaseWait();
// The desktop start page (a JavaScript frame page without list links).
QByteArray e1DesktopPage();
QByteArray e1StreamInfo(const Channel *current);
QByteArray e1Admin(const QString &command, const QString &result);
QByteArray e1NotFound();

// "%04xh (%dd)" / "ffffffffh (-1d)" as enigma1's stream-info page prints a PID.
QString e1PidText(int pid);

} // namespace receiversim::detail
