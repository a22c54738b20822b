// Minimal HTTP/1.x server pieces: request parsing and response writing.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace receiversim::detail {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest
{
    QByteArray method;
    QByteArray target;
    QByteArray version; // "HTTP/1.1"; empty for a bare "GET /path" line
    HeaderList headers;

    QByteArray header(const QByteArray &name) const; // case-insensitive, first one
};

enum class ParseResult { NeedMore, Complete, Bad };

// Parses the request head at the start of `buffer` (lines may end in CRLF or LF). The target is
// everything between the method and the version, so a target with raw blanks (as the original
// program sent bouquet references) is kept whole. `consumed` gets the head's length.
ParseResult parseRequestHead(const QByteArray &buffer, HttpRequest *request, qsizetype *consumed);

// Percent-decoding as Enigma's web servers do it: "%XX" becomes the byte, with `plusIsBlank`
// "+" becomes a blank; the bytes are read as UTF-8.
QString percentDecode(const QByteArray &text, bool plusIsBlank);
QMap<QString, QString> decodeQuery(const QByteArray &query);

struct HttpResponse
{
    int status = 200;
    QByteArray contentType;
    HeaderList headers; // more headers
    QByteArray body;
};

QByteArray reasonPhrase(int status);
// Status line and headers up to the empty line. contentLength < 0: no Content-Length.
QByteArray responseHead(const QByteArray &version, const HttpResponse &response,
                        qint64 contentLength);

// XML text escaping as the Enigma2 web interfaces do it: & < > only.
QByteArray xmlEscape(const QString &text);

} // namespace receiversim::detail
