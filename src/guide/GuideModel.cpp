/*
 * Serves a list of programme events to Qt's item views as a flat table. setEvents swaps the whole
 * list inside a model reset. data reads the row's event and gives display text for the three
 * columns or, for programmes only, a tool tip. timeText formats start and end in local time and is
 * shared with the channel list's details and the guide window.
 */
#include "guide/GuideModel.h"

#include <QDateTime>
#include <QLocale>

void GuideModel::setEvents(QList<ProgrammeEvent> events)
{
    beginResetModel();
    m_events = std::move(events);
    endResetModel();
}

int GuideModel::rowCount(const QModelIndex &parent) const
{
    // As a table, only the invisible root has rows; any valid parent has none.
    return parent.isValid() ? 0 : int(m_events.size());
}

int GuideModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString GuideModel::timeText(const ProgrammeEvent &event)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(event.start).toLocalTime();
    const QDateTime end = QDateTime::fromSecsSinceEpoch(event.end()).toLocalTime();
    const QLocale locale;
    // The day part follows the locale's day names, and the times are fixed 24-hour; an end after
    // midnight shows only its time, not its day.
    return locale.toString(start.date(), QStringLiteral("ddd d.M.")) + QLatin1Char(' ') +
           start.toString(QStringLiteral("HH:mm")) + QChar(0x2013) +
           end.toString(QStringLiteral("HH:mm"));
}

QVariant GuideModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_events.size())
        return {};
    const ProgrammeEvent &e = m_events.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case When:
            return e.hasProgramme ? timeText(e) : QString();
        case Channel:
            return e.channelName;
        case Title:
            return e.title;
        default:
            return {};
        }
    }
    if (role == Qt::ToolTipRole && e.hasProgramme) {
        QStringList lines{e.title};
        // Descriptions equal to the title or to each other are left out, so an event that only
        // repeats its title gives a one-line tip.
        for (const QString &more : {e.description, e.extendedDescription})
            if (!more.isEmpty() && !lines.contains(more))
                lines << more;
        return lines.join(QLatin1Char('\n'));
    }
    return {};
}

QVariant GuideModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case When:
        return QStringLiteral("Time");
    case Channel:
        return QStringLiteral("Channel");
    case Title:
        return QStringLiteral("Title");
    default:
        return {};
    }
}
