/*
 * Pulls the current service reference from an Enigma2 page and four stream PIDs from an Enigma1
 * table by plain text search.
 */
#include "receiver/ServiceInfo.h"

#include "receiver/MarkerSearch.h"

namespace ServiceInfo {

std::optional<QString> currentServiceReference(QStringView page)
{
    static const QString ReferenceTag = QStringLiteral("<e2servicereference>");
    static const QString ReferenceEnd = QStringLiteral("</e2servicereference>");
    // A position of 0 is taken as no tag, which gives no value rather than empty text.
    const qsizetype found = *MarkerSearch::find(page, ReferenceTag, 1);
    if (found == 0)
        return std::nullopt;
    return MarkerSearch::upTo(page, found + ReferenceTag.size(), ReferenceEnd).value_or(QString());
}

namespace {
// The value starts 4 characters after the label cell, past the next cell's "<td>".
QString pidAfter(QStringView page, QStringView labelCell)
{
    const qsizetype p = *MarkerSearch::find(page, labelCell, 1);
    return *MarkerSearch::mid(page, p + labelCell.size() + 4, 4);
}
} // namespace

StreamPids streamPids(QStringView page)
{
    StreamPids pids;
    // Each label is searched from the page's start, so table order does not matter.
    pids.video = pidAfter(page, u"<td>VPID:</td>");
    pids.audio = pidAfter(page, u"<td>APID:</td>");
    pids.pcr = pidAfter(page, u"<td>PCRPID:</td>");
    pids.pmt = pidAfter(page, u"<td>PMT:</td>");
    return pids;
}

} // namespace ServiceInfo
