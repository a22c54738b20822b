// The web port's pages: the dialect of the scenario's firmware and web interface picks the page
// for a path from its table.
#include "SimPrivate.h"

namespace receiversim {

const ReceiverSim::Private::WebDialect &ReceiverSim::Private::webDialect() const
{
    if (scenario.firmware == Firmware::Enigma1)
        return enigma1Dialect();
    return scenario.webInterface == WebInterface::OpenWebif ? openWebifDialect()
                                                            : dreamWebInterfaceDialect();
}

HttpResponse ReceiverSim::Private::webPage(const ReceivedRequest &r)
{
    const WebDialect &dialect = webDialect();
    HttpResponse resp;
    resp.contentType = dialect.contentType;
    const PageHandler page = dialect.routes.value(r.path, dialect.notFound);
    (this->*page)(r, resp);
    return resp;
}

} // namespace receiversim
