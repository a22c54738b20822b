#pragma once

#include <QString>

// Addresses of the receiver's web interface, built from the profile fields as they stand.
struct ReceiverAccess
{
    QString address; // "host[:port]" of the web interface, e.g. "192.168.0.10"
    QString userName;
    QString password;
    bool authentication = false;
    bool https = false;
};

namespace ReceiverUrl {

// "http://" (or "https://") [+ user + ":" + password + "@"] + address + path. User name and
// password are percent-encoded, so that "@", ":", "/", "#" or "%" in them cannot change the host or
// the path; plain credentials come out exactly as typed.
QString build(const ReceiverAccess &access, const QString &path);

// The same address with the password replaced by `placeholder`, for log lines; the user name
// stays as typed.
QString forLog(const ReceiverAccess &access, const QString &path, const QString &placeholder);

// A credential as it goes into the user-information part of a URL.
QString encodeCredential(const QString &credential);

// A reference as the value of an "sRef" query parameter: blanks and quotation marks
// percent-encoded, everything else (including an existing "%3A") left as it is.
QString encodeServiceReference(const QString &reference);

} // namespace ReceiverUrl
