/*
 * Reads the first <e2instandby> element of a power-state page as a standby flag; a missing tag, an
 * unclosed element or any other word gives no value.
 */
#include "receiver/PowerState.h"

#include "receiver/MarkerSearch.h"

namespace PowerState {

std::optional<bool> inStandby(QStringView page)
{
    static const QString Tag = QStringLiteral("<e2instandby>");
    static const QString TagEnd = QStringLiteral("</e2instandby>");
    const qsizetype found = *MarkerSearch::find(page, Tag, 1);
    if (found == 0)
        return std::nullopt;
    const std::optional<QString> value = MarkerSearch::upTo(page, found + Tag.size(), TagEnd);
    if (!value)
        return std::nullopt;
    // Case is ignored as well as blanks, so "  True " reads as true.
    const QString state = value->trimmed();
    if (state.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (state.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace PowerState
