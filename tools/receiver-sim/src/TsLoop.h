// An MPEG-TS sample prepared for endless playout: each packet has its send time within one
// pass (from the PCR clock), and every later pass is written with its time stamps (PCR, PTS,
// DTS) moved on by the pass duration and its continuity counters continued, so that the player
// sees one unbroken live stream.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>

namespace receiversim::detail {

class TsLoop
{
public:
    static constexpr int PacketSize = 188;

    bool load(const QString &fileName, QString *error);
    bool loadData(const QByteArray &data, QString *error);

    int packetCount() const { return int(m_sendTimeUs.size()); }
    qint64 passDurationUs() const { return m_passUs; }
    qint64 bytesPerSecond() const;

    // Send time of packet `index` of pass `pass`, in microseconds from the start of playout.
    qint64 sendTimeUs(qint64 pass, int index) const
    {
        return pass * m_passUs + m_sendTimeUs[index];
    }
    // Packet `index` as written in pass `pass` (0 = the file's own bytes).
    QByteArray packet(qint64 pass, int index) const;
    // The same with the program tables (PAT, PMT) naming `programNumber` as their program, as
    // a receiver's stream of a channel carries the channel's service id; below 0: unchanged.
    QByteArray packet(qint64 pass, int index, int programNumber) const;

private:
    QByteArray m_data;
    QVector<qint64> m_sendTimeUs;
    qint64 m_passUs = 0;
    qint64 m_pass90k = 0; // pass duration in 90 kHz ticks
    std::array<quint8, 8192> m_ccShift{};
};

} // namespace receiversim::detail
