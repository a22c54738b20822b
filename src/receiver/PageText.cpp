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

QString unescapeAmpersands(QString text)
{
    // QString::replace works left to right and resumes after each replacement.
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"), Qt::CaseSensitive);
}

} // namespace PageText
