/*
 * Reads Enigma2 recording-list and folder-list pages into records and strings, and builds the
 * request paths that ask for them. Each named block of a page is handed to a callback that picks
 * out its fields. Numbers that do not read fall back to the defaults that mean unknown.
 */
#include "recordings/MovieList.h"

#include "receiver/PageElements.h"

#include <QUrl>

namespace MovieList {

namespace {

using PageElements::text;
using PageElements::valueOf;

qint64 number(QByteArrayView value, qint64 otherwise)
{
    qint64 n = 0;
    return PageElements::readNumber(value, &n) ? n : otherwise;
}

// Every character outside the unreserved set is encoded, so "/", "&" and "#" in a name become %2F,
// %26 and %23.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QList<ReceiverRecording> read(QByteArrayView page)
{
    QList<ReceiverRecording> recordings;
    // A page cut short keeps the recordings it holds whole.
    PageElements::forEachBlock(page, "e2movie", [&recordings](QByteArrayView entry) {
        ReceiverRecording r;
        r.serviceReference = text(valueOf(entry, "e2servicereference"));
        r.title = text(valueOf(entry, "e2title"));
        r.description = text(valueOf(entry, "e2description"));
        r.channelName = text(valueOf(entry, "e2servicename"));
        r.time = number(valueOf(entry, "e2time"), 0);
        r.lengthSeconds = lengthSeconds(text(valueOf(entry, "e2length")));
        r.fileName = text(valueOf(entry, "e2filename"));
        // A size that does not read stays -1, unlike the time, which falls back to 0.
        r.size = number(valueOf(entry, "e2filesize"), -1);
        recordings << r;
    });
    return recordings;
}

QStringList locations(QByteArrayView page)
{
    QStringList folders;
    static constexpr QByteArrayView Open = "<e2location>";
    PageElements::forEachBlock(page, "e2location", [&folders](QByteArrayView entry) {
        // The block begins with its opening tag, so skipping that tag's length leaves the folder
        // text; blank ones are dropped.
        const QString folder = text(entry.sliced(Open.size())).trimmed();
        if (!folder.isEmpty())
            folders << folder;
    });
    return folders;
}

int lengthSeconds(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return -1;
    qint64 seconds = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts.at(i).toInt(&ok);
        // Every part after the first is two digits below 60.
        if (!ok || n < 0 || (i > 0 && (parts.at(i).size() != 2 || n > 59)))
            return -1;
        // Each part shifts the total by 60: "90:05" gives 5405, "1:02:03" gives 3723, and "1:2"
        // fails on its one-digit second part.
        seconds = seconds * 60 + n;
    }
    return seconds > std::numeric_limits<int>::max() ? -1 : int(seconds);
}

QString listPath(const QString &folder)
{
    return QStringLiteral("/web/movielist?dirname=") + encoded(folder);
}

QString deletePath(const QString &serviceReference)
{
    return QStringLiteral("/web/moviedelete?sRef=") + encoded(serviceReference);
}

QString filePath(const QString &receiverFileName)
{
    return QStringLiteral("/file?file=") + encoded(receiverFileName);
}

} // namespace MovieList
