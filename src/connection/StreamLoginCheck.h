#pragma once

#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// Whether the stream port lets the player in: the player itself says nothing the program can
// read, so the address it was given is asked once more, only as far as the answer's status.
// A stream that begins is left at once.
class StreamLoginCheck : public QObject
{
    Q_OBJECT

public:
    explicit StreamLoginCheck(QObject *parent = nullptr);

    // Checks `url` (with the login the player got); a check still running is dropped.
    void check(const QString &url);

signals:
    // The stream port answered 401: it wants a login the address does not carry, or another.
    void loginAsked();

private:
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
};
