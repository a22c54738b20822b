#include "receiver/HttpTransfer.h"

#include "receiver/TlsTrust.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

HttpTransfer::HttpTransfer(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
}

void HttpTransfer::Cancel()
{
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
}

bool HttpTransfer::StillExecuting() const
{
    return m_reply && m_reply->isRunning();
}

HttpResult HttpTransfer::OpenURL(const QString &url, const Arriving &arriving)
{
    Cancel();

    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;

    enum class Stop { None, Deadline, TooLarge } stop = Stop::None;
    QEventLoop loop;
    // The deadline counts for the whole request; Qt's own transfer time-out would only notice
    // a silent connection and start over with every byte a slow sender trickles in.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer); // a coarse timer could end it up to 5% early
    connect(&deadline, &QTimer::timeout, &loop, [&] {
        stop = Stop::Deadline;
        reply->abort();
    });
    // The page as it arrives, taken from the reply when a reader wants to see it: only from an
    // answer with a success status, which no other answer follows.
    QByteArray received;
    auto checkSize = [&] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (received.size() + reply->bytesAvailable() > m_maximumPageSize ||
            (announced.isValid() && announced.toLongLong() > m_maximumPageSize)) {
            stop = Stop::TooLarge;
            reply->abort();
            return false;
        }
        return true;
    };
    connect(reply, &QNetworkReply::metaDataChanged, &loop, checkSize);
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (!checkSize() || !arriving)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300)
            return;
        received += reply->readAll();
        arriving(received);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The one place where a certificate the system does not trust can be let through.
    QString tlsRefusal;
    connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError> &errors) {
        if (!m_trust) {
            tlsRefusal = tr("its certificate is not trusted");
            return;
        }
        // The user's time to decide does not count against the request.
        const int left = deadline.remainingTime();
        deadline.stop();
        const TlsTrust::Decision decision =
            m_trust->decide(reply->sslConfiguration().peerCertificate(), errors);
        if (stop == Stop::None && !reply->isFinished())
            deadline.start(qMax(left, 1000));
        if (decision.accepted)
            reply->ignoreSslErrors(errors);
        else
            tlsRefusal = decision.refusal;
    });
    deadline.start(m_timeoutSeconds * 1000);
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();

    HttpResult result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.status = status;
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (stop == Stop::Deadline) {
        result.error = tr("no answer within %1 seconds").arg(m_timeoutSeconds);
    } else if (stop == Stop::TooLarge) {
        result.error = tr("the page is larger than %1 MB").arg(m_maximumPageSize / (1024 * 1024));
    } else if (!tlsRefusal.isEmpty()) {
        result.error = tlsRefusal;
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        result.cancelled = true;
        result.error = tr("cancelled");
    } else if (status >= 300 || (status != 0 && status < 200)) {
        // Said without Qt's text for it, which names the whole address, password included.
        result.error = tr("HTTP status %1 %2").arg(status).arg(reason).trimmed();
    } else if (reply->error() != QNetworkReply::NoError) {
        const QString text = reply->errorString();
        result.error = text.contains(QLatin1String("://"))
                           ? tr("network error %1").arg(int(reply->error()))
                           : text;
    } else if (status == 0) {
        result.error = tr("no HTTP answer");
    } else {
        result.ok = true;
        result.body = std::move(received);
        result.body += reply->readAll();
    }
    if (m_reply == reply)
        m_reply.clear();
    reply->deleteLater();
    return result;
}
