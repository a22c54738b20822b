/*
 * Runs a simulated receiver from a Scenario. start() loads the stream sample and TLS material,
 * gives each listener a port (requested, default, or 0 when not offered) and opens a QTcpServer,
 * or a QSslServer for HTTPS, for each offered service. accept() hands each incoming socket to the
 * telnet or HTTP handler. Faults added or cleared later close or reopen listeners through
 * updateListeners(). Each request is appended to records and announced by signal;
 * setRecordStatus() finds it again by a sequence number offset by recordBase, so clearing records
 * leaves later numbering intact.
 */
#include "receiversim/ReceiverSim.h"

#include "Internal.h"
#include "SimPrivate.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSslKey>
#include <QSslServer>

#include <optional>

namespace receiversim {

using namespace detail;

// Lower-case name used in listen error messages; a value outside the enum gives an empty string.
QString serviceName(Service service)
{
    switch (service) {
    case Service::Web:
        return QStringLiteral("web");
    case Service::Stream:
        return QStringLiteral("stream");
    case Service::Telnet:
        return QStringLiteral("telnet");
    case Service::Relay:
        return QStringLiteral("relay");
    }
    return QString();
}

// --- set-up ------------------------------------------------------------------------------------

Service ReceiverSim::Private::serviceOf(Listener l)
{
    // Web and HTTPS both map to Service::Web, so refusing the web service closes both listeners.
    switch (l) {
    case StreamPort:
        return Service::Stream;
    case TelnetPort:
        return Service::Telnet;
    case RelayPort:
        return Service::Relay;
    default:
        return Service::Web;
    }
}

// Port used when start() is given a negative port; ListenerCount is not a real listener and gives
// 0.
int ReceiverSim::Private::defaultPort(Listener l) const
{
    switch (l) {
    case WebPort:
        return 80;
    case TelnetPort:
        return 23;
    case StreamPort:
        return scenario.firmware == Firmware::Enigma1 ? 31339 : 8001;
    case RelayPort:
        return 17999;
    case HttpsPort:
        return 443;
    case ListenerCount:
        break;
    }
    return 0;
}

bool ReceiverSim::Private::offered(Listener l) const
{
    // The relay is offered only on Enigma2 with a non-empty whitelist, and HTTPS only on Enigma2
    // with HTTPS turned on; every other listener is always offered.
    if (l == RelayPort)
        return scenario.firmware == Firmware::Enigma2 && !scenario.relayWhitelist.isEmpty();
    if (l == HttpsPort)
        return scenario.firmware == Firmware::Enigma2 && scenario.https.isOn();
    return true;
}

// Returns true without touching tls when HTTPS is not offered. If the certificate opened but the
// key did not, the key's error is the one reported.
bool ReceiverSim::Private::loadTls()
{
    if (!offered(HttpsPort))
        return true;
    QFile certificateFile(scenario.https.certificateFile);
    QFile keyFile(scenario.https.keyFile);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the HTTPS certificate or key: %1")
                    .arg(certificateFile.isOpen() ? keyFile.errorString()
                                                  : certificateFile.errorString());
        return false;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificateFile.readAll());
    const QByteArray pem = keyFile.readAll();
    // RSA is tried first, then EC; both are read as PEM without a passphrase, so an encrypted key
    // ends in the error below.
    QSslKey key(pem, QSsl::Rsa);
    if (key.isNull())
        key = QSslKey(pem, QSsl::Ec);
    if (chain.isEmpty() || key.isNull()) {
        error = QStringLiteral("%1 holds no PEM certificate or %2 no unencrypted RSA or EC key")
                    .arg(scenario.https.certificateFile, scenario.https.keyFile);
        return false;
    }
    tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
    return true;
}

bool ReceiverSim::Private::listen(Listener l)
{
    // A reference into servers, so a newly created server is stored in place and reused by later
    // calls; a closed server is reopened on the same object and keeps its one signal connection.
    QTcpServer *&server = servers[l];
    if (!server && l == HttpsPort) {
        auto *secure = new QSslServer(this);
        secure->setSslConfiguration(tls);
        // Its connections are pending only once the handshake is done.
        connect(secure, &QSslServer::pendingConnectionAvailable, this, [this, l] { accept(l); });
        server = secure;
    } else if (!server) {
        server = new QTcpServer(this);
        connect(server, &QTcpServer::newConnection, this, [this, l] { accept(l); });
    }
    if (server->isListening())
        return true;
    // A port of 0 lets the system choose; the bound port is written back so the port getters and
    // URLs report it.
    if (!server->listen(address, quint16(ports[l]))) {
        error = QStringLiteral("cannot listen for %1 on %2 port %3: %4")
                    .arg(serviceName(serviceOf(l)), address.toString())
                    .arg(ports[l])
                    .arg(server->errorString());
        return false;
    }
    ports[l] = server->serverPort();
    return true;
}

// Reopening uses ports[l], which already holds the bound port, so a service comes back on the same
// port. addFault() and clearFaults() return nothing, so a failed reopen is only logged.
void ReceiverSim::Private::updateListeners()
{
    if (!running)
        return;
    for (Listener l : AllListeners) {
        if (!offered(l))
            continue;
        QTcpServer *server = servers[l];
        const bool refuse = serviceRefused(serviceOf(l));
        if (refuse && server && server->isListening())
            server->close();
        else if (!refuse && !(server && server->isListening()) && !listen(l))
            qWarning("receiver-sim: %s", qPrintable(error));
    }
}

// Drains every pending connection per signal. Each socket is reparented to this object so
// stopAll() finds and deletes it, and gets the next connection id.
void ReceiverSim::Private::accept(Listener l)
{
    QTcpServer *server = servers[l];
    while (server && server->hasPendingConnections()) {
        QTcpSocket *socket = server->nextPendingConnection();
        socket->setParent(this);
        const int id = nextConnection++;
        if (l == TelnetPort)
            startTelnet(socket, id);
        else
            startHttp(socket, serviceOf(l), l == HttpsPort, id);
    }
}

// Servers are deleted rather than closed, so the next start() builds fresh ones and a new
// QSslServer picks up the new tls. Only direct-child sockets are aborted, which covers every
// socket accept() handed out.
void ReceiverSim::Private::stopAll()
{
    streamTimer.stop();
    streams.clear();
    for (QTcpServer *&server : servers) {
        delete server;
        server = nullptr;
    }
    const auto sockets = findChildren<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly);
    for (QTcpSocket *socket : sockets) {
        socket->abort();
        delete socket;
    }
    running = false;
}

// --- records -----------------------------------------------------------------------------------

qint64 ReceiverSim::Private::addRecord(const ReceivedRequest &r)
{
    // Sequence numbers keep counting across clearRecords(); the record's index is seq minus
    // recordBase. The signal carries the record before its status is set.
    records.append(r);
    const qint64 seq = nextRecord++;
    emit q->requestReceived(r);
    return seq;
}

void ReceiverSim::Private::setRecordStatus(qint64 seq, int status)
{
    // A record already cleared gives an index outside the list and is ignored, e.g. recordBase 10
    // and seq 7 gives -3.
    const qint64 i = seq - recordBase;
    if (i < 0 || i >= records.size())
        return;
    records[i].status = status;
    emit q->requestAnswered(records[i]);
}

// --- the receiver's state ----------------------------------------------------------------------

double ReceiverSim::Private::now() const
{
    // A fixed time in the scenario keeps pages reproducible; otherwise wall-clock seconds with a
    // millisecond fraction.
    if (scenario.fixedNow)
        return double(scenario.fixedNow);
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// An alternative group switches to its first service, as the receiver picks one.
bool ReceiverSim::Private::setCurrent(const QString &reference)
{
    const Channel *c = scenario.resolveChannel(reference);
    if (!c)
        return false;
    // current stores the resolved channel's own reference, and the signal fires only when it
    // really changes.
    if (c->reference != current) {
        current = c->reference;
        emit q->currentChannelChanged(current);
    }
    return true;
}

void ReceiverSim::Private::setStandbyState(bool on)
{
    if (standby == on)
        return;
    standby = on;
    emit q->standbyChanged(on);
}

// The ring is the non-marker channels of the first bouquet holding the current channel, else all
// playable channels. If the current channel is not found, stepping starts from index 0; if it is
// listed twice, the last match counts.
bool ReceiverSim::Private::zapRelative(int step)
{
    QList<const Channel *> ring;
    const QString n = normalizedReference(current);
    for (const Bouquet &b : std::as_const(scenario.bouquets)) {
        QList<const Channel *> playable;
        bool contains = false;
        for (const Channel &c : b.channels)
            if (!c.marker) {
                playable.append(&c);
                contains = contains || normalizedReference(c.reference) == n;
            }
        if (contains) {
            ring = playable;
            break;
        }
    }
    if (ring.isEmpty())
        ring = scenario.playableChannels();
    if (ring.isEmpty())
        return false;
    int index = 0;
    for (int i = 0; i < ring.size(); ++i)
        if (normalizedReference(ring[i]->reference) == n)
            index = i;
    const int size = int(ring.size());
    // The second modulo keeps negative steps in range: size 5, index 1, step -3 gives (-2 % 5 + 5)
    // % 5 = 3.
    index = ((index + step) % size + size) % size;
    return setCurrent(ring[index]->reference);
}

// --- the public side ---------------------------------------------------------------------------

ReceiverSim::ReceiverSim(Scenario scenario, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(this))
{
    // Registering the types lets the signals that carry them work over queued connections.
    qRegisterMetaType<receiversim::ReceivedRequest>();
    qRegisterMetaType<receiversim::TelnetLine>();
    // An invalid scenario is kept uncompleted so start() can report its loadError.
    if (scenario.isValid())
        completeScenario(scenario);
    d->scenario = std::move(scenario);
    d->current = d->scenario.currentChannel;
    d->standby = d->scenario.standby;
    d->pda = d->scenario.pdaMode;
    d->faults = d->scenario.faults;
    // 32 random bytes, filled as eight 32-bit words, become a 64-character hex session id.
    QByteArray session(32, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(session.data()),
                                          session.size() / 4);
    d->sessionId = QString::fromLatin1(session.toHex());
    d->clock.start();
    d->streamTimer.setTimerType(Qt::PreciseTimer);
    connect(&d->streamTimer, &QTimer::timeout, d.get(), [this] { d->pumpStreams(); });
}

ReceiverSim::~ReceiverSim()
{
    d->stopAll();
}

bool ReceiverSim::start(const QHostAddress &address, Ports ports)
{
    // Stopping first means a second start() rebinds from scratch.
    stop();
    d->error.clear();
    if (!d->scenario.isValid()) {
        d->error = d->scenario.loadError;
        return false;
    }
    if (!d->loadSample() || !d->loadTls())
        return false;
    d->address = address;
    // The array is indexed by Listener, so its order must match that enum.
    const int requested[Private::ListenerCount] = {ports.web, ports.stream, ports.telnet,
                                                   ports.relay, ports.https};
    for (Private::Listener l : Private::AllListeners)
        d->ports[l] = !d->offered(l) ? 0 : requested[l] < 0 ? d->defaultPort(l) : requested[l];
    d->running = true;
    for (Private::Listener l : Private::AllListeners) {
        if (!d->offered(l))
            continue;
        const bool refuse = d->serviceRefused(Private::serviceOf(l));
        // A refused service with a fixed port gets no socket, so connections to it fail; with port
        // 0 it is bound once to learn a free port and then closed.
        if (refuse && d->ports[l] != 0)
            continue;
        // One failing listener tears down those already opened, keeping the failure message in
        // error.
        if (!d->listen(l)) {
            const QString why = d->error;
            d->stopAll();
            d->error = why;
            return false;
        }
        if (refuse) // a free port that refuses connections
            d->servers[l]->close();
    }
    return true;
}

void ReceiverSim::stop()
{
    d->stopAll();
}

bool ReceiverSim::isRunning() const
{
    return d->running;
}
QString ReceiverSim::errorString() const
{
    return d->error;
}
QHostAddress ReceiverSim::address() const
{
    return d->address;
}
int ReceiverSim::webPort() const
{
    return d->ports[Private::WebPort];
}
int ReceiverSim::streamPort() const
{
    return d->ports[Private::StreamPort];
}
int ReceiverSim::telnetPort() const
{
    return d->ports[Private::TelnetPort];
}
int ReceiverSim::relayPort() const
{
    return d->ports[Private::RelayPort];
}
int ReceiverSim::httpsPort() const
{
    return d->ports[Private::HttpsPort];
}

namespace {

struct Login
{
    QString user;
    QString password;
};

QUrl makeUrl(const QString &scheme, const QHostAddress &address, int port, int schemePort,
             const QString &pathAndQuery, const std::optional<Login> &login)
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(address.toString());
    if (port != schemePort)
        url.setPort(port);
    if (login) {
        url.setUserName(login->user);
        url.setPassword(login->password);
    }
    const qsizetype q = pathAndQuery.indexOf(QLatin1Char('?'));
    const QString path = q < 0 ? pathAndQuery : pathAndQuery.left(q);
    url.setPath(path.isEmpty() ? QStringLiteral("/") : path, QUrl::TolerantMode);
    if (q >= 0)
        url.setQuery(pathAndQuery.mid(q + 1), QUrl::TolerantMode);
    return url;
}

} // namespace

QUrl ReceiverSim::webUrl(const QString &pathAndQuery, bool withCredentials) const
{
    const Scenario::Auth &a = d->scenario.auth;
    return makeUrl(QStringLiteral("http"), d->address, webPort(), 80, pathAndQuery,
                   withCredentials ? std::optional<Login>({a.user, a.password}) : std::nullopt);
}

// Stream and relay URLs take their credentials from the stream-login accessors, not the web user
// and password.
QUrl ReceiverSim::streamUrl(const QString &pathAndQuery, bool withCredentials) const
{
    const Scenario::Auth &a = d->scenario.auth;
    return makeUrl(QStringLiteral("http"), d->address, streamPort(), 80, pathAndQuery,
                   withCredentials
                       ? std::optional<Login>({a.streamLoginUser(), a.streamLoginPassword()})
                       : std::nullopt);
}

QString ReceiverSim::sessionId() const
{
    return d->sessionId;
}

QUrl ReceiverSim::relayUrl(const QString &pathAndQuery, bool withCredentials) const
{
    const Scenario::Auth &a = d->scenario.auth;
    return makeUrl(QStringLiteral("http"), d->address, relayPort(), 80, pathAndQuery,
                   withCredentials
                       ? std::optional<Login>({a.streamLoginUser(), a.streamLoginPassword()})
                       : std::nullopt);
}

QUrl ReceiverSim::httpsUrl(const QString &pathAndQuery, bool withCredentials) const
{
    const Scenario::Auth &a = d->scenario.auth;
    return makeUrl(QStringLiteral("https"), d->address, httpsPort(), 443, pathAndQuery,
                   withCredentials ? std::optional<Login>({a.user, a.password}) : std::nullopt);
}

const Scenario &ReceiverSim::scenario() const
{
    return d->scenario;
}
QString ReceiverSim::currentChannel() const
{
    return d->current;
}
const Channel *ReceiverSim::currentChannelInfo() const
{
    return d->currentInfo();
}
bool ReceiverSim::setCurrentChannel(const QString &reference)
{
    return d->setCurrent(reference);
}
bool ReceiverSim::zapRelative(int step)
{
    return d->zapRelative(step);
}
bool ReceiverSim::inStandby() const
{
    return d->standby;
}
void ReceiverSim::setStandby(bool standby)
{
    d->setStandbyState(standby);
}
bool ReceiverSim::pdaMode() const
{
    return d->pda;
}
void ReceiverSim::setPdaMode(bool on)
{
    d->pda = on;
}

void ReceiverSim::addFault(const Fault &fault)
{
    d->faults.prepend(fault);
    // Listeners are updated at once, so a fault that refuses a service closes its port
    // immediately.
    d->updateListeners();
}

void ReceiverSim::clearFaults()
{
    d->faults.clear();
    d->updateListeners();
}

QList<Fault> ReceiverSim::faults() const
{
    return d->faults;
}

void ReceiverSim::setEvents(const QString &reference, const QList<Event> &events)
{
    // Every matching channel in every bouquet gets the events, so a channel listed in several
    // bouquets stays consistent.
    const QString n = normalizedReference(reference);
    for (Bouquet &b : d->scenario.bouquets)
        for (Channel &c : b.channels)
            if (normalizedReference(c.reference) == n)
                c.events = events;
}

QList<ReceivedRequest> ReceiverSim::requests() const
{
    return d->records;
}

// An empty path matches every path of the service.
QList<ReceivedRequest> ReceiverSim::requests(Service service, const QString &path) const
{
    QList<ReceivedRequest> list;
    for (const ReceivedRequest &r : d->records)
        if (r.service == service && (path.isEmpty() || r.path == path))
            list.append(r);
    return list;
}

int ReceiverSim::requestCount(Service service, const QString &path) const
{
    return int(requests(service, path).size());
}

QList<TelnetLine> ReceiverSim::telnetLines() const
{
    return d->lines;
}

void ReceiverSim::clearRecords()
{
    // recordBase moves past the cleared records, so setRecordStatus() ignores sequence numbers
    // handed out before the clear.
    d->recordBase += d->records.size();
    d->records.clear();
    d->lines.clear();
}

int ReceiverSim::activeStreamCount() const
{
    int n = 0;
    // Counts only streams whose socket still exists and is connected.
    for (const auto &s : d->streams)
        if (s.socket && s.socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

qint64 ReceiverSim::streamBytesPerSecond() const
{
    // Gives 0 when the sample cannot be loaded.
    if (!d->loadSample())
        return 0;
    return d->ts.bytesPerSecond();
}

} // namespace receiversim
