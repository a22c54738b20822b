// Enigma1 bouquets and channels from the links of its HTML pages.
#include "app/Form1.h"
#include "app/ListBox.h"

#include "receiver/E1Lists.h"
#include "receiver/HttpTransfer.h"
#include "receiver/NoticeKinds.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

// Requests two receiver pages in turn on Inet1, decodes the second into Http_Response, shows it in
// Text1 and reads its bouquet links into List2 (names) and List1 (links); the cache file is
// written only when every step succeeded.
void Form1::Fill_Bouquet_E1()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Calling Fill Bouquets E1 Image:"));
    setFillBouquetsEnabled(false);
    Debug_log(QStringLiteral("Fill Bouquet button disabled!"));
    // List1 holds one link per List2 row and List3 one reference per List4 row; they are cleared
    // together so that row i of each pair still matches.
    List1.clear();
    List2->clear();
    List3.clear();
    List4->clear();
    Debug_log(QStringLiteral("Clean Bouquet and Channel list done.."));

    // Stops at the first failure. The button comes back on that path too, so that the user
    // can try again after correcting the settings.
    auto errorPath = [this] {
        Debug_log(QStringLiteral("ERROR: Please check your settings..!"));
        Debug_log(QStringLiteral("End of Fill Bouquets E1 Image:"));
        Debug_log(QStringLiteral("****"));
        setFillBouquetsEnabled(true);
    };

    // Ends any transfer still open on Inet1 before the new requests start.
    Inet1->Cancel();
    Inet1->setRequestTimeout(15);
    Debug_log(QStringLiteral("HTTP RequestTimout set to 15 sec"));
    Debug_log(authenticationSelected() ? QStringLiteral("HTTP Authentication selected!")
                                       : QStringLiteral("HTTP Authentication NOT selected!"));
    // The receiver lists bouquets as links only after its small-screen page has been asked
    // for; that page itself is not used.
    QByteArray page;
    QString failure;
    // The second request is made only when this one answered, so failure holds the text of
    // whichever request failed.
    bool answered = requestPage(Inet1, receiverUrl(QStringLiteral("/pda")), &page, &failure);
    Inet1->Cancel();
    if (answered) {
        answered = requestPage(
            Inet1, receiverUrl(QStringLiteral("/?mode=zap&path=4097:7:0:6:0:0:0:0:0:0:")), &page,
            &failure);
        Inet1->Cancel();
    }
    // The lists, cleared above, stay empty on this path.
    if (!answered) {
        errorPath();
        showReceiverSilent(NoticeKind::Bouquets, QStringLiteral("Bouquets"), failure);
        return;
    }

    decodeIntoHttpResponse(page, true,
                           QStringLiteral("HTTP response from Dreambox, before UTF-8 encoding:"),
                           QStringLiteral("HTTP response from Dreambox, after UTF-8 encoding:"));
    Text1->setPlainText(Http_Response);

    const ListParse parsed = E1Lists::bouquets(Http_Response);
    // Entries read before a failure are appended too, so a partial list is shown; Write_To_File is
    // not reached then, and the saved file keeps the previous list.
    appendBouquets(parsed.entries);
    if (parsed.failed) {
        errorPath();
        showNotice(
            QStringLiteral("Bouquets: the receiver's bouquet page could not be read completely."),
            NoticeKind::Bouquets);
        return;
    }
    // The bouquet notice is cleared only when the whole page was read.
    clearNotice(NoticeKind::Bouquets);

    setFillBouquetsEnabled(true);
    Debug_log(QStringLiteral("Fill Bouquet button enabled!"));
    Write_To_File();
    Debug_log(QStringLiteral("End of Fill Bouquets E1 Image:"));
    Debug_log(QStringLiteral("****"));
}

// Requests the page behind the link of the chosen bouquet and fills List4 with channel names and
// List3 with their references, in the same order.
void Form1::Click_List_E1()
{
    Debug_log(QStringLiteral("****"));
    Debug_log(QStringLiteral("Command Get Channals in selected Bouquet for E1 Image:"));
    Inet1->setRequestTimeout(15);
    Debug_log(QStringLiteral("HTTP Request Timeout set to 15 sec"));
    List3.clear();
    List4->clear();
    Debug_log(QStringLiteral("Cleanup of Channel List done.."));
    Inet1->Cancel();
    // QList::value gives an empty string when no row is current (currentRow is -1) or when the row
    // has no link.
    const QString link = List1.value(List2->currentRow());
    Debug_log(QStringLiteral("Bouquet link selected: ") + link);

    Debug_log(authenticationSelected() ? QStringLiteral("HTTP Authentication selected!")
                                       : QStringLiteral("HTTP Authentiction NOT selected!"));
    QByteArray page;
    QString failure;
    const bool answered = requestPage(Inet1, receiverUrl(link), &page, &failure);
    Inet1->Cancel();
    if (answered) {
        clearNotice(NoticeKind::Channels);
        decodeIntoHttpResponse(page, true, QStringLiteral("HTTP responce before UTF-8 encoding:"),
                               QStringLiteral("HTTP responce after UTF-8 encoding:"));
        Debug_log(QStringLiteral("Getting Channel Name and Ref:"));
        const QList<ListEntry> channels = E1Lists::channels(Http_Response);
        QStringList names;
        names.reserve(channels.size());
        for (const ListEntry &entry : channels) {
            // Appended in page order alongside the names, so List3 index i is the reference of
            // List4 row i.
            List3.append(entry.reference);
            names.append(entry.name);
            // The two log lines per channel are built only when debug logging is on.
            if (debugLogging()) {
                Debug_log(QStringLiteral("Channel Name: ") + entry.name);
                Debug_log(QStringLiteral("Channel Ref: ") +
                          E1Lists::channelReferenceForLog(entry.reference));
            }
        }
        // All names go in with one call after the loop.
        List4->addItems(names);
    } else {
        // The channel list stays empty; an older page is not read in its place.
        showReceiverSilent(NoticeKind::Channels, QStringLiteral("Channels"), failure);
    }
    Debug_log(QStringLiteral("End of Get Channals in selected Bouquet for E1 Image..!"));
    Debug_log(QStringLiteral("****"));
}
