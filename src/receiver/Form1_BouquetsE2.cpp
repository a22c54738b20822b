// Enigma2 bouquets and channels from "/web/getservices".
#include "app/Form1.h"
#include "app/ListBox.h"

#include "receiver/E2Lists.h"
#include "receiver/HttpTransfer.h"
#include "receiver/NoticeKinds.h"
#include "receiver/ReceiverUrl.h"

#include <QListWidget>
#include <QPushButton>

void Form1::Fill_Bouquet_E2()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Fill Bouquets E2 Image:"));
    setFillBouquetsEnabled(false);
    Debug_log(QStringLiteral("Button Fill Bouquet disabled!"));
    List1.clear();
    List2->clear();
    List3.clear();
    List4->clear();
    Debug_log(QStringLiteral("Cleanup of lists done!"));

    // Stops at the first failure. The button comes back on that path too, so that the user
    // can try again after correcting the settings.
    auto errorPath = [this] {
        if (!m_closing)
            m_platform.messageBoxes->show(
                this, MessageBoxes::Icon::Information, QStringLiteral("Kestrova"),
                QStringLiteral("A error occurd.. Please check your settings!"));
        Debug_log(QStringLiteral("Got error in function! Check if settings are correct!"));
        Debug_log(QStringLiteral("End of Fill Bouquets E2 Image..!"));
        Debug_log(QStringLiteral("****"));
        setFillBouquetsEnabled(true);
    };

    Inet1->Cancel();
    Inet1->setRequestTimeout(15);
    Debug_log(QStringLiteral("HTTP request timout set to 15 sec"));
    Debug_log(authenticationSelected() ? QStringLiteral("HTTP Authentication selected!")
                                       : QStringLiteral("HTTP Authentication NOT selected!"));
    QByteArray page;
    QString failure;
    if (!requestPage(Inet1, receiverUrl(QStringLiteral("/web/getservices")), &page, &failure)) {
        errorPath();
        return;
    }
    decodeIntoHttpResponse(page, true, QStringLiteral("HTTP response before UTF-8 encoding.."),
                           QStringLiteral("HTTP response after UTF-8 encoding.."));
    Inet1->Cancel();

    const ListParse parsed = E2Lists::bouquets(Http_Response);
    appendBouquets(parsed.entries);
    if (parsed.failed) {
        errorPath();
        return;
    }

    clearNotice(NoticeKind::Bouquets);
    setFillBouquetsEnabled(true);
    Debug_log(QStringLiteral("Fill Bouquets button enabled!"));
    Write_To_File();
    Debug_log(QStringLiteral("End of Fill Bouquets E2 Image..!"));
    Debug_log(QStringLiteral("****"));
}

void Form1::Click_List_E2()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Fill Channals list function for E2 Image started:"));
    Inet1->setRequestTimeout(15);
    Debug_log(QStringLiteral("HTTP RequestTimout set to 15 sec..!"));
    List3.clear();
    List4->clear();
    Debug_log(QStringLiteral("List cleanup..!"));
    const QString bouquet = List1.value(List2->currentRow());
    Debug_log(QStringLiteral("Selected Bouquet link: ") + bouquet);
    Inet1->Cancel();
    Debug_log(QStringLiteral("Getting HTML/XML info from Dreambox..!"));

    Debug_log(authenticationSelected() ? QStringLiteral("HTTP Authentication selected..!")
                                       : QStringLiteral("HTTP Authentication NOT selected..!"));
    const QString path = QStringLiteral("/web/getservices?sRef=");
    QByteArray page;
    QString failure;
    // A bouquet of thousands of channels is read while its page is still coming.
    E2Lists::ChannelReader reader;
    const bool answered =
        requestPage(Inet1, receiverUrl(path + ReceiverUrl::encodeServiceReference(bouquet)), &page,
                    &failure, [&reader](QByteArrayView received) { reader.readArrived(received); });
    Debug_log(QStringLiteral("HTTP link: ") +
              receiverUrlForLog(path + bouquet, QStringLiteral("UserPassword")));
    Inet1->Cancel();
    if (answered) {
        clearNotice(NoticeKind::Channels);
        // The list is read from the page as it came. A bouquet of thousands of channels makes
        // megabytes of page; the whole of it is decoded only for the log.
        if (debugLogging())
            decodeIntoHttpResponse(page, true,
                                   QStringLiteral("HTTP response before UTF-8 encoding..!"),
                                   QStringLiteral("HTTP response after UTF-8 encoding..!"));
        else
            Http_Response.clear();
        Debug_log(QStringLiteral("Searching for Channels and Channel Ref..."));
        ListColumns channels = reader.finish(page);
        if (debugLogging()) {
            for (qsizetype i = 0; i < channels.names.size(); ++i) {
                Debug_log(QStringLiteral("Channel Name found and added to Ch. list: ") +
                          channels.names.value(i));
                Debug_log(QStringLiteral("Channel Referance found and added to list: ") +
                          channels.references.value(i));
            }
        }
        List3.append(channels.references);
        List4->addColumn(channels.names);
        // Markers keep their place, so that the two lists stay aligned, but are not channels.
        QList<int> markers;
        for (qsizetype row = 0; row < channels.references.size(); ++row) {
            if (E2Lists::isMarker(channels.references.at(row)))
                markers << int(row);
        }
        List4->markHeadings(markers);
    } else {
        // The channel list stays empty; an older page is not read in its place.
        showReceiverSilent(NoticeKind::Channels, QStringLiteral("Channels"), failure);
    }
    Debug_log(QStringLiteral("End of Fill Channals list function for E2 Image finnish..!"));
    Debug_log(QStringLiteral("****"));
}
