/*
 * Builds one row of now-and-next details for each channel-list entry, once per refresh. Both event
 * lists are indexed by list reference, and each entry's reference is looked up in them. Only
 * start, duration and title are kept, in columns by row. text, progress and toolTip read a row
 * from those columns; the tool tip text is put together only when asked for.
 */
#include "guide/NowAndNext.h"

#include "guide/GuideModel.h"
#include "receiver/E2Lists.h"

#include <QHash>

#include <algorithm>

namespace {

// The first programme the list names for each reference.
QHash<QString, const ProgrammeEvent *> byReference(const QList<ProgrammeEvent> &events)
{
    QHash<QString, const ProgrammeEvent *> found;
    for (const ProgrammeEvent &e : events)
        if (e.hasProgramme)
            found.insert(E2Lists::listReference(e.reference), &e); // keeps the first
    return found;
}

} // namespace

NowAndNext::NowAndNext(const CompactTextColumn &references, const QList<ProgrammeEvent> &now,
                       const QList<ProgrammeEvent> &next, qint64 nowSeconds)
    : m_nowSeconds(nowSeconds)
{
    const QHash<QString, const ProgrammeEvent *> running = byReference(now);
    const QHash<QString, const ProgrammeEvent *> coming = byReference(next);
    m_now.reserve(references.size());
    m_next.reserve(references.size());
    auto keep = [](const ProgrammeEvent *e, QList<Times> &times, CompactTextColumn &titles) {
        // An entry a list does not name gets default Times, whose duration None marks it as
        // without programme, and an empty title, so every column keeps exactly one row per entry.
        times << (e ? Times{e->start, e->durationSeconds} : Times{});
        titles << (e ? QStringView(e->title) : QStringView());
    };
    for (qsizetype i = 0; i < references.size(); ++i) {
        const QString reference = references.value(i);
        keep(running.value(reference), m_now, m_nowTitles);
        keep(coming.value(reference), m_next, m_nextTitles);
    }
    // The columns are complete here, so spare capacity is given back.
    m_nowTitles.squeeze();
    m_nextTitles.squeeze();
}

QString NowAndNext::text(int row) const
{
    return m_nowTitles.value(row);
}

double NowAndNext::progress(int row) const
{
    const Times t = m_now.value(row);
    // Example: start 1000, duration 3600 and now 1900 give 0.25. A programme not yet begun is held
    // at 0 and one already over at 1. A row without programme (duration None, which is negative)
    // or with zero duration gives -1.
    return t.durationSeconds > 0 ? std::clamp(double(m_nowSeconds - t.start) /
                                                  double(t.durationSeconds),
                                              0.0, 1.0)
                                 : -1.0;
}

QString NowAndNext::toolTip(int row) const
{
    if (row < 0 || row >= m_now.size())
        return {};
    auto line = [](const QString &label, const Times &t, QStringView title) -> QString {
        // timeText takes an event, so the kept times are put back into a temporary one.
        ProgrammeEvent e;
        e.start = t.start;
        e.durationSeconds = t.durationSeconds;
        return label + GuideModel::timeText(e) + QLatin1Char(' ') + title;
    };
    QStringList tip;
    if (m_now.at(row).durationSeconds != Times::None)
        tip << line(QStringLiteral("Now: "), m_now.at(row), m_nowTitles.value(row));
    if (m_next.at(row).durationSeconds != Times::None)
        tip << line(QStringLiteral("Next: "), m_next.at(row), m_nextTitles.value(row));
    return tip.join(QLatin1Char('\n'));
}
