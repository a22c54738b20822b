#pragma once

#include "guide/EventList.h"

#include <QAbstractTableModel>

// Programme events as rows of a table: when (local time), channel, title; the descriptions
// as the row's tool tip. Held as one list, so a long schedule costs no object per row.
class GuideModel : public QAbstractTableModel
{
public:
    enum Column { When, Channel, Title, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setEvents(QList<ProgrammeEvent> events);
    const ProgrammeEvent &event(int row) const { return m_events.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "Sat 14.12. 20:15–21:45" in the PC's time zone.
    static QString timeText(const ProgrammeEvent &event);

private:
    QList<ProgrammeEvent> m_events;
};
