// Passwords against the desktop's real secret store, and the fallback without one.
#include "ChildProcesses.h"
#include "TestPlatform.h"

#include "platform/KeychainSecretStore.h"
#include "platform/SessionBus.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value, bool set = true)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// The test desktop with the real secret store under `service`.
Platform platformWithStore(TestDesktop &desktop, const QString &service)
{
    Platform p = desktop.platform();
    p.secrets = std::make_unique<KeychainSecretStore>(service);
    return p;
}

} // namespace

class TestKeychain : public QObject
{
    Q_OBJECT

private slots:
    void realStore_keepsPasswordsOutOfTheSettingsFile();
    void realStore_readAheadIsNeverStale();
    void noSessionBus_isUnavailableQuickly();
    void sessionBusReachable_data();
    void sessionBusReachable();
    void noSessionBusOnADisplay_launchesNoBus();
};

void TestKeychain::realStore_keepsPasswordsOutOfTheSettingsFile()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QFAIL("run through with-keyring.sh: no session bus");
    const QString service = QStringLiteral("Kestrova-test-%1").arg(QCoreApplication::applicationPid());
    KeychainSecretStore store(service);
    QCOMPARE(store.read(QStringLiteral("DB Password3")).status, SecretStore::Status::NotFound);
    QCOMPARE(store.write(QStringLiteral("DB Password3"), QStringLiteral("p@ss:w/rd#")), SecretStore::Status::Ok);
    const SecretStore::Result back = store.read(QStringLiteral("DB Password3"));
    QCOMPARE(back.status, SecretStore::Status::Ok);
    QCOMPARE(back.value, QStringLiteral("p@ss:w/rd#"));

    // The window with the real store: saved, read back by the next run, never in the file.
    TestDesktop desktop;
    auto windowPlatform = [&] { return platformWithStore(desktop, service); };
    {
        Form1 window(windowPlatform(), {}, desktop.files());
        window.Form_Load();
        window.Combo14->setCurrentIndex(2);
        window.Combo14_Click();
        window.Text5->setText(QStringLiteral("s3cret-of-three"));
        window.Command10_Click();
    }
    QFile file(desktop.files().settingsFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    QVERIFY(!contents.contains("s3cret"));
    QVERIFY(!contents.contains("Password"));
    QCOMPARE(store.read(QStringLiteral("DB Password3")).value, QStringLiteral("s3cret-of-three"));
    Form1 next(windowPlatform(), {}, desktop.files());
    next.Form_Load();
    next.Combo14->setCurrentIndex(2);
    next.Combo14_Click();
    QCOMPARE(next.Text5->text(), QStringLiteral("s3cret-of-three"));
    QVERIFY(next.Notice->isHidden());
}

void TestKeychain::realStore_readAheadIsNeverStale()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QFAIL("run through with-keyring.sh: no session bus");
    const QString service = QStringLiteral("Kestrova-ahead-%1").arg(QCoreApplication::applicationPid());
    const QString key = QStringLiteral("DB Password");
    KeychainSecretStore other(service);
    QCOMPARE(other.write(key, QStringLiteral("first")), SecretStore::Status::Ok);

    {
        // Read ahead, then written: the read gives what was written.
        KeychainSecretStore store(service);
        store.prefetch({key});
        QCOMPARE(store.write(key, QStringLiteral("second")), SecretStore::Status::Ok);
        QCOMPARE(store.read(key).value, QStringLiteral("second"));
    }
    {
        // Read ahead: the answer serves the reads of one piece of work, not what comes after
        // the program waited for events (by then another program may have changed it).
        KeychainSecretStore store(service);
        store.prefetch({key, QStringLiteral("DB Stream Password")});
        QCOMPARE(store.read(key).value, QStringLiteral("second"));
        QCOMPARE(other.write(key, QStringLiteral("third")), SecretStore::Status::Ok);
        QTest::qWait(1);
        QCOMPARE(store.read(key).value, QStringLiteral("third"));
        QCOMPARE(store.read(QStringLiteral("DB Stream Password")).status, SecretStore::Status::NotFound);
    }
    {
        // A store that goes while its question is out; a late answer finds no dead store.
        KeychainSecretStore store(service);
        store.prefetch({key});
    }
    QTest::qWait(200);

    // The window shows the first profile's password, asked for ahead, and saves a new one.
    TestDesktop desktop;
    auto windowPlatform = [&] { return platformWithStore(desktop, service); };
    {
        Form1 window(windowPlatform(), {}, desktop.files());
        window.Form_Load();
        QCOMPARE(window.Text5->text(), QStringLiteral("third"));
        window.Text5->selectAll();
        QTest::keyClicks(window.Text5, QStringLiteral("fourth"));
        window.Command10_Click();
    }
    Form1 next(windowPlatform(), {}, desktop.files());
    next.Form_Load();
    QCOMPARE(next.Text5->text(), QStringLiteral("fourth"));
    QCOMPARE(other.read(key).value, QStringLiteral("fourth"));
}

void TestKeychain::noSessionBus_isUnavailableQuickly()
{
    // Run with DBUS_SESSION_BUS_ADDRESS pointing nowhere, as on a desktop without a store.
    KeychainSecretStore store(QStringLiteral("Kestrova-test-nobus"), 3000);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(store.read(QStringLiteral("DB Password")).status, SecretStore::Status::Unavailable);
    // Once known to be missing, the store is not asked again.
    QCOMPARE(store.write(QStringLiteral("DB Password"), QStringLiteral("x")), SecretStore::Status::Unavailable);
    QVERIFY(clock.elapsed() < 3500);

    // The window falls back to the settings file, says so without a box, and keeps the file
    // owner-only.
    TestDesktop desktop;
    auto windowPlatform = [&] {
        Platform p = desktop.platform();
        p.secrets = std::make_unique<KeychainSecretStore>(QStringLiteral("Kestrova-test-nobus"), 3000);
        return p;
    };
    Form1 window(windowPlatform(), {}, desktop.files());
    window.Form_Load();
    QVERIFY(!window.Notice->isHidden());
    QVERIFY(desktop.messageBoxes.isEmpty());
    window.Text5->clear();
    QTest::keyClicks(window.Text5, QStringLiteral("fallback-pw")); // typed by the user
    window.Command10_Click();
    QCOMPARE(SettingsStore(desktop.files().settingsFile).value(QStringLiteral("DB Password")),
             QStringLiteral("fallback-pw"));
    QCOMPARE(QFile::permissions(desktop.files().settingsFile) & 0x0077, QFile::Permissions());
}

void TestKeychain::sessionBusReachable_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("runtimeBus"); // what "$XDG_RUNTIME_DIR/bus" is
    QTest::addColumn<bool>("reachable");
    const QByteArray none;
    const QByteArray address = "unix:path=/run/user/1000/bus";
    QTest::newRow("address, no runtime folder") << address << QString() << true;
    QTest::newRow("address, runtime folder without bus")
        << address << QStringLiteral("missing") << true;
    QTest::newRow("bus socket in the runtime folder") << none << QStringLiteral("socket") << true;
    QTest::newRow("runtime folder without bus") << none << QStringLiteral("missing") << false;
    QTest::newRow("a plain file named bus") << none << QStringLiteral("file") << false;
    QTest::newRow("no address, no runtime folder") << none << QString() << false;
}

void TestKeychain::sessionBusReachable()
{
    QFETCH(QByteArray, address);
    QFETCH(QString, runtimeBus);
    QTemporaryDir runtime;
    QLocalServer bus;
    if (runtimeBus == QLatin1String("socket"))
        QVERIFY(bus.listen(runtime.filePath(QStringLiteral("bus"))));
    if (runtimeBus == QLatin1String("file")) {
        QFile file(runtime.filePath(QStringLiteral("bus")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ScopedEnvironment busAddress("DBUS_SESSION_BUS_ADDRESS", address, !address.isEmpty());
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()),
                                    !runtimeBus.isEmpty());
    QTEST(::sessionBusReachable(), "reachable");
}

void TestKeychain::noSessionBusOnADisplay_launchesNoBus()
{
    // A display but no session bus (a remote X session, a window manager without a session):
    // asking the store must not leave a bus daemon behind. As a subreaper this process inherits
    // whatever a lookup starts and leaves running, double-forked daemons included.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("needs Xvfb (scripts/setup.sh installs it)");
    QVERIFY(::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    QProcess server;
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("640x480x24")});
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
    ScopedEnvironment display("DISPLAY", ":" + server.readLine().trimmed());
    QTemporaryDir runtime;
    ScopedEnvironment busAddress("DBUS_SESSION_BUS_ADDRESS", {}, false);
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Everything of ours still running, Xvfb aside.
    auto running = [&server] {
        QList<ChildProcess> found;
        for (const ChildProcess &child : childProcesses())
            if (child.pid != server.processId() && child.state != 'Z')
                found << child;
        return found;
    };
    QVERIFY(running().isEmpty());

    TestDesktop desktop;
    bool noticeShown = false;
    {
        Platform platform = desktop.platform();
        platform.secrets =
            std::make_unique<KeychainSecretStore>(QStringLiteral("Kestrova-test-nobus"));
        Form1 window(std::move(platform), {}, desktop.files());
        window.Form_Load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        noticeShown = !window.Notice->isHidden();
        window.Text5->clear();
        QTest::keyClicks(window.Text5, QStringLiteral("pw-without-bus"));
        window.Command10_Click();
    }
    // A launched bus needs a moment to detach from whatever started it.
    QTest::qWait(500);
    QStringList left;
    for (const ChildProcess &child : running()) {
        left << child.describe();
        ::kill(pid_t(child.pid), SIGKILL); // so that a failure leaves nothing running either
    }
    server.terminate();
    server.waitForFinished(5000);
    QVERIFY2(left.isEmpty(),
             qPrintable(QStringLiteral("left running: ") + left.join(QStringLiteral(", "))));
    // The fallback: the settings file, and the notice that says so.
    QVERIFY(noticeShown);
    QCOMPARE(SettingsStore(desktop.files().settingsFile).value(QStringLiteral("DB Password")),
             QStringLiteral("pw-without-bus"));
}

QTEST_MAIN(TestKeychain)
#include "test_keychain.moc"
