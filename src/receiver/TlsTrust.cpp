/*
 * Decides whether a certificate the system rejects may be used, by its SHA-256 fingerprint: a
 * stored fingerprint must match, otherwise the user is asked and a yes is stored through remember.
 * All contact with the profile and the user goes through the four callbacks, each of which may be
 * unset.
 */
#include "receiver/TlsTrust.h"

#include <QCryptographicHash>
#include <QDateTime>

QString TlsTrust::fingerprint(const QSslCertificate &certificate)
{
    // 32 digest bytes give 64 upper-case hex digits, joined as 32 pairs with colons, e.g.
    // "AB:01:...".
    const QByteArray digest = certificate.digest(QCryptographicHash::Sha256).toHex().toUpper();
    QStringList pairs;
    for (qsizetype i = 0; i < digest.size(); i += 2)
        pairs << QString::fromLatin1(digest.mid(i, 2));
    return pairs.join(QLatin1Char(':'));
}

QString TlsTrust::describe(const QSslCertificate &certificate)
{
    // Without a subject display name, the first line of the certificate's text stands in.
    const QString subject = certificate.subjectDisplayName().isEmpty()
                                ? certificate.toText().section(QLatin1Char('\n'), 0, 0)
                                : certificate.subjectDisplayName();
    return QStringLiteral("Subject: ") + subject + QStringLiteral("\nIssued by: ") +
           certificate.issuerDisplayName() + QStringLiteral("\nValid from: ") +
           certificate.effectiveDate().toUTC().toString(Qt::ISODate) +
           QStringLiteral("\nValid until: ") +
           certificate.expiryDate().toUTC().toString(Qt::ISODate) +
           QStringLiteral("\nSHA-256 fingerprint: ") + fingerprint(certificate);
}

TlsTrust::Decision TlsTrust::decide(const QSslCertificate &certificate,
                                    const QList<QSslError> &errors) const
{
    if (certificate.isNull())
        return {false, QStringLiteral("the receiver showed no certificate")};
    const QString received = fingerprint(certificate);
    const QString expected = trusted ? trusted() : QString();
    if (!expected.isEmpty()) {
        // Compared case-insensitively, so a fingerprint stored in lower case still matches.
        if (received.compare(expected, Qt::CaseInsensitive) == 0)
            return {true, {}};
        const Decision refusal{
            false,
            QStringLiteral("the receiver's certificate is not the one trusted for this "
                           "profile (expected SHA-256 ") +
                expected + QStringLiteral(", received ") + received +
                QStringLiteral("). If the receiver has a new certificate, press \"Forget\" "
                               "beside \"Trusted certificate\" on the \"Connection\" tab; the "
                               "next request shows the new one for you to trust.")};
        // The user is told here as well as through the returned reason.
        if (refused)
            refused(refusal.refusal);
        return refusal;
    }
    QStringList reasons;
    // The same reason given for several errors is listed once, in the order first met.
    for (const QSslError &error : errors)
        if (!reasons.contains(error.errorString()))
            reasons << error.errorString();
    const QString text =
        QStringLiteral("The receiver's web interface shows a certificate that this computer does "
                       "not trust (") +
        reasons.join(QStringLiteral("; ")) + QStringLiteral(").\n\n") + describe(certificate) +
        QStringLiteral("\n\nTrust this certificate for this profile? Only this exact certificate "
                       "will be accepted from now on.");
    // With no askUser set the certificate counts as not trusted.
    if (!askUser || !askUser(text))
        return {false, QStringLiteral("its certificate was not trusted")};
    // Without remember the certificate is accepted for this decision only.
    if (remember)
        remember(received);
    return {true, {}};
}
