#pragma once

#include "recordings/MovieList.h"

#include <QAbstractTableModel>

// The receiver's recordings as rows: title, channel, date (the PC's time zone), length, size.
// SortRole gives each column's value for sorting (times and sizes as numbers).
class RecordingsModel : public QAbstractTableModel
{
public:
    enum Column { Title, Channel, Date, Length, Size, ColumnCount };
    static constexpr int SortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    void setRecordings(QList<ReceiverRecording> recordings);
    const ReceiverRecording &recording(int row) const { return m_recordings.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "1:23:45" or "23:00"; empty text for an unknown length.
    static QString lengthText(int seconds);
    // "1.6 GB", "512 bytes"; empty text for an unknown size.
    static QString sizeText(qint64 bytes);

private:
    QList<ReceiverRecording> m_recordings;
};
