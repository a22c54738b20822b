#pragma once

#include "platform/Platform.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>
#include <mutex>

class QEventLoop;

// Passwords in the desktop's secret store (Secret Service over D-Bus) through QtKeychain.
// Each call waits for the store, at most `timeoutMs`; a store that does not answer, or that
// answers with anything but "found" or "not found", counts as unavailable from then on, so a
// missing store costs one wait per run, not one per profile. Without a session bus to reach
// (see sessionBusReachable) the store is not asked at all.
//
// The store is spoken to from a thread of its own, shared by all stores of the process: its
// first answer costs more than the rest (the store's library is loaded and a session opened),
// and a lookup asked for early with prefetch() goes on while the window is being made. Waiting
// for an answer lets paint events through but no user input.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Kestrova"), int timeoutMs = 5000);
    ~KeychainSecretStore() override;

    Result read(const QString &key) override;
    Status write(const QString &key, const QString &value) override;
    void prefetch(const QStringList &keys) override;

private:
    bool unavailable();
    quint64 startRead(const QString &key);
    quint64 startWrite(const QString &key, const QString &value);
    void arrived(quint64 id, const Result &result);
    // Where the thread sends its answers; emptied when the store goes, so that a late answer
    // finds no store rather than a dead one.
    struct Inbox
    {
        std::mutex mutex;
        KeychainSecretStore *store = nullptr;
    };
    static void answer(const std::shared_ptr<Inbox> &inbox, quint64 id, const Result &result);
    Result await(quint64 id);

    QString m_service;
    int m_timeoutMs;
    bool m_unavailable = false;

    QObject *m_worker = nullptr;  // lives in the store's thread; jobs are started in its context
    QObject m_receiver;           // lives here; answers come to it
    std::shared_ptr<Inbox> m_inbox;
    quint64 m_lastId = 0;
    QSet<quint64> m_outstanding;  // asked and not yet given up on
    QHash<quint64, Result> m_answers;
    QHash<QString, quint64> m_prefetched;
    // Answers to prefetched keys, for the reads made before the program next waits for events:
    // the window reads the first profile twice while it starts.
    QHash<QString, Result> m_answeredAhead;
    quint64 m_waitingFor = 0;
    QEventLoop *m_waitingLoop = nullptr;
};
