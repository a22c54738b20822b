/*
 * Parses the head of an HTTP/1.x request out of a growing receive buffer and builds the bytes of a
 * reply head, plus the text helpers both need. parseRequestHead can be called again after every
 * read: it answers NeedMore until a blank line arrives, then fills an HttpRequest whose target and
 * header() lookup feed percentDecode and decodeQuery. responseHead pairs a status with
 * reasonPhrase and always ends with Connection: close, so each reply ends its connection.
 * xmlEscape prepares text for the XML bodies.
 */
#include "Http.h"

namespace receiversim::detail {

QByteArray HttpRequest::header(const QByteArray &name) const
{
    // Scans in stored order, so with repeated names the earliest one wins. A missing header gives
    // an empty array, which looks the same as an empty value.
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

ParseResult parseRequestHead(const QByteArray &buffer, HttpRequest *request, qsizetype *consumed)
{
    // The head ends at the first empty line.
    qsizetype end = -1;
    qsizetype lineStart = 0;
    QList<QByteArray> lines;
    while (true) {
        // Each pass takes one line. With no further newline the head is incomplete: end stays -1,
        // the caller gets NeedMore, and `consumed` and `request` are left untouched.
        const qsizetype nl = buffer.indexOf('\n', lineStart);
        if (nl < 0)
            break;
        QByteArray line = buffer.mid(lineStart, nl - lineStart);
        // Chopping one trailing CR lets both CRLF and bare LF endings work.
        if (line.endsWith('\r'))
            line.chop(1);
        lineStart = nl + 1;
        if (line.isEmpty()) {
            if (lines.isEmpty())
                continue; // blank lines before the request line are tolerated
            // end is the offset just past the blank line, and skipped leading blank lines count in
            // it. For example, "GET / HTTP/1.0\r\n\r\n" gives 18.
            end = lineStart;
            break;
        }
        lines.append(line);
    }
    if (end < 0)
        return ParseResult::NeedMore;
    *consumed = end;

    const QByteArray &first = lines.first();
    const qsizetype sp1 = first.indexOf(' ');
    // sp1 <= 0 rejects a line with no blank and a line starting with one, so the method is never
    // empty.
    if (sp1 <= 0)
        return ParseResult::Bad;
    request->method = first.left(sp1);
    QByteArray rest = first.mid(sp1 + 1).trimmed();
    // Only the last blank separates the version, so "GET /a b HTTP/1.0" gives the target "/a b".
    // When the last word does not start with HTTP/, as in "GET /path", all of rest becomes the
    // target and version is not assigned.
    const qsizetype sp2 = rest.lastIndexOf(' ');
    if (sp2 > 0 && rest.mid(sp2 + 1).startsWith("HTTP/")) {
        request->version = rest.mid(sp2 + 1);
        request->target = rest.left(sp2).trimmed();
    } else {
        request->target = rest;
    }
    if (request->target.isEmpty())
        return ParseResult::Bad;
    // Header lines with no colon, or starting with one, are skipped rather than failing the
    // request. Names and values are trimmed and kept in order, duplicates included.
    request->headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        request->headers.append(
            {lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    return ParseResult::Complete;
}

QString percentDecode(const QByteArray &text, bool plusIsBlank)
{
    QByteArray out;
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A percent sign decodes only when two hex digits follow, so "%zz" or a trailing "%4" is
        // copied as is. Example with plusIsBlank: "a%20b+c" becomes "a b c".
        if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.append(char(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            out.append(' ');
        } else {
            out.append(c);
        }
    }
    // The decoded bytes are gathered first and read as UTF-8 once, so a character spread over
    // several %XX escapes comes out whole.
    return QString::fromUtf8(out);
}

QMap<QString, QString> decodeQuery(const QByteArray &query)
{
    QMap<QString, QString> items;
    if (query.isEmpty())
        return items;
    // Empty parts from "&&" are skipped. QMap::insert replaces, so for "a=1&a=2" the later value 2
    // is kept. A part with no '=' maps to an empty string, and only the first '=' splits, so
    // "k=a=b" gives the value "a=b".
    for (const QByteArray &part : query.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            items.insert(percentDecode(part, true), QString());
        else
            items.insert(percentDecode(part.left(eq), true), percentDecode(part.mid(eq + 1), true));
    }
    return items;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 416:
        return "Requested Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    // Any status not listed gets the generic phrase "Status".
    default:
        return "Status";
    }
}

QByteArray responseHead(const QByteArray &version, const HttpResponse &response,
                        qint64 contentLength)
{
    // Content-Type is written before the extra headers and Content-Length after them, and
    // Content-Length only when contentLength is not negative.
    QByteArray head = version + ' ' + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &h : response.headers)
        head += h.first + ": " + h.second + "\r\n";
    if (contentLength >= 0)
        head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    // Every head ends with Connection: close and the empty line, so the body follows directly and
    // the connection is not reused.
    head += "Connection: close\r\n\r\n";
    return head;
}

QByteArray xmlEscape(const QString &text)
{
    QByteArray in = text.toUtf8();
    // Fast path: text with none of the three characters is returned as its plain UTF-8 bytes.
    // Quotes and apostrophes always pass through unchanged.
    if (!in.contains('&') && !in.contains('<') && !in.contains('>'))
        return in;
    QByteArray out;
    out.reserve(in.size() + 16);
    // Scanning the UTF-8 bytes one at a time works because the three characters are ASCII and
    // never occur inside a multi-byte sequence.
    for (char c : std::as_const(in)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace receiversim::detail
