// The stream port: which requests it serves and the sample played out at its own bit rate to
// every stream connection.
#include "Internal.h"
#include "Pages.h"
#include "SimPrivate.h"

namespace receiversim {

using namespace detail;

namespace {

constexpr qint64 MaxStreamBacklog = 512 * 1024; // bytes waiting in a socket before we pause
// Interval of the timer that drives pumpStreams while any stream connection is open. Pacing comes
// from the packets' send times, so a tick only decides how many due packets go out together.
constexpr int StreamTickMs = 10;

} // namespace

// Gives one of three answers: a plain error page for a path this firmware and service do not
// accept, the fault's replacement body, or a live stream. The live case returns early because
// startStream writes its own head.
void ReceiverSim::Private::answerStream(QTcpSocket *socket, int id, const ReceivedRequest &r,
                                        qint64 seq, const Fault *fault)
{
    HttpResponse resp;
    const bool relay = r.service == Service::Relay;
    const QString reference = r.path.mid(r.path.startsWith(QLatin1Char('/')) ? 1 : 0);
    // Enigma1 paths are checked against the PIDs of the current channel and Enigma2 paths against
    // the channel list. The relay also needs the reference on its whitelist.
    const bool ok = scenario.firmware == Firmware::Enigma1 ? e1StreamAllowed(r.path)
                    : relay ? e2StreamAllowed(r.path) && relayServes(reference)
                            : e2StreamAllowed(r.path);
    if (!ok) {
        // The relay's answer for a channel it does not serve is our own plain one.
        resp.status = scenario.firmware == Firmware::Enigma1 || relay ? 404 : 400;
        resp.contentType = "text/html";
        resp.body = "<html><body>" + QByteArray::number(resp.status) + ' ' +
                    reasonPhrase(resp.status) + "</body></html>\n";
    } else if (fault && fault->kind == FaultKind::Replace) {
        resp.contentType =
            fault->contentType.isEmpty() ? QByteArray("video/mpeg") : fault->contentType;
        resp.body = fault->body;
    } else {
        // An Enigma2 channel's stream carries its service id as the program number.
        bool hex = false;
        // The fourth colon-separated field is read as hex: for 1:0:1:6DCA:44D:1:C00000:0:0:0: it
        // is 6DCA, that is 28106. A field that does not parse leaves hex false, -1 is passed and
        // the tables keep their own numbers.
        const int serviceId = reference.section(QLatin1Char(':'), 3, 3).toInt(&hex, 16);
        // A Truncate fault without its own byte count cuts the stream after half a second of the
        // sample at its bit rate; -1 means no limit.
        startStream(
            socket, id, seq,
            fault && fault->kind == FaultKind::Truncate
                ? qint64(fault->truncateAt < 0 ? ts.bytesPerSecond() / 2 : fault->truncateAt)
                : -1,
            scenario.firmware == Firmware::Enigma2 && hex && serviceId > 0 ? serviceId : -1);
        return;
    }
    writeResponse(socket, httpVersion(r.service), resp, seq);
}

// Loads the sample once. After success, later calls return at once; after failure, `error` holds
// the reason and the next call tries again.
bool ReceiverSim::Private::loadSample()
{
    if (tsLoaded)
        return true;
    const QString file = scenario.streamFile.isEmpty() ? QStringLiteral(":/receiver-sim/sample.ts")
                                                       : scenario.streamFile;
    QString why;
    if (!ts.load(file, &why)) {
        error = why;
        return false;
    }
    tsLoaded = true;
    return true;
}

// Writes an HTTP/1.0 head, records the request as answered with 200 and registers the connection;
// startUs is time zero of this connection's own run through the sample.
void ReceiverSim::Private::startStream(QTcpSocket *socket, int id, qint64 seq, qint64 limit,
                                       int programNumber)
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
    s.programNumber = programNumber;
    streams.append(s);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    // All stream connections share one timer, and only the first one starts it.
    if (!streamTimer.isActive())
        streamTimer.start(StreamTickMs);
    pumpStreams();
}

void ReceiverSim::Private::pumpStreams()
{
    const qint64 t = nowUs();
    for (int i = 0; i < streams.size();) {
        StreamConn &s = streams[i];
        QTcpSocket *socket = s.socket;
        // A socket that is gone or no longer connected is dropped. `i` stays put because removeAt
        // moves the next connection into its place.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            streams.removeAt(i);
            continue;
        }
        QByteArray chunk;
        // The backlog counts bytes Qt still holds plus this chunk, so a slow reader pauses the
        // stream. Its clock keeps running, so once the socket drains the overdue packets go out in
        // one burst, up to the cap.
        while (socket->bytesToWrite() + chunk.size() < MaxStreamBacklog &&
               ts.sendTimeUs(s.pass, s.index) <= t - s.startUs) {
            chunk += ts.packet(s.pass, s.index, s.programNumber);
            if (++s.index == ts.packetCount()) {
                s.index = 0;
                ++s.pass;
            }
            if (s.limit >= 0 && chunk.size() >= s.limit)
                break;
        }
        bool finished = false;
        // The limit counts down across ticks. With 1000 bytes, a tick sending 752 leaves 248; the
        // first later chunk to reach 248 or more is cut to 248 and the connection is closed.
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
int ReceiverSim::Private::killStreams()
{
    int killed = 0;
    for (const StreamConn &s : std::as_const(streams))
        if (s.enigma1 && s.socket) {
            // abort closes at once and drops queued data; the pumpStreams call below then removes
            // these entries as no longer connected.
            s.socket->abort();
            s.socket->deleteLater();
            ++killed;
        }
    pumpStreams();
    return killed;
}

bool ReceiverSim::Private::e2StreamAllowed(const QString &path) const
{
    const QString reference = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    const Channel *c = scenario.findChannel(reference);
    return c && !c->marker && !c->isAlternativeGroup(); // a group is not a stream
}

bool ReceiverSim::Private::relayServes(const QString &reference) const
{
    // Both sides are normalized and whitelist entries are trimmed; an empty whitelist serves
    // nothing.
    const QString wanted = normalizedReference(reference);
    for (const QString &entry : scenario.relayWhitelist)
        if (normalizedReference(entry.trimmed()) == wanted)
            return true;
    return false;
}

bool ReceiverSim::Private::e1StreamAllowed(const QString &path) const
{
    const Channel *c = currentInfo();
    if (!c)
        return false;
    // An Enigma1 path has four or five comma-separated fields: 0, then the PMT, video, audio and
    // optional PCR PIDs, each matching the current channel's PID text in its first four
    // characters, ignoring case. Audio 0000 passes for any channel.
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

} // namespace receiversim
