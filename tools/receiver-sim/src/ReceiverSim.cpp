#include "receiversim/ReceiverSim.h"

#include "Http.h"
#include "Internal.h"
#include "Pages.h"
#include "TsLoop.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <array>

namespace receiversim {

using namespace detail;

QString serviceName(Service service)
{
    switch (service) {
    case Service::Web:
        return QStringLiteral("web");
    case Service::Stream:
        return QStringLiteral("stream");
    case Service::Telnet:
        return QStringLiteral("telnet");
    }
    return QString();
}

namespace {

constexpr int MaxHeadBytes = 64 * 1024;
constexpr qint64 MaxStreamBacklog = 512 * 1024; // bytes waiting in a socket before we pause
constexpr int StreamTickMs = 10;

const char IAC = char(255);

int serviceIndex(Service s)
{
    return int(s);
}

} // namespace

class ReceiverSim::Private : public QObject
{
public:
    explicit Private(ReceiverSim *owner) : q(owner) {}

    struct HttpConn
    {
        QPointer<QTcpSocket> socket;
        Service service = Service::Web;
        int id = 0;
        QByteArray buffer;
        bool handled = false;
    };

    struct StreamConn
    {
        QPointer<QTcpSocket> socket;
        int id = 0;
        bool enigma1 = false;
        qint64 startUs = 0;
        qint64 pass = 0;
        int index = 0;
        qint64 limit = -1; // Truncate: bytes of stream data still to send; -1 = unlimited
    };

    struct TelnetConn
    {
        QPointer<QTcpSocket> socket;
        int id = 0;
        QByteArray buffer; // received bytes not yet split into lines
        TelnetLine::Phase phase = TelnetLine::Login;
        QString user;
        bool silent = false;    // Hang fault: record lines, never answer
        bool pendingCr = false; // the last line ended in a lone CR
    };

    ReceiverSim *q;
    Scenario scenario;
    QString current;
    bool standby = false;
    bool pda = false;
    QList<Fault> faults;

    QHostAddress address;
    std::array<int, 3> ports{{0, 0, 0}};
    std::array<QTcpServer *, 3> servers{{nullptr, nullptr, nullptr}};
    bool running = false;
    QString error;
    QElapsedTimer clock;

    QList<ReceivedRequest> records;
    qint64 recordBase = 0; // sequence number of records[0]
    qint64 nextRecord = 0;
    QList<TelnetLine> lines;
    int nextConnection = 1;

    TsLoop ts;
    bool tsLoaded = false;
    QList<StreamConn> streams;
    QTimer streamTimer;

    // --- set-up ---------------------------------------------------------------------------

    int defaultPort(Service s) const
    {
        switch (s) {
        case Service::Web:
            return 80;
        case Service::Telnet:
            return 23;
        case Service::Stream:
            return scenario.firmware == Firmware::Enigma1 ? 31339 : 8001;
        }
        return 0;
    }

    bool serviceRefused(Service s) const
    {
        for (const Fault &f : faults)
            if (f.service == s && f.kind == FaultKind::Refuse && f.isWholeService() &&
                f.remaining != 0)
                return true;
        return false;
    }

    bool listen(Service s)
    {
        QTcpServer *&server = servers[serviceIndex(s)];
        if (!server) {
            server = new QTcpServer(this);
            connect(server, &QTcpServer::newConnection, this, [this, s] { accept(s); });
        }
        if (server->isListening())
            return true;
        if (!server->listen(address, quint16(ports[serviceIndex(s)]))) {
            error = QStringLiteral("cannot listen for %1 on %2 port %3: %4")
                        .arg(serviceName(s), address.toString())
                        .arg(ports[serviceIndex(s)])
                        .arg(server->errorString());
            return false;
        }
        ports[serviceIndex(s)] = server->serverPort();
        return true;
    }

    void updateListeners()
    {
        if (!running)
            return;
        for (Service s : {Service::Web, Service::Stream, Service::Telnet}) {
            QTcpServer *server = servers[serviceIndex(s)];
            const bool refuse = serviceRefused(s);
            if (refuse && server && server->isListening())
                server->close();
            else if (!refuse && !(server && server->isListening()) && !listen(s))
                qWarning("receiver-sim: %s", qPrintable(error));
        }
    }

    void accept(Service s)
    {
        QTcpServer *server = servers[serviceIndex(s)];
        while (server && server->hasPendingConnections()) {
            QTcpSocket *socket = server->nextPendingConnection();
            socket->setParent(this);
            const int id = nextConnection++;
            if (s == Service::Telnet)
                startTelnet(socket, id);
            else
                startHttp(socket, s, id);
        }
    }

    // --- records ---------------------------------------------------------------------------

    qint64 addRecord(const ReceivedRequest &r)
    {
        records.append(r);
        const qint64 seq = nextRecord++;
        emit q->requestReceived(r);
        return seq;
    }

    void setRecordStatus(qint64 seq, int status)
    {
        const qint64 i = seq - recordBase;
        if (i < 0 || i >= records.size())
            return;
        records[i].status = status;
        emit q->requestAnswered(records[i]);
    }

    // --- faults ----------------------------------------------------------------------------

    // Finds the fault for a request and uses it up by one; false when none applies.
    bool takeFault(Service s, const QString &path, const QMap<QString, QString> &query, Fault *out)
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

    // --- HTTP ------------------------------------------------------------------------------

    void startHttp(QTcpSocket *socket, Service s, int id)
    {
        auto conn = std::make_shared<HttpConn>();
        conn->socket = socket;
        conn->service = s;
        conn->id = id;
        connect(socket, &QTcpSocket::readyRead, this, [this, conn] { readHttp(conn); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void readHttp(const std::shared_ptr<HttpConn> &conn)
    {
        QTcpSocket *socket = conn->socket;
        if (!socket)
            return;
        if (conn->handled) {
            socket->readAll(); // a hanging or finished connection: drain and ignore
            return;
        }
        conn->buffer += socket->readAll();
        HttpRequest request;
        qsizetype consumed = 0;
        switch (parseRequestHead(conn->buffer, &request, &consumed)) {
        case ParseResult::NeedMore:
            if (conn->buffer.size() > MaxHeadBytes) {
                conn->handled = true;
                writeSimple(socket, "HTTP/1.1", 431, "text/plain", "request head too large\n", -1);
            }
            return;
        case ParseResult::Bad:
            conn->handled = true;
            writeSimple(socket, "HTTP/1.1", 400, "text/plain", "bad request\n", -1);
            return;
        case ParseResult::Complete:
            break;
        }
        conn->handled = true;
        conn->buffer.clear();
        handleRequest(conn, request);
    }

    QByteArray httpVersion(Service s) const
    {
        if (s == Service::Stream || scenario.firmware == Firmware::Enigma1)
            return "HTTP/1.0";
        return "HTTP/1.1";
    }

    void writeSimple(QTcpSocket *socket, const QByteArray &version, int status,
                     const QByteArray &contentType, const QByteArray &body, qint64 seq)
    {
        HttpResponse r;
        r.status = status;
        r.contentType = contentType;
        r.body = body;
        writeResponse(socket, version, r, seq);
    }

    void writeResponse(QTcpSocket *socket, const QByteArray &version, const HttpResponse &r,
                       qint64 seq)
    {
        if (!socket)
            return;
        socket->write(responseHead(version, r, r.body.size()));
        socket->write(r.body);
        socket->disconnectFromHost();
        if (seq >= 0)
            setRecordStatus(seq, r.status);
    }

    void reset(QTcpSocket *socket)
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

    void handleRequest(const std::shared_ptr<HttpConn> &conn, const HttpRequest &request)
    {
        ReceivedRequest r;
        r.service = conn->service;
        r.connection = conn->id;
        r.method = request.method;
        r.target = request.target;
        const qsizetype qm = request.target.indexOf('?');
        const QByteArray rawPath = qm < 0 ? request.target : request.target.left(qm);
        r.rawQuery = qm < 0 ? QByteArray() : request.target.mid(qm + 1);
        r.path = percentDecode(rawPath, false);
        r.query = decodeQuery(r.rawQuery);
        r.headers = request.headers;
        const QByteArray authorization = request.header("Authorization");
        if (authorization.startsWith("Basic ") || authorization.startsWith("basic ")) {
            const QString decoded =
                QString::fromUtf8(QByteArray::fromBase64(authorization.mid(6).trimmed()));
            const qsizetype colon = decoded.indexOf(QLatin1Char(':'));
            r.hasCredentials = true;
            r.user = colon < 0 ? decoded : decoded.left(colon);
            r.password = colon < 0 ? QString() : decoded.mid(colon + 1);
        }
        const bool authNeeded =
            conn->service == Service::Web ? scenario.auth.web : scenario.auth.stream;
        r.authorized = !authNeeded || (r.hasCredentials && r.user == scenario.auth.user &&
                                       r.password == scenario.auth.password);
        r.received = QDateTime::currentDateTimeUtc();
        r.elapsedMs = clock.elapsed();
        const qint64 seq = addRecord(r);

        Fault fault;
        const bool faulty = takeFault(conn->service, r.path, r.query, &fault);
        auto proceed = [this, conn, r, seq, faulty, fault] {
            if (!conn->socket) {
                // The client left during a delay: the receiver still carries the request out
                // (a zap still zaps), it just has nobody to answer.
                const bool takesEffect = !faulty || fault.kind == FaultKind::Delay ||
                                         fault.kind == FaultKind::Truncate ||
                                         fault.kind == FaultKind::Replace;
                if (takesEffect && r.authorized && conn->service == Service::Web)
                    (void)(scenario.firmware == Firmware::Enigma1 ? e1Web(r) : e2Web(r));
                return;
            }
            if (faulty) {
                switch (fault.kind) {
                case FaultKind::Refuse:
                    reset(conn->socket);
                    return;
                case FaultKind::Hang:
                    return;
                case FaultKind::Status:
                    writeSimple(conn->socket, httpVersion(conn->service), fault.status,
                                "text/html; charset=utf-8",
                                fault.body.isEmpty()
                                    ? "<html><head><title>" + QByteArray::number(fault.status) +
                                          ' ' + reasonPhrase(fault.status) +
                                          "</title></head><body><h1>" + reasonPhrase(fault.status) +
                                          "</h1></body></html>\n"
                                    : fault.body,
                                seq);
                    return;
                default:
                    break;
                }
            }
            answer(conn, r, seq, faulty ? &fault : nullptr);
        };
        if (faulty && fault.delayMs > 0)
            QTimer::singleShot(fault.delayMs, this, proceed);
        else
            proceed();
    }

    QByteArray realm() const
    {
        if (!scenario.auth.realm.isEmpty())
            return scenario.auth.realm.toUtf8();
        if (scenario.firmware == Firmware::Enigma1)
            return "dreambox";
        return scenario.webInterface == WebInterface::OpenWebif ? "OpenWebif" : "Dreambox";
    }

    void answer(const std::shared_ptr<HttpConn> &conn, const ReceivedRequest &r, qint64 seq,
                const Fault *fault)
    {
        QTcpSocket *socket = conn->socket;
        const QByteArray version = httpVersion(conn->service);
        if (!r.authorized) {
            HttpResponse resp;
            resp.status = 401;
            resp.contentType = "text/html";
            resp.headers.append({"WWW-Authenticate", "Basic realm=\"" + realm() + "\""});
            resp.body = "<html><head><title>401 Unauthorized</title></head><body><h1>401 "
                        "Unauthorized</h1><p>Authorization required.</p></body></html>\n";
            writeResponse(socket, version, resp, seq);
            return;
        }

        HttpResponse resp;
        if (conn->service == Service::Stream) {
            const bool ok = scenario.firmware == Firmware::Enigma1 ? e1StreamAllowed(r.path)
                                                                   : e2StreamAllowed(r.path);
            if (!ok) {
                resp.status = scenario.firmware == Firmware::Enigma1 ? 404 : 400;
                resp.contentType = "text/html";
                resp.body = "<html><body>" + QByteArray::number(resp.status) + ' ' +
                            reasonPhrase(resp.status) + "</body></html>\n";
            } else if (fault && fault->kind == FaultKind::Replace) {
                resp.contentType =
                    fault->contentType.isEmpty() ? QByteArray("video/mpeg") : fault->contentType;
                resp.body = fault->body;
            } else {
                startStream(socket, conn->id, seq,
                            fault && fault->kind == FaultKind::Truncate
                                ? qint64(fault->truncateAt < 0 ? ts.bytesPerSecond() / 2
                                                               : fault->truncateAt)
                                : -1);
                return;
            }
            writeResponse(socket, version, resp, seq);
            return;
        }

        resp = scenario.firmware == Firmware::Enigma1 ? e1Web(r) : e2Web(r);
        if (fault && fault->kind == FaultKind::Replace) {
            resp.body = fault->body;
            if (!fault->contentType.isEmpty())
                resp.contentType = fault->contentType;
        }
        if (fault && fault->kind == FaultKind::Truncate) {
            const qint64 keep = fault->truncateAt < 0
                                    ? resp.body.size() / 2
                                    : std::min<qint64>(fault->truncateAt, resp.body.size());
            socket->write(
                responseHead(version, resp, fault->announceFullLength ? resp.body.size() : -1));
            socket->write(resp.body.left(keep));
            socket->disconnectFromHost();
            setRecordStatus(seq, resp.status);
            return;
        }
        writeResponse(socket, version, resp, seq);
    }

    double now() const
    {
        if (scenario.fixedNow)
            return double(scenario.fixedNow);
        return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    }

    const Channel *currentInfo() const { return scenario.findChannel(current); }

    // --- Enigma2 web interface ---------------------------------------------------------------

    HttpResponse e2Web(const ReceivedRequest &r)
    {
        const WebInterface wi = scenario.webInterface;
        HttpResponse resp;
        resp.contentType = e2ContentType(wi);
        const QString &path = r.path;
        if (path == QLatin1String("/web/getservices")) {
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
            resp.body = e2ServiceList(wi, entries);
        } else if (path == QLatin1String("/web/subservices")) {
            QList<ServiceEntry> entries;
            if (const Channel *c = currentInfo())
                entries.append({c->reference, c->name});
            resp.body = e2SubServices(wi, entries);
        } else if (path == QLatin1String("/web/getcurrent")) {
            resp.body = e2CurrentService(wi, currentInfo(), now());
        } else if (path == QLatin1String("/web/zap")) {
            if (!r.query.contains(QStringLiteral("sRef"))) {
                resp.body =
                    e2SimpleResult(wi, false, QStringLiteral("Missing mandatory parameter 'sRef'"));
            } else if (standby && wi == WebInterface::DreamWebInterface) {
                resp.body = e2SimpleResult(wi, false,
                                           QStringLiteral("Cannot zap while device is in Standby"));
            } else {
                const QString sRef = r.query.value(QStringLiteral("sRef"));
                const Channel *c = scenario.findChannel(sRef);
                if (c && !c->marker && setCurrent(c->reference))
                    resp.body =
                        e2SimpleResult(wi, true,
                                       QStringLiteral("Active service is now '%1'")
                                           .arg(wi == WebInterface::OpenWebif ? sRef : c->name));
                else
                    resp.body = e2SimpleResult(
                        wi, false,
                        QStringLiteral("Service '%1' is not known to this receiver").arg(sRef));
            }
        } else if (path == QLatin1String("/web/powerstate")) {
            if (r.query.contains(QStringLiteral("newstate"))) {
                switch (r.query.value(QStringLiteral("newstate")).toInt()) {
                case 0:
                    setStandbyState(!standby);
                    break; // toggle standby
                case 1:
                    setStandbyState(true);
                    break; // deep standby
                case 2:
                    setStandbyState(false);
                    break; // reboot
                case 4:
                    setStandbyState(false);
                    break; // wake up
                case 5:
                    setStandbyState(true);
                    break; // standby
                default:
                    break; // 3 restart GUI
                }
            }
            resp.body = e2PowerState(wi, standby);
        } else if (path == QLatin1String("/web/remotecontrol")) {
            if (!r.query.contains(QStringLiteral("command"))) {
                resp.body = e2RemoteControl(
                    wi, false, QStringLiteral("Missing mandatory parameter 'command'"));
            } else {
                const QString command = r.query.value(QStringLiteral("command"));
                switch (command.toInt()) {
                case 116:
                    setStandbyState(!standby);
                    break; // KEY_POWER
                case 402:
                    zapRelative(1);
                    break; // KEY_CHANNELUP
                case 403:
                    zapRelative(-1);
                    break; // KEY_CHANNELDOWN
                default:
                    break;
                }
                resp.body = e2RemoteControl(
                    wi, true, QStringLiteral("RC command '%1' has been issued").arg(command));
            }
        } else {
            resp.status = 404;
            resp.contentType = "text/html";
            resp.body = e2NotFound(wi);
        }
        return resp;
    }

    bool e2StreamAllowed(const QString &path) const
    {
        const QString reference = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
        const Channel *c = scenario.findChannel(reference);
        return c && !c->marker;
    }

    // --- Enigma1 web interface ---------------------------------------------------------------

    HttpResponse e1Web(const ReceivedRequest &r)
    {
        HttpResponse resp;
        resp.contentType = "text/html; charset=utf-8";
        const QString &path = r.path;
        if (path == QLatin1String("/pda")) {
            pda = true;
            resp.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-cache")));
            resp.body = e1PdaContent(r.query);
        } else if (path == QLatin1String("/") || path.isEmpty()) {
            if (pda) {
                resp.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-cache")));
                resp.body = e1PdaContent(r.query);
            } else {
                const QString target = r.query.value(QStringLiteral("path"));
                if (!target.isEmpty() && !(parseReference(target).flags & 1))
                    setCurrent(target);
                resp.body = e1DesktopPage();
            }
        } else if (path == QLatin1String("/cgi-bin/streaminfo")) {
            resp.headers.append(
                qMakePair(QByteArray("Cache-Control"),
                          QByteArray("no-cache,no-store,must-revalidate,max-age=1")));
            resp.body = e1StreamInfo(currentInfo());
        } else if (path == QLatin1String("/cgi-bin/admin")) {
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
                result = standby ? QStringLiteral("Enigma is waking up...")
                                 : QStringLiteral("Enigma doesn't sleep.");
                setStandbyState(false);
            } else if (command == QLatin1String("standby")) {
                result = standby ? QStringLiteral("Enigma is already sleeping.")
                                 : QStringLiteral("Standby initiated...");
                setStandbyState(true);
            }
            resp.body = e1Admin(command, result);
        } else {
            resp.status = 404;
            resp.body = e1NotFound();
        }
        return resp;
    }

    static bool isRadio(const Channel &c)
    {
        const auto t = parseReference(c.reference).data[0];
        return t == 2 || t == 0xa;
    }

    QByteArray e1PdaContent(const QMap<QString, QString> &query)
    {
        const QString mode = query.value(QStringLiteral("mode"), QStringLiteral("zap"));
        QString path = query.value(QStringLiteral("path"));
        if (path.isEmpty())
            path = QStringLiteral("0:7:1:0:0:0:0:0:0:0:");
        QList<E1Row> rows;
        if (mode == QLatin1String("zap")) {
            const ReferenceFields f = parseReference(path);
            const QString n = normalizedReference(path);
            if (!(f.flags & 1)) { // playable: zap
                const Channel *c = scenario.findChannel(path);
                if (c && !c->marker)
                    setCurrent(c->reference);
                return e1PleaseWait();
            }
            if (n == QLatin1String("0:7:1:0:0:0:0:0:0:0:")) {
                rows.append({QStringLiteral("1:15:fffffffc:12:0:0:0:0:0:0:"),
                             QStringLiteral("Satellites (TV)"), E1Row::EmptyDirectory});
                rows.append({QStringLiteral("1:15:fffffffe:12:ffffffff:0:0:0:0:0:"),
                             QStringLiteral("All services (TV)"), E1Row::Directory});
                rows.append({QStringLiteral("1:15:ffffffff:12:ffffffff:0:0:0:0:0:"),
                             QStringLiteral("Providers (TV)"), E1Row::EmptyDirectory});
                rows.append({QStringLiteral("4097:7:0:6:0:0:0:0:0:0:"),
                             QStringLiteral("Bouquets (TV)"), E1Row::EmptyDirectory});
            } else if (n == QLatin1String("4097:7:0:6:0:0:0:0:0:0:")) {
                for (const Bouquet &b : std::as_const(scenario.bouquets)) {
                    bool hasServices = false;
                    for (const Channel &c : b.channels)
                        hasServices = hasServices || !c.marker;
                    rows.append({b.reference, b.name,
                                 hasServices ? E1Row::Directory : E1Row::EmptyDirectory});
                }
            } else if (n == QLatin1String("1:15:fffffffe:12:ffffffff:0:0:0:0:0:")) {
                for (const Channel *c : scenario.playableChannels())
                    if (!isRadio(*c))
                        rows.append({c->reference, c->name, E1Row::Service});
            } else if (const Bouquet *b = scenario.findBouquet(path)) {
                rows.reserve(b->channels.size());
                for (const Channel &c : b->channels)
                    rows.append({c.reference, c.name, E1Row::Service});
            }
        }
        return e1PdaPage(currentInfo(), rows);
    }

    bool e1StreamAllowed(const QString &path) const
    {
        const Channel *c = currentInfo();
        if (!c)
            return false;
        const QStringList parts =
            path.mid(path.startsWith(QLatin1Char('/')) ? 1 : 0).split(QLatin1Char(','));
        if (parts.size() != 4 && parts.size() != 5)
            return false;
        auto same = [](const QString &sent, int pid) {
            return sent.compare(e1PidText(pid).left(4), Qt::CaseInsensitive) == 0;
        };
        return parts[0] == QLatin1String("0") && same(parts[1], c->pids.pmt) &&
               same(parts[2], c->pids.video) &&
               (same(parts[3], c->pids.audio) || parts[3] == QLatin1String("0000")) &&
               (parts.size() == 4 || same(parts[4], c->pids.pcr));
    }

    // --- state -----------------------------------------------------------------------------

    bool setCurrent(const QString &reference)
    {
        const Channel *c = scenario.findChannel(reference);
        if (!c || c->marker)
            return false;
        if (c->reference != current) {
            current = c->reference;
            emit q->currentChannelChanged(current);
        }
        return true;
    }

    void setStandbyState(bool on)
    {
        if (standby == on)
            return;
        standby = on;
        emit q->standbyChanged(on);
    }

    bool zapRelative(int step)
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
        index = ((index + step) % size + size) % size;
        return setCurrent(ring[index]->reference);
    }

    // --- stream ----------------------------------------------------------------------------

    bool loadSample()
    {
        if (tsLoaded)
            return true;
        const QString file = scenario.streamFile.isEmpty()
                                 ? QStringLiteral(":/receiver-sim/sample.ts")
                                 : scenario.streamFile;
        QString why;
        if (!ts.load(file, &why)) {
            error = why;
            return false;
        }
        tsLoaded = true;
        return true;
    }

    qint64 nowUs() const { return clock.nsecsElapsed() / 1000; }

    void startStream(QTcpSocket *socket, int id, qint64 seq, qint64 limit)
    {
        HttpResponse head;
        head.contentType = "video/mpeg";
        head.headers.append({"Server", scenario.firmware == Firmware::Enigma1
                                           ? QByteArray("streamts (enigma)")
                                           : QByteArray("streamserver")});
        socket->write(responseHead("HTTP/1.0", head, -1));
        setRecordStatus(seq, 200);
        StreamConn s;
        s.socket = socket;
        s.id = id;
        s.enigma1 = scenario.firmware == Firmware::Enigma1;
        s.startUs = nowUs();
        s.limit = limit;
        streams.append(s);
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        if (!streamTimer.isActive())
            streamTimer.start(StreamTickMs);
        pumpStreams();
    }

    void pumpStreams()
    {
        const qint64 t = nowUs();
        for (int i = 0; i < streams.size();) {
            StreamConn &s = streams[i];
            QTcpSocket *socket = s.socket;
            if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
                streams.removeAt(i);
                continue;
            }
            QByteArray chunk;
            while (socket->bytesToWrite() + chunk.size() < MaxStreamBacklog &&
                   ts.sendTimeUs(s.pass, s.index) <= t - s.startUs) {
                chunk += ts.packet(s.pass, s.index);
                if (++s.index == ts.packetCount()) {
                    s.index = 0;
                    ++s.pass;
                }
                if (s.limit >= 0 && chunk.size() >= s.limit)
                    break;
            }
            bool finished = false;
            if (s.limit >= 0 && chunk.size() >= s.limit) {
                chunk.truncate(s.limit);
                finished = true;
            } else if (s.limit >= 0) {
                s.limit -= chunk.size();
            }
            if (!chunk.isEmpty())
                socket->write(chunk);
            if (finished) {
                socket->disconnectFromHost();
                streams.removeAt(i);
                continue;
            }
            ++i;
        }
        if (streams.isEmpty())
            streamTimer.stop();
    }

    // Ends the Enigma1 stream connections as "killall streamts" does; the number ended.
    int killStreams()
    {
        int killed = 0;
        for (const StreamConn &s : std::as_const(streams))
            if (s.enigma1 && s.socket) {
                s.socket->abort();
                s.socket->deleteLater();
                ++killed;
            }
        pumpStreams();
        return killed;
    }

    // --- telnet ----------------------------------------------------------------------------

    void send(TelnetConn &t, const QByteArray &bytes)
    {
        if (t.socket && !t.silent)
            t.socket->write(bytes);
    }

    QByteArray loginPrompt() const { return scenario.hostName.toUtf8() + " login: "; }
    QByteArray shellPrompt() const { return "root@" + scenario.hostName.toUtf8() + ":~# "; }

    void startTelnet(QTcpSocket *socket, int id)
    {
        auto t = std::make_shared<TelnetConn>();
        t->socket = socket;
        t->id = id;
        Fault fault;
        const bool faulty = takeFault(Service::Telnet, QString(), {}, &fault);
        if (faulty && fault.kind == FaultKind::Refuse) {
            reset(socket);
            return;
        }
        t->silent = faulty && fault.kind == FaultKind::Hang;
        connect(socket, &QTcpSocket::readyRead, this, [this, t] { readTelnet(t); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        emit q->telnetConnected(id);
        auto greet = [this, t] {
            if (!t->socket)
                return;
            QByteArray hello;
            if (scenario.telnet.negotiate) // IAC DO ECHO, DO NAWS, WILL ECHO, WILL SGA
                hello += QByteArray("\xff\xfd\x01\xff\xfd\x1f\xff\xfb\x01\xff\xfb\x03", 12);
            hello += "\r\n";
            if (!scenario.telnet.banner.isEmpty())
                hello += scenario.telnet.banner.toUtf8().replace("\n", "\r\n") + "\r\n";
            hello += loginPrompt();
            send(*t, hello);
        };
        if (faulty && fault.delayMs > 0)
            QTimer::singleShot(fault.delayMs, socket, greet);
        else
            greet();
    }

    // Removes telnet commands (IAC ...) from the front part of `in` that is complete; what is
    // left of an unfinished command stays in `in`.
    static QByteArray stripTelnetCommands(QByteArray &in)
    {
        QByteArray out;
        qsizetype i = 0;
        while (i < in.size()) {
            const char c = in[i];
            if (c != IAC) {
                out += c;
                ++i;
                continue;
            }
            if (i + 1 >= in.size())
                break;
            const auto cmd = quint8(in[i + 1]);
            if (cmd == 255) { // escaped 255
                out += IAC;
                i += 2;
            } else if (cmd >= 251 && cmd <= 254) { // WILL WONT DO DONT + option
                if (i + 2 >= in.size())
                    break;
                i += 3;
            } else if (cmd == 250) { // SB ... IAC SE
                const qsizetype se = in.indexOf(QByteArray("\xff\xf0", 2), i + 2);
                if (se < 0)
                    break;
                i = se + 2;
            } else {
                i += 2;
            }
        }
        in.remove(0, i);
        return out;
    }

    void readTelnet(const std::shared_ptr<TelnetConn> &t)
    {
        if (!t->socket)
            return;
        QByteArray incoming = t->buffer + t->socket->readAll();
        t->buffer.clear();
        QByteArray data = stripTelnetCommands(incoming);
        QByteArray rest = incoming; // unfinished telnet command
        qsizetype start = 0;
        if (t->pendingCr && !data.isEmpty() && (data[0] == '\n' || data[0] == '\0')) {
            // The CR of the last line was followed by LF or NUL in this read.
            for (qsizetype i = lines.size() - 1; i >= 0; --i)
                if (lines[i].connection == t->id) {
                    lines[i].terminator += data[0];
                    break;
                }
            start = 1;
        }
        t->pendingCr = false;
        qsizetype i = start;
        while (i < data.size()) {
            const char c = data[i];
            if (c != '\n' && c != '\r') {
                ++i;
                continue;
            }
            QByteArray terminator(1, c);
            qsizetype next = i + 1;
            if (c == '\r') {
                if (next < data.size() && (data[next] == '\n' || data[next] == '\0')) {
                    terminator += data[next];
                    ++next;
                } else if (next >= data.size()) {
                    t->pendingCr = true;
                }
            }
            lineReceived(t, data.mid(start, i - start), terminator);
            if (!t->socket)
                return;
            start = next;
            i = next;
        }
        t->buffer = data.mid(start) + rest;
    }

    void lineReceived(const std::shared_ptr<TelnetConn> &t, const QByteArray &raw,
                      const QByteArray &terminator)
    {
        TelnetLine line;
        line.connection = t->id;
        line.phase = t->phase;
        line.raw = raw;
        line.text = QString::fromUtf8(raw);
        line.terminator = terminator;
        line.received = QDateTime::currentDateTimeUtc();
        line.elapsedMs = clock.elapsed();
        lines.append(line);
        emit q->telnetLineReceived(line);
        if (t->silent)
            return;
        const bool echo = scenario.telnet.echo;
        switch (t->phase) {
        case TelnetLine::Login:
            send(*t, (echo ? raw : QByteArray()) + "\r\nPassword: ");
            t->user = line.text;
            t->phase = TelnetLine::Password;
            break;
        case TelnetLine::Password:
            send(*t, "\r\n");
            if (t->user == scenario.telnet.user && line.text == scenario.telnet.password) {
                t->phase = TelnetLine::Shell;
                send(*t, "\r\n\r\nBusyBox built-in shell (ash)\r\nEnter 'help' for a list of "
                         "built-in commands.\r\n\r\n" +
                             shellPrompt());
            } else {
                t->phase = TelnetLine::Login;
                send(*t, "Login incorrect\r\n" + loginPrompt());
            }
            break;
        case TelnetLine::Shell:
            send(*t, (echo ? raw : QByteArray()) + "\r\n");
            runCommand(t, line.text.trimmed());
            break;
        }
    }

    void runCommand(const std::shared_ptr<TelnetConn> &t, const QString &command)
    {
        const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            send(*t, shellPrompt());
            return;
        }
        const QString program = words.first();
        if (program == QLatin1String("exit") || program == QLatin1String("logout")) {
            t->socket->disconnectFromHost();
            return;
        }
        QByteArray output;
        if (program == QLatin1String("killall")) {
            QStringList names;
            for (int i = 1; i < words.size(); ++i)
                if (!words[i].startsWith(QLatin1Char('-')))
                    names.append(words[i]);
            if (names.isEmpty())
                output = "BusyBox v1.1.3 multi-call binary\r\n\r\nUsage: killall [-l] [-q] "
                         "[-signal] process-name [process-name ...]\r\n\r\n";
            for (const QString &name : names) {
                const bool killed = name == QLatin1String("streamts") &&
                                    scenario.firmware == Firmware::Enigma1 && killStreams() > 0;
                if (!killed)
                    output += "killall: " + name.toUtf8() + ": no process killed\r\n";
            }
        } else if (program == QLatin1String("echo")) {
            output = command.mid(5).toUtf8() + "\r\n";
        } else {
            output = "-sh: " + program.toUtf8() + ": not found\r\n";
        }
        send(*t, output + shellPrompt());
    }

    // --- shutting down ----------------------------------------------------------------------

    void stopAll()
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
};

ReceiverSim::ReceiverSim(Scenario scenario, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(this))
{
    qRegisterMetaType<receiversim::ReceivedRequest>();
    qRegisterMetaType<receiversim::TelnetLine>();
    if (scenario.isValid())
        completeScenario(scenario);
    d->scenario = std::move(scenario);
    d->current = d->scenario.currentChannel;
    d->standby = d->scenario.standby;
    d->pda = d->scenario.pdaMode;
    d->faults = d->scenario.faults;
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
    stop();
    d->error.clear();
    if (!d->scenario.isValid()) {
        d->error = d->scenario.loadError;
        return false;
    }
    if (!d->loadSample())
        return false;
    d->address = address;
    const int requested[3] = {ports.web, ports.stream, ports.telnet};
    for (Service s : {Service::Web, Service::Stream, Service::Telnet}) {
        const int i = serviceIndex(s);
        d->ports[i] = requested[i] < 0 ? d->defaultPort(s) : requested[i];
    }
    d->running = true;
    for (Service s : {Service::Web, Service::Stream, Service::Telnet}) {
        const bool refuse = d->serviceRefused(s);
        if (refuse && d->ports[serviceIndex(s)] != 0)
            continue;
        if (!d->listen(s)) {
            const QString why = d->error;
            d->stopAll();
            d->error = why;
            return false;
        }
        if (refuse) // a free port that refuses connections
            d->servers[serviceIndex(s)]->close();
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
    return d->ports[serviceIndex(Service::Web)];
}
int ReceiverSim::streamPort() const
{
    return d->ports[serviceIndex(Service::Stream)];
}
int ReceiverSim::telnetPort() const
{
    return d->ports[serviceIndex(Service::Telnet)];
}

static QUrl makeUrl(const QHostAddress &address, int port, const QString &pathAndQuery,
                    const Scenario::Auth *auth)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.toString());
    if (port != 80)
        url.setPort(port);
    if (auth) {
        url.setUserName(auth->user);
        url.setPassword(auth->password);
    }
    const qsizetype q = pathAndQuery.indexOf(QLatin1Char('?'));
    const QString path = q < 0 ? pathAndQuery : pathAndQuery.left(q);
    url.setPath(path.isEmpty() ? QStringLiteral("/") : path, QUrl::TolerantMode);
    if (q >= 0)
        url.setQuery(pathAndQuery.mid(q + 1), QUrl::TolerantMode);
    return url;
}

QUrl ReceiverSim::webUrl(const QString &pathAndQuery, bool withCredentials) const
{
    return makeUrl(d->address, webPort(), pathAndQuery,
                   withCredentials ? &d->scenario.auth : nullptr);
}

QUrl ReceiverSim::streamUrl(const QString &pathAndQuery, bool withCredentials) const
{
    return makeUrl(d->address, streamPort(), pathAndQuery,
                   withCredentials ? &d->scenario.auth : nullptr);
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
    d->recordBase += d->records.size();
    d->records.clear();
    d->lines.clear();
}

int ReceiverSim::activeStreamCount() const
{
    int n = 0;
    for (const auto &s : d->streams)
        if (s.socket && s.socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

qint64 ReceiverSim::streamBytesPerSecond() const
{
    if (!d->loadSample())
        return 0;
    return d->ts.bytesPerSecond();
}

} // namespace receiversim
