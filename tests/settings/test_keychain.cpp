// Passwords against the desktop's real secret store, and the fallback without one.
#include "TestPlatform.h"

#include "platform/KeychainSecretStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

class TestKeychain : public QObject
{
    Q_OBJECT

private slots:
    void realStore_keepsPasswordsOutOfTheSettingsFile();
    void noSessionBus_isUnavailableQuickly();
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
    auto windowPlatform = [&] {
        Platform p = desktop.platform();
        p.secrets = std::make_unique<KeychainSecretStore>(service);
        return p;
    };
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

QTEST_MAIN(TestKeychain)
#include "test_keychain.moc"
