// Scenario files, port errors and the command-line program receiver-sim.
// Addresses 127.0.3.60 to 127.0.3.69 belong to this test.
#include "SimTestSupport.h"

#include "receiversim/ReceiverSim.h"

#include <QProcess>
#include <QTest>

#include <csignal>

using namespace receiversim;
using simtest::fetch;
using simtest::text;

namespace {

const QString Program = QStringLiteral(RECEIVER_SIM_PROGRAM);
const QString Scenarios = QStringLiteral(KESTROVA_SOURCE_DIR "/tools/receiver-sim/scenarios/");

QString between(const QString &page, const QString &open, const QString &close)
{
    const int a = page.indexOf(open);
    const int b = page.indexOf(close, a + open.size());
    return a < 0 || b < 0 ? QString() : page.mid(a + open.size(), b - a - open.size());
}

QString currentName(const QUrl &base)
{
    return between(text(fetch(base.resolved(QUrl(QStringLiteral("/web/getcurrent"))))),
                   QStringLiteral("<e2servicename>"), QStringLiteral("</e2servicename>"));
}

bool waitForOutput(QProcess &process, const QByteArray &text, QByteArray *all, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!all->contains(text) && t.elapsed() < timeoutMs) {
        QTest::qWait(10);
        *all += process.readAllStandardOutput();
    }
    return all->contains(text);
}

} // namespace

class TestReceiverSimProgram : public QObject
{
    Q_OBJECT

private slots:
    void shippedScenarios();
    void scenarioErrors();
    void portInUse();
    void programHelpAndErrors();
    void programServesAndZapsFromStdinAndSignals();
};

void TestReceiverSimProgram::shippedScenarios()
{
    for (const QString &name : {QStringLiteral("enigma1.json"), QStringLiteral("enigma2.json")}) {
        const Scenario file = Scenario::fromFile(Scenarios + name);
        QVERIFY2(file.isValid(), qPrintable(file.loadError));
        QVERIFY(file.bouquets.size() >= 4);
        QVERIFY(file.findChannel(file.currentChannel));
        bool umlaut = false, ampersand = false, cyrillic = false, marker = false, empty = false;
        for (const Bouquet &b : file.bouquets) {
            empty = empty || b.channels.isEmpty();
            for (const Channel &c : b.channels) {
                umlaut = umlaut || c.name.contains(QRegularExpression(QStringLiteral("[äöüÄÖÜ]")));
                ampersand = ampersand || c.name.contains(QLatin1Char('&'));
                cyrillic = cyrillic || c.name.contains(QRegularExpression(QStringLiteral("[А-я]")));
                marker = marker || c.marker;
                // An alternative group has no stream of its own; its services have.
                for (const Channel &a : c.alternatives)
                    QVERIFY2(a.pids.pmt > 0 && a.pids.audio > 0, qPrintable(a.name));
                if (!c.marker && !c.isAlternativeGroup())
                    QVERIFY2(c.pids.pmt > 0 && c.pids.audio > 0, qPrintable(c.name));
            }
        }
        QVERIFY(umlaut && ampersand && cyrillic && marker && empty);
    }
    // The built-in copies are the shipped files.
    QCOMPARE(Scenario::exampleEnigma2().bouquets.size(),
             Scenario::fromFile(Scenarios + QStringLiteral("enigma2.json")).bouquets.size());
    QCOMPARE(Scenario::exampleEnigma1().firmware, Firmware::Enigma1);
    QCOMPARE(Scenario::exampleEnigma1().bouquets.first().reference,
             QStringLiteral("4097:7:0:33fc5:0:0:0:0:0:0:%2fvar%2ftuxbox%2fconfig%2fenigma%"
                            "2fuserbouquet%2e33fc5%2etv"));
}

void TestReceiverSimProgram::scenarioErrors()
{
    QVERIFY(!Scenario::fromJson("{").isValid());
    QVERIFY(!Scenario::fromJson(R"({"firmware": "enigma3"})").isValid());
    QVERIFY(
        !Scenario::fromJson(R"({"firmware": "enigma2", "currentChannel": "1:0:1:1:1:1:0:0:0:0:"})")
             .isValid());
    QVERIFY(
        !Scenario::fromJson(
             R"({"firmware": "enigma2", "bouquets": [{"name": "x", "channels": [{"name": "no ref"}]}]})")
             .isValid());
    QVERIFY(!Scenario::fromJson(R"({"firmware": "enigma2", "faults": [{"kind": "explode"}]})")
                 .isValid());
    const Scenario missing = Scenario::fromFile(QStringLiteral("/nonexistent/scenario.json"));
    QVERIFY(!missing.isValid());
    ReceiverSim sim(missing);
    QVERIFY(!sim.start(QHostAddress(QStringLiteral("127.0.3.60"))));
    QVERIFY(sim.errorString().contains(QLatin1String("/nonexistent/scenario.json")));

    // Relative start times are taken from "now"; absolute ones stay.
    const Scenario s =
        Scenario::fromJson(R"({"firmware": "enigma2", "bouquets": [{"name": "b", "channels": [
        {"name": "c", "reference": "1:0:1:1:1:1:C00000:0:0:0:", "pids": {"pmt": "0x64", "video": "65h", "audio": 102},
         "events": [{"title": "A", "startOffset": -60, "duration": 600}, {"title": "B", "start": 1731697200, "duration": 60}]}]}]})",
                           1000000);
    QVERIFY2(s.isValid(), qPrintable(s.loadError));
    const Channel &c = s.bouquets.first().channels.first();
    QCOMPARE(c.events[0].start, qint64(1000000 - 60));
    QCOMPARE(c.events[1].start, qint64(1731697200));
    QCOMPARE(c.pids.pmt, 0x64);
    QCOMPARE(c.pids.video, 0x65);
    QCOMPARE(c.pids.pcr, 0x65); // defaults to the video PID
}

void TestReceiverSimProgram::portInUse()
{
    ReceiverSim first(Scenario::exampleEnigma2());
    QVERIFY2(first.start(QHostAddress(QStringLiteral("127.0.3.61"))),
             qPrintable(first.errorString()));
    ReceiverSim second(Scenario::exampleEnigma2());
    QVERIFY(!second.start(QHostAddress(QStringLiteral("127.0.3.61")), Ports{0, 0, -1}));
    QVERIFY2(second.errorString().contains(
                 QLatin1String("cannot listen for stream on 127.0.3.61 port 8001")),
             qPrintable(second.errorString()));
    QVERIFY(!second.isRunning());
    // Nothing of the failed start stays bound: the same ports work once the first is gone.
    first.stop();
    QVERIFY2(second.start(QHostAddress(QStringLiteral("127.0.3.61"))),
             qPrintable(second.errorString()));
    QCOMPARE(fetch(second.webUrl(QStringLiteral("/web/subservices"))).status, 200);
}

void TestReceiverSimProgram::programHelpAndErrors()
{
    QProcess help;
    help.start(Program, {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(5000));
    QCOMPARE(help.exitCode(), 0);
    const QString usage = QString::fromUtf8(help.readAllStandardOutput());
    for (const char *word :
         {"--scenario", "--address", "--web-port", "--telnet-port", "--stream-port",
          "--generate-channels", "zap REF", "SIGUSR1", "Exit status"})
        QVERIFY2(usage.contains(QLatin1String(word)), word);

    QProcess noScenario;
    noScenario.start(Program, {QStringLiteral("--address"), QStringLiteral("127.0.3.62")});
    QVERIFY(noScenario.waitForFinished(5000));
    QCOMPARE(noScenario.exitCode(), 1);

    // A port that cannot be bound: a clear message and exit status 2.
    ReceiverSim holder(Scenario::exampleEnigma1());
    QVERIFY2(holder.start(QHostAddress(QStringLiteral("127.0.3.63"))),
             qPrintable(holder.errorString()));
    QProcess busy;
    busy.start(Program, {QStringLiteral("--scenario"), Scenarios + QStringLiteral("enigma2.json"),
                         QStringLiteral("--address"), QStringLiteral("127.0.3.63")});
    QVERIFY(busy.waitForStarted(5000));
    QTRY_COMPARE_WITH_TIMEOUT(busy.state(), QProcess::NotRunning, 5000);
    QCOMPARE(busy.exitCode(), 2);
    const QString message = QString::fromUtf8(busy.readAllStandardError());
    QVERIFY2(message.contains(QLatin1String("cannot listen for web on 127.0.3.63 port 80")),
             qPrintable(message));
}

void TestReceiverSimProgram::programServesAndZapsFromStdinAndSignals()
{
    QProcess sim;
    sim.start(Program, {QStringLiteral("--scenario"), Scenarios + QStringLiteral("enigma2.json"),
                        QStringLiteral("--address"), QStringLiteral("127.0.3.64"),
                        QStringLiteral("--telnet-port"), QStringLiteral("2323"),
                        QStringLiteral("--stream-port"), QStringLiteral("0"),
                        QStringLiteral("--generate-channels"), QStringLiteral("500")});
    QByteArray output;
    QVERIFY2(waitForOutput(sim, "ready", &output), output.constData());
    QVERIFY(output.contains("on 127.0.3.64: web 80, stream "));
    QVERIFY(output.contains("telnet 2323"));
    const QUrl base(QStringLiteral("http://127.0.3.64/"));
    QCOMPARE(currentName(base), QStringLiteral("3sat HD"));
    QVERIFY(text(fetch(base.resolved(QUrl(QStringLiteral("/web/getservices")))))
                .contains(QLatin1String("Alle Sender (500)")));

    // The remote control: a command on standard input ...
    sim.write("zap 1:0:19:2B66:3F3:1:C00000:0:0:0:\n");
    QVERIFY(
        waitForOutput(sim, "current channel: 1:0:19:2B66:3F3:1:C00000:0:0:0: (ZDF HD)", &output));
    QCOMPARE(currentName(base), QStringLiteral("ZDF HD"));
    sim.write("zap Das Erste HD\n");
    QVERIFY(waitForOutput(sim, "(Das Erste HD)", &output));
    // ... or a signal: SIGUSR1 is "channel up" (ZDF HD follows Das Erste HD in its bouquet).
    ::kill(pid_t(sim.processId()), SIGUSR1);
    QTRY_COMPARE_WITH_TIMEOUT(currentName(base), QStringLiteral("ZDF HD"), 3000);
    QVERIFY(waitForOutput(sim, "web #", &output)); // requests are logged

    sim.write("quit\n");
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestReceiverSimProgram)
#include "tst_receiversim_program.moc"
