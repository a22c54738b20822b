#pragma once

#include "app/ListBox.h"
#include "guide/EventList.h"

#include "receiver/TextColumn.h"
#include <QList>

#include <QStringList>

// What each entry of a bouquet shows now and next, from the receiver's lists of running and
// coming programmes for the whole bouquet, as details of the channel list's rows.
namespace NowAndNext {

// One detail per reference (references as the channel list keeps them, ":" written "%3A"):
// the running title, how far along it is at `now`, and now and next with their times as the
// tool tip. Entries the lists do not name, or name without programme, get an empty detail.
QList<ListBox::Detail> details(const TextColumn &references, const QList<ProgrammeEvent> &now,
                               const QList<ProgrammeEvent> &next, qint64 nowSeconds);

} // namespace NowAndNext
