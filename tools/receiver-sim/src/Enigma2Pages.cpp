// Enigma2's web pages, written by the newer (OpenWebif) or the older (Dream WebInterface) web
// interface: both answer the same paths in their own formats.
#include "Internal.h"
#include "Pages.h"
#include "SimPrivate.h"

namespace receiversim {

using namespace detail;

namespace {

template <typename Routes> Routes joined(Routes routes, const Routes &more)
{
    routes.insert(more);
    return routes;
}

} // namespace

// The pages both dialects answer.
QHash<QString, ReceiverSim::Private::PageHandler> ReceiverSim::Private::enigma2Routes()
{
    return {
        {QStringLiteral("/web/getservices"), &Private::pageGetServices},
        {QStringLiteral("/web/subservices"), &Private::pageSubServices},
        {QStringLiteral("/web/getcurrent"), &Private::pageGetCurrent},
        {QStringLiteral("/web/zap"), &Private::pageZap},
        {QStringLiteral("/web/powerstate"), &Private::pagePowerState},
        {QStringLiteral("/web/remotecontrol"), &Private::pageRemoteControl},
    };
}

const ReceiverSim::Private::WebDialect &ReceiverSim::Private::openWebifDialect()
{
    static const WebDialect dialect{
        e2ContentType(WebInterface::OpenWebif),
        joined(enigma2Routes(), enigma2EpgRoutes(WebInterface::OpenWebif)),
        &Private::pageE2NotFound};
    return dialect;
}

const ReceiverSim::Private::WebDialect &ReceiverSim::Private::dreamWebInterfaceDialect()
{
    static const WebDialect dialect{
        e2ContentType(WebInterface::DreamWebInterface),
        joined(enigma2Routes(), enigma2EpgRoutes(WebInterface::DreamWebInterface)),
        &Private::pageE2NotFound};
    return dialect;
}

void ReceiverSim::Private::pageGetServices(const ReceivedRequest &r, HttpResponse &resp)
{
    const QString sRef = r.query.value(QStringLiteral("sRef"));
    QList<ServiceEntry> entries;
    if (sRef.isEmpty()) {
        entries.reserve(scenario.bouquets.size());
        for (const Bouquet &b : std::as_const(scenario.bouquets))
            entries.append({b.reference, b.name});
    } else if (const Bouquet *b = scenario.findBouquet(sRef)) {
        entries.reserve(b->channels.size());
        for (const Channel &c : b->channels)
            entries.append({c.reference, c.name});
    }
    resp.body = e2ServiceList(scenario.webInterface, entries);
}

void ReceiverSim::Private::pageSubServices(const ReceivedRequest &, HttpResponse &resp)
{
    QList<ServiceEntry> entries;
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
    if (!r.query.contains(QStringLiteral("sRef"))) {
        resp.body = e2SimpleResult(wi, false, QStringLiteral("Missing mandatory parameter 'sRef'"));
        return;
    }
    if (standby && wi == WebInterface::DreamWebInterface) {
        resp.body =
            e2SimpleResult(wi, false, QStringLiteral("Cannot zap while device is in Standby"));
        return;
    }
    const QString sRef = r.query.value(QStringLiteral("sRef"));
    const Channel *c = scenario.findChannel(sRef);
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

void ReceiverSim::Private::pageE2NotFound(const ReceivedRequest &, HttpResponse &resp)
{
    resp.status = 404;
    resp.contentType = "text/html";
    resp.body = e2NotFound(scenario.webInterface);
}

} // namespace receiversim
