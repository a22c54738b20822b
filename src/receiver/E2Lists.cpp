#include "receiver/E2Lists.h"

#include "receiver/MarkerSearch.h"

namespace {
const QString ReferenceTag = QStringLiteral("<e2servicereference>"); // 20 characters
const QString ReferenceEnd = QStringLiteral("</e2servicereference>");
const QString NameTag = QStringLiteral("<e2servicename>"); // 15 characters
const QString NameEnd = QStringLiteral("</e2servicename>");
const QString BouquetEnd = QStringLiteral("BY bouquet"); // 10 characters
// Every ":" written "%3A", in one pass and one allocation (lists have thousands of them).
QString colonsEscaped(QStringView reference)
{
    const qsizetype colons = reference.count(QLatin1Char(':'));
    if (colons == 0)
        return reference.toString();
    QString escaped(reference.size() + 2 * colons, Qt::Uninitialized);
    QChar *out = escaped.data();
    for (QChar ch : reference) {
        if (ch == u':') {
            *out++ = u'%';
            *out++ = u'3';
            *out++ = u'A';
        } else {
            *out++ = ch;
        }
    }
    return escaped;
}
} // namespace

namespace E2Lists {

ListParse bouquets(QStringView page)
{
    MarkerSearch::Finder at(page);
    ListParse result;
    qsizetype p = 1;
    while (p != 0 && *at.find(ReferenceTag, p) != 0) {
        const qsizetype r = *at.find(ReferenceTag, p);
        const qsizetype bouquetEnd = *at.find(BouquetEnd, r);
        if (bouquetEnd == 0) {
            result.failed = true;
            break;
        }
        const qsizetype b = bouquetEnd + BouquetEnd.size();
        const qsizetype valueStart = r + ReferenceTag.size();
        const std::optional<QString> reference = at.mid(valueStart, b - valueStart);
        if (!reference) {
            result.failed = true;
            break;
        }
        const qsizetype n = *at.find(NameTag, b + 5);
        const std::optional<qsizetype> e = at.find(NameEnd, n);
        const std::optional<QString> name =
            e ? at.mid(n + NameTag.size(), *e - (n + NameTag.size())) : std::nullopt;
        if (!name) {
            result.failed = true;
            break;
        }
        result.entries.append({*name, *reference});
        if (*at.find(ReferenceTag, n) == 0)
            break;
        p = n;
    }
    return result;
}

QList<ListEntry> channels(QStringView page)
{
    MarkerSearch::Finder at(page);
    QList<ListEntry> result;
    qsizetype p = 1;
    while (p != 0 && *at.find(ReferenceTag, p) != 0) {
        const qsizetype r = *at.find(ReferenceTag, p);
        const qsizetype c = *at.find(ReferenceEnd, r);
        const qsizetype valueStart = r + ReferenceTag.size();
        // A step that cannot be taken gives empty text, never the value of an earlier entry;
        // and a search never continues from a marker that was not found (from the top of the
        // page it would pick up an earlier entry's name).
        const qsizetype length = c - valueStart;
        const QString reference =
            length < 0 ? QString() : colonsEscaped(page.mid(valueStart - 1, length));
        const qsizetype n = c == 0 ? 0 : *at.find(NameTag, c + 5);
        const qsizetype e = at.find(NameEnd, n).value_or(0);
        const QString name =
            at.mid(n + NameTag.size(), e - (n + NameTag.size())).value_or(QString());
        result.append({name, reference});
        if (at.find(ReferenceTag, n).value_or(0) == 0)
            break;
        p = n;
        if (c == 0 || e == 0)
            break;
    }
    return result;
}

} // namespace E2Lists
