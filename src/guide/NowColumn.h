#pragma once

#include "receiver/TextColumn.h"
#include <QObject>

#include <QStringList>
#include <QUrl>

class ListBox;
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
    void refresh(const QUrl &nowUrl, const QUrl &nextUrl, const TextColumn &references);
    // Drops what is asked and shown.
    void clear();

signals:
    void refreshed(); // the details of one refresh are shown

private:
    void finished();
    void abandon();

    ListBox *m_list;
    QNetworkAccessManager *m_network;
    QNetworkReply *m_now = nullptr;
    QNetworkReply *m_next = nullptr;
    TextColumn m_references;
};
