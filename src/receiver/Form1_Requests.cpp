// The window's requests to the receiver's web interface: addresses from the profile fields,
// waiting for the answer, decoding the page.
#include "app/Form1.h"

#include "connection/ConnectionTab.h"
#include "receiver/HttpTransfer.h"
#include "receiver/ListEntry.h"
#include "receiver/PageText.h"
#include "receiver/ReceiverUrl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

// Only a fully checked box counts; a partially checked state reads as no authentication.
bool Form1::authenticationSelected() const
{
    return Check1->checkState() == Qt::Checked;
}

ReceiverAccess Form1::webAccess() const
{
    // The connection settings are read once, so the authority and the HTTPS choice come from the
    // same snapshot. The fields are read on every call, so edits apply to the next request.
    const ConnectionSettings connection = Connection->settings();
    return {webAuthority(Text2->text(), connection), Text4->text(), Text5->text(),
            authenticationSelected(), connection.https};
}

QString Form1::receiverUrl(const QString &path) const
{
    return ReceiverUrl::build(webAccess(), path);
}

// fetchWebPage logs only this form, with a placeholder word, and never the address from
// receiverUrl.
QString Form1::receiverUrlForLog(const QString &path, const QString &placeholder) const
{
    return ReceiverUrl::forLog(webAccess(), path, placeholder);
}

// Returns false with an empty failure when the window is closing or the request was cancelled.
// Callers test for an empty failure to stay silent in those cases.
bool Form1::requestPage(HttpTransfer *control, const QString &url, QByteArray *body,
                        QString *failure, const std::function<void(QByteArrayView)> &arriving)
{
    // Cleared first so that a message from an earlier call never survives into this one.
    failure->clear();
    if (m_closing)
        return false;
    HttpResult result = control->OpenURL(url, arriving);
    if (result.ok) {
        *body = std::move(result.body);
        return true;
    }
    // A cancelled request leaves the failure empty, so fetchWebPage and showReceiverSilent report
    // nothing.
    if (!result.cancelled)
        *failure = result.error;
    return false;
}

bool Form1::fetchWebPage(HttpTransfer *control, const QString &who, const QString &pathAndQuery,
                         QByteArray *body, QString *failure)
{
    Debug_log(who + QStringLiteral(": calling ") +
              receiverUrlForLog(pathAndQuery, QStringLiteral("Password_removed")));
    // Ends a request still running on this control before the new one starts. The older request's
    // OpenURL then returns as cancelled.
    control->Cancel();
    const bool ok = requestPage(control, receiverUrl(pathAndQuery), body, failure);
    // Only real failures get wrapped. For example, "no answer within 15 seconds" becomes "The
    // receiver at <Text2> did not answer (no answer within 15 seconds)."
    if (!ok && !failure->isEmpty())
        *failure = QStringLiteral("The receiver at ") + Text2->text() +
                   QStringLiteral(" did not answer (") + *failure + QStringLiteral(").");
    Debug_log(who + (ok ? QStringLiteral(": page received") : QStringLiteral(": no page")));
    return ok;
}

void Form1::decodeIntoHttpResponse(const QByteArray &body, bool replaceAmpersands,
                                   const QString &beforeLine, const QString &afterLine)
{
    // The page lines are only built when they are written: pages can be megabytes long.
    const bool logging = Debug_Flag == 1 && !beforeLine.isEmpty();
    if (logging) {
        Debug_log(beforeLine);
        Debug_log(PageText::asBytes(body));
    }
    // Http_Response is replaced on every call, so the previous page never remains in it.
    Http_Response = PageText::decodeUtf8(body);
    if (replaceAmpersands)
        Http_Response = PageText::unescapeAmpersands(std::move(Http_Response));
    if (logging) {
        Debug_log(afterLine);
        Debug_log(Http_Response);
    }
}

void Form1::showReceiverSilent(const QString &kind, const QString &what, const QString &failure)
{
    // An empty failure means cancelled or closing, so no notice is shown.
    if (failure.isEmpty())
        return;
    showNotice(what + QStringLiteral(": the receiver at ") + Text2->text() +
                   QStringLiteral(" did not answer (") + failure + QStringLiteral(")."),
               kind);
}

// Each name in List2 belongs with the reference at the same index in List1, as long as both lists
// were equally long before.
void Form1::appendBouquets(const QList<ListEntry> &bouquets)
{
    QStringList names;
    names.reserve(bouquets.size());
    for (const ListEntry &entry : bouquets) {
        List1.append(entry.reference);
        names.append(entry.name);
        if (debugLogging()) {
            Debug_log(QStringLiteral("Bouquet name found: ") + entry.name);
            Debug_log(QStringLiteral("Bouquet referance found: ") + entry.reference);
        }
    }
    // All names are added in one call rather than one item per entry.
    List2->addItems(names);
}
