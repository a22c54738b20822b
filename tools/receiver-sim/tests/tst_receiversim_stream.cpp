// The simulated receiver's stream ports and the looping of the sample.
// Addresses 127.0.3.20 to 127.0.3.29 belong to this test.
#include "SimTestSupport.h"

#include "TsLoop.h"
#include "receiversim/ReceiverSim.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace receiversim;
using simtest::fetch;

namespace {

// The reference of the channel the Enigma2 tests stream; it is not the example scenario's current
// channel.
const QString ZdfHd = QStringLiteral("1:0:19:2B66:3F3:1:C00000:0:0:0:");

// The PID is the low 5 bits of byte 1 followed by byte 2, 13 bits in all.
int pidOf(const QByteArray &p)
{
    return ((quint8(p[1]) & 0x1f) << 8) | quint8(p[2]);
}

// Returns the PTS of a packet that starts a PES packet, or -1. That happens when the start
// indicator (0x40) or the payload flag (0x10) is missing, when there is no 00 00 01 start code, or
// when the PTS flag is not set. An adaptation field (0x20) moves the PES header on by its length
// plus one. The check off + 14 > 188 keeps the five PTS bytes at off+9 to off+13 inside the
// packet.
qint64 ptsOf(const QByteArray &p)
{
    if (!(quint8(p[1]) & 0x40) || !(quint8(p[3]) & 0x10))
        return -1;
    int off = 4;
    if (quint8(p[3]) & 0x20)
        off += 1 + quint8(p[4]);
    if (off + 14 > 188 || p[off] != 0 || p[off + 1] != 0 || p[off + 2] != 1)
        return -1;
    if (!(quint8(p[off + 7]) & 0x80))
        return -1;
    const auto *u = reinterpret_cast<const quint8 *>(p.constData() + off + 9);
    // The 33-bit PTS is spread over five bytes with marker bits between, so bits 32-30, 29-15 and
    // 14-0 are shifted out and joined.
    return (qint64((u[0] >> 1) & 7) << 30) | (qint64(u[1]) << 22) | (qint64(u[2] >> 1) << 15) |
           (qint64(u[3]) << 7) | (u[4] >> 1);
}

// Checks the sync byte 0x47 at the start of each whole 188-byte packet; a partial packet at the
// end is not checked.
bool allSynced(const QByteArray &data)
{
    for (qsizetype i = 0; i + 188 <= data.size(); i += 188)
        if (data[i] != 0x47)
            return false;
    return true;
}

} // namespace

class TestReceiverSimStream : public QObject
{
    Q_OBJECT

private slots:
    void sampleIsCommitted();
    void loopContinuesTimestampsAndCounters();
    void enigma2StreamWithAndWithoutCredentials();
    void enigma2StreamAtItsOwnRate();
    void enigma2StreamCarriesTheServiceIdAsProgram();
    void enigma1StreamOnlyForTheCurrentPids();
};

void TestReceiverSimStream::sampleIsCommitted()
{
    // The sample is read from the source tree, so this test checks the committed file itself: its
    // size (50 to 400 KiB), its packet sync and that TsLoop accepts it.
    QFile file(QStringLiteral(KESTROVA_SOURCE_DIR "/tests/data/stream/sample.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QVERIFY(data.size() > 50 * 1024 && data.size() < 400 * 1024);
    QVERIFY(allSynced(data));
    // Video plus two MPEG audio streams, tagged "eng" and "deu" in the PMT.
    QVERIFY(data.contains("eng"));
    QVERIFY(data.contains("deu"));
    detail::TsLoop loop;
    QString error;
    QVERIFY2(loop.loadData(data, &error), qPrintable(error));
    QCOMPARE(loop.passDurationUs(), qint64(2000000)); // 50 pictures at 25 per second
}

void TestReceiverSimStream::loopContinuesTimestampsAndCounters()
{
    detail::TsLoop loop;
    QString error;
    // This time the sample is loaded from the Qt resource, the copy the simulator uses.
    QVERIFY2(loop.load(QStringLiteral(":/receiver-sim/sample.ts"), &error), qPrintable(error));
    const int n = loop.packetCount();
    QVERIFY(n > 100);
    // Converts the pass duration from microseconds to 90 kHz PTS ticks. For example, 2,000,000 µs
    // × 9 / 100 = 180,000 ticks.
    const qint64 pass90k = loop.passDurationUs() * 9 / 100;
    // lastCc carries over from pass to pass, so the wrap from the end of one pass to the start of
    // the next is checked too.
    QHash<int, int> lastCc;
    // The key is pid*10 + pass; this works as long as there are fewer than ten passes (there are
    // three).
    QHash<int, qint64> firstPts;
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < n; ++i) {
            const QByteArray p = loop.packet(pass, i);
            QCOMPARE(p.size(), 188);
            QCOMPARE(p[0], char(0x47));
            const int pid = pidOf(p);
            const int cc = quint8(p[3]) & 0x0f;
            if (quint8(p[3]) & 0x10) { // payload: the counter goes up by one, across passes too
                if (lastCc.contains(pid))
                    QCOMPARE(cc, (lastCc[pid] + 1) & 0x0f);
                lastCc[pid] = cc;
            }
            const qint64 pts = ptsOf(p);
            if (pts >= 0 && !firstPts.contains(pid * 10 + pass))
                firstPts.insert(pid * 10 + pass, pts);
            // Send times must never go backwards within a pass.
            if (i > 0)
                QVERIFY(loop.sendTimeUs(pass, i) >= loop.sendTimeUs(pass, i - 1));
        }
    }
    // Time stamps of later passes are those of the first moved on by the pass duration.
    int checked = 0;
    for (auto it = firstPts.begin(); it != firstPts.end(); ++it) {
        const int pid = it.key() / 10;
        const int pass = it.key() % 10;
        // Only later passes of a PID that also had a PTS in pass 0 can be compared.
        if (pass == 0 || !firstPts.contains(pid * 10))
            continue;
        QCOMPARE(it.value() - firstPts.value(pid * 10), pass * pass90k);
        ++checked;
    }
    // At least two PIDs must carry time stamps (video and at least one audio stream), so the check
    // cannot pass empty.
    QVERIFY(checked >= 2);
    // The second pass starts exactly one pass duration after the first.
    QCOMPARE(loop.sendTimeUs(1, 0), loop.passDurationUs() + loop.sendTimeUs(0, 0));
    QVERIFY(loop.bytesPerSecond() > 30000 && loop.bytesPerSecond() < 200000);
}

void TestReceiverSimStream::enigma2StreamWithAndWithoutCredentials()
{
    Scenario s = Scenario::exampleEnigma2();
    s.auth.web = true;
    s.auth.stream = true;
    s.auth.user = QStringLiteral("root");
    s.auth.password = QStringLiteral("geheim");
    ReceiverSim sim(s);
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.20"))), qPrintable(sim.errorString()));
    // With the Enigma2 example the stream service uses port 8001.
    QCOMPARE(sim.streamPort(), 8001);

    // Without credentials, the stream port refuses with 401, and Qt reports it as an
    // authentication error.
    const auto without = fetch(sim.streamUrl(QLatin1Char('/') + ZdfHd), 0, 0, 5000);
    QCOMPARE(without.status, 401);
    QCOMPARE(without.error, QNetworkReply::AuthenticationRequiredError);

    // As the program sends it: the reference with "%3A".
    QString escaped = ZdfHd;
    escaped.replace(QLatin1Char(':'), QLatin1String("%3A"));
    const auto with = fetch(sim.streamUrl(QLatin1Char('/') + escaped, true), 0, 188 * 200, 5000);
    QCOMPARE(with.status, 200);
    QCOMPARE(with.contentType, QByteArray("video/mpeg"));
    QVERIFY(with.body.size() >= 188 * 200);
    QVERIFY(allSynced(with.body));
    // The simulator records the path decoded ("%3A" back to ":"), together with the user, whether
    // the request was authorized, and the status.
    const ReceivedRequest r = sim.requests(Service::Stream).last();
    QCOMPARE(r.path, QLatin1Char('/') + ZdfHd);
    QCOMPARE(r.user, QStringLiteral("root"));
    QVERIFY(r.authorized);
    QCOMPARE(r.status, 200);

    // Unknown or unplayable references: 400.
    QCOMPARE(fetch(sim.streamUrl(QStringLiteral("/1:0:1:DEAD:1:1:C00000:0:0:0:"), true)).status,
             400);
    QCOMPARE(fetch(sim.streamUrl(QStringLiteral("/1:64:0:0:0:0:0:0:0:0:"), true)).status, 400);
    // Streaming does not zap.
    QCOMPARE(sim.currentChannel(), QStringLiteral("1:0:19:2B8E:3F2:1:C00000:0:0:0:"));
}

void TestReceiverSimStream::enigma2StreamAtItsOwnRate()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.21"))), qPrintable(sim.errorString()));
    const qint64 rate = sim.streamBytesPerSecond();
    QVERIFY(rate > 0);
    // Read for 1.5 seconds: about 1.5 seconds' worth arrives, not the whole file at once.
    const auto got = fetch(sim.streamUrl(QLatin1Char('/') + ZdfHd), 0, 0, 1500);
    QVERIFY2(!got.finished, qPrintable(QStringLiteral("%1 after %2 ms, %3 bytes")
                                           .arg(got.errorString)
                                           .arg(got.elapsedMs)
                                           .arg(got.body.size())));
    QCOMPARE(got.status, 200);
    const double seconds = double(got.body.size()) / double(rate);
    QVERIFY2(seconds > 1.0 && seconds < 2.0, qPrintable(QString::number(seconds)));
    // Once the client is gone, the simulator must drop the stream; waits until no stream is left.
    QTRY_COMPARE(sim.activeStreamCount(), 0);
}

// A channel's stream names the channel's service id as its program, in the program tables
// and the service description, with valid CRCs, as ffprobe (FFmpeg's own reader) sees it.
void TestReceiverSimStream::enigma2StreamCarriesTheServiceIdAsProgram()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.23"))), qPrintable(sim.errorString()));
    // The captured 1.2 seconds is written to a temporary file for ffprobe. The test needs ffprobe
    // on the path, and a failed start also fails the wait below.
    const auto got = fetch(sim.streamUrl(QLatin1Char('/') + ZdfHd), 0, 0, 1200);
    QCOMPARE(got.status, 200);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("zdf.ts")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(got.body);
    file.close();
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-err_detect"),
                 QStringLiteral("crccheck"), QStringLiteral("-show_programs"),
                 QStringLiteral("-of"), QStringLiteral("compact"), file.fileName()});
    QVERIFY(probe.waitForFinished(20000));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    const QString errors = QString::fromUtf8(probe.readAllStandardError());
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    // ZDF HD is service 2B66 = 11110.
    QVERIFY2(
        out.startsWith(QStringLiteral("program|program_id=11110|program_num=11110|nb_streams=3")),
        qPrintable(out.left(200)));
    // One line starts the output and each further program adds a "\nprogram|", so the sum must be
    // exactly one.
    QCOMPARE(out.count(QStringLiteral("\nprogram|")) + 1, 1); // one program only
    // ffprobe does not check the tables' CRCs: each table, CRC included, must sum to zero
    // under the MPEG-2 CRC.
    auto crcOfSection = [](const uchar *data, int length) {
        quint32 crc = 0xffffffff;
        for (int i = 0; i < length; ++i)
            for (int bit = 7; bit >= 0; --bit)
                crc = ((crc >> 31) ^ ((data[i] >> bit) & 1)) ? (crc << 1) ^ 0x04c11db7 : crc << 1;
        return crc;
    };
    QSet<int> checked;
    for (qsizetype at = 0; at + 188 <= got.body.size(); at += 188) {
        const auto *p = reinterpret_cast<const uchar *>(got.body.constData() + at);
        const int pid = ((p[1] & 0x1f) << 8) | p[2];
        // Only section starts are checked: packets with the start indicator on PID 0, 0x11 or 4096
        // and without an adaptation field, since one would move the pointer field at byte 4.
        if (!(p[1] & 0x40) || (pid != 0 && pid != 0x11 && pid != 4096) || (p[3] & 0x20))
            continue;
        // The section starts after the pointer field. Its length is the 12-bit section_length plus
        // the three header bytes before it.
        const uchar *section = p + 5 + p[4];
        const int length = 3 + (((section[1] & 0x0f) << 8) | section[2]);
        QCOMPARE(crcOfSection(section, length), 0u);
        checked << pid;
    }
    // Each of the three PIDs must have had at least one section checked.
    QCOMPARE(checked, QSet<int>({0, 0x11, 4096}));
    QTRY_COMPARE(sim.activeStreamCount(), 0);
}

void TestReceiverSimStream::enigma1StreamOnlyForTheCurrentPids()
{
    ReceiverSim sim(Scenario::exampleEnigma1()); // stream port without authentication
    QVERIFY2(sim.start(QHostAddress(QStringLiteral("127.0.3.22"))), qPrintable(sim.errorString()));
    // The Enigma1 example streams on port 31339, with the PIDs given in the path.
    QCOMPARE(sim.streamPort(), 31339);
    // Das Erste: PMT 0064, video 0065, audio 0066, PCR 0065, as the stream-info page prints them.
    const auto ok =
        fetch(sim.streamUrl(QStringLiteral("/0,0064,0065,0066,0065")), 0, 188 * 50, 5000);
    QCOMPARE(ok.status, 200);
    QVERIFY(allSynced(ok.body) && ok.body.size() >= 188 * 50);
    // A path with four fields and no PCR field is accepted, and so is an audio PID of 0000.
    QCOMPARE(fetch(sim.streamUrl(QStringLiteral("/0,0064,0065,0066")), 0, 188, 5000).status, 200);
    QCOMPARE(fetch(sim.streamUrl(QStringLiteral("/0,0064,0065,0000,0065")), 0, 188, 5000).status,
             200);
    // A PID that is not the current channel's, or empty fields, get 404.
    QCOMPARE(fetch(sim.streamUrl(QStringLiteral("/0,0064,0065,0067,0065"))).status, 404);
    QCOMPARE(fetch(sim.streamUrl(QStringLiteral("/0,,,"))).status, 404);
    // After a zap only the new channel's PIDs are served.
    QVERIFY(sim.setCurrentChannel(QStringLiteral("1:0:1:6d66:437:1:c00000:0:0:0:")));
    // After the zap the old channel's PIDs get 404 and the new channel's are served.
    QCOMPARE(fetch(sim.streamUrl(QStringLiteral("/0,0064,0065,0066,0065"))).status, 404);
    QCOMPARE(fetch(sim.streamUrl(QStringLiteral("/0,01f4,006e,0078,006e")), 0, 188, 5000).status,
             200);
}

QTEST_GUILESS_MAIN(TestReceiverSimStream)
#include "tst_receiversim_stream.moc"
