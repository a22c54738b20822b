#pragma once

#include "search/AllChannels.h"

#include <QObject>
#include <QThreadPool>

// Writes the list of all bouquets' channels to its file on a thread of its own, so that the
// list is shown without waiting for the disk (39,000 lines for 13,000 channels). Saves are
// written one after the other, in the order asked; one under way is finished before the saver
// goes, so the program's end never cuts it short.
class AllChannelsSaver : public QObject
{
    Q_OBJECT

public:
    explicit AllChannelsSaver(QObject *parent = nullptr);
    ~AllChannelsSaver() override;

    // Returns at once; `finished` follows with the same `token`.
    void save(const QString &path, const AllChannels &channels, quint64 token);

signals:
    // `failure` is empty when the file was written.
    void finished(quint64 token, const QString &failure);

private:
    QThreadPool m_writer;
};
