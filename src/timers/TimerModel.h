#pragma once

#include "timers/ReceiverTimer.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The receiver's timers as rows: name, channel, begin and end (local time), state, repeat.
// Timers named in a conflict the receiver reported are shown in bold.
class TimerModel : public QAbstractTableModel
{
public:
    enum Column { Name, Channel, Begin, End, State, Repeat, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setTimers(QList<ReceiverTimer> timers);
    const QList<ReceiverTimer> &timers() const { return m_timers; }
    const ReceiverTimer &timer(int row) const { return m_timers.at(row); }
    void setConflicting(const QStringList &names);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "Sat 14.12. 20:15" in the PC's time zone.
    static QString timeText(qint64 secondsSinceEpoch);
    static QString stateText(const ReceiverTimer &timer);
    // "Once", "Daily", "Mon–Fri" or the days ("Mon, Wed").
    static QString repeatText(int weekdays);

private:
    QList<ReceiverTimer> m_timers;
    QStringList m_conflicting;
};
