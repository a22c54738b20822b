/*
 * Builds web-interface addresses from a profile's fields, with credentials percent-encoded for
 * requests and the password masked for logs, and escapes service references for query strings.
 */
#include "receiver/ReceiverUrl.h"

#include <QUrl>

namespace ReceiverUrl {

// Example: "a@b:c" becomes "a%40b%3Ac", so the URL parser sees one "@" and one ":" before the
// host.
QString encodeCredential(const QString &credential)
{
    // Unreserved characters and the sub-delimiters are allowed in user information as they
    // are; ":" (the separator), "@", "/", "?", "#", "%" and everything non-ASCII are encoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(credential, "!$&'()*+,;="));
}

namespace {
QString scheme(const ReceiverAccess &access)
{
    return access.https ? QStringLiteral("https://") : QStringLiteral("http://");
}
} // namespace

QString build(const ReceiverAccess &access, const QString &path)
{
    // With authentication off, any stored user name and password are left out.
    if (!access.authentication)
        return scheme(access) + access.address + path;
    return scheme(access) + encodeCredential(access.userName) + QLatin1Char(':') +
           encodeCredential(access.password) + QLatin1Char('@') + access.address + path;
}

QString forLog(const ReceiverAccess &access, const QString &path, const QString &placeholder)
{
    if (!access.authentication)
        return scheme(access) + access.address + path;
    return scheme(access) + access.userName + QLatin1Char(':') + placeholder + QLatin1Char('@') +
           access.address + path;
}

QString encodeServiceReference(const QString &reference)
{
    QString encoded = reference;
    // "%" is not touched, so a reference that already holds "%3A" is not escaped twice.
    encoded.replace(QLatin1Char(' '), QStringLiteral("%20"));
    encoded.replace(QLatin1Char('"'), QStringLiteral("%22"));
    return encoded;
}

} // namespace ReceiverUrl
