/*
 * Presents a list of receiver recordings as a flat table whose rows are replaced all at once by a
 * model reset. Display text, sort keys under SortRole, right alignment for length and size, and a
 * tooltip of description and file name all come from the same row. Unknown lengths and sizes show
 * as empty text but sort as -1, ahead of every known value in ascending order.
 */
#include "recordings/RecordingsModel.h"

#include <QDateTime>
#include <QLocale>

void RecordingsModel::setRecordings(QList<ReceiverRecording> recordings)
{
    beginResetModel();
    m_recordings = std::move(recordings);
    endResetModel();
}

int RecordingsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(m_recordings.size());
}

int RecordingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString RecordingsModel::lengthText(int seconds)
{
    if (seconds < 0)
        return {};
    // Minutes get two digits only when hours come before them: 3725 gives "1:02:05", 1380 gives
    // "23:00" and 59 gives "0:59".
    const QString mmss = QStringLiteral("%1:%2")
                             .arg(seconds / 60 % 60, seconds >= 3600 ? 2 : 1, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds >= 3600 ? QString::number(seconds / 3600) + QLatin1Char(':') + mmss : mmss;
}

QString RecordingsModel::sizeText(qint64 bytes)
{
    if (bytes < 0)
        return {};
    // The traditional format divides by 1024 and shows one decimal.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QVariant RecordingsModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end of the list give nothing.
    if (!index.isValid() || index.row() >= m_recordings.size())
        return {};
    const ReceiverRecording &r = m_recordings.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Title:
            return r.title;
        case Channel:
            return r.channelName;
        case Date:
            // A time of 0, which is what an unreadable time reads as, shows no date.
            return r.time > 0 ? QLocale().toString(QDateTime::fromSecsSinceEpoch(r.time),
                                                   QStringLiteral("ddd dd.MM.yyyy HH:mm"))
                              : QString();
        case Length:
            return lengthText(r.lengthSeconds);
        case Size:
            return sizeText(r.size);
        default:
            return {};
        }
    }
    if (role == SortRole) {
        switch (index.column()) {
        case Title:
            // Lowered so that case does not split the order of titles and channels.
            return r.title.toLower();
        case Channel:
            return r.channelName.toLower();
        case Date:
            return r.time;
        case Length:
            return r.lengthSeconds;
        case Size:
            return r.size;
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && (index.column() == Length || index.column() == Size))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole)
        return r.description.isEmpty() ? r.fileName
                                       : r.description + QLatin1Char('\n') + r.fileName;
    return {};
}

QVariant RecordingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Title:
        return QStringLiteral("Title");
    case Channel:
        return QStringLiteral("Channel");
    case Date:
        return QStringLiteral("Date");
    case Length:
        return QStringLiteral("Length");
    case Size:
        return QStringLiteral("Size");
    default:
        return {};
    }
}
