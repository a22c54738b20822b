// Receiver profiles and the shared streaming switches.
#include "app/Form1.h"

#include "connection/ConnectionSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString DefaultAddress = QStringLiteral("192.168.1.10");
const QString DefaultPort = QStringLiteral("31339");
const QString DefaultUser = QStringLiteral("root");
const QString DefaultPassword = QStringLiteral("velortin");

// Only "on", "off" and empty change a box; anything else leaves it as it is.
void loadCheck(QCheckBox *box, const QString &stored, bool inverted = false)
{
    // With inverted set, "on" unticks and "off" ticks, but empty unticks either way: a Change
    // Channel box with nothing stored starts unticked.
    if (stored == QLatin1String("on"))
        box->setChecked(!inverted);
    else if (stored == QLatin1String("off"))
        box->setChecked(inverted);
    else if (stored.isEmpty())
        box->setChecked(false);
}

// The spelling kept in the store; OnOffWord gives the capitalised form, used only in the log.
QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString OnOffWord(bool on)
{
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

// True for any text that parses as the number one after trimming, such as " 1 ", "1.0" or "01";
// empty or other text gives false.
bool isNumberOne(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value == 1.0;
}

} // namespace

// Choosing a profile in Combo14 loads that profile's settings into the tab.
void Form1::Combo14_Click()
{
    Get_My_Settings();
}

void Form1::Command10_Click()
{
    Debug_log(QStringLiteral("Button pressed: Save Streaming settings..!"));
    Save_My_Settings();
}

void Form1::Get_My_Settings()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Get Streaming settings:"));

    // webIfAuth stays empty when no profile is chosen, which unticks Check1 below.
    QString webIfAuth;
    // A zero profile number skips the whole block, leaving the address, port, user, password and
    // firmware fields as they were.
    if (const int n = profileNumber(Combo14->currentText())) {
        const QString digit = QString::number(n);
        Debug_log(QStringLiteral("Profile ") + digit + QStringLiteral(" selected"));

        // A missing name becomes "# Dreambox" plus the number, and a name not starting with '#'
        // gets "# " in front: "Lounge" shows as "# Lounge".
        QString name = m_settings.value(profileKey(QStringLiteral("DB Name"), n));
        if (name.isEmpty())
            name = QStringLiteral("# Dreambox") + digit;
        if (!name.startsWith(QLatin1Char('#')))
            name.prepend(QStringLiteral("# "));
        Label31->setText(name);
        Debug_log(QStringLiteral("Dreambox Name: ") + Label31->text());

        Text2->setText(m_settings.value(profileKey(QStringLiteral("DB IP"), n)));
        Debug_log(QStringLiteral("Dreambox IP setting: ") + Text2->text());
        Text3->setText(m_settings.value(profileKey(QStringLiteral("DB Streaming Port"), n)));
        Debug_log(QStringLiteral("Dreambox Port setting: ") + Text3->text());
        Text4->setText(m_settings.value(profileKey(QStringLiteral("DB Username"), n)));
        Debug_log(QStringLiteral("Dreambox Username setting: ") + Text4->text());
        loadProfilePassword(n);
        Debug_log(QStringLiteral("Dreambox Password setting: Removed...."));
        loadConnectionSettings(n);
        Combo1->setEditText(m_settings.value(profileKey(QStringLiteral("Enigma"), n)));
        Debug_log(QStringLiteral("Enigma selected: ") + Combo1->currentText());
        webIfAuth = m_settings.value(profileKey(QStringLiteral("WebIF auth"), n));
        Debug_log(QStringLiteral("Dreambox WEBIF Auth. On/Off: ") + webIfAuth);
    }

    // Any firmware text other than the two known types, an empty one included, is shown as Choose.
    const QString type = Combo1->currentText();
    if (type != QLatin1String("Enigma1") && type != QLatin1String("Enigma2"))
        Combo1->setEditText(QStringLiteral("Choose"));
    Debug_log(QStringLiteral("Dreambox Enigma setting: ") + Combo1->currentText());

    const QString transcode = m_settings.value(QStringLiteral("Transcode"));
    Debug_log(QStringLiteral("VLC Transcode On/Off: ") + transcode);
    const QString autostart = m_settings.value(QStringLiteral("Autostart"));
    Debug_log(QStringLiteral("Autostart setting: ") + autostart);
    const QString changeChannel = m_settings.value(QStringLiteral("Change Channel"));
    Debug_log(QStringLiteral("Change Channel setting: ") + changeChannel);

    QString recPath = m_settings.value(QStringLiteral("Rec Path"));
    Label27->setText(recPath.isEmpty() ? m_files.defaultRecordFolder : recPath);
    Debug_log(QStringLiteral("Rec Path setting: ") + Label27->text());

    QString noPcrPid = m_settings.value(QStringLiteral("NoPCRPID"));
    if (noPcrPid.isEmpty())
        noPcrPid = QStringLiteral("0");
    Debug_log(QStringLiteral("NoPCRPID from reg: ") + noPcrPid);
    // The stored NoPCRPID and KillStream values can only switch their flags on; a stored "0"
    // leaves a flag already at 1 as it is.
    if (NoPCRPID_Flag != 1 && isNumberOne(noPcrPid)) {
        NoPCRPID_Flag = 1;
        Debug_log(QStringLiteral("NoPCRPID turned on via registry.."));
    }

    QString killStream = m_settings.value(QStringLiteral("KillStream"));
    if (killStream.isEmpty())
        killStream = QStringLiteral("0");
    Debug_log(QStringLiteral("Killstream from reg: ") + killStream);
    if (!isNumberOne(KillStream_Flag) && isNumberOne(killStream)) {
        KillStream_Flag = QStringLiteral("1");
        Debug_log(QStringLiteral("KillStream turned on via registry.."));
    }

    // Check5 is loaded inverted: a tick means the stored Change Channel is off, because
    // Save_My_Settings writes the opposite of the box.
    loadCheck(Check1, webIfAuth);
    loadCheck(Check4, transcode);
    loadCheck(Check3, autostart);
    loadCheck(Check5, changeChannel, /*inverted=*/true);

    // Defaults fill only the fields still empty after loading, so a profile's stored values win.
    if (Text2->text().isEmpty())
        Text2->setText(DefaultAddress);
    if (Text3->text().isEmpty())
        Text3->setText(DefaultPort);
    if (Text4->text().isEmpty())
        Text4->setText(DefaultUser);
    // Remembers that the password shown is the default and not one the user gave, so
    // saveProfilePassword does not write it over a stored one.
    m_passwordIsFallbackDefault = Text5->text().isEmpty();
    if (m_passwordIsFallbackDefault)
        Text5->setText(DefaultPassword);

    Debug_log(QStringLiteral("End of Get Streaming settings..!"));
    Debug_log(QStringLiteral("****"));
}

void Form1::Save_My_Settings()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Save Streaming settings:"));

    // Per-profile keys are written only while a profile is chosen; the shared switches below are
    // written either way.
    if (const int n = profileNumber(Combo14->currentText())) {
        Debug_log(QStringLiteral("Saving Dreambox") + QString::number(n) + QStringLiteral(" profile.."));
        m_settings.setValue(profileKey(QStringLiteral("DB Name"), n), Label31->text());
        Debug_log(QStringLiteral("Saving Dreambox Name: ") + Label31->text());
        m_settings.setValue(profileKey(QStringLiteral("DB IP"), n), Text2->text());
        Debug_log(QStringLiteral("Saving Dreambox IP: ") + Text2->text());
        m_settings.setValue(profileKey(QStringLiteral("DB Streaming Port"), n), Text3->text());
        Debug_log(QStringLiteral("Saving Dreambox Port: ") + Text3->text());
        m_settings.setValue(profileKey(QStringLiteral("DB Username"), n), Text4->text());
        Debug_log(QStringLiteral("Saving Dreambox Username: ") + Text4->text());
        saveProfilePassword(n);
        Debug_log(QStringLiteral("Saving Dreambox Password: Removed...!"));
        saveConnectionSettings(n);
        m_settings.setValue(profileKey(QStringLiteral("Enigma"), n), Combo1->currentText());
        Debug_log(QStringLiteral("Saving Dreambox Enigma choice: ") + Combo1->currentText());
        m_settings.setValue(profileKey(QStringLiteral("WebIF auth"), n), onOff(Check1->isChecked()));
        Debug_log(QStringLiteral("Saving Dreambox WEBIF Auth. choice: ") + OnOffWord(Check1->isChecked()));
    }

    m_settings.setValue(QStringLiteral("Transcode"), onOff(Check4->isChecked()));
    Debug_log(QStringLiteral("Saving VLC Transcoding choice: ") + OnOffWord(Check4->isChecked()));
    m_settings.setValue(QStringLiteral("Autostart"), onOff(Check3->isChecked()));
    Debug_log(QStringLiteral("Saving Autostart choice: ") + OnOffWord(Check3->isChecked()));
    // Example: Check5 ticked stores "off", which loads back as ticked.
    const bool zapOnChange = !Check5->isChecked();
    m_settings.setValue(QStringLiteral("Change Channel"), onOff(zapOnChange));
    Debug_log(QStringLiteral("Saving Change Channel choice: ") + OnOffWord(zapOnChange));
    // A failed sync shows a notice naming the settings file; nothing is retried.
    if (!m_settings.sync())
        showNotice(QStringLiteral("The settings could not be saved to ") + m_settings.fileName());

    Debug_log(QStringLiteral("End of Save Streaming settings..!"));
    Debug_log(QStringLiteral("****"));
}

// Both secret keys of profile 1: its DB Password key and its ConnectionKeys::StreamPassword key.
QStringList Form1::secretKeysShownAtStart()
{
    // The first profile is shown at start.
    return {profileKey(QStringLiteral("DB Password"), 1), profileKey(ConnectionKeys::StreamPassword, 1)};
}

void Form1::loadProfilePassword(int profile)
{
    Text5->setText(loadProfileSecret(profileKey(QStringLiteral("DB Password"), profile)));
}

void Form1::saveProfilePassword(int profile)
{
    saveProfileSecret(profileKey(QStringLiteral("DB Password"), profile), Text5->text(),
                      m_passwordIsFallbackDefault);
}

// Reads both the store and the settings file; the store's status decides which value is returned
// and whether the file's copy is removed.
QString Form1::loadProfileSecret(const QString &key)
{
    const SecretStore::Result secret = m_platform.secrets->read(key);
    const QString inFile = m_settings.value(key);
    switch (secret.status) {
    // A store that holds the value wins, and any copy left in the file is removed and synced away.
    case SecretStore::Status::Ok:
        if (m_settings.contains(key)) {
            m_settings.remove(key);
            m_settings.sync();
        }
        return secret.value;
    case SecretStore::Status::NotFound:
        // A password left in the settings file moves into the store; the file's copy goes only
        // once the store holds it.
        if (m_settings.contains(key) && m_platform.secrets->write(key, inFile) == SecretStore::Status::Ok) {
            m_settings.remove(key);
            m_settings.sync();
        }
        return inFile;
    // Without a store, the file's value is used and the user is told, at most once.
    case SecretStore::Status::Unavailable:
        showNoSecretStoreNotice();
        return inFile;
    }
    // Reached only for a status outside the three handled above.
    return inFile;
}

// The value goes to the store first. On success, any copy in the file is removed from m_settings
// and written out by a later sync, as Save_My_Settings does at its end.
void Form1::saveProfileSecret(const QString &key, const QString &value, bool keepStored)
{
    if (m_platform.secrets->write(key, value) == SecretStore::Status::Ok) {
        m_settings.remove(key);
        return;
    }
    // When the store cannot take the value, the notice is shown at most once and the settings file
    // is the fallback.
    showNoSecretStoreNotice();
    // A default the user never typed must not replace a password kept where we cannot look now.
    if (!keepStored)
        m_settings.setValue(key, value);
}

// m_secretStoreNoticeShown is set on the first call and never cleared here, so later failures stay
// silent.
void Form1::showNoSecretStoreNotice()
{
    if (m_secretStoreNoticeShown)
        return;
    m_secretStoreNoticeShown = true;
    showNotice(QStringLiteral("No secret store is available: passwords are kept in the "
                              "settings file, readable only by you."));
}
