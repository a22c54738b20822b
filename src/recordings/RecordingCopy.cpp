#include "recordings/RecordingCopy.h"

#include "receiver/TlsTrust.h"
#include "recordings/CopyTarget.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Bytes moved from the network to the file at a time, and the most Qt may hold unread. Small
// pieces through one buffer stay in the processor's cache: with pieces of a megabyte a copy to
// the disk took three times as long as curl's (measured with the recordings benchmark).
constexpr qint64 Chunk = 32 * 1024;
constexpr qint64 ReadBuffer = 1024 * 1024;
constexpr int ReportIntervalMs = 250;
constexpr int RetryDelayMs = 500;

// "bytes FROM-TO/TOTAL" of a partial answer; false when it is not in that form.
bool parseContentRange(const QByteArray &header, qint64 *from, qint64 *total)
{
    static const QRegularExpression form(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+|\\*)$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(header.trimmed()));
    if (!m.hasMatch())
        return false;
    *from = m.captured(1).toLongLong();
    *total = m.captured(3) == QLatin1String("*") ? -1 : m.captured(3).toLongLong();
    return true;
}

} // namespace

RecordingCopy::RecordingCopy(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this)), m_chunk(Chunk, Qt::Uninitialized)
{
    qRegisterMetaType<RecordingCopy::Progress>();
}

RecordingCopy::~RecordingCopy()
{
    if (m_running) {
        m_running = false;
        if (m_reply)
            m_reply->abort();
        m_file.remove();
    }
}

bool RecordingCopy::start(const QUrl &url, const QString &targetPath, qint64 listedSize,
                          QString *error)
{
    if (m_running) {
        *error = tr("another copy is running");
        return false;
    }
    m_file.setFileName(targetPath + CopyTarget::PartialEnding);
    // NewOnly: a file that appeared under this name since it was chosen stays untouched.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = m_file.fileName() + QStringLiteral(": ") + m_file.errorString();
        return false;
    }
    m_url = url;
    m_target = targetPath;
    m_listedSize = listedSize;
    m_total = listedSize;
    m_bytes = 0;
    m_attemptsWithoutProgress = 0;
    m_tlsRefusal.clear();
    m_running = true;
    m_clock.start();
    m_lastReportMs = -1;
    request();
    return true;
}

void RecordingCopy::cancel()
{
    if (m_running)
        fail(QString());
}

RecordingCopy::Progress RecordingCopy::progress() const
{
    Progress p;
    p.bytes = m_bytes;
    p.total = m_total;
    const qint64 ms = m_clock.isValid() ? m_clock.elapsed() : 0;
    if (ms > 0)
        p.bytesPerSecond = m_bytes * 1000 / ms;
    if (p.bytesPerSecond > 0 && m_total >= m_bytes)
        p.secondsLeft = (m_total - m_bytes + p.bytesPerSecond - 1) / p.bytesPerSecond;
    return p;
}

void RecordingCopy::request()
{
    if (!m_running)
        return;
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(m_stallSeconds * 1000);
    if (m_bytes > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_bytes) + '-');
    QNetworkReply *reply = m_manager->get(request);
    reply->setReadBufferSize(ReadBuffer);
    m_reply = reply;
    m_accepted = false;
    m_attemptStart = m_bytes;
    connect(reply, &QNetworkReply::readyRead, this, &RecordingCopy::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &RecordingCopy::replyFinished);
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply](const QList<QSslError> &errors) {
        if (!m_trust) {
            m_tlsRefusal = tr("its certificate is not trusted");
            return;
        }
        const TlsTrust::Decision decision =
            m_trust->decide(reply->sslConfiguration().peerCertificate(), errors);
        if (decision.accepted)
            reply->ignoreSslErrors(errors);
        else
            m_tlsRefusal = decision.refusal;
    });
}

// The answer must be the part asked for: a receiver that ignores the range sends the whole file
// again (taken from its start), one that sends another part cannot be joined to the file.
bool RecordingCopy::acceptAnswer()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 206) {
        qint64 from = -1, total = -1;
        if (!parseContentRange(m_reply->rawHeader("Content-Range"), &from, &total) ||
            from != m_bytes) {
            fail(tr("the receiver sent another part of the file than was asked for"));
            return false;
        }
        if (total >= 0)
            m_total = total;
    } else if (status == 200) {
        if (m_bytes > 0) {
            m_file.resize(0);
            m_file.seek(0);
            m_bytes = m_attemptStart = 0;
        }
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            m_total = length.toLongLong();
    } else {
        const QString reason =
            m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        fail(tr("HTTP status %1 %2").arg(status).arg(reason).trimmed());
        return false;
    }
    m_accepted = true;
    return true;
}

void RecordingCopy::readAvailable()
{
    QNetworkReply *reply = m_reply;
    if (!m_running || !reply)
        return;
    if (!m_accepted && !acceptAnswer())
        return;
    while (reply->bytesAvailable() > 0) {
        const qint64 n = reply->read(m_chunk.data(), m_chunk.size());
        if (n <= 0)
            break;
        if (m_file.write(m_chunk.constData(), n) != n) {
            fail(m_file.fileName() + QStringLiteral(": ") + m_file.errorString());
            return;
        }
        m_bytes += n;
    }
    if (m_total >= 0 && m_bytes > m_total) {
        fail(tr("the receiver sent more than the %1 bytes it announced").arg(m_total));
        return;
    }
    reportProgress(false);
}

void RecordingCopy::replyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply || sender() != reply)
        return;
    m_reply.clear();
    reply->deleteLater();
    if (!m_running)
        return;
    if (!m_tlsRefusal.isEmpty()) {
        fail(m_tlsRefusal);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0) {
        m_reply = reply; // what arrived with the end is still written
        readAvailable();
        m_reply.clear();
        if (!m_running)
            return;
    }
    // Every announced byte is there (however the connection ended), or the receiver ended the
    // answer properly without announcing a size.
    const bool allThere = m_accepted && m_total >= 0 && m_bytes == m_total;
    const bool endedWithoutSize =
        m_accepted && m_total < 0 && reply->error() == QNetworkReply::NoError;
    if (allThere || endedWithoutSize) {
        complete();
        return;
    }
    // Broken off or short: go on from the last byte written, a few times without progress.
    m_attemptsWithoutProgress = m_bytes > m_attemptStart ? 0 : m_attemptsWithoutProgress + 1;
    if (m_attemptsWithoutProgress >= MaxAttemptsWithoutProgress) {
        QString why = reply->errorString();
        if (why.contains(QLatin1String("://")) || reply->error() == QNetworkReply::NoError)
            why = tr("the connection ended early");
        fail(tr("the receiver stopped sending after %1 of %2 bytes (%3)")
                 .arg(m_bytes)
                 .arg(m_total)
                 .arg(why));
        return;
    }
    reportProgress(true);
    emit resuming(m_bytes);
    QTimer::singleShot(RetryDelayMs * m_attemptsWithoutProgress, this, &RecordingCopy::request);
}

void RecordingCopy::complete()
{
    const QString partial = m_file.fileName();
    if (!m_file.flush()) {
        fail(partial + QStringLiteral(": ") + m_file.errorString());
        return;
    }
    m_file.close();
    const qint64 onDisk = QFileInfo(partial).size();
    const qint64 expected = m_total >= 0 ? m_total : m_bytes;
    if (onDisk != expected) {
        fail(tr("the copy holds %1 bytes, the receiver named %2").arg(onDisk).arg(expected));
        return;
    }
    // A file that took the name meanwhile keeps it: the copy gets the next free one.
    QString target = m_target;
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
        target =
            CopyTarget::freePath(QFileInfo(target).absolutePath(), QFileInfo(target).fileName());
    if (!QFile::rename(partial, target)) {
        fail(tr("%1 could not be renamed to %2").arg(partial, target));
        return;
    }
    m_running = false;
    reportProgress(true);
    emit finished(true, target);
}

void RecordingCopy::fail(const QString &text)
{
    m_running = false;
    if (QNetworkReply *reply = m_reply) {
        m_reply.clear();
        reply->abort();
        reply->deleteLater();
    }
    m_file.close();
    m_file.remove();
    emit finished(false, text);
}

void RecordingCopy::reportProgress(bool always)
{
    const qint64 now = m_clock.elapsed();
    if (!always && m_lastReportMs >= 0 && now - m_lastReportMs < ReportIntervalMs)
        return;
    m_lastReportMs = now;
    emit progressed(progress());
}
