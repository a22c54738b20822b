/*
 * Asks the player's stream address once more with a GET and reports only whether the stream port
 * wants a login. Each check replaces a running one, which is held in the guarded m_reply. The
 * reply's header and data signals abort it as soon as a 2xx status is known. Its finished signal
 * emits loginAsked on a 401 and frees the reply.
 */
#include "connection/StreamLoginCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

StreamLoginCheck::StreamLoginCheck(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
}

void StreamLoginCheck::check(const QString &url)
{
    // m_reply is a QPointer, so a reply already deleted after finishing reads as null here.
    if (m_reply)
        m_reply->abort();
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    request.setTransferTimeout(5000);
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;
    auto status = [reply] {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    // Qt answers a 401 with the address's login by itself; only a stream that begins ends the
    // check early.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, status] {
        if (status() >= 200 && status() < 300)
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, status] {
        if (status() >= 200 && status() < 300)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, status] {
        // A reply aborted after a 2xx status still ends here, with neither condition true.
        if (status() == 401 || reply->error() == QNetworkReply::AuthenticationRequiredError)
            emit loginAsked();
        reply->deleteLater();
    });
}
