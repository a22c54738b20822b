// The simulated receiver's telnet login and the record of its lines.
// Addresses 127.0.3.40 to 127.0.3.49 belong to this test.
#include "SimTestSupport.h"

#include "receiversim/ReceiverSim.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace receiversim;

namespace {

// Every test in this file starts its own simulator on this address in turn and uses telnet port
// 23.
const QHostAddress Address(QStringLiteral("127.0.3.40"));

// Waits until the socket has received text ending with `suffix`; returns all received.
QByteArray readUntil(QTcpSocket &socket, QByteArray &buffer, const QByteArray &suffix,
                     int timeoutMs = 3000)
{
    // Polls every 5 ms through qWait, which runs the event loop, until the buffer ends with the
    // suffix or the time runs out. Either way it returns everything received and empties the
    // buffer for the next call. Data that arrives after the suffix in the same read keeps it
    // waiting until the timeout.
    QElapsedTimer t;
    t.start();
    while (!buffer.endsWith(suffix) && t.elapsed() < timeoutMs) {
        QTest::qWait(5);
        buffer += socket.readAll();
    }
    const QByteArray all = buffer;
    buffer.clear();
    return all;
}

} // namespace

class TestReceiverSimTelnet : public QObject
{
    Q_OBJECT

private slots:
    void loginAndRecordedLines();
    void wrongPassword();
    void killallEndsEnigma1Streams();
    void lineEndsAndTelnetCommands();
};

void TestReceiverSimTelnet::loginAndRecordedLines()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    // The Enigma2 example serves telnet on the standard port 23.
    QCOMPARE(sim.telnetPort(), 23);
    QSignalSpy connected(&sim, &ReceiverSim::telnetConnected);
    QSignalSpy received(&sim, &ReceiverSim::telnetLineReceived);

    QTcpSocket socket;
    QByteArray buffer;
    socket.connectToHost(Address, 23);
    // busybox telnetd's option negotiation, then the login prompt.
    const QByteArray hello = readUntil(socket, buffer, "login: ");
    // The greeting begins with a telnet option request and ends with the model's login prompt.
    QVERIFY(hello.startsWith("\xff\xfd\x01"));
    QVERIFY(hello.endsWith("\r\ndm920 login: "));
    // telnetConnected fires once per connection, and its first argument is the connection id that
    // every recorded line carries.
    QCOMPARE(connected.count(), 1);

    // As the program sends them: each line ended by a single LF, with pauses between.
    socket.write("root\n");
    QVERIFY(readUntil(socket, buffer, "Password: ").endsWith("root\r\nPassword: "));
    // The pauses of 100 and 200 ms show up in the recorded arrival times; the checks use 90 and
    // 190 for timer slack.
    QTest::qWait(100);
    socket.write("dreambox\n");
    QVERIFY(readUntil(socket, buffer, "# ").endsWith("root@dm920:~# "));
    QTest::qWait(200);
    socket.write("killall streamts\n");
    // The shell echoes the command with CR LF. With no stream running, killall reports that it
    // killed nothing.
    const QByteArray answer = readUntil(socket, buffer, "# ");
    QCOMPARE(
        answer,
        QByteArray("killall streamts\r\nkillall: streamts: no process killed\r\nroot@dm920:~# "));

    const QList<TelnetLine> lines = sim.telnetLines();
    // Only the three lines sent so far are recorded; "exit" comes later.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(received.count(), 3);
    QCOMPARE(lines[0].text, QStringLiteral("root"));
    QCOMPARE(lines[0].phase, TelnetLine::Login);
    QCOMPARE(lines[1].text, QStringLiteral("dreambox"));
    QCOMPARE(lines[1].phase, TelnetLine::Password);
    QCOMPARE(lines[2].text, QStringLiteral("killall streamts"));
    QCOMPARE(lines[2].phase, TelnetLine::Shell);
    for (const TelnetLine &l : lines) {
        QCOMPARE(l.terminator, QByteArray("\n"));
        QCOMPARE(l.connection, connected.first().first().toInt());
    }
    // Arrival times show the pauses between the lines.
    QVERIFY(lines[1].elapsedMs - lines[0].elapsedMs >= 90);
    QVERIFY(lines[2].elapsedMs - lines[1].elapsedMs >= 190);
    // received is a separate arrival stamp from elapsedMs, and it must also increase.
    QVERIFY(lines[2].received > lines[0].received);

    // "exit" closes the connection from the server's side.
    socket.write("exit\n");
    QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
}

void TestReceiverSimTelnet::wrongPassword()
{
    Scenario s = Scenario::exampleEnigma1();
    // With negotiation off, the greeting starts directly with CR LF and the Enigma1 banner.
    s.telnet.negotiate = false;
    ReceiverSim sim(s);
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    QTcpSocket socket;
    QByteArray buffer;
    socket.connectToHost(Address, 23);
    QCOMPARE(
        readUntil(socket, buffer, "login: "),
        QByteArray("\r\nWelcome to your Dreambox! - Kernel 2.6.9 (08:06:30).\r\ndreambox login: "));
    socket.write("root\n");
    readUntil(socket, buffer, "Password: ");
    socket.write("\n"); // an empty password: a line feed alone
    QCOMPARE(readUntil(socket, buffer, "login: "),
             QByteArray("\r\nLogin incorrect\r\ndreambox login: "));
    // A wrong login does not stop the script: its kill command arrives as the next user name.
    socket.write("killall streamts\n");
    // After a failed login the next line is taken as a user name, so the kill command leads to
    // another password prompt.
    QVERIFY(readUntil(socket, buffer, "Password: ").endsWith("Password: "));
    const auto lines = sim.telnetLines();
    QCOMPARE(lines.size(), 3);
    // The empty password is recorded as an empty text in the Password phase.
    QCOMPARE(lines[1].text, QString());
    QCOMPARE(lines[1].phase, TelnetLine::Password);
    QCOMPARE(lines[2].phase, TelnetLine::Login);
}

void TestReceiverSimTelnet::killallEndsEnigma1Streams()
{
    Scenario s = Scenario::exampleEnigma1();
    ReceiverSim sim(s);
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));

    QNetworkAccessManager manager;
    // An Enigma1 stream of the current channel's PIDs. The test waits for data so that the
    // simulator counts it as active before the kill.
    QNetworkReply *stream =
        manager.get(QNetworkRequest(sim.streamUrl(QStringLiteral("/0,0064,0065,0066,0065"))));
    QTRY_VERIFY(stream->bytesAvailable() > 0);
    QCOMPARE(sim.activeStreamCount(), 1);

    QTcpSocket socket;
    QByteArray buffer;
    socket.connectToHost(Address, 23);
    readUntil(socket, buffer, "login: ");
    // Both login lines go in one write; each is taken as its own line.
    socket.write("root\ndreambox\n");
    readUntil(socket, buffer, "# ");
    socket.write("killall streamts\n");
    // The stream process is gone: no "no process killed", and the player's connection ends.
    QCOMPARE(readUntil(socket, buffer, "# "), QByteArray("killall streamts\r\nroot@dreambox:~# "));
    QTRY_VERIFY(stream->isFinished());
    QCOMPARE(sim.activeStreamCount(), 0);
    delete stream;
}

void TestReceiverSimTelnet::lineEndsAndTelnetCommands()
{
    ReceiverSim sim(Scenario::exampleEnigma2());
    QVERIFY2(sim.start(Address), qPrintable(sim.errorString()));
    QTcpSocket socket;
    QByteArray buffer;
    socket.connectToHost(Address, 23);
    readUntil(socket, buffer, "login: ");
    // A real telnet client answers the negotiation and ends lines with CR LF or CR NUL.
    socket.write(QByteArray("\xff\xfc\x01\xff\xfb\x1f", 6) +
                 QByteArray("\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0", 9) + QByteArray("root\r\n"));
    readUntil(socket, buffer, "Password: ");
    // CR and NUL go in separate writes 50 ms apart. The server has to wait for the byte after the
    // CR to record the terminator as CR NUL.
    socket.write(QByteArray("dreambox\r", 9));
    QTest::qWait(50);
    socket.write(QByteArray("\0", 1));
    readUntil(socket, buffer, "# ");
    // The non-ASCII text goes out as UTF-8. The echo must come back whole, and the recorded line
    // must decode to the same text.
    socket.write("echo Grüße\r\n");
    QVERIFY(readUntil(socket, buffer, "# ").contains("Grüße\r\n"));
    const auto lines = sim.telnetLines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].text, QStringLiteral("root"));
    QCOMPARE(lines[0].terminator, QByteArray("\r\n"));
    QCOMPARE(lines[1].text, QStringLiteral("dreambox"));
    QCOMPARE(lines[1].terminator, QByteArray("\r\0", 2));
    QCOMPARE(lines[2].text, QStringLiteral("echo Grüße"));
}

QTEST_GUILESS_MAIN(TestReceiverSimTelnet)
#include "tst_receiversim_telnet.moc"
