/*
 * Presents a list of receiver timers as a six-column read-only table, with static helpers that
 * turn times, states and weekday masks into text. setTimers replaces the rows through a model
 * reset and drops the conflict marks; setConflicting then marks timers by name, and data answers
 * the font role with bold for any row whose name is among them, so the marks last only until the
 * next setTimers.
 */
#include "timers/TimerModel.h"

#include <QDateTime>
#include <QFont>
#include <QLocale>

void TimerModel::setTimers(QList<ReceiverTimer> timers)
{
    beginResetModel();
    m_timers = std::move(timers);
    // A new list starts unmarked, so a caller that wants bold rows must call setConflicting after
    // setTimers.
    m_conflicting.clear();
    endResetModel();
}

void TimerModel::setConflicting(const QStringList &names)
{
    m_conflicting = names;
    // With no rows index(0, 0) would be invalid, so nothing is signalled; otherwise the whole
    // table is repainted for the font role only.
    if (!m_timers.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::FontRole});
}

int TimerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_timers.size());
}

int TimerModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TimerModel::timeText(qint64 secondsSinceEpoch)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toLocalTime();
    return QLocale().toString(at.date(), QStringLiteral("ddd d.M.")) + QLatin1Char(' ') +
           at.toString(QStringLiteral("HH:mm"));
}

QString TimerModel::stateText(const ReceiverTimer &timer)
{
    if (timer.disabled)
        return QStringLiteral("Disabled");
    switch (timer.state) {
    case ReceiverTimer::Waiting:
        return QStringLiteral("Waiting");
    case ReceiverTimer::Preparing:
        return QStringLiteral("Preparing");
    case ReceiverTimer::Recording:
        return QStringLiteral("Recording");
    case ReceiverTimer::Done:
        return QStringLiteral("Done");
    default:
        return QStringLiteral("State %1").arg(timer.state);
    }
}

QString TimerModel::repeatText(int weekdays)
{
    // Only the seven weekday bits count. Example: 5 (bits 0 and 2) gives "Mon, Wed", 0x60 gives
    // "Sat, Sun", and 0x1f takes the Monday-to-Friday branch above the loop.
    weekdays &= 0x7f;
    if (weekdays == 0)
        return QStringLiteral("Once");
    if (weekdays == 0x7f)
        return QStringLiteral("Daily");
    if (weekdays == 0x1f)
        return QStringLiteral("Mon") + QChar(0x2013) + QStringLiteral("Fri");
    static const char *const Days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    QStringList days;
    for (int day = 0; day < 7; ++day)
        if (weekdays & (1 << day))
            days << QLatin1String(Days[day]);
    return days.join(QStringLiteral(", "));
}

QVariant TimerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_timers.size())
        return {};
    const ReceiverTimer &t = m_timers.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Name:
            return t.name;
        case Channel:
            return t.channelName;
        case Begin:
            return timeText(t.begin);
        case End:
            return timeText(t.end);
        case State:
            return stateText(t);
        case Repeat:
            return repeatText(t.repeated);
        default:
            return {};
        }
    }
    if (role == Qt::ToolTipRole && !t.description.isEmpty())
        return t.description;
    // Matching is by name, so every timer sharing a conflicting name is shown bold.
    if (role == Qt::FontRole && m_conflicting.contains(t.name)) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return {};
}

QVariant TimerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const Titles[] = {"Name", "Channel", "Begin", "End", "State", "Repeat"};
    // Sections outside the six columns get no title.
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(Titles[section])
                                                 : QVariant();
}
