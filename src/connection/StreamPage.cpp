/*
 * Reads the stream address out of the receiver's M3U playlist, and builds, compares and rewrites
 * such addresses. It works on text positions, so host, port and path reach the player spelled as
 * the receiver wrote them. authorityBounds finds the text between "://" and the next "/", and
 * hostStart splits a user part off inside it. The address functions build on these two; sameStream
 * also parses the addresses with QUrl.
 */
#include "connection/StreamPage.h"

#include <QUrl>

namespace {

const QLatin1String ProgramOption("#EXTVLCOPT:program=");

// At most nine digits, so the number always fits an int; empty text is no program number.
bool allDigits(QStringView text)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Where the authority of "scheme://authority/path" begins and ends; false for anything that
// is not an http or https address.
bool authorityBounds(const QString &url, qsizetype *from, qsizetype *to)
{
    qsizetype start = -1;
    if (url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        start = 7;
    else if (url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        start = 8;
    if (start < 0)
        return false;
    qsizetype end = url.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = url.size();
    *from = start;
    *to = end;
    return end > start;
}

// Where the host begins inside the authority: after the last "@" of the user part, if any.
qsizetype hostStart(const QString &url, qsizetype from, qsizetype to)
{
    const qsizetype at = url.lastIndexOf(QLatin1Char('@'), to - 1);
    return at >= from ? at + 1 : from;
}

} // namespace

namespace StreamPages {

StreamPage read(QByteArrayView body)
{
    StreamPage page;
    QString text = QString::fromUtf8(body);
    // A leading byte order mark would otherwise hide the "#EXTM3U" header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty() || !lines.first().trimmed().startsWith(QLatin1String("#EXTM3U")))
        return page;
    QString program;
    for (QString line : lines) {
        line = line.trimmed();
        // A program line applies to the address after it; a later valid line replaces an earlier
        // one.
        if (line.startsWith(ProgramOption)) {
            const QString number = line.mid(ProgramOption.size());
            if (allDigits(number))
                program = number;
        } else if (line.startsWith(QLatin1String("http"))) {
            qsizetype from = 0, to = 0;
            // The first line starting with "http" ends the search either way: if it has a space or
            // no http(s) authority, the result is nothing rather than a later line.
            if (!authorityBounds(line, &from, &to) || line.contains(QLatin1Char(' ')))
                return page;
            page.found = true;
            page.url = line;
            page.program = program;
            return page;
        }
    }
    return page;
}

QString requestPath(const QString &reference, const QString &channelName)
{
    // "%" stays so that "%3A" reaches the receiver as the lists wrote it.
    QByteArrayList pieces;
    // Each piece between "%" signs is encoded on its own, keeping ":", "/" and ","; joining with
    // "%" puts the original signs back. Example: "1%3A0%3A19 x" becomes "1%3A0%3A19%20x".
    for (const QString &piece : reference.split(QLatin1Char('%')))
        pieces << QUrl::toPercentEncoding(piece, ":/,");
    const QByteArray ref = pieces.join('%');
    return QStringLiteral("/web/stream.m3u?ref=") + QString::fromLatin1(ref) +
           QStringLiteral("&name=") + QString::fromLatin1(QUrl::toPercentEncoding(channelName));
}

bool isAlternative(const QString &reference)
{
    return reference.startsWith(QLatin1String("1:134:")) ||
           reference.startsWith(QLatin1String("1%3A134%3A"), Qt::CaseInsensitive);
}

QString referenceOf(const QString &url)
{
    qsizetype from = 0, to = 0;
    if (!authorityBounds(url, &from, &to))
        return {};
    // Everything after the authority's "/" is taken, query included; with no path, `to` is the
    // text's size and the result is empty.
    return QUrl::fromPercentEncoding(url.mid(to + 1).toUtf8());
}

QString hostOf(const QString &url)
{
    qsizetype from = 0, to = 0;
    if (!authorityBounds(url, &from, &to))
        return {};
    const QString hostAndPort = url.mid(hostStart(url, from, to), to - hostStart(url, from, to));
    // A bracketed IPv6 host keeps its brackets and ends at "]", since its colons are not a port
    // separator; an unclosed bracket gives empty text.
    if (hostAndPort.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostAndPort.indexOf(QLatin1Char(']'));
        return close < 0 ? QString() : hostAndPort.left(close + 1);
    }
    return hostAndPort.section(QLatin1Char(':'), 0, 0);
}

QString withLogin(const QString &url, const QString &userInfo, const QString &receiverHost)
{
    qsizetype from = 0, to = 0;
    if (!authorityBounds(url, &from, &to))
        return url;
    const bool sameHost = hostOf(url).compare(receiverHost, Qt::CaseInsensitive) == 0;
    // The old user part is dropped in both cases; userInfo must carry its own "@", since nothing
    // is put between it and the host.
    return url.left(from) + (sameHost ? userInfo : QString()) + url.mid(hostStart(url, from, to));
}

bool sameStream(const QString &a, const QString &b)
{
    const QUrl first(a, QUrl::TolerantMode), second(b, QUrl::TolerantMode);
    return first.isValid() && second.isValid() &&
           first.scheme().compare(second.scheme(), Qt::CaseInsensitive) == 0 &&
           first.host() == second.host() && first.port(80) == second.port(80) &&
           referenceOf(a) == referenceOf(b);
}

QString forLog(const QString &url, const QString &placeholder)
{
    qsizetype from = 0, to = 0;
    if (!authorityBounds(url, &from, &to))
        return url;
    const qsizetype host = hostStart(url, from, to);
    if (host == from)
        return url;
    const QString userPart = url.mid(from, host - 1 - from);
    const qsizetype colon = userPart.indexOf(QLatin1Char(':'));
    const QString user = colon < 0 ? userPart : userPart.left(colon);
    return url.left(from) + user + QLatin1Char(':') + placeholder + QLatin1Char('@') +
           url.mid(host);
}

} // namespace StreamPages
