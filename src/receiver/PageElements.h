#pragma once

#include <QByteArrayView>
#include <QString>

// Values of the receiver's XML pages, read the way its small flat records allow: one element
// per tag within a block (an <e2event>, an <e2timer>), no nesting.
namespace PageElements {

// The bytes between <tag> and the next "</" within `block`; empty when the tag is missing or
// written empty ("<e2eventcurrenttime/>").
QByteArrayView valueOf(QByteArrayView block, QByteArrayView tag);

// A value as the receiver means it: UTF-8, "&amp;" and the character references decoded as
// every name is.
QString text(QByteArrayView value);

// A decimal number; false for anything else (the receivers write "None" for none).
bool readNumber(QByteArrayView value, qint64 *number);

// Each block <tag>...</tag> of the page in turn, handed to `visit`; false when the page ends
// inside one (cut short). The blocks before that are visited.
template <typename Visit> bool forEachBlock(QByteArrayView page, QByteArrayView tag, Visit visit);

} // namespace PageElements

template <typename Visit>
bool PageElements::forEachBlock(QByteArrayView page, QByteArrayView tag, Visit visit)
{
    const QByteArray open = '<' + tag.toByteArray() + '>';
    const QByteArray close = "</" + tag.toByteArray() + '>';
    qsizetype at = page.indexOf(open);
    while (at >= 0) {
        const qsizetype end = page.indexOf(close, at);
        if (end < 0)
            return false;
        visit(page.sliced(at, end - at));
        at = page.indexOf(open, end + close.size());
    }
    return true;
}
