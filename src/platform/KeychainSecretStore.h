#pragma once

#include "platform/Platform.h"

// Passwords in the desktop's secret store (Secret Service over D-Bus) through QtKeychain.
// Each call waits for the store, at most `timeoutMs`; a store that does not answer, or that
// answers with anything but "found" or "not found", counts as unavailable from then on, so a
// missing store costs one wait per run, not one per profile. Without a session bus to reach
// (see sessionBusReachable) the store is not asked at all.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Kestrova"), int timeoutMs = 5000);

    Result read(const QString &key) override;
    Status write(const QString &key, const QString &value) override;

private:
    bool unavailable();

    QString m_service;
    int m_timeoutMs;
    bool m_unavailable = false;
};
