// HTTP on the web and stream ports: reading a request, recording it, authentication, the
// faults that apply to it, and handing it to the web pages or the stream.
#include "Internal.h"
#include "SimPrivate.h"

#include <QDateTime>

namespace receiversim {

using namespace detail;

namespace {

// A buffer that grows past 64 KiB without a complete head is answered with 431.
constexpr int MaxHeadBytes = 64 * 1024;

} // namespace

void ReceiverSim::Private::startHttp(QTcpSocket *socket, Service s, bool secure, int id)
{
    // The HttpConn is shared by the readyRead lambda and by any delayed reply, and lives while
    // either one holds it. The socket deletes itself once disconnected.
    auto conn = std::make_shared<HttpConn>();
    conn->socket = socket;
    conn->service = s;
    conn->secure = secure;
    conn->id = id;
    connect(socket, &QTcpSocket::readyRead, this, [this, conn] { readHttp(conn); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void ReceiverSim::Private::readHttp(const std::shared_ptr<HttpConn> &conn)
{
    QTcpSocket *socket = conn->socket;
    if (!socket)
        return;
    // handled is set once a request or an error has been answered. Later bytes, including a second
    // pipelined request, are then read and dropped rather than parsed.
    if (conn->handled) {
        socket->readAll(); // a hanging or finished connection: drain and ignore
        return;
    }
    // Bytes accumulate across readyRead signals until parseRequestHead finds the blank line; a
    // partial head simply waits for more.
    conn->buffer += socket->readAll();
    HttpRequest request;
    qsizetype consumed = 0;
    switch (parseRequestHead(conn->buffer, &request, &consumed)) {
    case ParseResult::NeedMore:
        // The size is checked only while the head is incomplete, so a complete head of any size
        // still goes through. Error replies pass -1 as the sequence because nothing has been
        // recorded yet.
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
    // handled is set before dispatch, so data arriving during a delayed fault is drained instead
    // of parsed again. Any body bytes after the head are discarded with the buffer.
    conn->handled = true;
    conn->buffer.clear();
    handleRequest(conn, request);
}

QByteArray ReceiverSim::Private::httpVersion(Service s) const
{
    // Only the web port, with firmware other than Enigma1, answers HTTP/1.1. Stream and relay
    // ports answer HTTP/1.0 whatever version the request used.
    if (s != Service::Web || scenario.firmware == Firmware::Enigma1)
        return "HTTP/1.0";
    return "HTTP/1.1";
}

void ReceiverSim::Private::writeSimple(QTcpSocket *socket, const QByteArray &version, int status,
                                       const QByteArray &contentType, const QByteArray &body,
                                       qint64 seq)
{
    HttpResponse r;
    r.status = status;
    r.contentType = contentType;
    r.body = body;
    writeResponse(socket, version, r, seq);
}

void ReceiverSim::Private::writeResponse(QTcpSocket *socket, const QByteArray &version,
                                         const HttpResponse &r, qint64 seq)
{
    if (!socket)
        return;
    // Content-Length always equals the body size here, and disconnectFromHost closes only after
    // the queued bytes are written. A negative seq skips updating the record.
    socket->write(responseHead(version, r, r.body.size()));
    socket->write(r.body);
    socket->disconnectFromHost();
    if (seq >= 0)
        setRecordStatus(seq, r.status);
}

void ReceiverSim::Private::handleRequest(const std::shared_ptr<HttpConn> &conn,
                                         const HttpRequest &request)
{
    // The request is recorded before faults or authentication act on it, so refused, hung and
    // unauthorized requests all appear in the record.
    ReceivedRequest r;
    r.service = conn->service;
    r.connection = conn->id;
    r.method = request.method;
    r.target = request.target;
    // Only the path is percent-decoded, with '+' kept as is. The query is split and decoded
    // separately with '+' read as a blank, and the raw query is kept too. Example:
    // "/web/zap?sRef=1%3A0" gives the path "/web/zap" and sRef = "1:0".
    const qsizetype qm = request.target.indexOf('?');
    const QByteArray rawPath = qm < 0 ? request.target : request.target.left(qm);
    r.rawQuery = qm < 0 ? QByteArray() : request.target.mid(qm + 1);
    r.path = percentDecode(rawPath, false);
    r.query = decodeQuery(r.rawQuery);
    r.headers = request.headers;
    const QByteArray authorization = request.header("Authorization");
    // Only the Basic scheme is read, spelled with a capital or lower-case b; the 6 skipped bytes
    // are "Basic ". Decoded text with no colon is all user name, with an empty password.
    if (authorization.startsWith("Basic ") || authorization.startsWith("basic ")) {
        const QString decoded =
            QString::fromUtf8(QByteArray::fromBase64(authorization.mid(6).trimmed()));
        const qsizetype colon = decoded.indexOf(QLatin1Char(':'));
        r.hasCredentials = true;
        r.user = colon < 0 ? decoded : decoded.left(colon);
        r.password = colon < 0 ? QString() : decoded.mid(colon + 1);
    }
    r.secure = conn->secure;
    r.authorized = loginAccepted(r);
    r.received = QDateTime::currentDateTimeUtc();
    r.elapsedMs = clock.elapsed();
    const qint64 seq = addRecord(r);

    Fault fault;
    // takeFault is asked once per request. The fault is copied into the lambda along with r and
    // seq, so the reply can run later from a timer.
    const bool faulty = takeFault(conn->service, r.path, r.query, &fault);
    auto proceed = [this, conn, r, seq, faulty, fault] {
        if (!conn->socket) {
            // The client left during a delay: the receiver still carries the request out
            // (a zap still zaps), it just has nobody to answer.
            if (takesEffect(faulty ? &fault : nullptr) && r.authorized &&
                conn->service == Service::Web)
                webPage(r);
            return;
        }
        // Refuse resets the connection, Hang leaves it open with no answer, and Status replies
        // with the fault's status and either its body or a generated page. Every other kind
        // reaches answer() with the fault attached.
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
                                ? "<html><head><title>" + QByteArray::number(fault.status) + ' ' +
                                      reasonPhrase(fault.status) + "</title></head><body><h1>" +
                                      reasonPhrase(fault.status) + "</h1></body></html>\n"
                                : fault.body,
                            seq);
                return;
            default:
                break;
            }
        }
        answer(conn, r, seq, faulty ? &fault : nullptr);
    };
    // A delay postpones the whole reply, including the fault's own action. Without a delay the
    // reply is written within this call.
    if (faulty && fault.delayMs > 0)
        QTimer::singleShot(fault.delayMs, this, proceed);
    else
        proceed();
}

// The web port asks for the web interface's login; the stream port for its own, which the
// receiver checks against its system accounts, so the web session the playlist may name
// ("-sid:...") is refused there as by the receiver's stream server.
bool ReceiverSim::Private::loginAccepted(const ReceivedRequest &r) const
{
    const Scenario::Auth &a = scenario.auth;
    if (r.service == Service::Web) {
        // The web port asks for a login when web authentication is on, or, on secure connections,
        // when the https login setting is on. When no login is asked for, every request passes.
        const bool asks = a.web || (r.secure && scenario.https.login);
        return !asks || (r.hasCredentials && r.user == a.user && r.password == a.password);
    }
    // Relay without relay authentication is open. Otherwise both Stream and Relay check the stream
    // login pair, which may differ from the web one.
    if (r.service == Service::Relay && !a.relay)
        return true;
    return !a.stream || (r.hasCredentials && r.user == a.streamLoginUser() &&
                         r.password == a.streamLoginPassword());
}

QByteArray ReceiverSim::Private::realm() const
{
    // An explicit realm wins. Otherwise the default depends first on the firmware, then on the web
    // interface.
    if (!scenario.auth.realm.isEmpty())
        return scenario.auth.realm.toUtf8();
    if (scenario.firmware == Firmware::Enigma1)
        return "dreambox";
    return scenario.webInterface == WebInterface::OpenWebif ? "OpenWebif" : "Dreambox";
}

void ReceiverSim::Private::answer(const std::shared_ptr<HttpConn> &conn, const ReceivedRequest &r,
                                  qint64 seq, const Fault *fault)
{
    QTcpSocket *socket = conn->socket;
    const QByteArray version = httpVersion(conn->service);
    // Authorization is checked before service or fault, so an unauthorized request gets 401 even
    // when a Replace or Truncate fault was taken.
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

    if (conn->service == Service::Stream || conn->service == Service::Relay) {
        answerStream(socket, conn->id, r, seq, fault);
        return;
    }

    // /file on Enigma2 goes to answerFile. With a Replace fault it falls through to webPage
    // instead and has its body replaced.
    if (r.path == QLatin1String("/file") && scenario.firmware == Firmware::Enigma2 &&
        !(fault && fault->kind == FaultKind::Replace)) {
        answerFile(socket, r, seq, fault);
        return;
    }

    HttpResponse resp = webPage(r);
    if (fault && fault->kind == FaultKind::Replace) {
        resp.body = fault->body;
        if (!fault->contentType.isEmpty())
            resp.contentType = fault->contentType;
    }
    if (fault && fault->kind == FaultKind::Truncate) {
        // Example: a 1000-byte body with truncateAt -1 keeps 500 bytes, and with truncateAt 2000
        // all 1000 are sent. With announceFullLength the head still says 1000; otherwise it has no
        // Content-Length.
        const qint64 keep = fault->truncateAt < 0
                                ? resp.body.size() / 2
                                : std::min<qint64>(fault->truncateAt, resp.body.size());
        socket->write(
            responseHead(version, resp, fault->announceFullLength ? resp.body.size() : -1));
        socket->write(resp.body.left(keep));
        socket->disconnectFromHost();
        // The record gets the page's status even though the body was cut.
        setRecordStatus(seq, resp.status);
        return;
    }
    writeResponse(socket, version, resp, seq);
}

} // namespace receiversim
