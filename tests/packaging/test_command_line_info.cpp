// --help and --version: which arguments ask for them, what they print, and that the program
// answers them without a display and without touching the user's files.
#include "app/CommandLineSwitches.h"

#include "KestrovaVersion.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLineInfo : public QObject
{
    Q_OBJECT

private slots:
    void request_data();
    void request();
    void help_listsEverySwitch();
    void program_answersWithoutDisplay_data();
    void program_answersWithoutDisplay();

private:
    // The program run with no display reachable: a window it tried to open would end it.
    QProcess *startWithoutDisplay(const QStringList &arguments, const QString &home);
};

// The rows pin the parsing rules: letter case is ignored, the first request wins, and one argument
// is split at blanks. "=value", a request glued to a switch and single-dash words all count as
// none.
void TestCommandLineInfo::request_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<InfoRequest>("expected");

    const auto none = InfoRequest::None, help = InfoRequest::Help, version = InfoRequest::Version;
    QTest::newRow("nothing") << QStringList{} << none;
    QTest::newRow("the window's switches") << QStringList{"-debug", "-nopcrpid", "-killstream"}
                                           << none;
    QTest::newRow("--help") << QStringList{"--help"} << help;
    QTest::newRow("-h") << QStringList{"-h"} << help;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("any letter case") << QStringList{"--Version"} << version;
    QTest::newRow("after a switch") << QStringList{"-debug", "--help"} << help;
    QTest::newRow("inside one argument, at a blank") << QStringList{"-debug --version"}
                                                     << version;
    QTest::newRow("the first one wins") << QStringList{"--version", "--help"} << version;
    QTest::newRow("with a value: ignored") << QStringList{"--help=all"} << none;
    QTest::newRow("glued to a switch: ignored") << QStringList{"-debug--help"} << none;
    QTest::newRow("single dash words: not ours") << QStringList{"-help", "-version"} << none;
}

void TestCommandLineInfo::request()
{
    QFETCH(QStringList, arguments);
    QFETCH(InfoRequest, expected);
    QCOMPARE(infoRequest(arguments), expected);
}

// Each switch must start its own line, indented by two spaces and followed by a space; "-h, " may
// come before --help.
void TestCommandLineInfo::help_listsEverySwitch()
{
    const QString help = helpText();
    for (const char *name : {"-debug", "-nopcrpid", "-killstream", "--help", "--version"}) {
        // escape() because the names are matched literally, and their dashes are then plain
        // characters.
        const QRegularExpression listed(QStringLiteral("\\n  (-h, )?%1 ")
                                            .arg(QRegularExpression::escape(QLatin1String(name))));
        QVERIFY2(help.contains(listed), name);
    }
}

// Removes every display and session-bus variable and forces the xcb platform, so that opening a
// window must fail. HOME and every XDG folder point at the given directory, so anything the
// program writes lands there. The process is a child of the test object and is deleted with it.
QProcess *TestCommandLineInfo::startWithoutDisplay(const QStringList &arguments,
                                                  const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR"})
        env.insert(QLatin1String(name), home);
    auto *process = new QProcess(this);
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(KESTROVA_PROGRAM), arguments);
    return process;
}

void TestCommandLineInfo::program_answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // --version prints the program name and KESTROVA_VERSION on one line.
    QTest::newRow("--version") << QStringList{"--version"}
                               << QStringLiteral("kestrova " KESTROVA_VERSION "\n");
    // The window's switches, even in upper case, do not stop --help. The output must equal
    // helpText() from the library the test links, so the program and the library print the same
    // text.
    QTest::newRow("--help with the window's switches")
        << QStringList{"-DEBUG", "--help", "-killstream"} << helpText();
}

void TestCommandLineInfo::program_answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const QTemporaryDir home;
    QVERIFY(home.isValid());

    QProcess *answer = startWithoutDisplay(arguments, home.path());
    // 10 s for the program to print and end; a hang fails here.
    QVERIFY(answer->waitForFinished(10000));
    QCOMPARE(answer->exitStatus(), QProcess::NormalExit);
    QCOMPARE(answer->exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(answer->readAllStandardOutput()), expected);
    // Nothing may go to standard error, such as a warning about the missing display.
    QCOMPARE(answer->readAllStandardError(), QByteArray());
    // No settings, log or cache folder was made.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{});

    // The same surroundings do stop the window: the answer above really came without one.
    QProcess *window = startWithoutDisplay({QStringLiteral("-debug")}, home.path());
    QVERIFY(window->waitForFinished(10000));
    // Without a display the window run ends in a crash or a nonzero code, and its error output
    // mentions the display.
    QVERIFY(window->exitStatus() == QProcess::CrashExit || window->exitCode() != 0);
    QVERIFY(window->readAllStandardError().contains("display"));
}

QTEST_GUILESS_MAIN(TestCommandLineInfo)
#include "test_command_line_info.moc"
