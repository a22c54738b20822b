#pragma once

#include "settings/SettingsStore.h"

#include <QString>

// How the program reaches one receiver beyond its address: the web interface's port and
// scheme, the login of its stream port, whether the receiver is asked for the stream address,
// and the certificate the user trusted for it. The defaults reach a receiver exactly as the
// plain profile fields always have.
struct ConnectionSettings
{
    QString webPort;             // digits as typed; empty: 80, or 443 with HTTPS
    bool https = false;          // the web interface over TLS
    bool ownStreamLogin = false; // false: the stream login is the web interface's
    QString streamUser;
    QString streamPassword;       // kept in the secret store, never in this struct's stored form
    bool askStreamAddress = true; // Enigma2: "/web/stream.m3u" before each player start
    QString certificate;          // SHA-256 fingerprint the user trusted; empty: none yet
};

// Settings keys of a profile (the profile's digit appended from profile 2 on).
namespace ConnectionKeys {
inline const QString WebPort = QStringLiteral("DB Web Port");
inline const QString Https = QStringLiteral("DB HTTPS");
inline const QString StreamAuth = QStringLiteral("DB Stream Auth");
inline const QString StreamUsername = QStringLiteral("DB Stream Username");
inline const QString StreamPassword = QStringLiteral("DB Stream Password");
inline const QString StreamAddress = QStringLiteral("DB Stream Address");
inline const QString Certificate = QStringLiteral("DB Certificate");
} // namespace ConnectionKeys

namespace ConnectionSettingsStore {

// Everything but the stream password, which goes through the secret store like the web
// password. A port that is not a number from 1 to 65535 reads as empty.
ConnectionSettings load(const SettingsStore &store, int profile);
void save(SettingsStore &store, int profile, const ConnectionSettings &settings);

} // namespace ConnectionSettingsStore

// The web interface's "host[:port]" for an address typed in the profile. A port typed with the
// address wins; otherwise a web port other than the scheme's own is appended. With the
// defaults the address stays exactly as typed.
QString webAuthority(const QString &typedAddress, const ConnectionSettings &settings);

// The typed address without a port, for the stream address: "box:8080" -> "box",
// "[fd00::1]:8080" -> "[fd00::1]"; an address without a port stays as typed.
QString hostOnly(const QString &typedAddress);

// True when the port is a whole number from 1 to 65535 written with digits only.
bool isPortNumber(const QString &text);
