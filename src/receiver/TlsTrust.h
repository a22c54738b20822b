#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

#include <functional>

// Which certificates the web interface may show over HTTPS. One the system trusts needs no
// decision here. Any other is accepted only as the one certificate the user trusted for the
// profile: the first one met is shown to the user, who decides; a different one later is
// refused. Nothing is ever accepted without that exact match or the user's yes.
class TlsTrust
{
public:
    struct Decision
    {
        bool accepted = false;
        QString refusal; // why not, in the user's words
    };

    // The fingerprint trusted for the profile in use now ("" for none).
    std::function<QString()> trusted;
    // Asks the user whether to trust `certificate` for the profile; the text describes it.
    std::function<bool(const QString &text)> askUser;
    // Keeps the fingerprint the user said yes to with the profile.
    std::function<void(const QString &fingerprint)> remember;
    // Tells the user that a certificate other than the trusted one was refused.
    std::function<void(const QString &refusal)> refused;

    // For a certificate the system does not trust (Qt's errors say why).
    Decision decide(const QSslCertificate &certificate, const QList<QSslError> &errors) const;

    // SHA-256 of the certificate, hex pairs separated by ":".
    static QString fingerprint(const QSslCertificate &certificate);
    // Subject, validity and fingerprint, for the user's decision.
    static QString describe(const QSslCertificate &certificate);
};
