// The telnet port: a busybox-like login and shell that records every line it receives.
#include "SimPrivate.h"

#include <QDateTime>

namespace receiversim {

namespace {

// The telnet byte that starts a command (Interpret As Command, 255); a doubled IAC stands for one
// data byte 255.
const char IAC = char(255);

// Removes telnet commands (IAC ...) from the front part of `in` that is complete; what is
// left of an unfinished command stays in `in`.
QByteArray stripTelnetCommands(QByteArray &in)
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
        // A lone IAC at the end may be completed by the next read, so scanning stops and it stays
        // in `in`.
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
            // A subnegotiation is skipped through its closing IAC SE. Until that terminator
            // arrives, all of it waits for more data.
            const qsizetype se = in.indexOf(QByteArray("\xff\xf0", 2), i + 2);
            if (se < 0)
                break;
            i = se + 2;
        } else {
            i += 2;
        }
    }
    // Only consumed bytes leave `in`. For a, b, IAC, WILL the result is "ab", and `in` keeps IAC
    // WILL until the option byte arrives.
    in.remove(0, i);
    return out;
}

} // namespace

void ReceiverSim::Private::send(TelnetConn &t, const QByteArray &bytes)
{
    // Connections under a Hang fault, and those without a socket, get no output, while
    // lineReceived still records their lines.
    if (t.socket && !t.silent)
        t.socket->write(bytes);
}

QByteArray ReceiverSim::Private::loginPrompt() const
{
    return scenario.hostName.toUtf8() + " login: ";
}
QByteArray ReceiverSim::Private::shellPrompt() const
{
    return "root@" + scenario.hostName.toUtf8() + ":~# ";
}

// A Refuse fault resets the connection before anything is sent. A Hang fault keeps it open but
// silent, and a delay postpones only the greeting. The shared TelnetConn lives as long as the
// lambdas that hold it.
void ReceiverSim::Private::startTelnet(QTcpSocket *socket, int id)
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

// Joins the bytes kept from the last read to the new ones and strips telnet commands. It then cuts
// lines at LF, CR, CR LF or CR NUL and records each line with its exact terminator.
void ReceiverSim::Private::readTelnet(const std::shared_ptr<TelnetConn> &t)
{
    if (!t->socket)
        return;
    QByteArray incoming = t->buffer + t->socket->readAll();
    t->buffer.clear();
    QByteArray data = stripTelnetCommands(incoming);
    QByteArray rest = incoming; // unfinished telnet command
    qsizetype start = 0;
    // A read ending in CR already closed its line. If this read starts with LF or NUL, that byte
    // joins the terminator of this connection's latest line instead of forming an empty line, so
    // "root" CR then LF gives one line with terminator CR LF.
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
        // Handling the line may have taken the socket away; then nothing more is parsed.
        if (!t->socket)
            return;
        start = next;
        i = next;
    }
    // The unterminated tail stays buffered, followed by the bytes of any unfinished telnet
    // command.
    t->buffer = data.mid(start) + rest;
}

void ReceiverSim::Private::lineReceived(const std::shared_ptr<TelnetConn> &t, const QByteArray &raw,
                                        const QByteArray &terminator)
{
    // Every line is recorded and signalled before any reply, passwords included. A Hang connection
    // stops there and never changes phase.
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
        // The user name is echoed only when echo is on; the password never is.
        send(*t, (echo ? raw : QByteArray()) + "\r\nPassword: ");
        t->user = line.text;
        t->phase = TelnetLine::Password;
        break;
    case TelnetLine::Password:
        send(*t, "\r\n");
        // User and password must both equal the scenario's exactly, and the name is compared
        // untrimmed, as received. A failure goes back to the login prompt.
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

void ReceiverSim::Private::runCommand(const std::shared_ptr<TelnetConn> &t, const QString &command)
{
    // Empty parts are dropped, so runs of spaces count as one. A blank line only shows the prompt
    // again.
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
        // Arguments starting with '-' are treated as options and ignored. Without any name left,
        // the usage text is shown.
        for (int i = 1; i < words.size(); ++i)
            if (!words[i].startsWith(QLatin1Char('-')))
                names.append(words[i]);
        if (names.isEmpty())
            output = "BusyBox v1.1.3 multi-call binary\r\n\r\nUsage: killall [-l] [-q] "
                     "[-signal] process-name [process-name ...]\r\n\r\n";
        for (const QString &name : names) {
            // Only streamts on Enigma1 can be killed, and only while an Enigma1 stream is open. In
            // "killall streamts streamts" with one stream, the first kills it and the second
            // reports no process killed.
            const bool killed = name == QLatin1String("streamts") &&
                                scenario.firmware == Firmware::Enigma1 && killStreams() > 0;
            if (!killed)
                output += "killall: " + name.toUtf8() + ": no process killed\r\n";
        }
    } else if (program == QLatin1String("echo")) {
        // Drops "echo " from the trimmed command, so spacing inside the arguments is kept: "echo
        // a  b" prints " a  b".
        output = command.mid(5).toUtf8() + "\r\n";
    } else {
        output = "-sh: " + program.toUtf8() + ": not found\r\n";
    }
    send(*t, output + shellPrompt());
}

} // namespace receiversim
