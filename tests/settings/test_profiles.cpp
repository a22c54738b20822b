// Receiver profiles and the shared switches, through the real settings file.
#include "TestPlatform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

namespace {
// Profiles are numbered from 1 but the combo is indexed from 0, so profile 4 selects index 3. The
// click handler is then called directly, which is what loads the chosen profile's values in every
// test that uses this helper.
void chooseProfile(Form1 &window, int n)
{
    window.Combo14->setCurrentIndex(n - 1);
    window.Combo14_Click();
}

// Seeds the settings file before a window is created, so that Form_Load or Get_My_Settings reads
// these keys. Keys are given without the group prefix, as SettingsStore takes them. A failed sync
// is recorded as a test failure.
void writeStore(const TestDesktop &desktop, const QList<std::pair<QString, QString>> &values)
{
    SettingsStore store(desktop.files().settingsFile);
    for (const auto &[key, value] : values)
        store.setValue(key, value);
    QVERIFY(store.sync());
}
} // namespace

// Every slot builds its own TestDesktop and makes windows from it. A window made later from the
// same desktop sees what an earlier one saved, which is how the round trips are checked. Each
// _data slot fills the table rows for the slot of the same name.
class TestProfiles : public QObject
{
    Q_OBJECT

private slots:
    void emptyStore_loadsDefaults();
    void eachProfile_keepsItsOwnValues_data();
    void eachProfile_keepsItsOwnValues();
    void storedName_getsNumberSign_data();
    void storedName_getsNumberSign();
    void checkBoxes_onOffAndOthers_data();
    void checkBoxes_onOffAndOthers();
    void changeChannel_isStoredInverted();
    void switchesFromStore_turnOnAndNeverOff_data();
    void switchesFromStore_turnOnAndNeverOff();
    void saveWithoutProfile_writesOnlySharedKeys();
    void passwordInFile_movesIntoStore();
    void noStore_fallbackKeepsStoredPassword();
    void garbageStore_windowOpensAndKeepsTheRest();
};

// Checks what an empty store yields. Label27 must equal the desktop's default record folder.
// Choosing profile 4 afterwards shows that the default name carries the profile's number.
void TestProfiles::emptyStore_loadsDefaults()
{
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Form_Load();
    QCOMPARE(window->Label31->text(), QStringLiteral("# Dreambox1"));
    QCOMPARE(window->Text2->text(), QStringLiteral("192.168.1.10"));
    QCOMPARE(window->Text3->text(), QStringLiteral("31339"));
    QCOMPARE(window->Text4->text(), QStringLiteral("root"));
    QCOMPARE(window->Text5->text(), QStringLiteral("velortin"));
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Choose"));
    for (QCheckBox *box : {window->Check1, window->Check3, window->Check4, window->Check5})
        QVERIFY(!box->isChecked());
    QCOMPARE(window->Label27->text(), desktop.files().defaultRecordFolder);

    chooseProfile(*window, 4);
    QCOMPARE(window->Label31->text(), QStringLiteral("# Dreambox4"));
}

// The suffix is what the profile's keys carry in the file. Profile 1 uses bare key names and the
// others append their number, so profile 5's address is stored under "DB IP5".
void TestProfiles::eachProfile_keepsItsOwnValues_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("profile 1") << 1 << QString();
    QTest::newRow("profile 2") << 2 << QStringLiteral("2");
    QTest::newRow("profile 3") << 3 << QStringLiteral("3");
    QTest::newRow("profile 5") << 5 << QStringLiteral("5");
}

// Each value is tagged with the profile number, so a value read back from the wrong profile would
// not match. The first window exists only in the inner block, so the file and the second window
// see what it saved after it is gone.
void TestProfiles::eachProfile_keepsItsOwnValues()
{
    QFETCH(int, profile);
    QFETCH(QString, suffix);
    TestDesktop desktop;
    const QString tag = QString::number(profile);
    {
        // The -debug argument is what makes the save messages appear in desktop.logLines(), which
        // the checks below depend on.
        auto window = desktop.makeWindow({QStringLiteral("-debug")});
        window->Form_Load();
        chooseProfile(*window, profile);
        window->Label31->setText(QStringLiteral("# Box ") + tag);
        window->Text2->setText(QStringLiteral("10.0.0.") + tag);
        window->Text3->setText(QStringLiteral("800") + tag);
        window->Text4->setText(QStringLiteral("user") + tag);
        window->Text5->setText(QStringLiteral("secret") + tag);
        window->Combo1->setEditText(QStringLiteral("Enigma2"));
        window->Check1->setChecked(true);
        window->Command10_Click();
        const QStringList lines = desktop.logLines();
        QVERIFY(lines.contains(QStringLiteral("Saving Dreambox") + tag + QStringLiteral(" profile..")));
        QVERIFY(lines.contains(QStringLiteral("Saving Dreambox Password: Removed...!")));
        QVERIFY(lines.contains(QStringLiteral("Saving Dreambox WEBIF Auth. choice: On")));
        // The password text must not reach the log in any line, even though the password is saved.
        for (const QString &line : lines)
            QVERIFY2(!line.contains(QStringLiteral("secret")), qPrintable(line));
    }
    // Reads the file with plain QSettings in INI format, bypassing SettingsStore, so the keys are
    // checked under their raw "Settings/" group as written.
    QSettings raw(desktop.files().settingsFile, QSettings::IniFormat);
    QCOMPARE(raw.value(QStringLiteral("Settings/DB IP") + suffix).toString(), QStringLiteral("10.0.0.") + tag);
    QCOMPARE(raw.value(QStringLiteral("Settings/WebIF auth") + suffix).toString(), QStringLiteral("on"));
    QCOMPARE(raw.value(QStringLiteral("Settings/Enigma") + suffix).toString(), QStringLiteral("Enigma2"));
    QVERIFY(!raw.contains(QStringLiteral("Settings/DB Password") + suffix)); // in the secret store
    // The password is kept in desktop.secrets under the same key name the file would have used.
    QCOMPARE(desktop.secrets.value(QStringLiteral("DB Password") + suffix), QStringLiteral("secret") + tag);

    // A fresh window starts on profile 1. For any other profile, the address field therefore still
    // shows the default until that profile is chosen.
    auto next = desktop.makeWindow();
    next->Form_Load();
    // Other profiles kept their defaults.
    if (profile != 1)
        QCOMPARE(next->Text2->text(), QStringLiteral("192.168.1.10"));
    chooseProfile(*next, profile);
    QCOMPARE(next->Label31->text(), QStringLiteral("# Box ") + tag);
    QCOMPARE(next->Text2->text(), QStringLiteral("10.0.0.") + tag);
    QCOMPARE(next->Text3->text(), QStringLiteral("800") + tag); // the stored port, not the firmware's
    QCOMPARE(next->Text4->text(), QStringLiteral("user") + tag);
    QCOMPARE(next->Text5->text(), QStringLiteral("secret") + tag);
    QCOMPARE(next->Combo1->currentText(), QStringLiteral("Enigma2"));
    QVERIFY(next->Check1->isChecked());
}

// A stored name gets "# " in front unless it already begins with '#'. An empty stored name falls
// back to the numbered default for profile 1.
void TestProfiles::storedName_getsNumberSign_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QStringLiteral("Kitchen") << QStringLiteral("# Kitchen");
    QTest::newRow("with sign") << QStringLiteral("#Kitchen") << QStringLiteral("#Kitchen");
    QTest::newRow("empty") << QString() << QStringLiteral("# Dreambox1");
}

void TestProfiles::storedName_getsNumberSign()
{
    QFETCH(QString, stored);
    TestDesktop desktop;
    writeStore(desktop, {{QStringLiteral("DB Name"), stored}});
    auto window = desktop.makeWindow();
    window->Form_Load();
    QTEST(window->Label31->text(), "shown");
}

// Only the exact lowercase "on" ticks the box, and "off" or an empty value unticks it. Any other
// value, such as "On", leaves the box as it was, which is why that value is tried from both
// starting states.
void TestProfiles::checkBoxes_onOffAndOthers_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::newRow("on ticks") << QStringLiteral("on") << false << true;
    QTest::newRow("off unticks") << QStringLiteral("off") << true << false;
    QTest::newRow("empty unticks") << QString() << true << false;
    QTest::newRow("On leaves it ticked") << QStringLiteral("On") << true << true;
    QTest::newRow("On leaves it unticked") << QStringLiteral("On") << false << false;
}

void TestProfiles::checkBoxes_onOffAndOthers()
{
    QFETCH(QString, stored);
    QFETCH(bool, before);
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Form_Load();
    // The store is written after Form_Load and the box is set by hand. This means only the single
    // Get_My_Settings call decides the final state.
    writeStore(desktop, {{QStringLiteral("Transcode"), stored}});
    window->Check4->setChecked(before);
    window->Get_My_Settings();
    QTEST(window->Check4->isChecked(), "after");
}

// Check5 is stored inverted. A ticked box saves "off" and logs "Off", loading "off" ticks the box
// again, and unticking saves "on".
void TestProfiles::changeChannel_isStoredInverted()
{
    TestDesktop desktop;
    {
        auto window = desktop.makeWindow({QStringLiteral("-debug")});
        window->Form_Load();
        window->Check5->setChecked(true);
        window->Command10_Click();
        QVERIFY(desktop.logLines().contains(QStringLiteral("Saving Change Channel choice: Off")));
    }
    QCOMPARE(SettingsStore(desktop.files().settingsFile).value(QStringLiteral("Change Channel")), QStringLiteral("off"));
    auto next = desktop.makeWindow();
    next->Form_Load();
    QVERIFY(next->Check5->isChecked());
    next->Check5->setChecked(false);
    next->Command10_Click();
    QCOMPARE(SettingsStore(desktop.files().settingsFile).value(QStringLiteral("Change Channel")), QStringLiteral("on"));
}

// The same stored value is written for both switches. "1" turns both on and logs it once. "0" does
// not clear switches already turned on by the command line. A value that is not a number, such as
// "yes", leaves them off.
void TestProfiles::switchesFromStore_turnOnAndNeverOff_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("noPcrPid");
    QTest::addColumn<QString>("killStream");
    QTest::addColumn<bool>("registryLines");
    QTest::newRow("store turns on") << QStringList{QStringLiteral("-debug")} << QStringLiteral("1") << 1 << QStringLiteral("1") << true;
    QTest::newRow("store 0 keeps command line")
        << QStringList{QStringLiteral("-debug"), QStringLiteral("-nopcrpid"), QStringLiteral("-killstream")}
        << QStringLiteral("0") << 1 << QStringLiteral("1") << false;
    QTest::newRow("not a number") << QStringList{QStringLiteral("-debug")} << QStringLiteral("yes") << 0 << QStringLiteral("0") << false;
}

void TestProfiles::switchesFromStore_turnOnAndNeverOff()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, stored);
    QFETCH(bool, registryLines);
    TestDesktop desktop;
    writeStore(desktop, {{QStringLiteral("NoPCRPID"), stored}, {QStringLiteral("KillStream"), stored}});
    auto window = desktop.makeWindow(arguments);
    window->Form_Load();
    // NoPCRPID_Flag is compared as an int and KillStream_Flag as a string, matching the column
    // types.
    QTEST(window->NoPCRPID_Flag, "noPcrPid");
    QTEST(window->KillStream_Flag, "killStream");
    const QStringList lines = desktop.logLines();
    // Said once, by the first of the two loads at start-up.
    QCOMPARE(lines.count(QStringLiteral("NoPCRPID turned on via registry..")), registryLines ? 1 : 0);
    QCOMPARE(lines.count(QStringLiteral("KillStream turned on via registry..")), registryLines ? 1 : 0);
    // The raw stored value is logged whatever it is, including a value that turns nothing on.
    QVERIFY(lines.contains(QStringLiteral("Killstream from reg: ") + stored));
}

// With no profile chosen, saving writes the shared switches but no profile key. The edited address
// is not stored, while Autostart from Check3 is stored as "on".
void TestProfiles::saveWithoutProfile_writesOnlySharedKeys()
{
    TestDesktop desktop;
    auto window = desktop.makeWindow();
    window->Form_Load();
    window->Combo14->setCurrentIndex(-1); // "Choose"
    window->Text2->setText(QStringLiteral("10.9.9.9"));
    window->Check3->setChecked(true);
    window->Command10_Click();
    SettingsStore store(desktop.files().settingsFile);
    QVERIFY(!store.contains(QStringLiteral("DB IP")));
    QCOMPARE(store.value(QStringLiteral("Autostart")), QStringLiteral("on"));
}

void TestProfiles::passwordInFile_movesIntoStore()
{
    TestDesktop desktop;
    writeStore(desktop, {{QStringLiteral("DB Password2"), QStringLiteral("old-clear")}});
    auto window = desktop.makeWindow();
    window->Form_Load();
    chooseProfile(*window, 2);
    QCOMPARE(window->Text5->text(), QStringLiteral("old-clear"));
    QCOMPARE(desktop.secrets.value(QStringLiteral("DB Password2")), QStringLiteral("old-clear"));
    QVERIFY(!SettingsStore(desktop.files().settingsFile).contains(QStringLiteral("DB Password2")));
}

// Without a secret store, the window shows the Notice label instead of a message box. The password
// typed into the field is then written to the settings file itself.
void TestProfiles::noStore_fallbackKeepsStoredPassword()
{
    TestDesktop desktop;
    desktop.secretStoreAvailable = false;
    {
        auto window = desktop.makeWindow();
        window->Form_Load();
        QVERIFY(!window->Notice->isHidden());
        QVERIFY(desktop.messageBoxes.isEmpty());
        window->Text5->clear();
        QTest::keyClicks(window->Text5, QStringLiteral("typed"));
        window->Command10_Click();
    }
    QCOMPARE(SettingsStore(desktop.files().settingsFile).value(QStringLiteral("DB Password")), QStringLiteral("typed"));
    // Masking with 0x0077 keeps all group and other permission bits. The result must be empty, so
    // only the owner may read or write the file that now holds the password.
    QCOMPARE(QFile::permissions(desktop.files().settingsFile) & 0x0077, QFile::Permissions());

    // A profile whose password lives in a store that is missing now shows the default; saving
    // other changes must not put that default in place of the real password.
    desktop.secrets.insert(QStringLiteral("DB Password3"), QStringLiteral("real-one"));
    auto window = desktop.makeWindow();
    window->Form_Load();
    chooseProfile(*window, 3);
    // The password for profile 3 lives only in the missing store, so the field falls back to the
    // default password.
    QCOMPARE(window->Text5->text(), QStringLiteral("velortin"));
    window->Text2->setText(QStringLiteral("10.1.1.3"));
    window->Command10_Click();
    // Saving the address change must not write the shown default as profile 3's password.
    QVERIFY(!SettingsStore(desktop.files().settingsFile).contains(QStringLiteral("DB Password3")));
    // Once the store is back, the real password comes from desktop.secrets and the saved address
    // comes from the file.
    desktop.secretStoreAvailable = true;
    auto later = desktop.makeWindow();
    later->Form_Load();
    chooseProfile(*later, 3);
    QCOMPARE(later->Text5->text(), QStringLiteral("real-one"));
    QCOMPARE(later->Text2->text(), QStringLiteral("10.1.1.3"));
}

// The file is written by hand with keys encoded the way QSettings writes them in INI format, where
// a space is "%20". It also holds malformed values and a line without an equals sign. The window
// must still open, ignore what it cannot use, and keep the readable keys.
void TestProfiles::garbageStore_windowOpensAndKeepsTheRest()
{
    TestDesktop desktop;
    const QString file = desktop.files().settingsFile;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::WriteOnly));
    raw.write("[Settings]\n"
              "Enigma=Enigma3\n"
              "Audio%20On\\Off=abc\n"
              "DB%20IP=10.2.2.2\n"
              "DB%20Name=\xff\xfe\x01weird\n"
              "Caching=\x80\x81\n"
              "Audio4=German\n"
              "\x01\x02 junk line without equals\n"
              "Output%20Port=9090\n");
    raw.close();
    auto window = desktop.makeWindow();
    window->Form_Load();
    // Showing the window exercises the widgets with the odd values loaded, not just the loading
    // itself.
    window->show();
    // An unknown firmware value leaves the combo at "Choose".
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Choose"));
    // QSettings reads the backslash in a stored key as a '/' separator. That is why the key
    // written as "Audio%20On\Off" reads back as "Audio On/Off".
    QCOMPARE(SettingsStore(file).value(QStringLiteral("Audio On/Off")), QStringLiteral("abc"));
    // "abc" is not the stored on value, so Check2 stays unticked.
    QVERIFY(!window->Check2->isChecked());
    QCOMPARE(window->Text2->text(), QStringLiteral("10.2.2.2"));
    QCOMPARE(window->Text7->text(), QStringLiteral("9090"));
    QCOMPARE(window->Combo13->currentText(), QStringLiteral("German"));
    // The malformed name still ends up beginning with '#'.
    QVERIFY(window->Label31->text().startsWith(QLatin1Char('#')));
    // Saving the profile keeps the other keys of the file.
    window->Command10_Click();
    // Saving rewrites the profile but must leave keys it does not handle, such as the output port
    // and fourth language, in the file.
    QCOMPARE(SettingsStore(file).value(QStringLiteral("Output Port")), QStringLiteral("9090"));
    QCOMPARE(SettingsStore(file).value(QStringLiteral("Audio4")), QStringLiteral("German"));
}

QTEST_MAIN(TestProfiles)
#include "test_profiles.moc"
