#include "receiver/PageText.h"

#include <cstring>
#include <optional>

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

namespace {

// The character a reference stands for, read from the text between "&" and ";"; nothing when
// it is no XML entity or names a character XML does not allow.
std::optional<char32_t> referencedCharacter(QStringView name)
{
    if (name == u"lt")
        return U'<';
    if (name == u"gt")
        return U'>';
    if (name == u"amp")
        return U'&';
    if (name == u"quot")
        return U'"';
    if (name == u"apos")
        return U'\'';
    if (name.size() < 2 || name.front() != u'#')
        return std::nullopt;
    const bool hex = name.at(1) == u'x';
    const QStringView digits = name.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return std::nullopt;
    char32_t code = 0;
    for (const QChar c : digits) {
        int value;
        if (c >= u'0' && c <= u'9')
            value = c.unicode() - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            value = c.unicode() - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            value = c.unicode() - u'A' + 10;
        else
            return std::nullopt;
        code = code * (hex ? 16 : 10) + char32_t(value);
        if (code > 0x10FFFF)
            return std::nullopt;
    }
    // The characters an XML document may hold.
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD ||
                         (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) ||
                         code >= 0x10000;
    return allowed ? std::optional<char32_t>(code) : std::nullopt;
}

} // namespace

QString decodeCharacterReferences(QString text)
{
    // Most values hold no reference ("Sport & Doku" neither): they are returned without a copy.
    QString out;
    qsizetype copied = 0;
    for (qsizetype amp = text.indexOf(u'&'); amp >= 0;) {
        const qsizetype end = text.indexOf(u';', amp + 1);
        if (end < 0)
            break;
        const std::optional<char32_t> character =
            referencedCharacter(QStringView(text).sliced(amp + 1, end - amp - 1));
        if (!character) {
            amp = text.indexOf(u'&', amp + 1);
            continue;
        }
        if (copied == 0)
            out.reserve(text.size());
        out += QStringView(text).sliced(copied, amp - copied);
        out += QString::fromUcs4(&*character, 1);
        copied = end + 1;
        amp = text.indexOf(u'&', copied);
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

QList<QByteArrayView> wholeElements(QByteArrayView page, QByteArrayView tag)
{
    const QByteArray open = '<' + tag.toByteArray() + '>';
    const QByteArray close = "</" + tag.toByteArray() + '>';
    QList<QByteArrayView> entries;
    qsizetype at = page.indexOf(open);
    while (at >= 0) {
        const qsizetype end = page.indexOf(close, at);
        if (end < 0)
            break; // cut short here
        entries << page.sliced(at, end - at);
        at = page.indexOf(open, end + close.size());
    }
    return entries;
}

QByteArrayView elementValue(QByteArrayView entry, QByteArrayView tag)
{
    const QByteArray open = '<' + tag.toByteArray() + '>';
    const qsizetype a = entry.indexOf(open);
    if (a < 0)
        return {};
    const qsizetype from = a + open.size();
    const qsizetype b = entry.indexOf("</", from);
    return b < 0 ? QByteArrayView() : entry.sliced(from, b - from);
}

QString elementText(QByteArrayView entry, QByteArrayView tag)
{
    return decodeCharacterReferences(
        unescapeAmpersands(QString::fromUtf8(elementValue(entry, tag))));
}

} // namespace PageText
