// The web interface's file address (/file?file=PATH, Enigma2): a recording's bytes, whole or
// from a range, written as the client takes them so that a recording of gigabytes is never
// held in memory.
#include "Http.h"
#include "Pages.h"
#include "SimPrivate.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace receiversim {

using namespace detail;

namespace {

// Bytes handed to the socket at a time, and how many may wait there unsent.
constexpr qint64 Chunk = 256 * 1024;
// pump stops writing once this many bytes wait unsent and resumes on the next bytesWritten, so
// memory use stays bounded whatever the recording's size.
constexpr qint64 MaxQueued = 2 * 1024 * 1024;

// "bytes=FROM-" or "bytes=FROM-TO" (one range; what download clients send). False for any
// other form, which is answered with the whole file as servers do.
bool parseRange(const QByteArray &header, qint64 *from, qint64 *to)
{
    if (!header.startsWith("bytes="))
        return false;
    const QByteArray byteRange = header.mid(6).trimmed();
    const qsizetype dash = byteRange.indexOf('-');
    // dash <= 0 rejects both a missing dash and the suffix form "bytes=-500"; a comma means
    // several ranges. Both fall back to the whole file.
    if (dash <= 0 || byteRange.contains(','))
        return false;
    bool ok = false;
    *from = byteRange.left(dash).toLongLong(&ok);
    if (!ok || *from < 0)
        return false;
    const QByteArray end = byteRange.mid(dash + 1);
    *to = -1;
    if (!end.isEmpty()) {
        *to = end.toLongLong(&ok);
        if (!ok || *to < *from)
            return false;
    }
    return true;
}

} // namespace

bool ReceiverSim::Private::loadRecordingPattern() const
{
    // The pattern is cached after the first successful load. A failed open leaves it empty, so the
    // next call tries again, and an empty file counts as no pattern.
    if (!recordingPattern.isEmpty())
        return true;
    QFile file(scenario.streamFile.isEmpty() ? QStringLiteral(":/receiver-sim/sample.ts")
                                             : scenario.streamFile);
    if (file.open(QIODevice::ReadOnly))
        recordingPattern = file.readAll();
    return !recordingPattern.isEmpty();
}

qint64 ReceiverSim::Private::recordingSize(const Recording &r) const
{
    // A declared size larger than the pattern is served by repeating the pattern (see
    // recordingBytes).
    if (r.size > 0)
        return r.size;
    return loadRecordingPattern() ? recordingPattern.size() : 0;
}

QByteArray ReceiverSim::Private::recordingBytes(qint64 offset, qint64 length) const
{
    if (!loadRecordingPattern() || length <= 0)
        return {};
    QByteArray out(length, Qt::Uninitialized);
    const qint64 period = recordingPattern.size();
    qint64 done = 0;
    while (done < length) {
        // The pattern repeats end to end. With a period of 1000, offset 1900 and length 300, the
        // first copy takes 100 bytes from 900 and the second takes 200 from 0. period is never
        // zero here because loadRecordingPattern returned true.
        const qint64 at = (offset + done) % period;
        const qint64 n = std::min(period - at, length - done);
        std::memcpy(out.data() + done, recordingPattern.constData() + at, size_t(n));
        done += n;
    }
    return out;
}

void ReceiverSim::Private::answerFile(QTcpSocket *socket, const ReceivedRequest &r, qint64 seq,
                                      const Fault *fault)
{
    const QByteArray version = httpVersion(Service::Web);
    const Recording *recording = findRecording(r.query.value(QStringLiteral("file")));
    if (!recording) {
        writeSimple(socket, version, 404, "text/html", e2NotFound(scenario.webInterface), seq);
        return;
    }
    const qint64 size = recordingSize(*recording);
    HttpResponse head;
    head.contentType = "video/mp2t";
    head.headers.append({QByteArray("Accept-Ranges"), QByteArray("bytes")});
    qint64 from = 0;
    qint64 to = size - 1;
    QByteArray rangeHeader;
    // No break, so the last Range header wins.
    for (const auto &[name, value] : r.headers)
        if (name.compare("Range", Qt::CaseInsensitive) == 0)
            rangeHeader = value;
    qint64 askedFrom = 0, askedTo = -1;
    if (parseRange(rangeHeader, &askedFrom, &askedTo)) {
        // A zero-size recording makes any parsed range unsatisfiable. Without a range it gets an
        // empty 200, since to is -1 and length is 0.
        if (askedFrom >= size) {
            HttpResponse refused;
            refused.status = 416;
            refused.contentType = "text/html";
            refused.headers.append(
                {QByteArray("Content-Range"), "bytes */" + QByteArray::number(size)});
            writeResponse(socket, version, refused, seq);
            return;
        }
        from = askedFrom;
        // The end is clamped to the file: with size 1000, "bytes=900-2000" answers 900-999/1000
        // with length 100.
        to = askedTo < 0 ? size - 1 : std::min(askedTo, size - 1);
        head.status = 206;
        head.headers.append({QByteArray("Content-Range"), "bytes " + QByteArray::number(from) +
                                                              '-' + QByteArray::number(to) + '/' +
                                                              QByteArray::number(size)});
    }
    const qint64 length = to - from + 1;
    qint64 sent = length;
    bool announce = true;
    if (fault && fault->kind == FaultKind::Truncate) {
        // With a negative truncateAt half the body is sent. Without announceFullLength the head
        // carries no length at all.
        sent = fault->truncateAt < 0 ? length / 2 : std::min<qint64>(fault->truncateAt, length);
        announce = fault->announceFullLength;
    }
    socket->write(responseHead(version, head, announce ? length : -1));
    setRecordStatus(seq, head.status);

    // Written as the socket takes it; the connection closes after the last byte (or, with a
    // Truncate fault, half-way).
    struct Sending
    {
        QPointer<QTcpSocket> socket;
        qint64 position;
        qint64 end;
        bool done = false;
    };
    // Positions are absolute file offsets, so recordingBytes wraps the pattern correctly for a
    // range that starts mid-file.
    auto sending = std::make_shared<Sending>(Sending{socket, from, from + sent});
    auto pump = [this, sending] {
        // The QPointer turns to null if the socket is deleted before the transfer ends, and done
        // stops further writes after the disconnect has been requested.
        QTcpSocket *s = sending->socket;
        if (!s || sending->done)
            return;
        while (sending->position < sending->end && s->bytesToWrite() < MaxQueued) {
            const qint64 n = std::min(Chunk, sending->end - sending->position);
            s->write(recordingBytes(sending->position, n));
            sending->position += n;
        }
        if (sending->position >= sending->end) {
            sending->done = true;
            s->disconnectFromHost();
        }
    };
    // Using the socket as context ties the connection to its lifetime. The first pump call starts
    // the transfer, and each bytesWritten refills the queue.
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}

QList<Recording> ReceiverSim::recordings() const
{
    return d->scenario.recordings;
}

QByteArray ReceiverSim::recordingData(const QString &fileName, qint64 offset, qint64 length) const
{
    const Recording *r = d->findRecording(fileName);
    if (!r)
        return {};
    const qint64 size = d->recordingSize(*r);
    // The offset is clamped into [0, size], and a negative length means the rest of the file. An
    // offset at the end yields empty data.
    offset = std::clamp<qint64>(offset, 0, size);
    return d->recordingBytes(offset, length < 0 ? size - offset : std::min(length, size - offset));
}

} // namespace receiversim
