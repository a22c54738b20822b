#include "guide/NowColumn.h"

#include "app/ListBox.h"
#include "guide/EventList.h"
#include "guide/NowAndNext.h"
#include "receiver/TlsTrust.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
constexpr int DeadlineMs = 15000;
}

NowColumn::NowColumn(ListBox *list, QObject *parent)
    : QObject(parent), m_list(list), m_network(new QNetworkAccessManager(this))
{
    // Answers for a list that was filled anew since they were asked for are of no use.
    connect(m_list, &ListBox::entriesChanged, this, &NowColumn::abandon);
}

void NowColumn::refresh(const QUrl &nowUrl, const QUrl &nextUrl, const TextColumn &references)
{
    abandon();
    m_references = references;
    auto ask = [this](const QUrl &url) {
        QNetworkRequest request(url);
        request.setTransferTimeout(DeadlineMs);
        QNetworkReply *reply = m_network->get(request);
        connect(reply, &QNetworkReply::finished, this, &NowColumn::finished);
        connect(
            reply, &QNetworkReply::sslErrors, this, [this, reply](const QList<QSslError> &errors) {
                const QString trusted =
                    m_trust && m_trust->trusted ? m_trust->trusted() : QString();
                if (!trusted.isEmpty() &&
                    TlsTrust::fingerprint(reply->sslConfiguration().peerCertificate()) == trusted)
                    reply->ignoreSslErrors(errors);
            });
        return reply;
    };
    m_now = ask(nowUrl);
    m_next = ask(nextUrl);
}

void NowColumn::clear()
{
    abandon();
    m_list->setDetails({});
}

void NowColumn::abandon()
{
    for (QNetworkReply *reply : {std::exchange(m_now, nullptr), std::exchange(m_next, nullptr)}) {
        if (!reply)
            continue;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void NowColumn::finished()
{
    if (!m_now || !m_next || !m_now->isFinished() || !m_next->isFinished())
        return;
    auto events = [](QNetworkReply *reply) {
        // A page that did not come (or a missing one: the older web interface has all of
        // these) leaves that half empty.
        return reply->error() == QNetworkReply::NoError ? EventList::read(reply->readAll())
                                                        : QList<ProgrammeEvent>();
    };
    const QList<ProgrammeEvent> now = events(m_now);
    const QList<ProgrammeEvent> next = events(m_next);
    m_now->deleteLater();
    m_next->deleteLater();
    m_now = m_next = nullptr;
    m_list->setDetails(
        NowAndNext::details(m_references, now, next, QDateTime::currentSecsSinceEpoch()));
    emit refreshed();
}
