#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class TlsTrust;

// The outcome of one request: the body when it arrived complete with a success status,
// otherwise why not.
struct HttpResult
{
    bool ok = false;
    bool cancelled = false; // ended by Cancel (or by a newer request on the same control)
    int status = 0;         // the HTTP status, 0 when no answer came
    QByteArray body;
    QString error;
};

// One transfer control of the window: its own HTTP client, so that cancelling it never touches
// a request of another control. Requests wait for their answer in a nested event loop, so the
// window keeps handling clicks and timers meanwhile (and a handler that runs meanwhile may
// start a request of its own, also on this control).
class HttpTransfer : public QObject
{
    Q_OBJECT

public:
    // A page larger than this is refused; real bouquet pages stay far below it.
    static constexpr qint64 DefaultMaximumPageSize = 32 * 1024 * 1024;

    explicit HttpTransfer(QObject *parent = nullptr);

    // Seconds the whole request may take, from sending it to the last byte of the answer.
    void setRequestTimeout(int seconds) { m_timeoutSeconds = seconds; }
    int requestTimeout() const { return m_timeoutSeconds; }
    void setMaximumPageSize(qint64 bytes) { m_maximumPageSize = bytes; }
    // Decides on HTTPS certificates the system does not trust; without it they fail the request.
    void setTlsTrust(const TlsTrust *trust) { m_trust = trust; }

    // What has come of a page so far, from its first byte on, in one piece.
    using Arriving = std::function<void(QByteArrayView received)>;

    // GET `url` and wait for the answer. Credentials in the URL answer the receiver's Basic
    // authentication. A request still running on this control is cancelled first. `arriving`,
    // when given, is called each time more of a page with a success status came, so that a long
    // page can be read while the rest is on its way; the body of the result begins with what
    // it was given, and only the result says whether the page came whole.
    HttpResult OpenURL(const QString &url, const Arriving &arriving = {});
    // Ends this control's request in progress, if any; its OpenURL returns a failure.
    void Cancel();
    bool StillExecuting() const;

private:
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    const TlsTrust *m_trust = nullptr;
    int m_timeoutSeconds = 15;
    qint64 m_maximumPageSize = DefaultMaximumPageSize;
};
