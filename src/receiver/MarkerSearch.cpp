#include "receiver/MarkerSearch.h"

namespace MarkerSearch {

std::optional<qsizetype> find(QStringView text, QStringView marker, qsizetype start)
{
    if (start < 1)
        return std::nullopt;
    if (start > text.size())
        return 0;
    const qsizetype index = text.indexOf(marker, start - 1, Qt::CaseInsensitive);
    return index < 0 ? 0 : index + 1;
}

std::optional<QString> mid(QStringView text, qsizetype start, qsizetype length)
{
    if (start < 1 || length < 0)
        return std::nullopt;
    if (start > text.size())
        return QString();
    return text.mid(start - 1, qMin(length, text.size() - (start - 1))).toString();
}

std::optional<QString> upTo(QStringView text, qsizetype start, QStringView closing)
{
    const std::optional<qsizetype> end = find(text, closing, start);
    if (!end)
        return std::nullopt;
    return mid(text, start, *end - start);
}

std::optional<qsizetype> Finder::find(QStringView marker, qsizetype start)
{
    if (start < 1)
        return std::nullopt;
    Known *known = nullptr;
    for (Known &k : m_known) {
        if (k.marker == marker) {
            known = &k;
            break;
        }
    }
    // No match lies in [searchedFrom, found), and none at all after searchedFrom when found is 0.
    if (known && start >= known->searchedFrom && (known->found == 0 || start <= known->found))
        return known->found;
    const qsizetype found = *MarkerSearch::find(m_text, marker, start);
    if (known)
        *known = {known->marker, start, found};
    else
        m_known.append({marker.toString(), start, found});
    return found;
}

} // namespace MarkerSearch
