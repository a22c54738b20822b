// Small helpers for the simulator's own tests: fetching a URL with Qt's HTTP client while the
// event loop (and so the simulator in the same thread) keeps running.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace simtest {

struct Fetched
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QSslCertificate peerCertificate; // HTTPS: the certificate the server showed
    qint64 elapsedMs = 0;
    bool finished = false; // false: our own deadline ended the wait
};

// GET `url` with a fresh client. `transferTimeoutMs` > 0 sets Qt's silence time-out;
// `maxBytes` > 0 stops reading after that many body bytes (for endless streams);
// `deadlineMs` ends the wait regardless.
// The same with a request made by the caller (e.g. with its own TLS configuration).
inline Fetched fetch(QNetworkRequest request, int transferTimeoutMs = 0, qint64 maxBytes = 0,
                     int deadlineMs = 10000)
{
    QNetworkAccessManager manager;
    if (transferTimeoutMs > 0)
        request.setTransferTimeout(transferTimeoutMs);
    Fetched result;
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        result.finished = true;
        loop.quit();
    });
    if (maxBytes > 0)
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            result.body += reply->readAll();
            if (result.body.size() >= maxBytes)
                loop.quit();
        });
    deadline.start(deadlineMs);
    loop.exec();
    result.elapsedMs = clock.elapsed();
    result.body += reply->readAll();
    result.error = reply->error();
    result.errorString = reply->errorString();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.peerCertificate = reply->sslConfiguration().peerCertificate();
    QObject::disconnect(reply, nullptr, &loop, nullptr);
    reply->abort();
    delete reply;
    return result;
}

inline Fetched fetch(const QUrl &url, int transferTimeoutMs = 0, qint64 maxBytes = 0,
                     int deadlineMs = 10000)
{
    return fetch(QNetworkRequest(url), transferTimeoutMs, maxBytes, deadlineMs);
}

inline QString text(const Fetched &f)
{
    return QString::fromUtf8(f.body);
}

// The texts of every <tag>...</tag> of a page, in page order (escapes left as sent).
inline QStringList values(const QString &page, const QString &tag)
{
    QStringList found;
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(tag));
    for (auto it = re.globalMatch(page); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

} // namespace simtest
