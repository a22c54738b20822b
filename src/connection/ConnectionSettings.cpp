#include "connection/ConnectionSettings.h"

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// Stored check boxes: "on" and "off" as written; empty or anything else gives the default.
bool readOnOff(const QString &stored, bool byDefault)
{
    if (stored == QLatin1String("on"))
        return true;
    if (stored == QLatin1String("off"))
        return false;
    return byDefault;
}

// The port typed after the host, or empty text when there is none.
QString typedPort(const QString &address)
{
    if (address.startsWith(QLatin1Char('['))) {
        const qsizetype close = address.indexOf(QLatin1Char(']'));
        if (close >= 0 && address.mid(close + 1).startsWith(QLatin1Char(':')))
            return address.mid(close + 2);
        return {};
    }
    // More than one ":" without brackets is an IPv6 address, not a port.
    if (address.count(QLatin1Char(':')) != 1)
        return {};
    return address.mid(address.indexOf(QLatin1Char(':')) + 1);
}

} // namespace

bool isPortNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int port = text.toInt();
    return port >= 1 && port <= 65535;
}

namespace ConnectionSettingsStore {

ConnectionSettings load(const SettingsStore &store, int profile)
{
    ConnectionSettings s;
    const QString port = store.value(profileKey(ConnectionKeys::WebPort, profile));
    s.webPort = isPortNumber(port) ? port : QString();
    s.https = readOnOff(store.value(profileKey(ConnectionKeys::Https, profile)), false);
    s.ownStreamLogin =
        readOnOff(store.value(profileKey(ConnectionKeys::StreamAuth, profile)), false);
    s.streamUser = store.value(profileKey(ConnectionKeys::StreamUsername, profile));
    s.askStreamAddress =
        readOnOff(store.value(profileKey(ConnectionKeys::StreamAddress, profile)), true);
    s.certificate = store.value(profileKey(ConnectionKeys::Certificate, profile));
    return s;
}

void save(SettingsStore &store, int profile, const ConnectionSettings &s)
{
    store.setValue(profileKey(ConnectionKeys::WebPort, profile), s.webPort);
    store.setValue(profileKey(ConnectionKeys::Https, profile), onOff(s.https));
    store.setValue(profileKey(ConnectionKeys::StreamAuth, profile), onOff(s.ownStreamLogin));
    store.setValue(profileKey(ConnectionKeys::StreamUsername, profile), s.streamUser);
    store.setValue(profileKey(ConnectionKeys::StreamAddress, profile), onOff(s.askStreamAddress));
    // The trusted certificate is written when the user trusts it, not here: a profile saved
    // from an older load must not bring back a certificate the user has since forgotten.
}

} // namespace ConnectionSettingsStore

QString webAuthority(const QString &typedAddress, const ConnectionSettings &settings)
{
    if (!typedPort(typedAddress).isEmpty() || !isPortNumber(settings.webPort))
        return typedAddress;
    const QString schemePort = settings.https ? QStringLiteral("443") : QStringLiteral("80");
    if (settings.webPort == schemePort)
        return typedAddress;
    return typedAddress + QLatin1Char(':') + settings.webPort;
}

QString hostOnly(const QString &typedAddress)
{
    const QString port = typedPort(typedAddress);
    if (port.isEmpty() && !typedAddress.endsWith(QLatin1Char(':')))
        return typedAddress;
    return typedAddress.left(typedAddress.size() - port.size() - 1);
}
