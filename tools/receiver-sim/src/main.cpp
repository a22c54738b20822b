// receiver-sim: runs one simulated Enigma1 or Enigma2 receiver until it is ended.
#include "receiversim/ReceiverSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTime>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace receiversim;

namespace {

// Builds a Scenario from a file or a built-in example, applies the command-line overrides
// (address, ports, generated bouquets, logins, TLS files, stream file) and starts one ReceiverSim
// on that address. Each invalid option ends the program with status 1 before anything is bound,
// and a failed start ends it with status 2. After the start it prints a banner and the current
// channel, then runs the Qt event loop. In that loop, lines from standard input go to runCommand,
// and signals arrive as bytes through a socket pair that a notifier reads. When the loop ends, the
// simulator is stopped and the loop's exit code becomes the process status.
enum ExitCode { Ok = 0, UsageError = 1, StartError = 2 };

// Printed by the 'help' command and also appended to the --help description, so both show the same
// command list.
const char Commands[] =
    "Commands (one a line on standard input):\n"
    "  zap REF|N|NAME   switch the receiver to a channel, as its remote control would:\n"
    "                   a service reference, the number shown by 'channels', or a name\n"
    "  up, down         next or previous channel of the current bouquet\n"
    "  current          show the current channel\n"
    "  channels         list the playable channels with their numbers\n"
    "  standby, wakeup  switch the power state\n"
    "  fault KIND SERVICE [PATH] [ARG]\n"
    "                   add a fault: KIND refuse|hang|delay|truncate|status, SERVICE\n"
    "                   web|stream|telnet|relay, PATH as in the scenario (* = every path), ARG "
    "the\n"
    "                   milliseconds (delay), bytes (truncate) or HTTP status (status)\n"
    "  clear-faults     remove every fault (the scenario's too)\n"
    "  requests         number of requests received so far\n"
    "  quit             end the program\n"
    "Signals: SIGUSR1 = up, SIGUSR2 = down, SIGINT/SIGTERM = quit.\n";

// Socket pair used for signals: onSignal writes to end 1 and the notifier in main reads end 0.
// Both stay -1 until socketpair succeeds, and the handlers are installed only after that.
int signalPipe[2] = {-1, -1};

// A signal handler may only do async-signal-safe work, so it just writes the signal number as one
// byte and leaves the handling to the event loop.
void onSignal(int number)
{
    const char c = char(number);
    // The result is ignored; if the write fails, that signal is simply lost.
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// Flushes after every line so that a process reading stdout through a pipe sees each message at
// once instead of after buffering.
void out(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString stamp()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

// Adds the scenario's channel name when the reference is known, for example "REF (News 24)";
// otherwise prints the reference alone.
QString describe(const ReceiverSim &sim, const QString &reference)
{
    const Channel *c = sim.scenario().findChannel(reference);
    return c ? QStringLiteral("%1 (%2)").arg(reference, c->name) : reference;
}

// Matches only exact lowercase names, so the caller lowercases first. On no match it returns false
// and leaves *service unchanged.
bool readService(const QString &text, Service *service)
{
    if (text == QLatin1String("web"))
        *service = Service::Web;
    else if (text == QLatin1String("stream"))
        *service = Service::Stream;
    else if (text == QLatin1String("telnet"))
        *service = Service::Telnet;
    else if (text == QLatin1String("relay"))
        *service = Service::Relay;
    else
        return false;
    return true;
}

void runCommand(ReceiverSim &sim, const QString &line)
{
    // Skipping empty parts lets a blank or all-space line return without doing anything.
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    // Only the command word is lowercased; the argument keeps its case for references and paths.
    const QString command = words.first().toLower();
    // The argument is everything after the first word, so inner spaces survive: "zap   News 24"
    // gives "News 24", which a channel name with spaces needs.
    const QString argument = line.trimmed().mid(words.first().size()).trimmed();
    // The numbers that 'channels' prints are 1-based positions in this same list, so 'zap N' picks
    // the channel that was listed as N.
    const auto channels = sim.scenario().playableChannels();
    if (command == QLatin1String("help")) {
        std::fputs(Commands, stdout);
        std::fflush(stdout);
    } else if (command == QLatin1String("zap")) {
        QString reference = argument;
        bool isNumber = false;
        // A number from 1 to the list size selects by position. Any other text, including an
        // out-of-range number, is compared case-insensitively with the names. Because the loop
        // does not stop at the first match, the last matching name wins. If nothing matches, the
        // text is passed on unchanged as a service reference.
        const int n = argument.toInt(&isNumber);
        if (isNumber && n >= 1 && n <= channels.size())
            reference = channels[n - 1]->reference;
        else
            for (const Channel *c : channels)
                if (c->name.compare(argument, Qt::CaseInsensitive) == 0)
                    reference = c->reference;
        // setCurrentChannel decides whether the reference exists; the argument, not the resolved
        // reference, is echoed when it does not.
        if (!sim.setCurrentChannel(reference))
            out(QStringLiteral("unknown channel: %1").arg(argument));
        else
            out(QStringLiteral("current channel: %1").arg(describe(sim, sim.currentChannel())));
    } else if (command == QLatin1String("up") || command == QLatin1String("down")) {
        // Only the resulting channel is printed; bouquet wrapping is up to zapRelative.
        sim.zapRelative(command == QLatin1String("up") ? 1 : -1);
        out(QStringLiteral("current channel: %1").arg(describe(sim, sim.currentChannel())));
    } else if (command == QLatin1String("current")) {
        out(QStringLiteral("current channel: %1%2")
                .arg(describe(sim, sim.currentChannel()),
                     sim.inStandby() ? QStringLiteral(" [standby]") : QString()));
    } else if (command == QLatin1String("channels")) {
        // arg(i + 1, 5) right-aligns the number in five columns so the references line up.
        for (int i = 0; i < channels.size(); ++i)
            out(QStringLiteral("%1  %2  %3")
                    .arg(i + 1, 5)
                    .arg(channels[i]->reference, channels[i]->name));
    } else if (command == QLatin1String("standby") || command == QLatin1String("wakeup")) {
        // Reports the state read back from the simulator, not the command that was asked for.
        sim.setStandby(command == QLatin1String("standby"));
        out(sim.inStandby() ? QStringLiteral("in standby") : QStringLiteral("awake"));
    } else if (command == QLatin1String("fault")) {
        Fault f;
        // words.value returns an empty string for missing words. Because the service is checked
        // before the kind, "fault" alone reports the SERVICE error first.
        const QString kind = words.value(1).toLower();
        if (!readService(words.value(2).toLower(), &f.service)) {
            out(QStringLiteral("fault: SERVICE must be web, stream, telnet or relay"));
            return;
        }
        // PATH is the fourth word and ARG the fifth, so ARG needs a PATH before it. "fault
        // truncate stream 100" takes "100" as the path and gives no ARG; "fault truncate stream *
        // 100" truncates at 100 bytes.
        f.path = words.value(3);
        // Missing or non-numeric ARG gives 0, which a delay fault uses as is.
        const int arg = words.value(4).toInt();
        if (kind == QLatin1String("refuse")) {
            f.kind = FaultKind::Refuse;
        } else if (kind == QLatin1String("hang")) {
            f.kind = FaultKind::Hang;
        } else if (kind == QLatin1String("delay")) {
            f.kind = FaultKind::Delay;
            f.delayMs = arg;
        } else if (kind == QLatin1String("truncate")) {
            f.kind = FaultKind::Truncate;
            // Without ARG the cut point is -1, as opposed to an explicit 0.
            f.truncateAt = words.size() > 4 ? arg : -1;
        } else if (kind == QLatin1String("status")) {
            f.kind = FaultKind::Status;
            // A status fault without ARG answers 500.
            f.status = words.size() > 4 ? arg : 500;
        } else {
            out(QStringLiteral("fault: KIND must be refuse, hang, delay, truncate or status"));
            return;
        }
        sim.addFault(f);
        out(QStringLiteral("fault added"));
    } else if (command == QLatin1String("clear-faults")) {
        sim.clearFaults();
        out(QStringLiteral("faults cleared"));
    } else if (command == QLatin1String("requests")) {
        // Both counts are the sizes of the simulator's logs of everything received so far.
        out(QStringLiteral("%1 requests, %2 telnet lines")
                .arg(sim.requests().size())
                .arg(sim.telnetLines().size()));
    } else if (command == QLatin1String("quit") || command == QLatin1String("exit")) {
        // Only ends the event loop; main then stops the simulator and returns.
        QCoreApplication::quit();
    } else {
        out(QStringLiteral("unknown command '%1' (try 'help')").arg(command));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("receiver-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Simulated Enigma1/Enigma2 satellite receiver for Kestrova: web interface, stream "
            "server and telnet on one address.\n\n"
            "Example: receiver-sim --scenario tools/receiver-sim/scenarios/enigma2.json "
            "--address 127.0.0.5\n\n") +
        QString::fromLatin1(Commands) +
        QStringLiteral("\nExit status: 0 ended normally, 1 bad arguments or scenario, 2 a port "
                       "could not be bound (or the stream sample not read)."));
    parser.addHelpOption();
    const QCommandLineOption scenarioOption(QStringLiteral("scenario"),
                                            QStringLiteral("Scenario file (JSON)."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption exampleOption(
        QStringLiteral("example"),
        QStringLiteral("Built-in scenario instead of a file: enigma1 or enigma2."),
        QStringLiteral("FIRMWARE"));
    const QCommandLineOption addressOption(
        QStringLiteral("address"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
        QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption webOption(QStringLiteral("web-port"),
                                       QStringLiteral("Web interface port (default 80; 0 = any)."),
                                       QStringLiteral("N"));
    const QCommandLineOption telnetOption(QStringLiteral("telnet-port"),
                                          QStringLiteral("Telnet port (default 23; 0 = any)."),
                                          QStringLiteral("N"));
    const QCommandLineOption streamOption(
        QStringLiteral("stream-port"),
        QStringLiteral("Stream port (default 8001 for Enigma2, 31339 for Enigma1; 0 = any)."),
        QStringLiteral("N"));
    const QCommandLineOption relayOption(
        QStringLiteral("relay-port"),
        QStringLiteral("Stream relay port (default 17999; 0 = any), with a relay whitelist."),
        QStringLiteral("N"));
    const QCommandLineOption httpsOption(
        QStringLiteral("https-port"),
        QStringLiteral("HTTPS port of the web interface (default 443; 0 = any), with --tls-cert "
                       "and --tls-key."),
        QStringLiteral("N"));
    const QCommandLineOption certificateOption(
        QStringLiteral("tls-cert"),
        QStringLiteral("Certificate (PEM) of the web interface over HTTPS."),
        QStringLiteral("FILE"));
    const QCommandLineOption keyOption(QStringLiteral("tls-key"),
                                       QStringLiteral("Its private key (PEM, unencrypted)."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption generateOption(
        QStringLiteral("generate-channels"),
        QStringLiteral("Add a bouquet of N generated channels (speed tests, e.g. 10000); given "
                       "again, another bouquet of another size."),
        QStringLiteral("N"));
    const QCommandLineOption authOption(
        QStringLiteral("auth"),
        QStringLiteral("Require HTTP Basic authentication on the web and stream ports."),
        QStringLiteral("USER:PASSWORD"));
    const QCommandLineOption streamAuthOption(
        QStringLiteral("stream-auth"),
        QStringLiteral("Require the stream port's own login (HTTP Basic), independent of the web "
                       "port's."),
        QStringLiteral("USER:PASSWORD"));
    const QCommandLineOption sampleOption(
        QStringLiteral("stream-file"),
        QStringLiteral("MPEG-TS file to loop on the stream port (default: the built-in sample)."),
        QStringLiteral("FILE"));
    const QCommandLineOption noAllServicesOption(
        QStringLiteral("no-all-services"),
        QStringLiteral("Enigma2: answer /web/getallservices with 404, as older receivers do."));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("Do not log each request."));
    parser.addOptions({scenarioOption, exampleOption, addressOption, webOption, telnetOption,
                       streamOption, relayOption, httpsOption, certificateOption, keyOption,
                       generateOption, noAllServicesOption, authOption, streamAuthOption, sampleOption,
                       quietOption});
    // process() handles --help and unknown options itself and ends the program there.
    parser.process(app);

    // Every argument error goes to stderr with the program name and yields status 1.
    auto usage = [](const QString &text) {
        std::fprintf(stderr, "receiver-sim: %s\n", qPrintable(text));
        return int(UsageError);
    };

    Scenario scenario;
    // If both are given, --scenario wins and --example is ignored.
    if (parser.isSet(scenarioOption)) {
        scenario = Scenario::fromFile(parser.value(scenarioOption));
    } else if (parser.isSet(exampleOption)) {
        const QString which = parser.value(exampleOption).toLower();
        if (which == QLatin1String("enigma1") || which == QLatin1String("e1"))
            scenario = Scenario::exampleEnigma1();
        else if (which == QLatin1String("enigma2") || which == QLatin1String("e2"))
            scenario = Scenario::exampleEnigma2();
        else
            return usage(QStringLiteral("--example takes enigma1 or enigma2"));
    } else {
        return usage(QStringLiteral("--scenario FILE (or --example enigma1|enigma2) is needed; "
                                    "see --help"));
    }
    // A file that failed to load gives an invalid scenario whose loadError is the message shown.
    if (!scenario.isValid())
        return usage(scenario.loadError);

    QHostAddress address;
    if (!address.setAddress(parser.value(addressOption)))
        return usage(QStringLiteral("not an IP address: %1").arg(parser.value(addressOption)));

    Ports ports;
    // Options that are not set leave the Ports defaults untouched. 0 is accepted, and per the help
    // text it means any free port. The chain stops at the first bad value.
    auto readPort = [&parser](const QCommandLineOption &option, int *port) {
        if (!parser.isSet(option))
            return true;
        bool ok = false;
        *port = parser.value(option).toInt(&ok);
        return ok && *port >= 0 && *port <= 65535;
    };
    if (!readPort(webOption, &ports.web) || !readPort(telnetOption, &ports.telnet) ||
        !readPort(streamOption, &ports.stream) || !readPort(relayOption, &ports.relay) ||
        !readPort(httpsOption, &ports.https))
        return usage(QStringLiteral("a port must be a number from 0 to 65535"));

    // Each --generate-channels value appends one bouquet. If looking up the returned bouquet finds
    // one other than the one just appended, two bouquets share that size, and the program refuses.
    for (const QString &value : parser.values(generateOption)) {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || n < 1 || n > 100000)
            return usage(QStringLiteral("--generate-channels takes 1 to 100000"));
        if (scenario.findBouquet(scenario.addGeneratedBouquet(n)) != &scenario.bouquets.last())
            return usage(QStringLiteral("--generate-channels: each bouquet needs its own size"));
    }
    if (parser.isSet(noAllServicesOption))
        scenario.allServicesPage = false;
    // Splits at the first colon, so "admin:a:b" gives user "admin" and password "a:b". An empty
    // user (":pw") is accepted here. Both the web and the stream port then require this login.
    if (parser.isSet(authOption)) {
        const QString value = parser.value(authOption);
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return usage(QStringLiteral("--auth takes USER:PASSWORD"));
        scenario.auth.web = scenario.auth.stream = true;
        scenario.auth.user = value.left(colon);
        scenario.auth.password = value.mid(colon + 1);
    }
    // Unlike --auth, this option needs a non-empty user. It runs after --auth, so it keeps stream
    // authentication on but sets the stream port's own credentials; the web login is left as it
    // was.
    if (parser.isSet(streamAuthOption)) {
        const QString value = parser.value(streamAuthOption);
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        if (colon < 1)
            return usage(QStringLiteral("--stream-auth takes USER:PASSWORD"));
        scenario.auth.stream = true;
        scenario.auth.streamUser = value.left(colon);
        scenario.auth.streamPassword = value.mid(colon + 1);
    }
    // Either both files or neither; a certificate without a key, or the reverse, is an argument
    // error.
    if (parser.isSet(certificateOption) != parser.isSet(keyOption))
        return usage(QStringLiteral("--tls-cert and --tls-key go together"));
    if (parser.isSet(certificateOption)) {
        scenario.https.certificateFile = parser.value(certificateOption);
        scenario.https.keyFile = parser.value(keyOption);
    }
    if (parser.isSet(sampleOption))
        scenario.streamFile = parser.value(sampleOption);

    // The simulator copies the fully adjusted scenario. start binds every port and can fail on any
    // of them, giving status 2.
    ReceiverSim sim(scenario);
    if (!sim.start(address, ports)) {
        std::fprintf(stderr, "receiver-sim: %s\n", qPrintable(sim.errorString()));
        return StartError;
    }

    const bool e1 = sim.scenario().firmware == Firmware::Enigma1;
    // Prints the ports the simulator actually bound, so a port given as 0 shows the one it chose.
    out(QStringLiteral("receiver-sim: %1 on %2: web %3, stream %4, telnet %5%6")
            .arg(e1 ? QStringLiteral("Enigma1")
                 : sim.scenario().webInterface == WebInterface::OpenWebif
                     ? QStringLiteral("Enigma2 (OpenWebif)")
                     : QStringLiteral("Enigma2 (WebInterface)"),
                 address.toString())
            .arg(sim.webPort())
            .arg(sim.streamPort())
            .arg(sim.telnetPort())
            .arg(sim.scenario().auth.web
                     ? QStringLiteral(", authentication on (user %1)").arg(sim.scenario().auth.user)
                     : QString()));
    // These lines appear only when the port is non-zero, that is, when the service is running.
    if (sim.httpsPort())
        out(QStringLiteral("web interface over HTTPS on port %1").arg(sim.httpsPort()));
    if (sim.relayPort())
        out(QStringLiteral("stream relay on port %1 for %2 channels")
                .arg(sim.relayPort())
                .arg(sim.scenario().relayWhitelist.size()));
    out(QStringLiteral("current channel: %1").arg(describe(sim, sim.currentChannel())));
    out(QStringLiteral("receiver-sim: ready (type 'help' for commands)"));

    // --quiet silences only the per-request and telnet logs; channel and standby changes are
    // always printed.
    const bool quiet = parser.isSet(quietOption);
    if (!quiet) {
        QObject::connect(&sim, &ReceiverSim::requestReceived, &sim, [](const ReceivedRequest &r) {
            out(QStringLiteral("%1 %2 #%3 %4 %5%6")
                    .arg(stamp(), serviceName(r.service))
                    .arg(r.connection)
                    .arg(QString::fromLatin1(r.method), QString::fromUtf8(r.target),
                         r.hasCredentials
                             ? QStringLiteral(" [user %1%2]")
                                   .arg(r.user,
                                        r.authorized ? QString() : QStringLiteral(", refused"))
                             : QString()));
        });
        QObject::connect(&sim, &ReceiverSim::telnetLineReceived, &sim, [](const TelnetLine &l) {
            // In the password phase only "(password)" is printed, never the typed text.
            out(QStringLiteral("%1 telnet #%2 %3")
                    .arg(stamp())
                    .arg(l.connection)
                    .arg(l.phase == TelnetLine::Password ? QStringLiteral("(password)") : l.text));
        });
    }
    QObject::connect(
        &sim, &ReceiverSim::currentChannelChanged, &sim, [&sim](const QString &reference) {
            out(QStringLiteral("%1 current channel: %2").arg(stamp(), describe(sim, reference)));
        });
    QObject::connect(&sim, &ReceiverSim::standbyChanged, &sim, [](bool on) {
        out(QStringLiteral("%1 %2").arg(stamp(),
                                        on ? QStringLiteral("standby") : QStringLiteral("awake")));
    });

    // Commands on standard input (ignored once it ends, e.g. when started with </dev/null).
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    // Reads raw bytes when stdin is readable. End of input or an error (n <= 0) disables the
    // notifier so it does not fire again and again at end of file.
    QObject::connect(&input, &QSocketNotifier::activated, &sim, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        // A read can end in the middle of a line, so bytes wait in pending until their newline
        // arrives.
        pending.append(buffer, n);
        qsizetype nl;
        // One read may hold several lines; each complete line is run in order and removed from
        // pending together with its newline.
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl)).trimmed();
            pending.remove(0, nl + 1);
            runCommand(sim, line);
        }
    });

    // Signals through a pipe, handled in the event loop.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return StartError;
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &sim, [&sim] {
        char c = 0;
        // Each signal sends exactly one byte, so one byte is read per activation.
        if (::read(signalPipe[0], &c, 1) != 1)
            return;
        // SIGUSR1 zaps up, SIGUSR2 zaps down, and the other installed signals (SIGINT, SIGTERM,
        // SIGHUP) quit the event loop.
        if (c == SIGUSR1 || c == SIGUSR2) {
            sim.zapRelative(c == SIGUSR1 ? 1 : -1);
        } else {
            QCoreApplication::quit();
        }
    });
    // Installed only after the socket pair exists, so the handler never writes to -1. SA_RESTART
    // makes system calls interrupted by these signals resume instead of failing with EINTR.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGUSR1, SIGUSR2, SIGINT, SIGTERM, SIGHUP})
        ::sigaction(s, &action, nullptr);
    // With SIGPIPE ignored, writing to a client that has closed its socket returns an error
    // instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);

    // The simulator is stopped only after the loop returns, so commands and signals are handled up
    // to the moment of quitting.
    const int code = QCoreApplication::exec();
    sim.stop();
    return code == 0 ? Ok : code;
}
