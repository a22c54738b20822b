// Failures on purpose: which fault applies to a request, and the connection reset.
#include "SimPrivate.h"

#include <sys/socket.h>

namespace receiversim {

bool ReceiverSim::Private::serviceRefused(Service s) const
{
    for (const Fault &f : faults)
        if (f.service == s && f.kind == FaultKind::Refuse && f.isWholeService() && f.remaining != 0)
            return true;
    return false;
}

// Finds the fault for a request and uses it up by one; false when none applies.
bool ReceiverSim::Private::takeFault(Service s, const QString &path,
                                     const QMap<QString, QString> &query, Fault *out)
{
    for (int i = 0; i < faults.size(); ++i) {
        Fault &f = faults[i];
        if (f.service != s || f.remaining == 0)
            continue;
        if (!f.isWholeService()) {
            if (f.path.endsWith(QLatin1Char('*'))) {
                if (!path.startsWith(f.path.chopped(1)))
                    continue;
            } else if (path != f.path) {
                continue;
            }
        }
        bool queryMatches = true;
        for (auto it = f.query.begin(); it != f.query.end(); ++it)
            if (!query.contains(it.key()) || query.value(it.key()) != it.value())
                queryMatches = false;
        if (!queryMatches)
            continue;
        *out = f;
        if (f.remaining > 0 && --f.remaining == 0) {
            faults.removeAt(i);
            updateListeners();
        }
        return true;
    }
    return false;
}

bool ReceiverSim::Private::takesEffect(const Fault *fault)
{
    return !fault || fault->kind == FaultKind::Delay || fault->kind == FaultKind::Truncate ||
           fault->kind == FaultKind::Replace;
}

void ReceiverSim::Private::reset(QTcpSocket *socket)
{
    if (!socket)
        return;
    // SO_LINGER with a zero time-out: close() sends RST, the client sees a reset.
    const qintptr fd = socket->socketDescriptor();
    if (fd >= 0) {
        struct linger l;
        l.l_onoff = 1;
        l.l_linger = 0;
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    socket->abort();
    socket->deleteLater();
}

} // namespace receiversim
