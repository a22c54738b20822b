#pragma once

#include "app/ListBox.h"
#include "guide/EventList.h"

#include "receiver/CompactTextColumn.h"

#include <QList>
#include <QString>

#include <limits>

// What each entry of a bouquet shows now and next, from the receiver's lists of running and
// coming programmes for the whole bouquet, as the channel list's details by row: the running
// title beside the channel with how far along it is, and now and next with their times as the
// row's tool tip. Kept as titles and times; the tool tips are written when one is asked for
// (written out for every row, they were the largest part of a large list's memory).
class NowAndNext : public ListBox::Details
{
public:
    // `references` as the channel list keeps them (":" written "%3A"); how far along each
    // programme is, as at `nowSeconds`. Entries the lists do not name, or name without
    // programme, get no title and no tool tip.
    NowAndNext(const CompactTextColumn &references, const QList<ProgrammeEvent> &now,
               const QList<ProgrammeEvent> &next, qint64 nowSeconds);

    qsizetype size() const override { return m_nowTitles.size(); }
    QString text(int row) const override;
    double progress(int row) const override;
    // "Now: <time> <title>", a line break, "Next: <time> <title>", either line only where
    // there is one.
    QString toolTip(int row) const override;

private:
    struct Times
    {
        static constexpr qint64 None = std::numeric_limits<qint64>::min();
        qint64 start = 0;
        qint64 durationSeconds = None; // None: no programme
    };
    qint64 m_nowSeconds;
    QList<Times> m_now, m_next;
    CompactTextColumn m_nowTitles, m_nextTitles;
};
