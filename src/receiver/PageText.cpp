#include "receiver/PageText.h"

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
        const qsizetype needed = byte >= 0xF0 && byte <= 0xF4 ? 4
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
    // QString::replace works left to right and resumes after each replacement.
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseSensitive);
}

} // namespace PageText
