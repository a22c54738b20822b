// Enigma2's web pages, written by the newer (OpenWebif) or the older (Dream WebInterface) web
// interface: both answer the same paths in their own formats.
#include "Internal.h"
#include "Pages.h"
#include "SimPrivate.h"

namespace receiversim {

using namespace detail;

namespace {

// routes is taken by value, so the caller's hash is untouched; a key present in both hashes ends
// up with the handler from more.
template <typename Routes> Routes joined(Routes routes, const Routes &more)
{
    routes.insert(more);
    return routes;
}

} // namespace

// The pages both dialects answer.
QHash<QString, ReceiverSim::Private::PageHandler> ReceiverSim::Private::enigma2Routes()
{
    // Each dialect adds its EPG, timer, recording and stream playlist routes to these.
    return {
        {QStringLiteral("/web/getservices"), &Private::pageGetServices},
        {QStringLiteral("/web/getallservices"), &Private::pageGetAllServices},
        {QStringLiteral("/web/subservices"), &Private::pageSubServices},
        {QStringLiteral("/web/getcurrent"), &Private::pageGetCurrent},
        {QStringLiteral("/web/zap"), &Private::pageZap},
        {QStringLiteral("/web/powerstate"), &Private::pagePowerState},
        {QStringLiteral("/web/remotecontrol"), &Private::pageRemoteControl},
    };
}

const ReceiverSim::Private::WebDialect &ReceiverSim::Private::openWebifDialect()
{
    // Built once by the lambda on first call. The routes inserted after construction replace any
    // same-named entry, and only /web/stream.m3u differs from the Dream dialect.
    static const WebDialect dialect = [] {
        WebDialect d{e2ContentType(WebInterface::OpenWebif),
                     joined(joined(enigma2Routes(), enigma2EpgRoutes(WebInterface::OpenWebif)),
                            enigma2TimerRoutes()),
                     &Private::pageE2NotFound};
        d.routes.insert(QStringLiteral("/web/stream.m3u"), &Private::pageStreamPlaylist);
        d.routes.insert(enigma2RecordingRoutes());
        return d;
    }();
    return dialect;
}

const ReceiverSim::Private::WebDialect &ReceiverSim::Private::dreamWebInterfaceDialect()
{
    static const WebDialect dialect = [] {
        WebDialect d{
            e2ContentType(WebInterface::DreamWebInterface),
            joined(joined(enigma2Routes(), enigma2EpgRoutes(WebInterface::DreamWebInterface)),
                   enigma2TimerRoutes()),
            &Private::pageE2NotFound};
        d.routes.insert(QStringLiteral("/web/stream.m3u"), &Private::pagePlainStreamPlaylist);
        d.routes.insert(enigma2RecordingRoutes());
        return d;
    }();
    return dialect;
}

void ReceiverSim::Private::pageGetServices(const ReceivedRequest &r, HttpResponse &resp)
{
    // An empty or missing sRef lists the bouquets. Otherwise a bouquet is looked up before a
    // channel, so a reference that matches both is answered as a bouquet. An alternative group
    // lists its alternatives, and any other reference gets an empty list.
    const QString sRef = r.query.value(QStringLiteral("sRef"));
    QList<ServiceEntry> entries;
    if (sRef.isEmpty()) {
        entries.reserve(scenario.bouquets.size());
        for (const Bouquet &b : std::as_const(scenario.bouquets))
            entries.append({b.reference, b.name});
    } else if (const Bouquet *b = scenario.findBouquet(sRef)) {
        entries.reserve(b->channels.size());
        // Markers are included as entries, unlike in the zap and playlist paths.
        for (const Channel &c : b->channels)
            entries.append({c.reference, c.name});
    } else if (const Channel *group = scenario.findChannel(sRef);
               group && group->isAlternativeGroup()) {
        for (const Channel &c : group->alternatives)
            entries.append({c.reference, c.name});
    }
    resp.body = e2ServiceList(scenario.webInterface, entries);
}

void ReceiverSim::Private::pageSubServices(const ReceivedRequest &, HttpResponse &resp)
{
    QList<ServiceEntry> entries;
    // At most one entry: the current channel, or none when nothing is playing.
    if (const Channel *c = currentInfo())
        entries.append({c->reference, c->name});
    resp.body = e2SubServices(scenario.webInterface, entries);
}

void ReceiverSim::Private::pageGetCurrent(const ReceivedRequest &, HttpResponse &resp)
{
    resp.body = e2CurrentService(scenario.webInterface, currentInfo(), now());
}

void ReceiverSim::Private::pageZap(const ReceivedRequest &r, HttpResponse &resp)
{
    const WebInterface wi = scenario.webInterface;
    // Only a missing sRef is refused here; an empty one passes on and fails the lookup below as an
    // unknown service.
    if (!r.query.contains(QStringLiteral("sRef"))) {
        resp.body = e2SimpleResult(wi, false, QStringLiteral("Missing mandatory parameter 'sRef'"));
        return;
    }
    // Only the older interface refuses to zap in standby; OpenWebif zaps regardless.
    if (standby && wi == WebInterface::DreamWebInterface) {
        resp.body =
            e2SimpleResult(wi, false, QStringLiteral("Cannot zap while device is in Standby"));
        return;
    }
    const QString sRef = r.query.value(QStringLiteral("sRef"));
    const Channel *c = scenario.findChannel(sRef);
    // The success message names the sRef as sent on OpenWebif and the channel name on the older
    // interface. A marker, an unknown reference or a failed setCurrent all get the same "not
    // known" reply.
    if (c && !c->marker && setCurrent(c->reference))
        resp.body = e2SimpleResult(wi, true,
                                   QStringLiteral("Active service is now '%1'")
                                       .arg(wi == WebInterface::OpenWebif ? sRef : c->name));
    else
        resp.body = e2SimpleResult(
            wi, false, QStringLiteral("Service '%1' is not known to this receiver").arg(sRef));
}

void ReceiverSim::Private::pagePowerState(const ReceivedRequest &r, HttpResponse &resp)
{
    // Without newstate the page only reports the state. A value that is not a number converts to 0
    // and therefore toggles standby.
    if (r.query.contains(QStringLiteral("newstate"))) {
        switch (r.query.value(QStringLiteral("newstate")).toInt()) {
        case 0: // toggle standby
            setStandbyState(!standby);
            break;
        case 1: // deep standby
        case 5: // standby
            setStandbyState(true);
            break;
        case 2: // reboot
        case 4: // wake up
            setStandbyState(false);
            break;
        default: // 3 restart GUI
            break;
        }
    }
    resp.body = e2PowerState(scenario.webInterface, standby);
}

void ReceiverSim::Private::pageRemoteControl(const ReceivedRequest &r, HttpResponse &resp)
{
    const WebInterface wi = scenario.webInterface;
    if (!r.query.contains(QStringLiteral("command"))) {
        resp.body =
            e2RemoteControl(wi, false, QStringLiteral("Missing mandatory parameter 'command'"));
        return;
    }
    const QString command = r.query.value(QStringLiteral("command"));
    // A non-numeric command converts to 0 and, like any unhandled key, changes nothing, yet the
    // reply below still reports the command as issued.
    switch (command.toInt()) {
    case 116: // KEY_POWER
        setStandbyState(!standby);
        break;
    case 402: // KEY_CHANNELUP
        zapRelative(1);
        break;
    case 403: // KEY_CHANNELDOWN
        zapRelative(-1);
        break;
    default:
        break;
    }
    resp.body =
        e2RemoteControl(wi, true, QStringLiteral("RC command '%1' has been issued").arg(command));
}

QByteArray ReceiverSim::Private::streamAddress(const QString &userPart, int port,
                                               const QString &reference) const
{
    // IPv6 hosts are bracketed so the port separator is unambiguous.
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                             : address.toString();
    const QString user = userPart.isEmpty() ? QString() : userPart + QLatin1Char('@');
    return QStringLiteral("http://%1%2:%3/%4").arg(user, host).arg(port).arg(reference).toUtf8();
}

// The newer web interface's playlist: the stream port's address of the channel with its
// program number. With a stream login on, the account it was asked with goes into the address:
// the root account (and everyone when the web interface has no login) as its web session
// ("-sid:..."), which only the web interface itself understands; other accounts in clear.
void ReceiverSim::Private::pageStreamPlaylist(const ReceivedRequest &r, HttpResponse &resp)
{
    if (!scenario.streamPlaylist) {
        pageE2NotFound(r, resp);
        return;
    }
    // An alternative group is resolved to the service the receiver would pick.
    const QString requested = r.query.value(QStringLiteral("ref"));
    // An unknown reference is passed through unchanged, with an empty name unless the query
    // supplies one.
    const Channel *group = scenario.findChannel(requested);
    const QString reference =
        group && group->isAlternativeGroup() ? group->alternatives.first().reference : requested;
    // A name in the query wins even when it is empty.
    const QString name = r.query.contains(QStringLiteral("name"))
                             ? r.query.value(QStringLiteral("name"))
                             : (group ? group->name : QString());
    // A whitelisted channel goes through the relay, which asks for no login.
    const bool relay = offered(RelayPort) && relayServes(reference);
    QString userPart;
    if (scenario.auth.stream && !relay) {
        if (scenario.auth.web && r.user != QLatin1String("root"))
            userPart = r.user + QLatin1Char(':') + r.password;
        else
            userPart = QStringLiteral("-sid:") + sessionId;
    }
    bool ok = false;
    // The fourth field is read as hex: "1:0:1:445D:..." gives 17501. A missing or non-hex field
    // gives 0.
    const int program = reference.section(QLatin1Char(':'), 3, 3).toInt(&ok, 16);
    resp.contentType = e2StreamPlaylistContentType(WebInterface::OpenWebif);
    resp.body =
        e2StreamPlaylist(WebInterface::OpenWebif, name, ok ? program : 0,
                         streamAddress(userPart, ports[relay ? RelayPort : StreamPort], reference));
}

// The older web interface's playlist: the reference echoed as sent on the stream port.
void ReceiverSim::Private::pagePlainStreamPlaylist(const ReceivedRequest &r, HttpResponse &resp)
{
    // Unlike the newer playlist, this one adds no login, no name and no program number (-1), and
    // the ref is echoed even when empty or unknown.
    if (!scenario.streamPlaylist) {
        pageE2NotFound(r, resp);
        return;
    }
    resp.contentType = e2StreamPlaylistContentType(WebInterface::DreamWebInterface);
    resp.body = e2StreamPlaylist(
        WebInterface::DreamWebInterface, QString(), -1,
        streamAddress(QString(), ports[StreamPort], r.query.value(QStringLiteral("ref"))));
}

void ReceiverSim::Private::pageE2NotFound(const ReceivedRequest &, HttpResponse &resp)
{
    resp.status = 404;
    // Overrides the dialect's content type for the error page.
    resp.contentType = "text/html";
    resp.body = e2NotFound(scenario.webInterface);
}

} // namespace receiversim
