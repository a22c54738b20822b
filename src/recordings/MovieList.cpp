#include "recordings/MovieList.h"

#include "receiver/PageText.h"

#include <QUrl>

namespace MovieList {

namespace {

qint64 number(QByteArrayView value, qint64 otherwise)
{
    bool ok = false;
    const qint64 n = value.toByteArray().trimmed().toLongLong(&ok);
    return ok ? n : otherwise;
}

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QList<ReceiverRecording> read(QByteArrayView page)
{
    QList<ReceiverRecording> recordings;
    for (const QByteArrayView entry : PageText::wholeElements(page, "e2movie")) {
        ReceiverRecording r;
        r.serviceReference = PageText::elementText(entry, "e2servicereference");
        r.title = PageText::elementText(entry, "e2title");
        r.description = PageText::elementText(entry, "e2description");
        r.channelName = PageText::elementText(entry, "e2servicename");
        r.time = number(PageText::elementValue(entry, "e2time"), 0);
        r.lengthSeconds = lengthSeconds(PageText::elementText(entry, "e2length"));
        r.fileName = PageText::elementText(entry, "e2filename");
        r.size = number(PageText::elementValue(entry, "e2filesize"), -1);
        recordings << r;
    }
    return recordings;
}

QStringList locations(QByteArrayView page)
{
    QStringList folders;
    static constexpr QByteArrayView Open = "<e2location>";
    for (const QByteArrayView entry : PageText::wholeElements(page, "e2location")) {
        const QString folder =
            PageText::decodeCharacterReferences(
                PageText::unescapeAmpersands(QString::fromUtf8(entry.sliced(Open.size()))))
                .trimmed();
        if (!folder.isEmpty())
            folders << folder;
    }
    return folders;
}

Result result(QByteArrayView page)
{
    Result r;
    const QList<QByteArrayView> results = PageText::wholeElements(page, "e2simplexmlresult");
    if (results.isEmpty())
        return r;
    r.answered = true;
    r.done = PageText::elementText(results.first(), "e2state")
                 .trimmed()
                 .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    r.text = PageText::elementText(results.first(), "e2statetext").trimmed();
    return r;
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
