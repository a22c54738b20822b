#pragma once

#include "guide/EventList.h"
#include "receiver/CompactTextColumn.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class ListBox;
class TlsTrust;
class QNetworkAccessManager;
class QNetworkReply;

// Fills the channel list's details with what each channel shows now: two requests for the
// whole bouquet (running and coming programmes), never one per channel. The requests run
// beside the window's own, so the list is shown first and its titles follow; a newer refresh,
// or a list filled anew, drops an older one's answers.
class NowColumn : public QObject
{
    Q_OBJECT

public:
    explicit NowColumn(ListBox *list, QObject *parent = nullptr);

    // `nowUrl` and `nextUrl` are the bouquet's two programme pages; `references` the list's
    // entries' references, in order.
    void refresh(const QUrl &nowUrl, const QUrl &nextUrl, const CompactTextColumn &references);
    // Drops what is asked and shown.
    void clear();
    // Over HTTPS, a certificate the system does not trust is accepted when it is the one the
    // user trusted for the profile; these requests never ask (the lists' own requests do).
    void setTlsTrust(const TlsTrust *trust) { m_trust = trust; }

signals:
    void refreshed(); // the details of one refresh are shown

private:
    // One of the two pages being read.
    struct Page
    {
        QNetworkReply *reply = nullptr;
        QByteArray unread; // the start of an event not yet whole
        QList<ProgrammeEvent> events;
    };

    void readEvents(Page &page);
    void finished();
    void abandon();

    ListBox *m_list;
    QNetworkAccessManager *m_network;
    const TlsTrust *m_trust = nullptr;
    Page m_now, m_next;
    CompactTextColumn m_references;
};
