#include "TsLoop.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <limits>

namespace receiversim::detail {

namespace {

constexpr qint64 Wrap33 = qint64(1) << 33;

int pidOf(const char *p)
{
    return ((quint8(p[1]) & 0x1f) << 8) | quint8(p[2]);
}
bool hasAdaptation(const char *p)
{
    return quint8(p[3]) & 0x20;
}
bool hasPayload(const char *p)
{
    return quint8(p[3]) & 0x10;
}
bool payloadStart(const char *p)
{
    return quint8(p[1]) & 0x40;
}

// The CRC of MPEG-2 program tables (polynomial 0x04C11DB7, not reflected, starting at all ones).
quint32 sectionCrc(const uchar *data, int length)
{
    quint32 crc = 0xffffffff;
    for (int i = 0; i < length; ++i) {
        crc ^= quint32(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000 ? (crc << 1) ^ 0x04c11db7 : crc << 1;
    }
    return crc;
}

// A PAT (table 0 on PID 0), PMT (table 2) or SDT (table 0x42 on PID 0x11) section that starts
// and ends in this packet, with its program number set to `programNumber` and its CRC made anew.
// Sections of the sample fit in one packet; any other packet is left as it is.
void setProgramNumber(char *packet, int programNumber)
{
    if (!payloadStart(packet) || !hasPayload(packet))
        return;
    int at = 4 + (hasAdaptation(packet) ? 1 + quint8(packet[4]) : 0);
    if (at >= TsLoop::PacketSize)
        return;
    at += 1 + quint8(packet[at]); // pointer field
    auto *section = reinterpret_cast<uchar *>(packet + at);
    if (at + 8 > TsLoop::PacketSize)
        return;
    const int tableId = section[0];
    const int length = 3 + (((section[1] & 0x0f) << 8) | section[2]);
    if (at + length > TsLoop::PacketSize || length < 12)
        return;
    const uchar high = uchar(programNumber >> 8), low = uchar(programNumber & 0xff);
    if (tableId == 0x00 && pidOf(packet) == 0) {
        for (int entry = 8; entry + 4 <= length - 4; entry += 4) {
            if (section[entry] == 0 && section[entry + 1] == 0)
                continue; // the network PID entry
            section[entry] = high;
            section[entry + 1] = low;
        }
    } else if (tableId == 0x02) {
        section[3] = high;
        section[4] = low;
    } else if (tableId == 0x42 && pidOf(packet) == 0x11 && length >= 19) {
        // The service description names the program by its number too (its first service).
        section[11] = high;
        section[12] = low;
    } else {
        return;
    }
    const quint32 crc = sectionCrc(section, length - 4);
    for (int i = 0; i < 4; ++i)
        section[length - 4 + i] = uchar(crc >> (24 - 8 * i));
}

// Offset of the PCR in the packet, or -1.
int pcrOffset(const char *p)
{
    if (!hasAdaptation(p))
        return -1;
    const int length = quint8(p[4]);
    if (length < 7 || !(quint8(p[5]) & 0x10))
        return -1;
    return 6;
}

qint64 readPcrBase(const char *p)
{
    const auto *u = reinterpret_cast<const quint8 *>(p);
    return (qint64(u[0]) << 25) | (qint64(u[1]) << 17) | (qint64(u[2]) << 9) | (qint64(u[3]) << 1) |
           (u[4] >> 7);
}

void writePcrBase(char *p, qint64 base)
{
    auto *u = reinterpret_cast<quint8 *>(p);
    u[0] = quint8(base >> 25);
    u[1] = quint8(base >> 17);
    u[2] = quint8(base >> 9);
    u[3] = quint8(base >> 1);
    u[4] = quint8((u[4] & 0x7f) | ((base & 1) << 7));
}

int pcrExtension(const char *p)
{
    const auto *u = reinterpret_cast<const quint8 *>(p);
    return ((u[4] & 1) << 8) | u[5];
}

// Offset of the PES header's flags byte (the one holding PTS_DTS_flags) in a packet that
// starts a PES packet with an optional header, or -1.
int pesFlagsOffset(const char *p)
{
    if (!payloadStart(p) || !hasPayload(p))
        return -1;
    int offset = 4;
    if (hasAdaptation(p))
        offset += 1 + quint8(p[4]);
    if (offset + 14 > TsLoop::PacketSize)
        return -1;
    const auto *u = reinterpret_cast<const quint8 *>(p + offset);
    if (u[0] != 0 || u[1] != 0 || u[2] != 1)
        return -1;
    const quint8 streamId = u[3];
    // Streams without the optional PES header.
    if (streamId == 0xbc || streamId == 0xbe || streamId == 0xbf || streamId == 0xf0 ||
        streamId == 0xf1 || streamId == 0xff || streamId == 0xf2 || streamId == 0xf8)
        return -1;
    if ((u[6] & 0xc0) != 0x80)
        return -1;
    return offset + 7;
}

qint64 readTimestamp(const char *p)
{
    const auto *u = reinterpret_cast<const quint8 *>(p);
    return (qint64((u[0] >> 1) & 0x07) << 30) | (qint64(u[1]) << 22) | (qint64(u[2] >> 1) << 15) |
           (qint64(u[3]) << 7) | (u[4] >> 1);
}

void writeTimestamp(char *p, qint64 ts)
{
    auto *u = reinterpret_cast<quint8 *>(p);
    u[0] = quint8((u[0] & 0xf1) | ((ts >> 29) & 0x0e));
    u[1] = quint8(ts >> 22);
    u[2] = quint8((u[2] & 0x01) | ((ts >> 14) & 0xfe));
    u[3] = quint8(ts >> 7);
    u[4] = quint8((u[4] & 0x01) | ((ts << 1) & 0xfe));
}

} // namespace

bool TsLoop::load(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the stream sample %1: %2")
                         .arg(fileName, file.errorString());
        return false;
    }
    return loadData(file.readAll(), error);
}

bool TsLoop::loadData(const QByteArray &data, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const int count = int(data.size() / PacketSize);
    if (count < 2)
        return fail(QStringLiteral("the stream sample is not an MPEG-TS file (too short)"));
    for (int i = 0; i < count; ++i)
        if (data[i * PacketSize] != 0x47)
            return fail(QStringLiteral("the stream sample is not an MPEG-TS file (no sync byte "
                                       "at packet %1)")
                            .arg(i));
    m_data = data.left(qsizetype(count) * PacketSize);
    const char *base = m_data.constData();

    // PCRs of the first PID that carries them: (packet index, time in 27 MHz ticks).
    int pcrPid = -1;
    QVector<QPair<int, qint64>> pcrs;
    // Per PES stream: lowest and highest PTS and the smallest step between two PTS.
    struct PtsRange
    {
        qint64 min = std::numeric_limits<qint64>::max();
        qint64 max = std::numeric_limits<qint64>::min();
        qint64 last = -1;
        qint64 step = std::numeric_limits<qint64>::max();
        bool video = false;
    };
    QHash<int, PtsRange> pts;
    std::array<int, 8192> payloadPackets{};

    for (int i = 0; i < count; ++i) {
        const char *p = base + qsizetype(i) * PacketSize;
        const int pid = pidOf(p);
        if (pid == 0x1fff)
            continue;
        if (hasPayload(p))
            ++payloadPackets[pid];
        const int pcr = pcrOffset(p);
        if (pcr >= 0 && (pcrPid < 0 || pid == pcrPid)) {
            pcrPid = pid;
            pcrs.append({i, readPcrBase(p + pcr) * 300 + pcrExtension(p + pcr)});
        }
        const int flags = pesFlagsOffset(p);
        if (flags >= 0 && (quint8(p[flags]) & 0x80)) {
            const qint64 t = readTimestamp(p + flags + 2);
            PtsRange &r = pts[pid];
            const auto streamId = quint8(p[flags - 4]);
            r.video = streamId >= 0xe0 && streamId <= 0xef;
            r.min = std::min(r.min, t);
            r.max = std::max(r.max, t);
            if (r.last >= 0 && t > r.last)
                r.step = std::min(r.step, t - r.last);
            r.last = t;
        }
    }
    if (pcrs.size() < 2)
        return fail(QStringLiteral("the stream sample has fewer than two PCRs"));

    // Duration of one pass: that of the video (one picture per PES packet, so the last one
    // lasts one step); without video the longest other stream (whose PES packets may hold
    // several frames, so this is an upper bound).
    qint64 pass90k = 0;
    for (const bool videoOnly : {true, false}) {
        for (const PtsRange &r : std::as_const(pts)) {
            if (r.min > r.max || (videoOnly && !r.video))
                continue;
            const qint64 step = r.step == std::numeric_limits<qint64>::max() ? 0 : r.step;
            pass90k = std::max(pass90k, r.max - r.min + step);
        }
        if (pass90k > 0)
            break;
    }
    const qint64 pcrSpan27 = pcrs.last().second - pcrs.first().second;
    if (pcrSpan27 <= 0)
        return fail(QStringLiteral("the stream sample's PCRs do not increase"));
    if (pass90k <= 0) // no time stamps: extrapolate the PCR clock over the whole file
        pass90k = pcrSpan27 * count / (pcrs.last().first - pcrs.first().first) / 300;
    m_pass90k = pass90k;
    m_passUs = pass90k * 100 / 9;

    // Send times: linear between PCRs, extrapolated at both ends, within [0, pass).
    m_sendTimeUs.resize(count);
    const qint64 origin27 = pcrs.first().second;
    int segment = 0;
    for (int i = 0; i < count; ++i) {
        while (segment + 2 < pcrs.size() && i >= pcrs[segment + 1].first)
            ++segment;
        const auto &a = pcrs[segment];
        const auto &b = pcrs[segment + 1];
        const qint64 t27 =
            a.second - origin27 + (b.second - a.second) * (i - a.first) / (b.first - a.first);
        m_sendTimeUs[i] = std::clamp<qint64>(t27 / 27, 0, m_passUs);
    }

    for (int pid = 0; pid < 8192; ++pid)
        m_ccShift[pid] = quint8(payloadPackets[pid] & 0x0f);
    return true;
}

qint64 TsLoop::bytesPerSecond() const
{
    return m_passUs > 0 ? qint64(m_data.size()) * 1000000 / m_passUs : 0;
}

QByteArray TsLoop::packet(qint64 pass, int index) const
{
    QByteArray out(m_data.constData() + qsizetype(index) * PacketSize, PacketSize);
    if (pass == 0)
        return out;
    char *p = out.data();
    const int pid = pidOf(p);
    if (pid == 0x1fff)
        return out;
    // Continuity counters go on from the previous pass (packets without payload repeat the
    // counter of the one before, so they move by the same amount).
    const int cc = (quint8(p[3]) & 0x0f) + int((pass * m_ccShift[pid]) & 0x0f);
    p[3] = char((quint8(p[3]) & 0xf0) | (cc & 0x0f));
    const qint64 shift = (pass * m_pass90k) % Wrap33;
    const int pcr = pcrOffset(p);
    if (pcr >= 0)
        writePcrBase(p + pcr, (readPcrBase(p + pcr) + shift) % Wrap33);
    const int flags = pesFlagsOffset(p);
    if (flags >= 0) {
        const quint8 ptsDts = quint8(p[flags]) >> 6;
        if (ptsDts & 0x2)
            writeTimestamp(p + flags + 2, (readTimestamp(p + flags + 2) + shift) % Wrap33);
        if (ptsDts == 0x3)
            writeTimestamp(p + flags + 7, (readTimestamp(p + flags + 7) + shift) % Wrap33);
    }
    return out;
}

QByteArray TsLoop::packet(qint64 pass, int index, int programNumber) const
{
    QByteArray out = packet(pass, index);
    if (programNumber >= 0)
        setProgramNumber(out.data(), programNumber);
    return out;
}

} // namespace receiversim::detail
