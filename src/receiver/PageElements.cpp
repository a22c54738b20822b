/*
 * Reads simple tag values from a block of a receiver page that is still in UTF-8, and turns them
 * into text or numbers.
 */
#include "receiver/PageElements.h"

#include "receiver/PageText.h"

namespace PageElements {

QByteArrayView valueOf(QByteArrayView block, QByteArrayView tag)
{
    const QByteArray open = '<' + tag.toByteArray() + '>';
    const qsizetype a = block.indexOf(open);
    if (a < 0)
        return {};
    const qsizetype from = a + open.size();
    // The value ends at the first "</" after the tag. A missing tag gives an empty view, the same
    // as an empty value.
    const qsizetype b = block.indexOf("</", from);
    return b < 0 ? QByteArrayView() : block.sliced(from, b - from);
}

QString text(QByteArrayView value)
{
    return PageText::decodeCharacterReferences(
        PageText::unescapeAmpersands(QString::fromUtf8(value)));
}

bool readNumber(QByteArrayView value, qint64 *number)
{
    bool ok = false;
    *number = value.trimmed().toByteArray().toLongLong(&ok);
    return ok;
}

} // namespace PageElements
