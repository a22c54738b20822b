#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class TlsTrust;

// Copies one recording from the receiver's file address to the PC. The bytes go to the disk as
// they arrive (a recording of gigabytes is never held), into "NAME.part" beside the target;
// where the connection breaks, the copy goes on from the last byte written with a range
// request. Complete and of the size the receiver announced (or listed), the file is renamed to
// its name, or to a free one when a file of that name appeared meanwhile: nothing is ever
// overwritten. A copy that fails or is cancelled removes its partial file.
class RecordingCopy : public QObject
{
    Q_OBJECT

public:
    struct Progress
    {
        qint64 bytes = 0;
        qint64 total = -1;         // -1: not known
        qint64 bytesPerSecond = 0; // since the copy began
        qint64 secondsLeft = -1;   // -1: not known yet
    };

    // Attempts in a row without a new byte before a broken copy is given up.
    static constexpr int MaxAttemptsWithoutProgress = 3;

    explicit RecordingCopy(QObject *parent = nullptr);
    ~RecordingCopy() override;

    // Decides on HTTPS certificates the system does not trust; without it they fail the copy.
    void setTlsTrust(const TlsTrust *trust) { m_trust = trust; }
    // Seconds without a byte after which a connection counts as broken.
    void setStallTimeout(int seconds) { m_stallSeconds = seconds; }

    // Starts copying `url` (credentials in it answer the receiver's login) to `targetPath`,
    // which must be free (CopyTarget::freePath); `listedSize` is the size the recording list
    // gave (-1: none). False, with `error`, when the partial file cannot be made.
    bool start(const QUrl &url, const QString &targetPath, qint64 listedSize, QString *error);
    void cancel();
    bool isRunning() const { return m_running; }
    QString partialPath() const { return m_file.fileName(); }
    Progress progress() const;

signals:
    void progressed(const RecordingCopy::Progress &progress);
    // `ok`: `text` is the path of the complete copy. Otherwise why the copy failed, or empty
    // text when it was cancelled.
    void finished(bool ok, const QString &text);
    // The connection broke at `bytes`: the copy goes on from there.
    void resuming(qint64 bytes);

private:
    void request();
    bool acceptAnswer();
    void readAvailable();
    void replyFinished();
    void complete();
    void fail(const QString &text);
    void reportProgress(bool always);

    QNetworkAccessManager *m_manager;
    QByteArray m_chunk; // the bytes on their way from the network to the file
    QPointer<QNetworkReply> m_reply;
    const TlsTrust *m_trust = nullptr;
    int m_stallSeconds = 30;
    QUrl m_url;
    QString m_target;
    QFile m_file;
    bool m_running = false;
    bool m_accepted = false; // the current reply's status and range were checked
    qint64 m_listedSize = -1;
    qint64 m_total = -1;
    qint64 m_bytes = 0;
    qint64 m_attemptStart = 0;
    int m_attemptsWithoutProgress = 0;
    QString m_tlsRefusal;
    QElapsedTimer m_clock;
    qint64 m_lastReportMs = -1;
};

Q_DECLARE_METATYPE(RecordingCopy::Progress)
