/*
 * Runs QtKeychain jobs on one shared worker thread and turns their asynchronous answers into
 * blocking calls. Each job gets an increasing id and is posted to the worker. Its finished handler
 * sends the result through the shared Inbox to m_receiver, and arrived files it under its id.
 * await runs a local event loop until that id has an answer or the timeout passes. A timeout or an
 * unavailable answer marks the whole store unavailable.
 */
#include "platform/KeychainSecretStore.h"

#include "platform/SessionBus.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {
// QtKeychain queues every job of the process through one object of its own, made in the thread
// of the first job; so all jobs run in one thread, which lasts as long as the application.
QObject *keychainThreadContext()
{
    static QThread *thread = nullptr;
    static QObject *context = nullptr;
    // Made on first use only. The post routine stops and frees both when the application ends, and
    // resets the statics so a later application makes them anew.
    if (!context) {
        thread = new QThread;
        thread->setObjectName(QStringLiteral("Secret store"));
        context = new QObject;
        context->moveToThread(thread);
        thread->start();
        qAddPostRoutine([] {
            thread->quit();
            thread->wait();
            delete context;
            delete thread;
            context = nullptr;
            thread = nullptr;
        });
    }
    return context;
}

// Only NoError and EntryNotFound are told apart. Every other error becomes the default Result,
// whose status is Unavailable.
SecretStore::Result resultOf(const QKeychain::ReadPasswordJob &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return {SecretStore::Status::Ok, job.textData()};
    case QKeychain::EntryNotFound:
        return {SecretStore::Status::NotFound, {}};
    default:
        return {};
    }
}
} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs), m_inbox(std::make_shared<Inbox>())
{
    m_inbox->store = this;
}

KeychainSecretStore::~KeychainSecretStore()
{
    // This takes the same mutex that answer holds. An answer in flight either posts before the
    // store goes, or finds null and is dropped.
    const std::lock_guard lock(m_inbox->mutex);
    m_inbox->store = nullptr;
}

void KeychainSecretStore::answer(const std::shared_ptr<Inbox> &inbox, quint64 id, const Result &result)
{
    const std::lock_guard lock(inbox->mutex);
    // Only the post happens in the worker thread. arrived runs in m_receiver's thread, so the
    // store's hashes are touched from one thread.
    if (KeychainSecretStore *store = inbox->store)
        QMetaObject::invokeMethod(&store->m_receiver, [store, id, result] { store->arrived(id, result); });
}

bool KeychainSecretStore::unavailable()
{
    // Without a session bus the lookup would launch a bus daemon that is never ended.
    if (!m_unavailable && !m_worker && !sessionBusReachable())
        m_unavailable = true;
    if (!m_unavailable && !m_worker)
        m_worker = keychainThreadContext();
    return m_unavailable;
}

void KeychainSecretStore::prefetch(const QStringList &keys)
{
    if (unavailable())
        return;
    for (const QString &key : keys)
        if (!m_prefetched.contains(key))
            m_prefetched.insert(key, startRead(key));
}

quint64 KeychainSecretStore::startRead(const QString &key)
{
    const quint64 id = ++m_lastId;
    m_outstanding.insert(id);
    QMetaObject::invokeMethod(m_worker, [inbox = m_inbox, id, key, service = m_service] {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [inbox, id, job] { answer(inbox, id, resultOf(*job)); });
        job->start();
    });
    return id;
}

quint64 KeychainSecretStore::startWrite(const QString &key, const QString &value)
{
    const quint64 id = ++m_lastId;
    m_outstanding.insert(id);
    QMetaObject::invokeMethod(m_worker, [inbox = m_inbox, id, key, value, service = m_service] {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        QObject::connect(job, &QKeychain::Job::finished, job, [inbox, id, job] {
            answer(inbox, id, {job->error() == QKeychain::NoError ? Status::Ok : Status::Unavailable, {}});
        });
        job->start();
    });
    return id;
}

void KeychainSecretStore::arrived(quint64 id, const Result &result)
{
    // An answer to an id given up on (timed out, or dropped by a write) is discarded here.
    if (!m_outstanding.remove(id))
        return;
    m_answers.insert(id, result);
    if (m_waitingLoop && m_waitingFor == id)
        m_waitingLoop->quit();
}

SecretStore::Result KeychainSecretStore::await(quint64 id)
{
    if (!m_answers.contains(id)) {
        QEventLoop loop;
        m_waitingFor = id;
        m_waitingLoop = &loop;
        // The timer belongs to this loop, so a timeout left over from an earlier wait cannot end a
        // later one.
        QTimer::singleShot(m_timeoutMs, &loop, &QEventLoop::quit);
        // An answer already on its way is delivered before the loop waits.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_waitingLoop = nullptr;
    }
    if (!m_answers.contains(id)) {
        m_outstanding.remove(id);
        // Forgetting the id makes a late answer be dropped, and the store is not asked again this
        // run.
        m_unavailable = true;
        return {};
    }
    const Result result = m_answers.take(id);
    if (result.status == Status::Unavailable)
        m_unavailable = true;
    return result;
}

SecretStore::Result KeychainSecretStore::read(const QString &key)
{
    if (const auto ahead = m_answeredAhead.constFind(key); ahead != m_answeredAhead.cend())
        return *ahead;
    if (const auto prefetched = m_prefetched.constFind(key); prefetched != m_prefetched.cend()) {
        const quint64 id = *prefetched;
        m_prefetched.erase(prefetched);
        const Result result = await(id);
        if (result.status != Status::Unavailable) {
            // Only the first cached answer queues a zero-delay clear. Cached answers therefore
            // serve only the reads made before control returns to the event loop.
            if (m_answeredAhead.isEmpty())
                QTimer::singleShot(0, &m_receiver, [this] { m_answeredAhead.clear(); });
            m_answeredAhead.insert(key, result);
        }
        return result;
    }
    if (unavailable())
        return {};
    return await(startRead(key));
}

SecretStore::Status KeychainSecretStore::write(const QString &key, const QString &value)
{
    // A value read ahead of this write is out of date.
    m_answeredAhead.remove(key);
    // take gives 0 when no prefetch is pending. Ids start at 1, so 0 never names a request.
    if (const quint64 id = m_prefetched.take(key)) {
        m_outstanding.remove(id);
        m_answers.remove(id);
    }
    if (unavailable())
        return Status::Unavailable;
    return await(startWrite(key, value)).status;
}
