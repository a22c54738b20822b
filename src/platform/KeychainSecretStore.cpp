#include "platform/KeychainSecretStore.h"

#include "platform/SessionBus.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace {
// Runs a job to its end or the time-out; true when it finished in time.
bool runJob(QKeychain::Job &job, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}
} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs)
{
}

bool KeychainSecretStore::unavailable()
{
    // Without a session bus the lookup would launch a bus daemon that is never ended.
    if (!m_unavailable && !sessionBusReachable())
        m_unavailable = true;
    return m_unavailable;
}

SecretStore::Result KeychainSecretStore::read(const QString &key)
{
    if (unavailable())
        return {};
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const bool finished = runJob(*job, m_timeoutMs);
    Result result;
    if (finished && job->error() == QKeychain::NoError)
        result = {Status::Ok, job->textData()};
    else if (finished && job->error() == QKeychain::EntryNotFound)
        result = {Status::NotFound, {}};
    else
        m_unavailable = true;
    job->deleteLater();
    return result;
}

SecretStore::Status KeychainSecretStore::write(const QString &key, const QString &value)
{
    if (unavailable())
        return Status::Unavailable;
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    const bool ok = runJob(*job, m_timeoutMs) && job->error() == QKeychain::NoError;
    if (!ok)
        m_unavailable = true;
    job->deleteLater();
    return ok ? Status::Ok : Status::Unavailable;
}
