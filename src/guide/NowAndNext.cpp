#include "guide/NowAndNext.h"

#include "guide/GuideModel.h"
#include "receiver/E2Lists.h"

#include <QHash>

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

QString line(const QString &label, const ProgrammeEvent *e)
{
    return label + GuideModel::timeText(*e) + QLatin1Char(' ') + e->title;
}

} // namespace

namespace NowAndNext {

QList<ListBox::Detail> details(const TextColumn &references, const QList<ProgrammeEvent> &now,
                               const QList<ProgrammeEvent> &next, qint64 nowSeconds)
{
    const QHash<QString, const ProgrammeEvent *> running = byReference(now);
    const QHash<QString, const ProgrammeEvent *> coming = byReference(next);
    QList<ListBox::Detail> result;
    result.reserve(references.size());
    for (qsizetype i = 0; i < references.size(); ++i) {
        const QString reference = references.value(i);
        ListBox::Detail detail;
        const ProgrammeEvent *a = running.value(reference);
        const ProgrammeEvent *b = coming.value(reference);
        if (a) {
            detail.text = a->title;
            if (a->durationSeconds > 0)
                detail.progress = std::clamp(
                    double(nowSeconds - a->start) / double(a->durationSeconds), 0.0, 1.0);
        }
        QStringList tip;
        if (a)
            tip << line(QStringLiteral("Now: "), a);
        if (b)
            tip << line(QStringLiteral("Next: "), b);
        detail.toolTip = tip.join(QLatin1Char('\n'));
        result << detail;
    }
    return result;
}

} // namespace NowAndNext
