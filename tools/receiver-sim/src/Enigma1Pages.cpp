// Enigma1's web pages: the desktop and small-screen ("PDA") pages, stream information and the
// admin commands.
#include "Internal.h"
#include "Pages.h"
#include "SimPrivate.h"

namespace receiversim {

using namespace detail;

namespace {

// A channel counts as radio when the first field parsed from its reference is 2 or 0xa; every
// other value is treated as TV by the "All services (TV)" listing below.
bool isRadio(const Channel &c)
{
    const auto t = parseReference(c.reference).data[0];
    return t == 2 || t == 0xa;
}

} // namespace

const ReceiverSim::Private::WebDialect &ReceiverSim::Private::enigma1Dialect()
{
    // Built once on first call and shared afterwards. Both the empty path and "/" reach the root
    // page, and any path not in this table is answered by pageE1NotFound.
    static const WebDialect dialect{
        "text/html; charset=utf-8",
        {
            {QStringLiteral(""), &Private::pageE1Root},
            {QStringLiteral("/"), &Private::pageE1Root},
            {QStringLiteral("/pda"), &Private::pageE1Pda},
            {QStringLiteral("/cgi-bin/streaminfo"), &Private::pageE1StreamInfo},
            {QStringLiteral("/cgi-bin/admin"), &Private::pageE1Admin},
        },
        &Private::pageE1NotFound,
    };
    return dialect;
}

void ReceiverSim::Private::pageE1Root(const ReceivedRequest &r, HttpResponse &resp)
{
    // Once /pda has set pda, the root page keeps serving the small-screen content, with the same
    // no-cache header as pageE1Pda.
    if (pda) {
        resp.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-cache")));
        resp.body = e1PdaContent(r.query);
        return;
    }
    const QString target = r.query.value(QStringLiteral("path"));
    // Only a reference without flag bit 1 (the playable kind, as in e1PdaContent) changes the
    // current channel; a directory reference or a missing path just redraws the desktop page.
    if (!target.isEmpty() && !(parseReference(target).flags & 1))
        setCurrent(target);
    resp.body = e1DesktopPage();
}

// Switches the interface to its small-screen pages, as real receivers do.
void ReceiverSim::Private::pageE1Pda(const ReceivedRequest &r, HttpResponse &resp)
{
    pda = true;
    resp.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-cache")));
    resp.body = e1PdaContent(r.query);
}

void ReceiverSim::Private::pageE1StreamInfo(const ReceivedRequest &, HttpResponse &resp)
{
    resp.headers.append(qMakePair(QByteArray("Cache-Control"),
                                  QByteArray("no-cache,no-store,must-revalidate,max-age=1")));
    resp.body = e1StreamInfo(currentInfo());
}

void ReceiverSim::Private::pageE1Admin(const ReceivedRequest &r, HttpResponse &resp)
{
    // A missing or unrecognised command keeps the default message and changes no state.
    const QString command = r.query.value(QStringLiteral("command"));
    QString result = QStringLiteral(
        "Unknown admin command. (valid commands are: shutdown, reboot, restart, standby, "
        "wakeup)");
    if (command == QLatin1String("shutdown")) {
        result = QStringLiteral("Shutdown initiated...");
    } else if (command == QLatin1String("reboot")) {
        result = QStringLiteral("Reboot initiated...");
        setStandbyState(false);
    } else if (command == QLatin1String("restart")) {
        result = QStringLiteral("Restart initiated...");
    } else if (command == QLatin1String("wakeup")) {
        // The message is picked from standby before setStandbyState changes it, so a sleeping
        // receiver reports waking up and an awake one reports that it doesn't sleep.
        result = standby ? QStringLiteral("Enigma is waking up...")
                         : QStringLiteral("Enigma doesn't sleep.");
        setStandbyState(false);
    } else if (command == QLatin1String("standby")) {
        result = standby ? QStringLiteral("Enigma is already sleeping.")
                         : QStringLiteral("Standby initiated...");
        setStandbyState(true);
    }
    resp.body = e1Admin(command, result);
}

void ReceiverSim::Private::pageE1NotFound(const ReceivedRequest &, HttpResponse &resp)
{
    resp.status = 404;
    resp.body = e1NotFound();
}

QByteArray ReceiverSim::Private::e1PdaContent(const QMap<QString, QString> &query)
{
    // Only mode "zap" (also the default) builds rows; any other mode gets the page with an empty
    // list.
    const QString mode = query.value(QStringLiteral("mode"), QStringLiteral("zap"));
    QString path = query.value(QStringLiteral("path"));
    if (path.isEmpty())
        path = QStringLiteral("0:7:1:0:0:0:0:0:0:0:");
    QList<E1Row> rows;
    if (mode == QLatin1String("zap")) {
        const ReferenceFields f = parseReference(path);
        const QString n = normalizedReference(path);
        // A playable reference always gets the please-wait page, even when no channel or only a
        // marker matches and nothing is zapped.
        if (!(f.flags & 1)) { // playable: zap
            const Channel *c = scenario.findChannel(path);
            if (c && !c->marker)
                setCurrent(c->reference);
            return e1PleaseWait();
        }
        // Directory references are compared in normalized form, but findBouquet below is given the
        // path as sent.
        if (n == QLatin1String("0:7:1:0:0:0:0:0:0:0:")) {
            // The root lists four fixed directories; only "All services" has contents, so the
            // others are marked empty.
            rows.append({QStringLiteral("1:15:fffffffc:12:0:0:0:0:0:0:"),
                         QStringLiteral("Satellites (TV)"), E1Row::EmptyDirectory});
            rows.append({QStringLiteral("1:15:fffffffe:12:ffffffff:0:0:0:0:0:"),
                         QStringLiteral("All services (TV)"), E1Row::Directory});
            rows.append({QStringLiteral("1:15:ffffffff:12:ffffffff:0:0:0:0:0:"),
                         QStringLiteral("Providers (TV)"), E1Row::EmptyDirectory});
            rows.append({QStringLiteral("4097:7:0:6:0:0:0:0:0:0:"), QStringLiteral("Bouquets (TV)"),
                         E1Row::EmptyDirectory});
        } else if (n == QLatin1String("4097:7:0:6:0:0:0:0:0:0:")) {
            for (const Bouquet &b : std::as_const(scenario.bouquets)) {
                // A bouquet holding nothing but markers is listed as an empty directory.
                bool hasServices = false;
                for (const Channel &c : b.channels)
                    hasServices = hasServices || !c.marker;
                rows.append(
                    {b.reference, b.name, hasServices ? E1Row::Directory : E1Row::EmptyDirectory});
            }
        } else if (n == QLatin1String("1:15:fffffffe:12:ffffffff:0:0:0:0:0:")) {
            for (const Channel *c : scenario.playableChannels())
                if (!isRadio(*c))
                    rows.append({c->reference, c->name, E1Row::Service});
        } else if (const Bouquet *b = scenario.findBouquet(path)) {
            // Markers are listed here as Service rows like any channel; an unknown directory
            // leaves rows empty.
            rows.reserve(b->channels.size());
            for (const Channel &c : b->channels)
                rows.append({c.reference, c.name, E1Row::Service});
        }
    }
    return e1PdaPage(currentInfo(), rows);
}

} // namespace receiversim
