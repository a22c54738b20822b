/*
 * Builds the Connection tab's controls and moves a profile's ConnectionSettings in and out of
 * them. setSettings fills the controls and clears the password's edited mark; settings reads them
 * back, taking the fingerprint from m_certificate rather than the label, which shows "none" when
 * empty. Signals keep the port's placeholder on the scheme's default and enable the stream login
 * fields only for their own login. Forget is only passed on as a signal, so its handler must call
 * setCertificate.
 */
#include "connection/ConnectionTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Sets the object name a control can be found by and returns the same pointer, so making and
// naming fit in one expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

ConnectionTab::ConnectionTab(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConnectionTab"));
    webPort = named(new QLineEdit, "WebPort");
    // The validator limits typing to 1 to 65535, but setText can still put any text in, so
    // settings() checks the port again with isPortNumber.
    webPort->setValidator(new QIntValidator(1, 65535, webPort));
    https = named(new QCheckBox(QStringLiteral("HTTPS")), "Https");
    https->setToolTip(QStringLiteral("The web interface over HTTPS. A certificate the system "
                                     "does not trust is shown to you once to decide."));
    sameStreamLogin =
        named(new QRadioButton(QStringLiteral("same as the web interface")), "SameStreamLogin");
    ownStreamLogin = named(new QRadioButton(QStringLiteral("its own:")), "OwnStreamLogin");
    // The same login as the web interface is the default, as in ConnectionSettings.
    sameStreamLogin->setChecked(true);
    streamUser = named(new QLineEdit, "StreamUser");
    streamPassword = named(new QLineEdit, "StreamPassword");
    streamPassword->setEchoMode(QLineEdit::Password);
    streamPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    askStreamAddress =
        named(new QCheckBox(QStringLiteral("Ask the receiver for the stream address")),
              "AskStreamAddress");
    askStreamAddress->setChecked(true);
    askStreamAddress->setToolTip(
        QStringLiteral("Enigma2: the receiver names the address of each channel (stream relay, "
                       "alternatives, program number)"));
    certificate = named(new QLabel, "Certificate");
    certificate->setTextInteractionFlags(Qt::TextSelectableByMouse);
    certificate->setWordWrap(true);
    forgetCertificate = named(new QPushButton(QStringLiteral("Forget")), "ForgetCertificate");

    auto *layout = new QVBoxLayout(this);
    auto *web = named(new QGroupBox(QStringLiteral("Web interface")), "WebFrame");
    auto *webGrid = new QGridLayout(web);
    webGrid->addWidget(new QLabel(QStringLiteral("Port:")), 0, 0);
    webGrid->addWidget(webPort, 0, 1);
    webGrid->addWidget(https, 0, 2);
    webGrid->addWidget(new QLabel(QStringLiteral("Trusted certificate:")), 1, 0);
    webGrid->addWidget(certificate, 1, 1, 1, 2);
    webGrid->addWidget(forgetCertificate, 1, 3);
    layout->addWidget(web);

    auto *stream = named(new QGroupBox(QStringLiteral("Stream login")), "StreamFrame");
    auto *streamGrid = new QGridLayout(stream);
    streamGrid->addWidget(sameStreamLogin, 0, 0, 1, 2);
    streamGrid->addWidget(ownStreamLogin, 1, 0, 1, 2);
    streamGrid->addWidget(new QLabel(QStringLiteral("Username:")), 2, 0);
    streamGrid->addWidget(streamUser, 2, 1);
    streamGrid->addWidget(new QLabel(QStringLiteral("Password:")), 3, 0);
    streamGrid->addWidget(streamPassword, 3, 1);
    layout->addWidget(stream);
    layout->addWidget(askStreamAddress);
    layout->addWidget(new QLabel(QStringLiteral("Saved with the profile by \"Save\" on the "
                                                "\"Streaming\" tab.")));
    layout->addStretch();

    connect(https, &QCheckBox::toggled, this, &ConnectionTab::showSchemePort);
    connect(ownStreamLogin, &QRadioButton::toggled, this, &ConnectionTab::enableStreamLogin);
    // textEdited comes only from the user's typing, not from setText in setSettings, so showing a
    // profile does not count as an edit.
    connect(streamPassword, &QLineEdit::textEdited, this,
            [this] { m_streamPasswordEdited = true; });
    connect(forgetCertificate, &QPushButton::clicked, this,
            &ConnectionTab::forgetCertificateClicked);
    // Called once by hand because toggled fires only on a change: the placeholder starts at 80 and
    // the stream fields start disabled.
    showSchemePort();
    enableStreamLogin();
    setCertificate(QString());
}

ConnectionSettings ConnectionTab::settings() const
{
    ConnectionSettings s;
    // A port that is not a number from 1 to 65535 reads as empty, the scheme's default; "0" or
    // "70000" both give empty.
    s.webPort = isPortNumber(webPort->text()) ? webPort->text() : QString();
    s.https = https->isChecked();
    s.ownStreamLogin = ownStreamLogin->isChecked();
    s.streamUser = streamUser->text();
    s.streamPassword = streamPassword->text();
    s.askStreamAddress = askStreamAddress->isChecked();
    s.certificate = m_certificate;
    return s;
}

void ConnectionTab::setSettings(const ConnectionSettings &s)
{
    webPort->setText(s.webPort);
    https->setChecked(s.https);
    (s.ownStreamLogin ? ownStreamLogin : sameStreamLogin)->setChecked(true);
    streamUser->setText(s.streamUser);
    streamPassword->setText(s.streamPassword);
    // Cleared so that typing done while the previous profile was shown does not carry over.
    m_streamPasswordEdited = false;
    askStreamAddress->setChecked(s.askStreamAddress);
    setCertificate(s.certificate);
}

void ConnectionTab::setCertificate(const QString &fingerprint)
{
    m_certificate = fingerprint;
    certificate->setText(fingerprint.isEmpty() ? QStringLiteral("none") : fingerprint);
    // Nothing to forget while no certificate is trusted.
    forgetCertificate->setEnabled(!fingerprint.isEmpty());
}

void ConnectionTab::showSchemePort()
{
    webPort->setPlaceholderText(https->isChecked() ? QStringLiteral("443") : QStringLiteral("80"));
}

void ConnectionTab::enableStreamLogin()
{
    streamUser->setEnabled(ownStreamLogin->isChecked());
    streamPassword->setEnabled(ownStreamLogin->isChecked());
}
