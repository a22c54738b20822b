/*
 * Loads the bouquet's running and coming programme pages side by side and turns them into the
 * channel list's details. refresh drops any pair still loading and starts both requests. Each
 * page's bytes are turned into events as they arrive, one whole event at a time. finished waits
 * until both replies are done, then gives the list a NowAndNext built from them. abandon, also
 * called when the list is filled anew, cuts both requests loose so that no late answer reaches the
 * new list.
 */
#include "guide/NowColumn.h"

#include "app/ListBox.h"
#include "guide/EventList.h"
#include "guide/NowAndNext.h"
#include "receiver/TlsTrust.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace {
constexpr int DeadlineMs = 15000;
}

NowColumn::NowColumn(ListBox *list, QObject *parent)
    : QObject(parent), m_list(list), m_network(new QNetworkAccessManager(this))
{
    // Answers for a list that was filled anew since they were asked for are of no use.
    connect(m_list, &ListBox::entriesChanged, this, &NowColumn::abandon);
}

void NowColumn::refresh(const QUrl &nowUrl, const QUrl &nextUrl, const CompactTextColumn &references)
{
    abandon();
    m_references = references;
    auto ask = [this](const QUrl &url, Page &page) {
        QNetworkRequest request(url);
        request.setTransferTimeout(DeadlineMs);
        QNetworkReply *reply = m_network->get(request);
        page = {};
        page.reply = reply;
        // Read as it comes: what is kept of a page of megabytes is its events, never the page.
        connect(reply, &QNetworkReply::readyRead, this, [this, &page] { readEvents(page); });
        connect(reply, &QNetworkReply::finished, this, &NowColumn::finished);
        connect(
            reply, &QNetworkReply::sslErrors, this, [this, reply](const QList<QSslError> &errors) {
                // The errors are let pass only when the certificate's fingerprint equals the one
                // the user trusted; with no trust set, or none stored, the reply fails as usual.
                const QString trusted =
                    m_trust && m_trust->trusted ? m_trust->trusted() : QString();
                if (!trusted.isEmpty() &&
                    TlsTrust::fingerprint(reply->sslConfiguration().peerCertificate()) == trusted)
                    reply->ignoreSslErrors(errors);
            });
        return reply;
    };
    ask(nowUrl, m_now);
    ask(nextUrl, m_next);
}

void NowColumn::clear()
{
    abandon();
    m_list->setDetails(nullptr);
}

void NowColumn::abandon()
{
    for (Page *page : {&m_now, &m_next}) {
        // The reply is taken out before the Page is reset, so it can still be stopped afterwards.
        QNetworkReply *reply = std::exchange(page->reply, nullptr);
        *page = {};
        if (!reply)
            continue;
        // Disconnecting first keeps the abort's finished signal from reaching finished.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void NowColumn::readEvents(Page &page)
{
    page.unread += page.reply->readAll();
    const qsizetype whole = EventList::endOfWholeEvents(page.unread);
    if (whole == 0)
        return;
    // Only the part up to the last whole event is read; the rest stays in unread, to be joined
    // with the next chunk.
    page.events += EventList::read(QByteArrayView(page.unread).first(whole),
                                   EventList::Fields::Brief);
    page.unread.remove(0, whole);
}

void NowColumn::finished()
{
    // Each reply's finished signal comes here: whichever reply finishes first returns, and the
    // second builds the details.
    if (!m_now.reply || !m_next.reply || !m_now.reply->isFinished() ||
        !m_next.reply->isFinished())
        return;
    for (Page *page : {&m_now, &m_next}) {
        // A page that did not come (or a missing one: the older web interface has all of
        // these) leaves that half empty.
        if (page->reply->error() == QNetworkReply::NoError)
            readEvents(*page);
        else
            page->events.clear();
        page->reply->disconnect(this);
        page->reply->deleteLater();
    }
    auto details = std::make_shared<const NowAndNext>(
        m_references, m_now.events, m_next.events, QDateTime::currentSecsSinceEpoch());
    m_now = m_next = {};
    m_list->setDetails(std::move(details));
    emit refreshed();
}
