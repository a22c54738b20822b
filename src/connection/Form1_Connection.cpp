// The "Connection" tab in the window: made, loaded and saved with the profile.
#include "app/Form1.h"

#include "connection/ConnectionTab.h"
#include "connection/StreamLoginCheck.h"
#include "receiver/HttpTransfer.h"

#include <QTabWidget>

void Form1::createConnectionControls()
{
    // A receiver that does not answer this page in a moment is not kept waiting for: the
    // player starts on the usual address.
    m_streamPage = new HttpTransfer(this);
    m_streamPage->setObjectName(QStringLiteral("StreamPage"));
    m_streamPage->setRequestTimeout(3);
    m_streamLogin = new StreamLoginCheck(this);
    connect(m_streamLogin, &StreamLoginCheck::loginAsked, this, [this] {
        showPlayerNotice(QStringLiteral("VLC shows no picture: the receiver asks for a stream "
                                        "login. Enter it under \"Stream login\" on the "
                                        "\"Connection\" tab and save the profile."));
    });
    Connection = new ConnectionTab;
    SSTab1->addTab(Connection, QStringLiteral("Connection"));
    m_tlsTrust.trusted = [this] { return Connection->settings().certificate; };
    m_tlsTrust.askUser = [this](const QString &text) {
        // Requests of other controls may meet the same certificate while the box is open.
        if (m_askingAboutCertificate || m_closing)
            return false;
        m_askingAboutCertificate = true;
        const bool yes = m_platform.messageBoxes->ask(this, QStringLiteral("Kestrova"), text);
        m_askingAboutCertificate = false;
        return yes;
    };
    m_tlsTrust.remember = [this](const QString &fingerprint) {
        Connection->setCertificate(fingerprint);
        if (const int n = profileNumber(Combo14->currentText())) {
            m_settings.setValue(profileKey(ConnectionKeys::Certificate, n), fingerprint);
            if (!m_settings.sync())
                showNotice(QStringLiteral("The settings could not be saved to ") +
                           m_settings.fileName());
        }
    };
    m_tlsTrust.refused = [this](const QString &refusal) {
        showNotice(QStringLiteral("Kestrova did not connect to the receiver: ") + refusal);
    };
    for (HttpTransfer *control : {Inet1, Inet2, Inet3, m_streamPage})
        control->setTlsTrust(&m_tlsTrust);
    connect(Connection, &ConnectionTab::forgetCertificateClicked, this, [this] {
        if (const int n = profileNumber(Combo14->currentText())) {
            m_settings.remove(profileKey(ConnectionKeys::Certificate, n));
            m_settings.sync();
        }
        Connection->setCertificate(QString());
    });
}

void Form1::loadConnectionSettings(int profile)
{
    ConnectionSettings settings = ConnectionSettingsStore::load(m_settings, profile);
    settings.streamPassword =
        loadProfileSecret(profileKey(ConnectionKeys::StreamPassword, profile));
    Connection->setSettings(settings);
}

void Form1::saveConnectionSettings(int profile)
{
    const ConnectionSettings settings = Connection->settings();
    ConnectionSettingsStore::save(m_settings, profile, settings);
    // Nothing typed and nothing loaded: an empty field must not replace a stored password.
    const bool keepStored =
        settings.streamPassword.isEmpty() && !Connection->streamPasswordEdited();
    saveProfileSecret(profileKey(ConnectionKeys::StreamPassword, profile), settings.streamPassword,
                      keepStored);
}
