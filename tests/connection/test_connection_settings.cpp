// The "Connection" tab's values of all five profiles, typed as the user types them and stored
// through the real settings file by the "Save" of the "Streaming" tab.
#include "TestPlatform.h"

#include "connection/ConnectionTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the real main window the way a user does: chooseProfile switches the profile combo box,
// retype and press use focus and key clicks, and typedFor gives each profile values that differ
// from every other profile's. The first test types all five profiles, saves each with Command10,
// then reads the settings file raw and the desktop's secret store, and finally lets a new window
// load them back. The second test turns the secret store off and on between windows to follow
// where the stream password goes. The third checks what the web port field accepts.
void chooseProfile(Form1 &window, int n)
{
    // Profiles are numbered from 1 and the combo box from 0; the click handler is called by hand
    // after the index changes so the chosen profile's values load.
    window.Combo14->setCurrentIndex(n - 1);
    window.Combo14_Click();
}

void retype(QLineEdit *field, const QString &text)
{
    field->setFocus();
    // Ctrl+A then Backspace clears whatever the field held; the new text then arrives key by key,
    // so it passes the field's validator as typing does.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// A check box or radio button chosen with the keyboard, as a user tabbing through the tab does.
void press(QAbstractButton *button)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
}

// What each profile gets: different in every value, so a key read from the wrong profile shows.
struct Typed
{
    QString webPort;
    bool https;
    bool ownLogin;
    QString user, password;
    bool ask;
};

Typed typedFor(int n)
{
    // For n = 2 this gives port "8082", HTTPS off, an own stream login "streamer2" with "p@ss:2",
    // and asking off; for n = 3, port "8083", HTTPS on, no own login, asking on. Every password
    // begins with "p@ss", which the log and file checks below search for.
    return {QStringLiteral("808") + QString::number(n),
            n % 2 == 1,
            n % 2 == 0,
            QStringLiteral("streamer") + QString::number(n),
            QStringLiteral("p@ss:") + QString::number(n),
            n >= 3};
}

} // namespace

class TestConnectionSettings : public QObject
{
    Q_OBJECT

private slots:
    void fiveProfiles_roundTripThroughTheSettingsFile();
    void noSecretStore_streamPasswordInTheOwnerOnlyFile();
    void portFieldTakesOnlyPortNumbers();
};

void TestConnectionSettings::fiveProfiles_roundTripThroughTheSettingsFile()
{
    TestDesktop desktop;
    {
        // The window lives only inside this block, so it is gone before the settings file is read
        // below.
        auto window = desktop.makeWindow({QStringLiteral("-debug")});
        window->Form_Load();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ConnectionTab *tab = window->Connection;
        QCOMPARE(window->SSTab1->tabText(4), QStringLiteral("Connection"));
        window->SSTab1->setCurrentWidget(tab);
        // A profile never saved: the defaults, which reach the receiver as always.
        QVERIFY(tab->webPort->text().isEmpty());
        // An empty field shows HTTP's own port as its placeholder.
        QCOMPARE(tab->webPort->placeholderText(), QStringLiteral("80"));
        QVERIFY(!tab->https->isChecked());
        QVERIFY(tab->sameStreamLogin->isChecked());
        // The user field stays disabled while the shared login is chosen.
        QVERIFY(!tab->streamUser->isEnabled());
        QVERIFY(tab->askStreamAddress->isChecked());

        for (int n = 1; n <= 5; ++n) {
            chooseProfile(*window, n);
            const Typed t = typedFor(n);
            retype(tab->webPort, t.webPort);
            // HTTPS is ticked with the mouse and the other boxes with the keyboard, so both ways
            // of input are covered; every profile starts unticked, so one click sets it.
            if (t.https)
                QTest::mouseClick(tab->https, Qt::LeftButton);
            if (t.ownLogin) {
                press(tab->ownStreamLogin);
                QVERIFY(tab->streamUser->isEnabled());
                retype(tab->streamUser, t.user);
                retype(tab->streamPassword, t.password);
            }
            // Asking is on by default, so one press turns it off for profiles 1 and 2.
            if (!t.ask)
                press(tab->askStreamAddress);
            QCOMPARE(tab->webPort->placeholderText(),
                     t.https ? QStringLiteral("443") : QStringLiteral("80"));
            // Saves the current profile before the loop switches to the next one.
            QTest::mouseClick(window->Command10, Qt::LeftButton);
        }
        // Even with -debug logging, no log line may contain a password.
        for (const QString &line : desktop.logLines())
            QVERIFY2(!line.contains(QStringLiteral("p@ss")), qPrintable(line));
    }

    QSettings raw(desktop.files().settingsFile, QSettings::IniFormat);
    QFile file(desktop.files().settingsFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(!file.readAll().contains("p%40ss"), "a stream password in the settings file");
    for (int n = 1; n <= 5; ++n) {
        const Typed t = typedFor(n);
        // Profile 1's keys have no number; profile 3's web port, for example, is "Settings/DB Web
        // Port3".
        const QString suffix = n == 1 ? QString() : QString::number(n);
        auto key = [&](const char *base) -> QString {
            return QStringLiteral("Settings/") + QLatin1String(base) + suffix;
        };
        QCOMPARE(raw.value(key("DB Web Port")).toString(), t.webPort);
        // Boxes are stored as the words "on" and "off".
        QCOMPARE(raw.value(key("DB HTTPS")).toString(), t.https ? "on" : "off");
        QCOMPARE(raw.value(key("DB Stream Auth")).toString(), t.ownLogin ? "on" : "off");
        // Without an own login no user name is kept, which reads back as an empty string.
        QCOMPARE(raw.value(key("DB Stream Username")).toString(), t.ownLogin ? t.user : QString());
        QCOMPARE(raw.value(key("DB Stream Address")).toString(), t.ask ? "on" : "off");
        // The stream password never goes into the file, only into the secret store under the key
        // name with the same suffix.
        QVERIFY(!raw.contains(key("DB Stream Password")));
        QCOMPARE(desktop.secrets.value(QStringLiteral("DB Stream Password") + suffix),
                 t.ownLogin ? t.password : QString());
    }

    auto next = desktop.makeWindow();
    next->Form_Load();
    ConnectionTab *tab = next->Connection;
    // A scrambled order makes each switch replace every field, so a value left from the previously
    // shown profile would fail the checks.
    for (int n : {3, 1, 5, 2, 4}) {
        chooseProfile(*next, n);
        const Typed t = typedFor(n);
        QCOMPARE(tab->webPort->text(), t.webPort);
        QCOMPARE(tab->https->isChecked(), t.https);
        QCOMPARE(tab->ownStreamLogin->isChecked(), t.ownLogin);
        QCOMPARE(tab->sameStreamLogin->isChecked(), !t.ownLogin);
        QCOMPARE(tab->streamUser->text(), t.ownLogin ? t.user : QString());
        QCOMPARE(tab->streamPassword->text(), t.ownLogin ? t.password : QString());
        QCOMPARE(tab->askStreamAddress->isChecked(), t.ask);
    }
}

void TestConnectionSettings::noSecretStore_streamPasswordInTheOwnerOnlyFile()
{
    TestDesktop desktop;
    // With no secret store the window must keep the password elsewhere.
    desktop.secretStoreAvailable = false;
    {
        auto window = desktop.makeWindow();
        window->Form_Load();
        chooseProfile(*window, 2);
        press(window->Connection->ownStreamLogin);
        retype(window->Connection->streamPassword, QStringLiteral("typed"));
        window->Command10_Click();
    }
    // The password falls back to the settings file under profile 2's key.
    QCOMPARE(
        SettingsStore(desktop.files().settingsFile).value(QStringLiteral("DB Stream Password2")),
        QStringLiteral("typed"));
    // 0x0077 covers the group and other permission bits, so none of them may be set: only the
    // owner can read the file.
    QCOMPARE(QFile::permissions(desktop.files().settingsFile) & 0x0077, QFile::Permissions());

    // The store is back: the password moves into it and out of the file on the next load.
    desktop.secretStoreAvailable = true;
    {
        auto window = desktop.makeWindow();
        window->Form_Load();
        chooseProfile(*window, 2);
        QCOMPARE(window->Connection->streamPassword->text(), QStringLiteral("typed"));
    }
    // Only a load happened in the block above, no Save, yet the store now holds the password and
    // the file no longer does.
    QCOMPARE(desktop.secrets.value(QStringLiteral("DB Stream Password2")), QStringLiteral("typed"));
    QVERIFY(!SettingsStore(desktop.files().settingsFile)
                 .contains(QStringLiteral("DB Stream Password2")));

    // Gone again: the profile shows an empty field, and saving other changes must not put that
    // empty text in place of the password kept in the store.
    desktop.secretStoreAvailable = false;
    {
        auto window = desktop.makeWindow();
        window->Form_Load();
        chooseProfile(*window, 2);
        QVERIFY(window->Connection->streamPassword->text().isEmpty());
        // A changed web port gives the save below something to write.
        retype(window->Connection->webPort, QStringLiteral("8082"));
        window->Command10_Click();
    }
    // The save wrote the port but did not write the empty password field into the file.
    QVERIFY(!SettingsStore(desktop.files().settingsFile)
                 .contains(QStringLiteral("DB Stream Password2")));
    desktop.secretStoreAvailable = true;
    auto later = desktop.makeWindow();
    later->Form_Load();
    chooseProfile(*later, 2);
    // Both the password kept in the store and the port from the last save come back.
    QCOMPARE(later->Connection->streamPassword->text(), QStringLiteral("typed"));
    QCOMPARE(later->Connection->webPort->text(), QStringLiteral("8082"));
}

void TestConnectionSettings::portFieldTakesOnlyPortNumbers()
{
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Form_Load();
    QLineEdit *port = window->Connection->webPort;
    // The letter and the slash are refused as they are typed, leaving "808".
    retype(port, QStringLiteral("8a0/8"));
    QCOMPARE(port->text(), QStringLiteral("808"));
    retype(port, QStringLiteral("99999"));
    // Not acceptable as it stands: not saved as a port.
    QVERIFY(window->Connection->settings().webPort.isEmpty());
}

QTEST_MAIN(TestConnectionSettings)
#include "test_connection_settings.moc"
