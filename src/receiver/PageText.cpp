#include "receiver/PageText.h"

#include <cstring>

namespace PageText {

QString asBytes(const QByteArray &body)
{
    return QString::fromLatin1(body);
}

QString decodeUtf8(const QByteArray &body)
{
    return QString::fromUtf8(body);
}

QString decodeUtf8Chunk(QByteArray &pending, const QByteArray &chunk)
{
    QByteArray bytes = pending + chunk;
    pending.clear();
    // Look at most three bytes back for the lead byte of a sequence that is not complete yet.
    for (qsizetype i = bytes.size() - 1; i >= 0 && i >= bytes.size() - 3; --i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        if (byte >= 0x80 && byte <= 0xBF)
            continue; // continuation byte: keep looking for its lead
        const qsizetype needed = byte >= 0xF0 && byte <= 0xF4   ? 4
                                 : byte >= 0xE0 && byte <= 0xEF ? 3
                                 : byte >= 0xC2 && byte <= 0xDF ? 2
                                                                : 1;
        if (needed > bytes.size() - i) {
            pending = bytes.mid(i);
            bytes.truncate(i);
        }
        break;
    }
    return QString::fromUtf8(bytes);
}

QString unescapeAmpersands(QString text)
{
    static const QString Escaped = QStringLiteral("&amp;");
    // The next "&amp;" at or after `from`, found by its "&" (a vectorised character search).
    auto next = [&text](qsizetype from) {
        for (qsizetype at = text.indexOf(u'&', from); at >= 0; at = text.indexOf(u'&', at + 1))
            if (QStringView(text).sliced(at).startsWith(Escaped))
                return at;
        return qsizetype(-1);
    };
    qsizetype found = next(0);
    if (found < 0)
        return text; // most pages: no copy at all
    // One pass, writing over the text itself: every "&amp;" leaves its "&", and the scan goes
    // on after it, so what a replacement produces is never looked at again.
    QChar *const begin = text.data();
    qsizetype out = found;
    qsizetype in = found;
    while (found >= 0) {
        // Keep the text up to and including this "&", skip its "amp;".
        const qsizetype keep = found + 1 - in;
        std::memmove(begin + out, begin + in, size_t(keep) * sizeof(QChar));
        out += keep;
        in = found + Escaped.size();
        found = next(in);
    }
    std::memmove(begin + out, begin + in, size_t(text.size() - in) * sizeof(QChar));
    text.truncate(out + (text.size() - in));
    return text;
}

} // namespace PageText
