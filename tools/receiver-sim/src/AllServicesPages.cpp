// "/web/getallservices": every bouquet with its channels in one page, as both web interfaces
// write it. The older one also writes '"' as "&quot;" (in the bouquet references, say); a
// receiver too old for the page answers 404.
#include "Internal.h"
#include "Pages.h"
#include "SimPrivate.h"

namespace receiversim {

using namespace detail;

namespace {

QByteArray value(WebInterface wi, const QString &text)
{
    QByteArray escaped = xmlEscape(text);
    if (wi != WebInterface::OpenWebif)
        escaped.replace('"', "&quot;");
    return escaped;
}

} // namespace

void ReceiverSim::Private::pageGetAllServices(const ReceivedRequest &r, HttpResponse &resp)
{
    if (!scenario.allServicesPage) {
        pageE2NotFound(r, resp);
        return;
    }
    const WebInterface wi = scenario.webInterface;
    const bool newer = wi == WebInterface::OpenWebif;
    // The newer interface indents a bouquet by two tabs, the older by one.
    const QByteArray in = newer ? "\t\t" : "\t";
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<e2servicelistrecursive>\n";
    for (const Bouquet &b : std::as_const(scenario.bouquets)) {
        out += in + "<e2bouquet>\n";
        out += in + "\t<e2servicereference>" + value(wi, b.reference) + "</e2servicereference>\n";
        out += in + "\t<e2servicename>" + value(wi, b.name) + "</e2servicename>\n";
        out += in + "\t<e2servicelist>\n";
        for (const Channel &c : b.channels) {
            out += "\t\t\t<e2service>\n\t\t\t\t<e2servicereference>" + value(wi, c.reference) +
                   "</e2servicereference>\n\t\t\t\t<e2servicename>" + value(wi, c.name) +
                   "</e2servicename>\n\t\t\t</e2service>\n";
        }
        out += (newer ? "\t\t\t" : "\t\t") + QByteArray("</e2servicelist>\n");
        out += in + "</e2bouquet>\n";
    }
    out += newer ? "</e2servicelistrecursive>\n" : "\n</e2servicelistrecursive>\n";
    resp.body = out;
}

} // namespace receiversim
